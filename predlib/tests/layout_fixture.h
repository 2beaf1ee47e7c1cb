/*
 * Flattens alignment and distribution rules into plain integer structs, so that a test can compare
 * a whole rule list with one written out in braces. Order and length of the input list are kept.
 */
#pragma once

#include <vector>

#include "predlib/align_rule.h"
#include "predlib/dist_rule.h"

namespace txm::predlib::tests {

struct Rule6 {
  int kind, axis, taxis, A, B, bound;
};

inline std::vector<Rule6> Rules(const std::vector<txm::predlib::AlignRule>& rules) {
  std::vector<Rule6> out;
  for (const auto& r : rules) out.push_back({r.kind, r.axis, r.taxis, r.A, r.B, r.bound});
  return out;
}

// Stays in the namespace of Rule6 because vector comparison finds it by argument-dependent lookup.
inline bool operator==(const Rule6& a, const Rule6& b) {
  return a.kind == b.kind && a.axis == b.axis && a.taxis == b.taxis && a.A == b.A && a.B == b.B &&
         a.bound == b.bound;
}

struct Rule3 {
  int kind, axis, paxis;
};

inline std::vector<Rule3> Rules(const std::vector<txm::predlib::DistRule>& rules) {
  std::vector<Rule3> out;
  for (const auto& r : rules) out.push_back({r.kind, r.axis, r.paxis});
  return out;
}

inline bool operator==(const Rule3& a, const Rule3& b) {
  return a.kind == b.kind && a.axis == b.axis && a.paxis == b.paxis;
}

}  // namespace txm::predlib::tests
