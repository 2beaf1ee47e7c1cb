// The line of a statement of a loop by its operator: the loop's first entry
// of the operator in its operator list, else the loop's own line.
#pragma once

#include <unordered_map>

#include "model/records.h"

namespace txm::expert::loops {

int own_line(const model::Loop& l, int oper);

// While one lives, own_line goes through its index of each loop's operator
// list, made at the loop's first look-up; the lists must not change
// meanwhile. Without one it scans the list.
class OperLines {
 public:
  OperLines();
  ~OperLines();
  OperLines(const OperLines&) = delete;
  OperLines& operator=(const OperLines&) = delete;

  int line_of(const model::Loop& l, int oper);

 private:
  std::unordered_map<const model::Loop*, std::unordered_map<int, int>> lines_;
  OperLines* outer_;
};

}  // namespace txm::expert::loops
