// Distribution rules: where a template dimension lies on a machine dimension.
#pragma once

namespace txm::predlib {

// Kinds of a distribution rule; 1 and 2 describe template dimensions, 3 and
// 4 dimensions of the machine.
enum DistKind {
  kDistBlock = 1,     // template axis in blocks over machine dimension paxis
  kDistNone = 2,      // template axis not distributed
  kDistEvery = 3,     // machine dimension paxis carries no template dimension
  kDistCarries = 4,   // machine dimension paxis carries template axis (0: none yet)
};

class DistRule {
 public:
  DistRule() = default;
  DistRule(int kind, int axis, int paxis);
  virtual ~DistRule() = default;
  DistRule(const DistRule&) = default;
  DistRule& operator=(const DistRule&) = default;

  bool operator==(const DistRule& o) const;

  int kind = 0;
  int axis = 0;
  int paxis = 0;
};

// Template dimensions first, by axis; then machine dimensions, by paxis.
bool DistRuleLess(const DistRule& a, const DistRule& b);

}  // namespace txm::predlib
