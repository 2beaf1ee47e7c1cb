#pragma once

#include <vector>

namespace txm::predlib {

// A rectangular index space numbered row-major (last dimension fastest).
// Dimensions count from 1; coordinates and linear numbers from 0.
class Space {
 public:
  Space() = default;
  explicit Space(const std::vector<int>& sizes);
  Space(const std::vector<int>& sizes, const std::vector<int>& multipliers);

  int Rank() const { return static_cast<int>(sizes_.size()); }
  const std::vector<int>& GetSizes() const { return sizes_; }
  int GetDimSize(int d) const;     // -1 outside 1..rank
  int GetMultiplier(int d) const;  // -1 outside 1..rank
  int GetTotalSize() const;
  void MultiIndexOf(int linear, std::vector<int>& coords) const;
  int GetLI(const std::vector<int>& coords) const;
  int GridDistance(int a, int b) const;
  // -1 when the shift leaves the dimension (or d names none).
  int NeighbourLI(int a, int d, int shift) const;
  int CentreLI() const;
  int ProcCoord(int a, int d) const;  // -1 outside 1..rank

 protected:
  std::vector<int> sizes_;
  std::vector<int> multipliers_;
};

}  // namespace txm::predlib
