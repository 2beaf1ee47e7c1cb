// The MAX and MIN reductions written with IF: IF (X .GT. S) S = X, with
// .GE., .LT., .LE. and the mirrored operands, and their MAXLOC and MINLOC
// blocks, which also store a location.
#pragma once

#include <string>
#include <vector>

#include "frontend/expr.h"

namespace txm::frontend {

// A condition "A op B" with op one of .GT. .GE. .LT. .LE.
struct Comparison {
  bool valid = false;
  bool greater = false;  // .GT. or .GE.: A above B
  std::string text[2];   // A and B as written
  std::string name[2];   // A or B when it is a bare name
  std::vector<std::string> indexes[2];  // the subscripts of an element A or B
};

Comparison read_comparison(const Node& cond);

// "max" or "min" when storing value into s under the condition keeps the
// larger or the smaller of the two; empty otherwise.
std::string if_reduction_kind(const Comparison& c, const std::string& s, const std::string& value);

// The subscripts of the operand compared with s.
const std::vector<std::string>& compared_indexes(const Comparison& c, const std::string& s);

}  // namespace txm::frontend
