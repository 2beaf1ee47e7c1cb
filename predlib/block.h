// The block of an array that one processor holds.
#pragma once

#include <vector>

#include "predlib/index_range.h"

namespace txm::predlib {

class DArray;

// A rectangular set of array indices, one range per array dimension; no
// ranges is the empty block.
class Block {
 public:
  Block() = default;
  explicit Block(const std::vector<IndexRange>& ranges);
  // The part of the array that processor p of its view's machine holds.
  Block(const DArray* array, int p, int flag);
  // The same with equal blocks, ignoring the view's weights.
  Block(const DArray* array, int p);
  virtual ~Block() = default;
  Block(const Block&) = default;
  Block& operator=(const Block&) = default;

  bool IsEmpty() const { return ranges_.empty(); }
  int GetRank() const { return static_cast<int>(ranges_.size()); }
  long long GetBlockSize() const;
  // Dimensions count from 1.
  long long GetSizeWithout(int d) const;
  long long GetSizeWithout2(int d1, int d2) const;
  bool IsLeft(int d, int a) const;
  bool IsRight(int d, int a) const;
  // Dimension indexes count from 0.
  int GetLower(int i) const { return ranges_[i].Lower; }
  int GetUpper(int i) const { return ranges_[i].Upper; }
  const IndexRange& GetRange(int i) const { return ranges_[i]; }
  bool IsBoundIn(const std::vector<int>& low, const std::vector<int>& high) const;
  Block operator^(const Block& other) const;

 private:
  void Locate(const DArray* array, int p, bool weighted);

  std::vector<IndexRange> ranges_;
};

}  // namespace txm::predlib
