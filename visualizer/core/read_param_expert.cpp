/*
 * Copies the expert's tables from a database into memory and closes it, then answers lookups by
 * row, id or name from the copies. Read comes first; after a failed open the tables are cleared.
 * FindBestVersion yields ids, which GetGridText, GetVariantName and GetMachineName turn into text.
 * The two grid methods share one search row, so only one walk over a version's grids can run at a
 * time.
 */
#include "visualizer/core/read_param_expert.h"

#include <cstdlib>

#include "visualizer/core/database.h"
#include "visualizer/core/messages.h"

namespace txm::viscore {

int CReadParamExpert::Read(const std::string& db_name) {
  current_variant_ = -1;
  grid_search_row_ = -1;
  // A failed open drops the rows of an earlier Read and returns 0, so the old run's answers do not
  // linger.
  if (!VIS_CHECK(open_database(db_name) == 0)) {
    Clear();
    return classes_rows_ = 0;
  }
  classes_rows_ = classes_.ReadTable("classes");
  // rest and names run in parallel: names[i] is loaded into rest[i], so a new table needs the same
  // place in both, and in Clear. The classes table is read apart because its row count is the
  // result.
  CRead_db* rest[] = {&classizes_, &vars_,      &routines_,         &machs_,           &grids_,
                      &griddims_,  &pvers_,     &loop_info_,        &loop_info_type_, &loop_info_usages_,
                      &usage_,     &operators_, &loop_info_schemes_, &parperf_};
  const char* names[] = {"classizes", "vars",           "routines",         "machs",    "grids",
                         "griddims",  "pvers",          "loop_info",        "loop_info_type",
                         "loop_info_usages", "usage", "operators", "loop_info_schemes", "parperf"};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) rest[i]->ReadTable(names[i]);
  VIS_CHECK(close_database() == 0);
  return classes_rows_;
}

void CReadParamExpert::Clear() {
  for (CRead_db* t : {&classes_, &classizes_, &vars_, &routines_, &machs_, &grids_, &griddims_, &pvers_, &parperf_,
                      &loop_info_, &loop_info_type_, &loop_info_usages_, &usage_, &operators_, &loop_info_schemes_})
    t->Clear();
}

std::string CReadParamExpert::name_of_row(const CRead_db& table, const std::string& column, int row,
                                          int& id) const {
  if (row < 0 || row >= table.rows() || table.name().empty()) return std::string();
  id = table.Int("id", row);
  return table.Text(column, row);
}

std::string CReadParamExpert::GetScheme(int row, int& id) const { return name_of_row(pvers_, "T_ident", row, id); }

// A valid row also becomes the current variant and rewinds classizes_; a row outside the table
// changes neither.
std::string CReadParamExpert::GetVariant(int row, int& id) {
  if (row < 0 || row >= classes_.rows() || classes_.name().empty()) return std::string();
  std::string name = name_of_row(classes_, "T_ident", row, id);
  current_variant_ = id;
  classizes_.Rewind();
  return name;
}

std::string CReadParamExpert::GetVariantName(int id) const {
  return classes_.Text("T_ident", classes_.FindRow("id", id));
}

std::string CReadParamExpert::GetMachine(int row, int& id) const { return name_of_row(machs_, "T_name", row, id); }

std::string CReadParamExpert::GetMachineName(int id) const {
  int row = machs_.FindRow("id", id);
  if (!VIS_CHECK(row >= 0)) return std::string();
  return machs_.Text("T_name", row);
}

std::string CReadParamExpert::GetGridText(int grid_id) const {
  int row = grids_.FindRow("id", grid_id);
  if (!VIS_CHECK(row >= 0)) return std::string();
  const int n = grids_.Int("dims", row, 0);
  std::string text;
  // Dimensions count from 0 and are sought by number, so the order of the griddims rows does not
  // matter. Values 2 and 4 build "2x4x", and the last x is cut off below.
  for (int d = 0; d < n; ++d) {
    // Only the grid's first n rows in griddims are looked at.
    int r = -1;
    for (int seen = 0; seen < n; ++seen) {
      r = griddims_.FindRow("grid", grid_id, r + 1);
      if (r < 0) break;
      if (griddims_.Int("dim", r) == d) {
        text += std::to_string(griddims_.Int("value", r)) + "x";
        break;
      }
    }
  }
  if (!text.empty()) text.pop_back();
  return text;
}

int CReadParamExpert::GetFirstGridOfVersion(int version_id) {
  grid_search_row_ = -1;
  return GetNextGridOfVersion(version_id);
}

// Continues after the last hit, which stays in place when -1 is returned. A grid comes back once
// for each matching parperf row, so ids can repeat.
int CReadParamExpert::GetNextGridOfVersion(int version_id) {
  int r = parperf_.FindRow("pver", version_id, grid_search_row_ + 1);
  if (r < 0) return -1;
  grid_search_row_ = r;
  return parperf_.Int("grid", r);
}

// The first row with the name wins when names repeat.
int CReadParamExpert::FindIdByName(char letter, const std::string& name) const {
  const CRead_db* table = nullptr;
  const char* column = "T_ident";
  switch (letter) {
    case 'c': table = &classes_; break;
    case 'g': table = &grids_; break;
    case 'm': table = &machs_; column = "T_name"; break;
    case 'p': table = &pvers_; break;
    default: VIS_CHECK(false); return 0;
  }
  for (int r = 0; r < table->rows() && !table->name().empty(); ++r)
    if (table->Text(column, r) == name) return table->Int("id", r);
  return 0;
}

int CReadParamExpert::FindBestVersion(int& version, int& grid, int& variant, int& machine) const {
  double best_time = 3.4028234663852886e38;
  int best = -1;
  for (int r = parperf_.FindRow("loop", 1); r >= 0; r = parperf_.FindRow("loop", 1, r + 1)) {
    const std::string time = parperf_.Text("F_partime", r);
    // An empty time is skipped because atof would read it as 0, which would beat any positive
    // prediction.
    if (!VIS_CHECK(!time.empty())) continue;
    double t = std::atof(time.c_str());
    // The strict comparison keeps the earliest of equal times: 12, 10, 10 selects the second row.
    if (best_time > t) {
      best_time = t;
      best = r;
    }
  }
  if (best < 0) {
    // A run without predictions has no best version.
    version = grid = variant = machine = -1;
    return 0;
  }
  version = parperf_.Int("pver", best);
  grid = parperf_.Int("grid", best);
  variant = parperf_.Int("class", best);
  machine = parperf_.Int("mach", best);
  return 1;
}

}  // namespace txm::viscore
