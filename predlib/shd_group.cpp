/*
 * Gathers arrays whose shadow edges are renewed together and prices that renewal. The first array
 * added fixes the view and creates the cost object on that view's machine; later ones must lie on
 * the same view. Each call settles the widths, checks them against the local blocks, then passes
 * the array's dimensions to the shared cost that GetCost reads.
 */
#include "predlib/shd_group.h"

#include <cstdio>
#include <string>

#include "predlib/amview.h"
#include "predlib/block.h"
#include "predlib/darray.h"
#include "predlib/stop.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

// These two go to standard error as well.
[[noreturn]] void StopAlsoOnStderr(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  PredictorStop(message);
}

}  // namespace

void ShdGroup::AddBound(const DArray* da, const std::vector<int>& low_given,
                        const std::vector<int>& high_given, int corner) {
  const int r = da->Rank();
  std::vector<int> low(r, 0), high(r, 0);
  // A width vector shorter than the rank counts as 0 for the missing dimensions.
  auto own = [](const std::vector<int>& v, int i) {
    return i < static_cast<int>(v.size()) ? v[i] : 0;
  };
  for (int i = 0; i < r; ++i) {
    // Omitted entries become -1 too, so for rank 2 a given list {3} means 3 and then the array's
    // own width.
    low[i] = i < static_cast<int>(low_given.size()) ? low_given[i] : -1;
    high[i] = i < static_cast<int>(high_given.size()) ? high_given[i] : -1;
    if (low[i] == -1) low[i] = own(da->GetLowShadow(), i);
    if (high[i] == -1) high[i] = own(da->GetHighShadow(), i);
  }
  if (AM_Dis && da->GetAMView() != AM_Dis)
    StopAlsoOnStderr("Wrong call AddBound: arrays is align on different AMView");
  if (!da->IsAligned()) PredictorStop("Wrong call AddBound: Array is'n align on any AMView");
  if (!AM_Dis) AM_Dis = da->GetAMView();
  if (ShdCost.IsEmpty()) ShdCost = CommCost(AM_Dis->GetVM());
  // A replicated array still ties the group to its view, but adds no dimensions and no transfers.
  if (da->IsReplicated()) return;
  for (int i = 0; i < r; ++i)
    if (low[i] < 0 || high[i] < 0) PredictorStop("Wrong call AddBound");

  const int P = AM_Dis->GetVM()->GetTotalSize();
  for (int k = 0; k < P; ++k) {
    Block b(da, k, 1);
    if (!b.IsEmpty() && !b.IsBoundIn(low, high))
      StopAlsoOnStderr("Fatal error: Local array size is less then shadow width.");
  }

  std::vector<ShadowDim> own_dims;
  for (int l = 1; l <= r; ++l) {
    int direction = 1;
    const int g = da->GetMapDim(l, direction);
    own_dims.emplace_back(l, g, direction, low[l - 1], high[l - 1]);
  }
  // The checks come first, so a refused array leaves no entries here.
  SDims.insert(SDims.end(), own_dims.begin(), own_dims.end());
  // The array's own dimensions only: the entries of the arrays added before
  // it belong to their renewals, not to this one.
  ShdCost.BoundUpdate(*da, own_dims, corner == 1 && own_dims.size() > 1);
}

double ShdGroup::GetCost() { return ShdCost.IsEmpty() ? 0.0 : ShdCost.GetCost(); }

}  // namespace txm::predlib
