/*
 * Compares and orders alignment rules, and tests whether a template dimension's rule places
 * nothing in a range of positions, leaving the A x i + B case to BackMap.
 */
#include "predlib/align_rule.h"

#include "predlib/back_map.h"

namespace txm::predlib {

AlignRule::AlignRule(int k, int ax, int tax, int a, int b, int bnd)
    : kind(k), axis(ax), taxis(tax), A(a), B(b), bound(bnd) {}

bool AlignRule::operator==(const AlignRule& o) const { return SamePlace(o) && bound == o.bound; }

bool AlignRule::SamePlace(const AlignRule& o) const {
  return kind == o.kind && taxis == o.taxis && A == o.A && B == o.B && axis == o.axis;
}

bool AlignRule::MissesPositions(int lo, int hi) const {
  if (kind == kAlignSingle) return B < lo || B > hi;
  if (kind == kAlignCovers) return !BackMap(lo, hi, A, B, bound).ok;
  return false;
}

bool AlignRuleLess(const AlignRule& a, const AlignRule& b) {
  auto object = [](const AlignRule& r) { return r.kind == kAlignAligned || r.kind == kAlignWhole; };
  if (object(a) != object(b)) return object(a);
  // Rules with equal keys are equivalent here although operator== may tell them apart, so
  // std::sort may leave them in either order.
  return object(a) ? a.axis < b.axis : a.taxis < b.taxis;
}

}  // namespace txm::predlib
