// Reduction groups and the time of their exchange.
#pragma once

#include <vector>

namespace txm::predlib {

class AMView;
class DArray;
class RedVar;
class VM;

// The variables of one reduction, exchanged together at its end.
class RedGroup {
 public:
  explicit RedGroup(VM* vm);
  virtual ~RedGroup() = default;

  void AddRV(RedVar* var);
  // Forgets a variable about to be destroyed, and its size.
  void DelRV(RedVar* var);
  int GetSize() const { return TotalSize; }
  const std::vector<RedVar*>& GetVars() const { return RedVars; }

  // Seconds, for a loop mapped on the array; dims names n array dimensions
  // (0: none) whose machine dimensions take part.
  double ReduceTimeOnArray(const DArray& da, int n, const std::vector<int>& dims) const;
  // Seconds, for a loop mapped on a view; vm_dims names n machine dimensions
  // (0: none).
  double ReduceTimeOnLoop(const AMView& view, int n, const std::vector<int>& vm_dims) const;

 private:
  double TimeOver(const std::vector<int>& vm_dims, bool myrinet_as_ethernet) const;

  VM* vm_ = nullptr;
  std::vector<RedVar*> RedVars;
  int TotalSize = 0;
  int CentralProc = 0;
};

}  // namespace txm::predlib
