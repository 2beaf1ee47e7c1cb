/*
 * Lists the loops of the selected units for one scheme, with the recorded decisions and the
 * variables used. The fill loads the loop reader, sets the scheme, and goes from files to units to
 * loops, where each loop with a decision text gives one row per piece of that text. The reader has
 * to stand on a loop before its texts are read, and it is cleared at the end.
 */
#include "visualizer/models/decisions_list.h"

#include "visualizer/core/pu_filter.h"
#include "visualizer/models/loop_rows.h"

namespace txm::vismodels {

// An existing list keeps its columns, including the scheme name in the header.
void CreateDecisionsList(ListModel& list, const std::string& scheme_name) {
  if (list.exists()) return;
  list.set_exists(true);
  list.AddColumn("Loop / PU", 100);
  list.AddColumn("Program unit", 50);
  list.AddColumn("File name", 50);
  list.AddColumn(scheme_name + "  Decisions", 520);
  list.AddColumn("Write variable", 100);
  list.AddColumn("Read variable", 100);
  // Sorting is never offered on this list.
  list.set_created_columns(5);
}

// A text of 80 characters without blanks gives the whole text and then an empty piece. No text is
// lost: pieces that stop before the end have at least 80 characters each, so p + 1 of them always
// reach it.
std::vector<std::string> cut_decision_text(const std::string& text) {
  const size_t p = text.size() / 80;
  if (p == 0) return {text};
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= p; ++i) {
    if (start >= text.size()) {
      pieces.emplace_back();
      continue;
    }
    size_t blank = text.find(' ', start + 80);
    size_t end = blank == std::string::npos ? text.size() : blank;
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

void FillDecisions(ListModel& list, const std::string& filter, int scheme_id, viscore::CReadLoops& loops,
                   viscore::CReadGeneralRouts& routs, const std::string& db_name) {
  list.DeleteAllItems();
  loops.Read(db_name);
  loops.SetScheme(scheme_id);
  int file_id = 0, file_rec = 0;
  std::string file;
  for (int more = routs.GetFirstFile(file_id, file, file_rec); more; more = routs.GetNextFile(file_id, file, file_rec)) {
    int id, line, last, root, record;
    std::string name;
    while (routs.GetNextPU(id, name, line, last, root, record)) {
      // Whole names: the entry XSUB; does not choose SUB.
      if (filter != viscore::filter_for_all && (line <= 0 || !viscore::filter_selects(filter, name))) continue;
      for (const UnitLoop& l : unit_loops_by_line(routs, id)) {
        // Loops the reader cannot select, or that have no decision text, get no row.
        if (!loops.SetCurrentLoop(l.loop_id)) continue;
        const std::string decisions = loops.GetColumnText(16);
        if (decisions.empty()) continue;
        const std::string label = loop_label(loops);
        const std::string written = loops.GetLoopInfoUsagesText(15);
        const std::string read = loops.GetLoopInfoUsagesText(14);
        bool first = true;
        for (const std::string& piece : cut_decision_text(decisions)) {
          int row = list.AppendRow(label, l.record);
          // Unit and place stand only on the loop's first row, while label, record and variables
          // repeat on each.
          list.SetCell(row, 1, first ? name : "");
          list.SetCell(row, 2, first ? file_and_line(file, l.line) : "");
          list.SetCell(row, 3, piece);
          list.SetCell(row, 4, written);
          list.SetCell(row, 5, read);
          first = false;
        }
      }
    }
  }
  loops.Clear();
}

}  // namespace txm::vismodels
