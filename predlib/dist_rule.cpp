/*
 * Compares distribution rules field by field and orders them for sorting.
 */
#include "predlib/dist_rule.h"

namespace txm::predlib {

DistRule::DistRule(int k, int ax, int pax) : kind(k), axis(ax), paxis(pax) {}

bool DistRule::operator==(const DistRule& o) const {
  return kind == o.kind && axis == o.axis && paxis == o.paxis;
}

bool DistRuleLess(const DistRule& a, const DistRule& b) {
  auto of_template = [](const DistRule& r) { return r.kind == kDistBlock || r.kind == kDistNone; };
  if (of_template(a) != of_template(b)) return of_template(a);
  // Rules of one group with equal keys tie, even if their other fields differ.
  return of_template(a) ? a.axis < b.axis : a.paxis < b.paxis;
}

}  // namespace txm::predlib
