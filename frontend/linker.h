// Joins the models of all source files of a project: the main program,
// database ids of every row, calls resolved by name, and the row orders that
// the readers depend on.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "frontend/unit_model.h"

namespace txm::frontend {

struct LinkedUnit {
  const UnitModel* unit = nullptr;
  int file_id = 0;
  int routine_id = 0;
  int var_base = 0;    // database id = base + local index + 1
  int expr_base = 0;
  int oper_base = 0;
  int usage_base = 0;
  int call_base = 0;
  std::vector<int> loop_ids;    // per local loop
  std::vector<int> callee_ids;  // per call
};

struct LinkedProgram {
  std::vector<std::string> files;  // in list order; file id = position + 1
  std::deque<LinkedUnit> units;    // file by file, in source order
  std::vector<std::string> library;  // routine id = unit count + position + 1
  bool has_main = false;
  // Row orders: (unit position, local index).
  std::vector<std::pair<int, int>> loop_rows;
  std::vector<std::pair<int, int>> oper_rows;
  std::vector<std::string> warnings;
};

// Throws FrontError for two main programs or two units of one name.
LinkedProgram link_program(const std::deque<FileModel>& files);

}  // namespace txm::frontend
