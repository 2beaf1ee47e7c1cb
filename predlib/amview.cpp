/*
 * Distributes a template in blocks over a machine and keeps the result as one rule list, template
 * dimensions first and machine dimensions after them. DissAM rebuilds that list and the idle
 * counts; TemplateRule and MachineRule look up entries by dimension number from 1 and return null
 * outside the list. Arrays are kept as plain pointers that the view never deletes.
 */
#include "predlib/amview.h"

#include <algorithm>

#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/vm.h"

namespace txm::predlib {

AMView::AMView(const std::vector<int>& sizes) : Space(sizes) {}

AMView::AMView(const AMView& o)
    : Space(o), vm_(o.vm_), rules_(o.rules_), idle_(o.idle_) {}

void AMView::AddDA(DArray* array) { arrays_.push_back(array); }

int AMView::DelDA(DArray* array) {
  auto it = std::find(arrays_.begin(), arrays_.end(), array);
  if (it == arrays_.end()) return -1;
  arrays_.erase(it);
  return 0;
}

const DistRule* AMView::TemplateRule(int j) const {
  if (j < 1 || j > Rank() || j > static_cast<int>(rules_.size())) return nullptr;
  return &rules_[j - 1];
}

const DistRule* AMView::MachineRule(int k) const {
  // A k below 1 can wrap this unsigned index, so k is tested before the index is used.
  size_t at = static_cast<size_t>(Rank()) + k - 1;
  if (k < 1 || at >= rules_.size()) return nullptr;
  return &rules_[at];
}

void AMView::DissAM(VM* machine, const std::vector<int>& axis_given, const std::vector<int>&) {
  PredictorAssert(machine != nullptr, "AVM_Dis !=NULL", "amview");
  const int m = machine->Rank();
  PredictorAssert(axis_given.size() <= static_cast<size_t>(m), "AAxisArray.size() <= VMR",
                  "amview");
  const int t = Rank();
  idle_.assign(m, 0);
  std::vector<int> axis = axis_given;
  // Machine dimensions without a given axis get 0 and so the kDistEvery rule below.
  axis.resize(m, 0);
  rules_.clear();
  for (int j = 1; j <= t; ++j) rules_.emplace_back(kDistNone, j, 0);
  for (int k = 1; k <= m; ++k) rules_.emplace_back(kDistCarries, 0, k);

  // The limits grow to the extents a view is distributed with, for the
  // candidates predicted after this one.
  for (size_t i = 0; i < axis_given.size() && i < LimitConfigurationSize.size(); ++i)
    LimitConfigurationSize[i] = std::max(LimitConfigurationSize[i], GetDimSize(axis_given[i]));

  for (int k = 1; k <= m; ++k) {
    const int T = axis[k - 1];
    if (T < 0 || T > t) PredictorStop("Wrong call DissAM");
    if (T == 0) {
      rules_[t + k - 1] = DistRule(kDistEvery, 0, k);
      continue;
    }
    rules_[t + k - 1] = DistRule(kDistCarries, T, k);
    rules_[T - 1] = DistRule(kDistBlock, T, k);
    const int E = GetDimSize(T);
    const int N = machine->GetDimSize(k);
    // The block size is E / N rounded up. E=9 on N=4 gives 8 / 4 + 1 = 3, so three processors hold
    // blocks and 4 - 8 / 3 - 1 = 1 is idle. For E=0 it is 0 only when N is 1, which the test below
    // keeps out of the division.
    const int bs = (E - 1) / N + 1;
    // An empty template dimension leaves every processor along k idle.
    idle_[k - 1] = bs > 0 ? N - (E - 1) / bs - 1 : N;
  }
  vm_ = machine;
}

}  // namespace txm::predlib
