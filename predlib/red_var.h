// Reduction variables.
#pragma once

namespace txm::predlib {

// One reduction variable: its elements and, for MAXLOC and MINLOC, the
// location element that travels with each.
class RedVar {
 public:
  RedVar(int elem_size, int count, int loc_size)
      : RedElmSize(elem_size), RedArrLength(count), LocElmSize(loc_size) {}
  virtual ~RedVar() = default;

  int GetSize() const { return (RedElmSize + LocElmSize) * RedArrLength; }

  int RedElmSize = 0;
  int RedArrLength = 0;
  int LocElmSize = 0;
};

}  // namespace txm::predlib
