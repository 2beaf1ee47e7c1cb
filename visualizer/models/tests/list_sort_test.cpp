/*
 * Checks how a list model's rows are ordered by one column. Each table case builds a list whose
 * item data records the original row position, sorts it and compares the resulting sequence of
 * item data, so ties and direction show up as well as order. The other tests check that a row
 * moves as a unit and how dotted level numbers compare.
 */
#include <gtest/gtest.h>

#include "visualizer/models/list_sort.h"

using namespace txm::vismodels;

namespace {

// One column list with the header, rows from the texts, item data 1, 2, ...
ListModel one_column(const std::string& header, const std::vector<std::string>& cells) {
  ListModel l;
  l.AddColumn(header, 100);
  l.AddColumn("Other", 100);
  for (size_t i = 0; i < cells.size(); ++i) {
    int r = l.AppendRow(cells[i], static_cast<int>(i) + 1);
    l.SetCell(r, 1, "x" + std::to_string(i));
  }
  return l;
}

std::vector<int> order(const ListModel& l) {
  std::vector<int> out;
  for (int r = 0; r < l.rows(); ++r) out.push_back(l.row(r).item_data);
  return out;
}

struct SortCase {
  std::string header;
  std::vector<std::string> cells;
  int direction;
  std::vector<int> expected;  // item data in the sorted order
};

TEST(ListSort, KeysByHeader) {
  // Direction 0 sorts upwards and 1 downwards, and the header text decides how cells compare:
  // under "Level number" 1.9 precedes 1.10, part by part. Equal keys keep their row order in both
  // directions, so b, a, B, A sorted downwards gives rows 1, 3, 2, 4.
  const std::vector<SortCase> cases = {
      {"Sequential time v_1,g", {"10.5", "9.75", ""}, 0, {3, 2, 1}},  // empty = 0
      {"Speed up v", {"2", "10", "1.5"}, 1, {2, 1, 3}},
      {"Level number", {"1.10", "1.9", "2", "1.2.3", "1"}, 0, {5, 4, 2, 1, 3}},
      {"Level number", {"1.2.1", "1.2", "1"}, 0, {3, 2, 1}},
      {"Iteration number", {"10", "9"}, 0, {2, 1}},
      {"LOC number", {"3", "", "1"}, 0, {2, 3, 1}},
      {"Parameter number", {"2", "1"}, 0, {2, 1}},
      {"Variable", {"ABD", "abc", "Abc"}, 0, {2, 3, 1}},  // case-blind, stable
      {"Variable", {"b", "a", "B", "A"}, 1, {1, 3, 2, 4}},
      {"Level number", {"1.1", "1.1", "1"}, 0, {3, 1, 2}},
      {"Variable", {}, 0, {}},
      {"Variable", {"z"}, 1, {1}},
  };
  for (const SortCase& c : cases) {
    ListModel l = one_column(c.header, c.cells);
    SortColumn(l, 0, c.direction);
    EXPECT_EQ(order(l), c.expected) << c.header;
  }
}

TEST(ListSort, RowsMoveWhole) {
  ListModel l = one_column("Level number", {"2", "1"});
  l.SetSelected(0, true);
  SortColumn(l, 0, 0);
  EXPECT_EQ(l.Cell(0, 1), "x1");
  EXPECT_EQ(l.row(1).item_data, 1);
  EXPECT_TRUE(l.row(1).selected);
  SortColumn(l, 7, 0);  // no such column
  EXPECT_EQ(order(l), (std::vector<int>{2, 1}));
}

TEST(ListSort, DottedComparison) {
  EXPECT_LT(compare_dotted("1", "1.2"), 0);
  EXPECT_LT(compare_dotted("1.2", "1.2.1"), 0);
  EXPECT_LT(compare_dotted("1.9", "1.10"), 0);
  EXPECT_LT(compare_dotted("1.2.3", "2"), 0);
  // A part that is not a number counts as 0.
  EXPECT_EQ(compare_dotted("1.x", "1.0"), 0);
}

}  // namespace
