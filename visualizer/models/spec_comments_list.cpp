/*
 * Turns the entries recorded for each loop into rows: the unit reader leads through files, units
 * and loops in line order, the loop reader gives each loop's entries. Every entry becomes one row,
 * written by column position, so the nine columns must have been created before.
 */
#include "visualizer/models/spec_comments_list.h"

#include "visualizer/models/loop_rows.h"

namespace txm::vismodels {

void CreateSpecCommentsList(ListModel& list) {
  // A repeated call leaves the existing columns alone.
  if (list.exists()) return;
  list.set_exists(true);
  for (const char* h : {"Loop", "Program unit", "File name", "Comment", "Variable", "Reduction type", "LOC array",
                        "LOC number", "Iteration number"})
    list.AddColumn(h, std::string(h) == "Program unit" || std::string(h) == "File name" ? 50 : 100);
  list.set_created_columns(9);
}

void FillSpecComments(ListModel& list, viscore::CReadLoops& loops, viscore::CReadGeneralRouts& routs,
                      const std::string& db_name) {
  list.DeleteAllItems();
  loops.Read(db_name);
  int file_id = 0, file_rec = 0;
  std::string file;
  for (int more = routs.GetFirstFile(file_id, file, file_rec); more; more = routs.GetNextFile(file_id, file, file_rec)) {
    int id, line, last, root, record;
    std::string name;
    while (routs.GetNextPU(id, name, line, last, root, record)) {
      for (const UnitLoop& l : unit_loops_by_line(routs, id)) {
        // A loop record that the loop reader cannot select gives no row.
        if (!loops.SetCurrentLoop(l.loop_id)) continue;
        const std::string label = loop_label(loops);
        bool first = true;
        // Columns 3 to 8 from the reader's six texts.
        auto add = [&](const std::string texts[6]) {
          // Two entries of a loop give two rows with the same label and record; unit and file
          // stand in the first alone.
          int row = list.AppendRow(label, l.record);
          list.SetCell(row, 1, first ? name : "");
          list.SetCell(row, 2, first ? file_and_line(file, l.line) : "");
          for (int c = 0; c < 6; ++c)
            if (!texts[c].empty()) list.SetCell(row, 3 + c, texts[c]);
          first = false;
        };
        std::string t[6];
        for (int pos = 0; loops.GetDependences(pos, t[0], t[1], t[2], t[3], t[4], t[5]);) {
          add(t);
        }
        // Unit and file appear here only if no dependence came before.
        for (int pos = 0; loops.GetNextIteration(pos, t[0], t[1], t[2], t[3], t[4], t[5]);) add(t);
      }
    }
  }
  loops.Clear();
}

}  // namespace txm::vismodels
