/*
 * Converts between coordinates and linear numbers by one multiplier per dimension, and builds the
 * grid queries on that. Distance, neighbour and coordinate lookups split a number with
 * MultiIndexOf; neighbour and centre go back through GetLI.
 */
#include "predlib/space.h"

#include <cstdlib>

#include "predlib/stop.h"

namespace txm::predlib {

Space::Space(const std::vector<int>& sizes) : sizes_(sizes), multipliers_(sizes.size()) {
  long long m = 1;
  // Runs from the last dimension, whose multiplier is 1: sizes 2 x 4 give multipliers 4 and 1.
  for (int i = Rank() - 1; i >= 0; --i) {
    multipliers_[i] = m;
    m *= sizes_[i];
  }
}

// The multipliers are taken as given, without a check against the sizes.
Space::Space(const std::vector<int>& sizes, const std::vector<long long>& multipliers)
    : sizes_(sizes), multipliers_(multipliers) {}

int Space::GetDimSize(int d) const {
  if (d < 1 || d > Rank()) return -1;
  return sizes_[d - 1];
}

long long Space::GetMultiplier(int d) const {
  if (d < 1 || d > Rank()) return -1;
  return multipliers_[d - 1];
}

long long Space::GetTotalSize() const {
  long long total = 1;
  for (int s : sizes_) total *= s;
  return total;
}

void Space::MultiIndexOf(long long linear, std::vector<int>& coords) const {
  coords.assign(sizes_.size(), 0);
  for (int i = 0; i < Rank(); ++i) {
    // A dimension of extent 0 has multiplier 0 above it; nothing to divide.
    if (multipliers_[i] == 0) continue;
    // With multipliers 4 and 1, number 6 gives coordinate 1, leaves 2, and so ends as (1, 2). The
    // number itself is not range-checked.
    coords[i] = static_cast<int>(linear / multipliers_[i]);
    linear -= coords[i] * multipliers_[i];
  }
}

long long Space::GetLI(const std::vector<int>& coords) const {
  if (static_cast<int>(coords.size()) != Rank()) PredictorStop("Wrong call GetLI");
  long long linear = 0;
  // Only the rank is checked above; coordinates must already be within their extents.
  for (int i = 0; i < Rank(); ++i) linear += coords[i] * multipliers_[i];
  return linear;
}

int Space::GridDistance(int a, int b) const {
  std::vector<int> ca, cb;
  MultiIndexOf(a, ca);
  MultiIndexOf(b, cb);
  int distance = 0;
  for (int i = 0; i < Rank(); ++i) distance += std::abs(ca[i] - cb[i]);
  return distance;
}

int Space::NeighbourLI(int a, int d, int shift) const {
  if (d < 1 || d > Rank()) return -1;
  std::vector<int> c;
  MultiIndexOf(a, c);
  c[d - 1] += shift;
  // Checked before GetLI, since a coordinate past its extent would yield the number of some other
  // point.
  if (c[d - 1] < 0 || c[d - 1] >= sizes_[d - 1]) return -1;
  return static_cast<int>(GetLI(c));  // processor numbers fit int
}

int Space::CentreLI() const {
  std::vector<int> c(sizes_.size());
  // Even extents take the upper middle: 2 x 4 gives (1, 2), number 6.
  for (int i = 0; i < Rank(); ++i) c[i] = sizes_[i] / 2;
  return static_cast<int>(GetLI(c));  // processor numbers fit int
}

int Space::ProcCoord(int a, int d) const {
  if (d < 1 || d > Rank()) return -1;
  std::vector<int> c;
  MultiIndexOf(a, c);
  return c[d - 1];
}

}  // namespace txm::predlib
