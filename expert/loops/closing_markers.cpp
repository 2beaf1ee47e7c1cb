/*
 * Collects the loops of a version's closing markers, from the codes present at construction and
 * those later given to added; of finds the living collector by the version's address, innermost
 * first.
 */
#include "expert/loops/closing_markers.h"

namespace txm::expert::loops {

namespace {

ClosingMarkers* innermost = nullptr;

}  // namespace

bool closing_marker(const schemes::BinDir& c) {
  return c.data.size() > 2 && c.data[0] == schemes::DIR_LOOP_MARKER && c.data[2] == 1;
}

ClosingMarkers::ClosingMarkers(const schemes::ParVersion& v) : version_(&v), outer_(innermost) {
  for (const schemes::BinDir& c : v.v_dir_bin) added(c);
  innermost = this;
}

ClosingMarkers::~ClosingMarkers() { innermost = outer_; }

ClosingMarkers* ClosingMarkers::of(const schemes::ParVersion& v) {
  for (ClosingMarkers* m = innermost; m; m = m->outer_)
    if (m->version_ == &v) return m;
  return nullptr;
}

void ClosingMarkers::added(const schemes::BinDir& c) {
  // A marker whose loop has no children is left out, but one with a null loop is entered.
  if (closing_marker(c) && !(c.loop && c.loop->children.empty())) loops_.insert(c.loop);
}

}  // namespace txm::expert::loops
