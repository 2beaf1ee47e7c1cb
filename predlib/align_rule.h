// Alignment rules: where an array or loop dimension lies on a template dimension.
#pragma once

namespace txm::predlib {

// Kinds of an alignment rule; 0 and 2 describe dimensions of the aligned
// object, the others dimensions of the template.
enum AlignKind {
  kAlignAligned = 0,     // axis on taxis: position = A x index + B
  kAlignReplicated = 1,  // present at every position of taxis
  kAlignWhole = 2,       // axis not aligned: every holder has it whole
  kAlignSingle = 3,      // at the single position B of taxis
  kAlignCovers = 4,      // at A x i + B, i < bound, of taxis
  kAlignTemplate = 5,    // template dimension taxis carries object dimension axis
};

class AlignRule {
 public:
  AlignRule() = default;
  AlignRule(int kind, int axis, int taxis, int A, int B, int bound);
  virtual ~AlignRule() = default;
  AlignRule(const AlignRule&) = default;
  AlignRule& operator=(const AlignRule&) = default;

  bool operator==(const AlignRule& o) const;
  // Equal in kind, taxis, A, B and axis.
  bool SamePlace(const AlignRule& o) const;
  // A template dimension's rule of the single position or of the covered
  // positions: true when the object has none within lo..hi of taxis.
  // False for the other kinds.
  bool MissesPositions(int lo, int hi) const;

  int kind = 0;
  int axis = 0;
  int taxis = 0;
  int A = 0;
  int B = 0;
  int bound = 0;
};

// Object dimensions first, by axis; then template dimensions, by taxis.
bool AlignRuleLess(const AlignRule& a, const AlignRule& b);

}  // namespace txm::predlib
