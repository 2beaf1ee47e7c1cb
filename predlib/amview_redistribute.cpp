// The redistribution cost of AMView, which needs the communication matrix.
#include <memory>

#include "predlib/amview.h"
#include "predlib/comm_cost.h"
#include "predlib/darray.h"
#include "predlib/stop.h"

namespace txm::predlib {

double AMView::RDisAM(const std::vector<int>& axis, const std::vector<int>& params,
                      int new_view) {
  if (!IsDistributed()) PredictorStop("Wrong call RDisAM");
  // A nonzero new_view sets the distribution without counting any transfer, so the cost is 0.0.
  if (new_view) {
    DissAM(vm_, axis, params);
    return 0.0;
  }
  // The old state has to be captured before DissAM changes this view. old_states follows the order
  // of arrays_, so index i pairs both states.
  AMView old_view(*this);
  std::vector<std::unique_ptr<DArray>> old_states;
  for (DArray* a : arrays_) old_states.push_back(std::make_unique<DArray>(*a, &old_view));
  CommCost cost(vm_);
  DissAM(vm_, axis, params);
  for (std::size_t i = 0; i < arrays_.size(); ++i) cost.Update(*old_states[i], *arrays_[i]);
  return cost.GetCost();
}

}  // namespace txm::predlib
