/*
 * Builds the Variables list in two steps, first the columns and then the rows. Both take the same
 * kind of column choice, and it has to be the same choice in both, because the cells are placed by
 * counting the chosen columns. Filling joins two readers: one walks the units, the other gives the
 * variables of the unit just made current.
 */
#include "visualizer/models/variables_list.h"

#include "visualizer/core/messages.h"
#include "visualizer/core/pu_filter.h"

namespace txm::vismodels {

namespace {
const char* const optional_headers[10] = {"", "", "", "Type", "Attribute", "Parameter number", "Common",
                                          "Variant and parameter's value", "Dependency", "Distribute"};
}

void CreateVariablesList(ListModel& list, const VariableColumns& chosen) {
  // A list that already exists keeps its columns, whatever is chosen now.
  if (list.exists()) return;
  list.set_exists(true);
  for (const char* h : {"Variable", "Program unit", "File name"}) list.AddColumn(h, 100);
  for (int i = 3; i <= 9; ++i)
    if (chosen[static_cast<size_t>(i)]) list.AddColumn(optional_headers[i], 100);
  list.set_created_columns(static_cast<int>(list.columns().size()));
}

void FillVariables(ListModel& list, const VariableColumns& chosen, const std::string& filter,
                   viscore::CReadVars& vars, viscore::CReadGeneralRouts& routs, const std::string& db_name) {
  list.DeleteAllItems();
  vars.Read(db_name);
  const std::string f = filter.empty() ? viscore::filter_for_all : filter;
  int id, line, last, root, file_id;
  std::string name, file;
  // Restart the reader's unit walk.
  int fid = 0, frec = 0;
  std::string fname;
  routs.GetFirstFile(fid, fname, frec);
  while (routs.GetNextRoutine(id, name, line, last, root, file, file_id)) {
    if (!viscore::filter_selects(f, name)) continue;
    if (!VIS_CHECK(vars.SetCurrentPU(id) != -1)) continue;
    const int record = routs.FindRoutineRecord(id);
    // An empty text ends the unit's variables. The column texts below belong to the variable
    // fetched last, so they are read before the next one is fetched.
    for (std::string text = vars.GetNextVar(); !text.empty(); text = vars.GetNextVar()) {
      int row = list.InsertRow(0, text, record);
      list.SetCell(row, 1, name);
      list.SetCell(row, 2, file);
      // i counts the possible columns and col the ones shown: with only 4 and 7 chosen, their
      // texts go to cells 3 and 4.
      int col = 3;
      for (int i = 3; i <= 9; ++i)
        if (chosen[static_cast<size_t>(i)]) list.SetCell(row, col++, vars.GetColumnText(i));
    }
  }
  vars.Clear();
}

}  // namespace txm::vismodels
