// The loops whose closing loop marker stands among a version's codes, kept
// while the version's loop distribution inserts its directives: placing a
// directive inside the enclosing nest's marker then scans the codes only
// for an ancestor that has one.
#pragma once

#include <unordered_set>

#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

// A loop marker that closes its loop's directives.
bool closing_marker(const schemes::BinDir& c);

class ClosingMarkers {
 public:
  // Takes the version's closing markers; while it lives, of(v) finds it.
  // Every closing marker added to the version meanwhile goes through added.
  explicit ClosingMarkers(const schemes::ParVersion& v);
  ~ClosingMarkers();
  ClosingMarkers(const ClosingMarkers&) = delete;
  ClosingMarkers& operator=(const ClosingMarkers&) = delete;

  // The one living for the version; null when none does.
  static ClosingMarkers* of(const schemes::ParVersion& v);
  // False only when no code of the version closes the loop's directives
  // (codes removed since may leave it true). Only a loop with children is
  // kept: a loop without is no enclosing nest, and the merged tree does not
  // change while the markers live.
  bool may_close(const model::Loop* l) const { return l->children.empty() || loops_.count(l) > 0; }
  void added(const schemes::BinDir& c);

 private:
  const schemes::ParVersion* version_;
  std::unordered_set<const model::Loop*> loops_;
  ClosingMarkers* outer_;
};

}  // namespace txm::expert::loops
