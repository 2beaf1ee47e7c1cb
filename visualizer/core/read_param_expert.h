// What the expert wrote about its parallel versions: versions, processor
// grids, machines, task variants and predicted times.
#pragma once

#include <string>

#include "visualizer/core/read_db.h"

namespace txm::viscore {

class CReadParamExpert {
 public:
  // Loads <db_name>.db; returns the number of classes rows.
  int Read(const std::string& db_name);
  void Clear();

  // The name of a row (counted from 0) and its id; empty, id untouched,
  // for a row past the end.
  std::string GetScheme(int row, int& id) const;
  std::string GetVariant(int row, int& id);
  std::string GetVariantName(int id) const;
  std::string GetMachine(int row, int& id) const;
  std::string GetMachineName(int id) const;
  // The grid's shape, such as "2x4".
  std::string GetGridText(int grid_id) const;
  // The grid of the version's first (next) parperf row, -1 when none.
  int GetFirstGridOfVersion(int version_id);
  int GetNextGridOfVersion(int version_id);
  // 'c' classes, 'g' grids, 'm' machs, 'p' pvers: the id of the row with
  // exactly that name, 0 when none.
  int FindIdByName(char letter, const std::string& name) const;
  // The parperf row of loop 1 with the smallest partime: 1 with its
  // version, grid, task variant and machine; 0 and all four -1 when the
  // database holds no prediction.
  int FindBestVersion(int& version, int& grid, int& variant, int& machine) const;

  int current_variant() const { return current_variant_; }

 private:
  std::string name_of_row(const CRead_db& table, const std::string& column, int row, int& id) const;

  CRead_db classes_, classizes_, vars_, routines_, machs_, grids_, griddims_, pvers_, parperf_, loop_info_,
      loop_info_type_, loop_info_usages_, usage_, operators_, loop_info_schemes_;
  int classes_rows_ = -1;
  int current_variant_ = -1;
  int grid_search_row_ = -1;
};

}  // namespace txm::viscore
