/*
 * Pins down that lists kept as separated text are searched and extended by whole items, and that
 * the units filter does not take SUB for XSUB.
 */
#include "visualizer/core/item_list.h"

#include <gtest/gtest.h>

#include "visualizer/core/pu_filter.h"

using namespace txm::viscore;

namespace {

TEST(VisItemListTest, WholeItemsOnly) {
  // A hit inside a longer item must not end the search: in "XSUB;SUB;" the real SUB follows. A
  // last item without separator counts.
  const struct {
    const char* list;
    const char* item;
    const char* separator;
    bool held;
  } cases[] = {
      {"AB;", "A", ";", false},       {"XSUB;SUB;", "SUB", ";", true}, {"XSUB;", "SUB", ";", false},
      {"x;y", "y", ";", true},        {"xy;", "y", ";", false},        {"F_PRIV(a);", "PRIV(a)", ";", false},
      {"PRIV; RED sum; ", "RED sum", "; ", true}, {"", "", ";", false},
  };
  for (const auto& c : cases) EXPECT_EQ(holds_item(c.list, c.item, c.separator), c.held) << c.list << " " << c.item;
  std::string list;
  // The second a is dropped as a duplicate, while ab is added although a is held.
  for (const char* item : {"a", "ab", "a", "b"}) append_item(list, item, ";");
  EXPECT_EQ(list, "a;ab;b;");
}

TEST(VisItemListTest, UnitsFilter) {
  EXPECT_TRUE(filter_selects("for all", "XSUB"));
  EXPECT_TRUE(filter_selects("MAIN;SUB;", "SUB"));
  EXPECT_FALSE(filter_selects("MAIN;SUB;", "XSUB"));
  EXPECT_FALSE(filter_selects("XSUB;", "SUB"));
}

}  // namespace
