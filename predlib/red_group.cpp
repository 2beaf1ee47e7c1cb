/*
 * Keeps the variables of a reduction with their summed size and estimates how long exchanging them
 * takes. Both public estimates reduce their arguments to a list of machine dimensions and hand it
 * to TimeOver, which picks a formula by network type. The group holds plain pointers and deletes
 * none of them.
 */
#include "predlib/red_group.h"

#include "predlib/darray.h"
#include "predlib/red_var.h"
#include "predlib/vm.h"

namespace txm::predlib {

RedGroup::RedGroup(VM* vm) : vm_(vm), CentralProc(vm ? vm->CentreLI() : 0) {}

void RedGroup::AddRV(RedVar* var) {
  RedVars.push_back(var);
  TotalSize += var->GetSize();
}

void RedGroup::DelRV(RedVar* var) {
  // Removes every occurrence of var. Its size is read again here, so the variable must still exist
  // and be as large as when it was added.
  for (auto it = RedVars.begin(); it != RedVars.end();) {
    if (*it == var) {
      TotalSize -= var->GetSize();
      it = RedVars.erase(it);
    } else {
      ++it;
    }
  }
}

// The machine dimensions taking part are multiplied (or added) once per
// entry, so one named twice counts twice.
double RedGroup::TimeOver(const std::vector<int>& vm_dims, bool myrinet_as_ethernet) const {
  if (vm_dims.empty() || !vm_) return 0.0;
  const int P = vm_->GetTotalSize();
  const double M = TotalSize * vm_->GetTByte() + vm_->GetTStart();
  const int net = vm_->GetNetType();
  if (net == kEthernet || (net == kMyrinet && myrinet_as_ethernet)) {
    int Q = 1;
    for (int g : vm_dims) Q *= vm_->GetDimSize(g);
    // This is (Q - 1) + (P - 1) messages in sequence: Q = 4 and P = 8 give 10 M.
    return M * (Q + P - 2);
  }
  if (net == kTransputer) {
    int H = 0;
    for (int g : vm_dims) H += vm_->GetDimSize(g) / 2;
    return M * (vm_->GridDistance(0, CentralProc) + H);
  }
  return 0.0;
}

double RedGroup::ReduceTimeOnArray(const DArray& da, int n, const std::vector<int>& dims) const {
  if (da.IsReplicated()) return 0.0;
  std::vector<int> vm_dims;
  for (int k = 0; k < n && k < static_cast<int>(dims.size()); ++k) {
    if (dims[k] == 0) continue;
    int direction = 1;
    const int g = da.GetMapDim(dims[k], direction);
    if (g > 0) vm_dims.push_back(g);
  }
  return TimeOver(vm_dims, true) * (vm_ ? vm_->GetTimeScale() : 1.0);
}

double RedGroup::ReduceTimeOnLoop(const AMView&, int n, const std::vector<int>& given) const {
  std::vector<int> vm_dims;
  for (int k = 0; k < n && k < static_cast<int>(given.size()); ++k)
    if (vm_ && given[k] >= 1 && given[k] <= vm_->Rank()) vm_dims.push_back(given[k]);
  return TimeOver(vm_dims, false);
}

}  // namespace txm::predlib
