// Ranges of array indices.
#pragma once

namespace txm::predlib {

// A range of array indices (from 0); empty when Upper < Lower, canonically
// (0, -1, 1).
class IndexRange {
 public:
  IndexRange() = default;
  IndexRange(int lo, int hi, int step);
  virtual ~IndexRange() = default;
  IndexRange(const IndexRange&) = default;
  IndexRange& operator=(const IndexRange&) = default;

  // A range exactly as given, also an empty one.
  static IndexRange AsComputed(int lo, int hi, int step);

  bool IsEmpty() const { return Upper < Lower; }
  int GetCount() const;
  bool CoversWidths(int low, int high) const;
  bool IsLeft(int a) const { return !IsEmpty() && a < Lower; }
  bool IsRight(int a) const { return !IsEmpty() && Upper < a; }
  int GetLower() const { return Lower; }
  int GetUpper() const { return Upper; }
  int GetStep() const { return Step; }
  IndexRange operator^(const IndexRange& other) const;
  bool operator==(const IndexRange& other) const;
  // Replaces the range of template positions by the indices of 0..bound-1
  // that position A x i + B maps into it; empty when there are none.
  void Transform(int A, int B, int bound);

  int Lower = 0;
  int Upper = -1;
  int Step = 1;
};

}  // namespace txm::predlib
