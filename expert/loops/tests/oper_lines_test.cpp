// A statement's line in its loop, scanned for and through the index.
#include "expert/loops/oper_lines.h"

#include <gtest/gtest.h>

namespace {

namespace el = txm::expert::loops;

TEST(OperLines, FirstEntryOfTheOperatorElseTheLoopsLine) {
  txm::model::Loop l;
  l.line = 5;
  l.oper_ids = {7, 8, 7, 9};
  l.oper_lines = {10, 11, 12};  // 9 has no line: the loop's
  const auto expect_lines = [&] {
    EXPECT_EQ(el::own_line(l, 7), 10);
    EXPECT_EQ(el::own_line(l, 8), 11);
    EXPECT_EQ(el::own_line(l, 9), 5);
    EXPECT_EQ(el::own_line(l, 4), 5);
  };
  expect_lines();
  {
    el::OperLines index;
    expect_lines();
    EXPECT_EQ(index.line_of(l, 7), 10);
  }
  l.oper_lines.push_back(13);  // with the index gone, the list is read again
  EXPECT_EQ(el::own_line(l, 9), 13);
}

}  // namespace
