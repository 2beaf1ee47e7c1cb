/*
 * Checks the variable reader: a unit is selected, GetNextVar steps through its declarations, and
 * GetColumnText describes the variable last returned. The step only goes forward, and an empty
 * string marks the end.
 */
#include "visualizer/core/read_vars.h"

#include <gtest/gtest.h>

#include "fixture_db.h"

using txm::viscore::CReadVars;
using txm::viscore::tests::make_fixture_db;

namespace {

class VisReadVarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_fixture_db("prog", "vars.sql");
    v.Read("prog");
  }
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  CReadVars v;
};

TEST_F(VisReadVarsTest, DeclarationTextsOfAUnit) {
  EXPECT_FALSE(txm::progdb::db_is_open());
  EXPECT_EQ(v.SetCurrentPU(1), 1);
  std::string all;
  for (std::string t = v.GetNextVar(); !t.empty(); t = v.GetNextVar()) all += t + " ";
  EXPECT_EQ(all, "A(n,0:m) s c(,) AB(n) ");
  EXPECT_EQ(v.GetNextVar(), "");
  // An unknown unit keeps the current one.
  EXPECT_EQ(v.SetCurrentPU(99), -1);
  // The result is not the unit number: unit 2 gives 20.
  EXPECT_EQ(v.SetCurrentPU(2), 20);
  EXPECT_EQ(v.GetNextVar(), "x(m)");
  // The cursor goes back only with a new load.
  v.SetCurrentPU(1);
  // Unit 1 was walked to its end above, and visiting unit 2 in between did not rewind it.
  EXPECT_EQ(v.GetNextVar(), "");
  v.Clear();
  v.Read("prog");
  v.SetCurrentPU(1);
  EXPECT_EQ(v.GetNextVar(), "A(n,0:m)");
}

TEST_F(VisReadVarsTest, ColumnTexts) {
  v.SetCurrentPU(1);
  const struct {
    const char* var;
    int kind;
    const char* text;
  } cases[] = {
      {"A(n,0:m)", 3, "REAL"},
      {"A(n,0:m)", 4, "DIMENSION SAVE "},
      {"A(n,0:m)", 5, ""},
      {"A(n,0:m)", 6, ""},
      {"A(n,0:m)", 8, "F_PRIV; PRIV; "},  // PRIV is no part of F_PRIV
      {"A(n,0:m)", 9, "vA-(BLOCK,*),vB-B(I,J)"},
      {"s", 6, "BLK"},
      {"s", 7, "cl1-100,cl2-200"},
      {"s", 8, "PRIV; RED sum; FLOW; "},
      {"s", 9, ""},  // a scalar
      {"c(,)", 9, ""},
      {"AB(n)", 9, "vA-(*,BLOCK)"},  // not A's distribution
  };
  std::string current;
  for (const auto& c : cases) {
    // Steps forward until the wanted variable is current, so the cases must follow declaration
    // order; repeated cases for one variable do not move.
    while (current != c.var) {
      current = v.GetNextVar();
      // Past the end GetNextVar keeps returning an empty string, so without this stop a misplaced
      // case would loop forever.
      ASSERT_FALSE(current.empty()) << c.var;
    }
    EXPECT_EQ(v.GetColumnText(c.kind), c.text) << c.var << " " << c.kind;
  }
}

TEST_F(VisReadVarsTest, DummyPosition) {
  v.SetCurrentPU(2);
  EXPECT_EQ(v.GetNextVar(), "x(m)");
  // The dummy argument x gives its position, 2; A of unit 1 gives an empty text for the same kind.
  EXPECT_EQ(v.GetColumnText(5), "2");
  EXPECT_EQ(v.GetColumnText(6), "");
}

}  // namespace
