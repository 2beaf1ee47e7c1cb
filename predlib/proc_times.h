// A processor's time record within an interval.
#pragma once

#include <array>

#include "predlib/time_kinds.h"

namespace txm::predlib {

// The times of one processor inside one interval, in seconds.
struct ProcTimes {
  std::array<double, kProcTimeFields> field{};

  double& operator[](ProcTimeKind k) { return field[k]; }
  double operator[](ProcTimeKind k) const { return field[k]; }
};

}  // namespace txm::predlib
