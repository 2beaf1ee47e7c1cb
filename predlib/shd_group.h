// Shadow-edge groups and the time of their renewal.
#pragma once

#include <vector>

#include "predlib/comm_cost.h"
#include "predlib/shadow_dim.h"

namespace txm::predlib {

class AMView;
class DArray;

// The arrays whose shadow edges are renewed together, with the transfers of
// the renewal; all on one view.
class ShdGroup {
 public:
  ShdGroup() = default;
  virtual ~ShdGroup() = default;

  // Widths of -1 take the array's own; corner 1 adds the corner elements.
  void AddBound(const DArray* da, const std::vector<int>& low, const std::vector<int>& high,
                int corner);
  // Seconds to renew every array of the group at once; 0 for a group
  // without arrays.
  double GetCost();
  CommCost* GetCommCost() { return &ShdCost; }
  // One entry per dimension of every array added, array after array.
  const std::vector<ShadowDim>& GetShadowDims() const { return SDims; }
  AMView* GetAMView() const { return AM_Dis; }

 private:
  CommCost ShdCost;
  std::vector<ShadowDim> SDims;
  AMView* AM_Dis = nullptr;
};

}  // namespace txm::predlib
