// Ranges of loop iterations.
#pragma once

namespace txm::predlib {

// A range of loop iterations. The empty range keeps Lower = -1 for readers
// of the bounds; emptiness itself is a flag, so a loop whose values are
// negative is not taken for an empty one.
class LoopRange {
 public:
  LoopRange() = default;
  LoopRange(int lo, int hi, int step);
  virtual ~LoopRange() = default;
  LoopRange(const LoopRange&) = default;
  LoopRange& operator=(const LoopRange&) = default;

  bool IsEmpty() const { return empty_; }
  void MakeEmpty();
  int GetCount() const;
  bool operator==(const LoopRange& o) const {
    return Lower == o.Lower && Upper == o.Upper && Step == o.Step;
  }
  bool operator!=(const LoopRange& o) const { return !(*this == o); }
  // Back-maps template positions through A x i + B onto 0..bound-1 and shifts
  // the result by B.
  void Transform(int A, int B, int bound);

  int Lower = -1;
  int Upper = 0;
  int Step = 0;
  int inverse = 0;

 private:
  bool empty_ = true;
};

}  // namespace txm::predlib
