// Rectangular index spaces numbered row-major.
#pragma once

#include <vector>

namespace txm::predlib {

// A rectangular index space numbered row-major (last dimension fastest).
// Dimensions count from 1; coordinates and linear numbers from 0.
class Space {
 public:
  Space() = default;
  explicit Space(const std::vector<int>& sizes);
  Space(const std::vector<int>& sizes, const std::vector<long long>& multipliers);

  int Rank() const { return static_cast<int>(sizes_.size()); }
  const std::vector<int>& GetSizes() const { return sizes_; }
  int GetDimSize(int d) const;     // -1 outside 1..rank
  // Products of extents are 64-bit: a large array's exceed int.
  long long GetMultiplier(int d) const;  // -1 outside 1..rank
  long long GetTotalSize() const;
  void MultiIndexOf(long long linear, std::vector<int>& coords) const;
  long long GetLI(const std::vector<int>& coords) const;
  int GridDistance(int a, int b) const;
  // -1 when the shift leaves the dimension (or d names none).
  int NeighbourLI(int a, int d, int shift) const;
  int CentreLI() const;
  int ProcCoord(int a, int d) const;  // -1 outside 1..rank

 protected:
  std::vector<int> sizes_;
  std::vector<long long> multipliers_;
};

}  // namespace txm::predlib
