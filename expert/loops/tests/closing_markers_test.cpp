// The loops a version's closing loop markers name.
#include "expert/loops/closing_markers.h"

#include <gtest/gtest.h>

namespace {

namespace el = txm::expert::loops;
namespace sc = txm::expert::schemes;

// Checks an index that registers itself for one version while it lives, so that a lookup by
// version finds it and finds null once its scope ends. Markers present at construction and those
// reported later both count, but only when their third code value is 1.
sc::BinDir marker(const txm::model::Loop* l, int closes) {
  sc::BinDir c;
  c.data = {sc::DIR_LOOP_MARKER, 10, closes};
  c.loop = l;
  return c;
}

TEST(ClosingMarkers, OnlyLoopsWithAClosingMarkerOfTheirVersion) {
  txm::model::Loop a, b, c, inner;
  a.children = b.children = c.children = {&inner};  // enclosing loops
  sc::ParVersion v, w;
  v.v_dir_bin = {marker(&a, 0), marker(&a, 1), marker(&b, 0)};
  EXPECT_EQ(el::ClosingMarkers::of(v), nullptr);
  {
    el::ClosingMarkers in_v(v);
    EXPECT_EQ(el::ClosingMarkers::of(v), &in_v);
    EXPECT_EQ(el::ClosingMarkers::of(w), nullptr);
    EXPECT_TRUE(in_v.may_close(&a));
    EXPECT_FALSE(in_v.may_close(&b));  // opened only
    // Only the index is told here; the version's own code list stays as it was.
    in_v.added(marker(&b, 1));
    in_v.added(marker(&c, 0));
    EXPECT_TRUE(in_v.may_close(&b));
    EXPECT_FALSE(in_v.may_close(&c));
    // A loop without children is not kept: its codes are scanned.
    in_v.added(marker(&inner, 0));
    EXPECT_TRUE(in_v.may_close(&inner));
    {
      el::ClosingMarkers in_w(w);
      // A second index for another version must not hide the first.
      EXPECT_EQ(el::ClosingMarkers::of(v), &in_v);
      EXPECT_EQ(el::ClosingMarkers::of(w), &in_w);
      EXPECT_FALSE(in_w.may_close(&a));
    }
    EXPECT_EQ(el::ClosingMarkers::of(w), nullptr);
  }
  EXPECT_EQ(el::ClosingMarkers::of(v), nullptr);
}

}  // namespace
