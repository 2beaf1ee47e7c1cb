// The lists filled from a database that the tool chain wrote.
#include <gtest/gtest.h>

#include "chain_db.h"
#include "visualizer/models/characteristics_list.h"
#include "visualizer/models/decisions_list.h"
#include "visualizer/models/loop_rows.h"
#include "visualizer/models/spec_comments_list.h"
#include "visualizer/models/variables_list.h"

using namespace txm::vismodels;
using txm::viscore::CReadGeneralRouts;
using txm::viscore::CReadLoops;
using txm::viscore::CReadVars;

namespace {

// Builds Characteristics lists from the chain's database with as few options as possible, so that
// a test turns on just the flags it is about. Every call of characteristics() makes a fresh list
// and fresh readers, which lets a test change one setting and build again without rows left from
// the previous list.
class ListsChain : public tests::ChainDb {
 protected:
  CharacteristicsSettings settings(int pu_mode, bool accumulation) {
    CharacteristicsSettings s;
    s.flags.fill(0);
    s.flags[0] = 1;
    s.pu_mode = pu_mode;
    s.accumulation = accumulation;
    return s;
  }
  // The routine reader has to be loaded for "prog" and the columns created before the fill, since
  // the fill takes both as input.
  ListModel characteristics(const CharacteristicsSettings& s) {
    CReadGeneralRouts routs;
    routs.Read("prog");
    CReadLoops loops;
    ListModel l;
    CreateCharacteristicsList(l, s);
    FillCharacteristics(l, s, loops, routs, "prog");
    return l;
  }
};

// Column 0, the level number and the item data of every row.
std::vector<std::string> level_rows(const ListModel& l) {
  std::vector<std::string> out;
  // The last piece is cell 1, the program unit, so a loop row reads "I=1,N 1.1 MAIN".
  for (int r = 0; r < l.rows(); ++r) out.push_back(l.Cell(r, 0) + " " + l.Cell(r, 3) + " " + l.Cell(r, 1));
  return out;
}

TEST_F(ListsChain, CharacteristicsArrangements) {
  struct Case {
    int pu_mode;
    bool accumulation;
    int level_depth;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {0, true, 99, {"MAIN 1 MAIN", "INIT 2 INIT", "PING 3 PING", "PONG 4 PONG"}},
      {1, true, 99, {"I=1,N 1.1 MAIN", "I=2,N 1.2 MAIN", "J=1,M 2.1 INIT"}},
      // The twice-called unit is listed twice; the recursive pair ends.
      {0, false, 99,
       {"MAIN 1 MAIN", "INIT 1.1 INIT", "INIT 1.2 INIT", "PING 1.3 PING", "PONG 1.3.1 PONG", "PING 1.3.1.1 PING"}},
      {0, false, 2, {"MAIN 1 MAIN", "INIT 1.1 INIT", "INIT 1.2 INIT", "PING 1.3 PING"}},
      {1, false, 99, {"J=1,M 1.1 INIT", "J=1,M 1.2 INIT", "I=1,N 1.3 MAIN", "I=2,N 1.4 MAIN"}},
  };
  for (const Case& c : cases) {
    CharacteristicsSettings s = settings(c.pu_mode, c.accumulation);
    // For unit rows the depth counts the parts of the level number: at 2, PING 1.3 stays and PONG
    // 1.3.1 goes.
    s.level_depth = c.level_depth;
    ListModel l = characteristics(s);
    EXPECT_EQ(level_rows(l), c.rows) << c.pu_mode << c.accumulation << c.level_depth;
  }
  // Rows carry their records: a loop row its loop record, a call row its call.
  CReadGeneralRouts routs;
  routs.Read("prog");
  ListModel loops_rows = characteristics(settings(1, true));
  EXPECT_EQ(loops_rows.row(0).item_data, routs.FindLoopRecord(loop10));
  EXPECT_EQ(loops_rows.Cell(0, 2), "chain_main.for (9)");
}

// A filter is a list of unit names, each closed by ";". Cells 0 to 3 hold the fixed part of the
// row, so the Dependency column turned on by flag 7 lands in cell 4.
TEST_F(ListsChain, CharacteristicsFilterAndDependences) {
  CharacteristicsSettings s = settings(1, true);
  s.flags[7] = 1;
  s.filter = "INIT;";
  ListModel l = characteristics(s);
  ASSERT_EQ(l.rows(), 1);
  EXPECT_EQ(l.Cell(0, 1), "INIT");
  s.filter = "MAIN;";
  l = characteristics(s);
  ASSERT_EQ(l.rows(), 2);
  EXPECT_EQ(l.columns().back().header, "Dependency");
  EXPECT_EQ(l.Cell(0, 4), "RED(sum(S));U_RED(SUM(S));OUT(S);");
}

// Without versions, turning on every flag gives nine columns. Two versions add ten more after the
// level number: five measures, each as a neighbouring pair with v_1 first, so cells 4, 6, 8, 10
// and 12 belong to v_1 and the odd ones between them and up to 13 to v_2.
TEST_F(ListsChain, TimeColumnsOnlyWithVersions) {
  add_expert_rows();
  CharacteristicsSettings s = settings(1, true);
  s.flags.fill(1);
  ListModel none = characteristics(s);
  std::vector<std::string> headers;
  for (const ListColumn& c : none.columns()) headers.push_back(c.header);
  EXPECT_EQ(headers, (std::vector<std::string>{"Loop / PU", "Program unit", "File name", "Level number", "Tigtly sign",
                                               "Dependency", "Write variables", "Read variables", "Parameters"}));
  EXPECT_EQ(none.created_columns(), 9);

  s.versions.push_back({1, 1, 1, 1, "v_1,2x4,c,eth"});
  s.versions.push_back({2, 1, 1, 1, "v_2,2x4,c,eth"});
  ListModel mcs = characteristics(s);
  ASSERT_EQ(mcs.columns().size(), 19u);
  EXPECT_EQ(mcs.columns()[4].header, "Sequential time v_1,2x4,c,eth");
  EXPECT_EQ(mcs.columns()[5].header, "Sequential time v_2,2x4,c,eth");
  // Loop 10 as stored, the second version without a prediction.
  EXPECT_EQ(mcs.Cell(0, 4), "40.000000");
  EXPECT_EQ(mcs.Cell(0, 5), "");
  EXPECT_EQ(mcs.Cell(0, 6), "10.000000");
  // 40 sequential over 10 predicted gives 4.
  EXPECT_EQ(mcs.Cell(0, 8), "4.000000");  // speed-up
  EXPECT_EQ(mcs.Cell(0, 9), "");
  EXPECT_EQ(mcs.Cell(0, 12), "yes");  // Parallel: no reason under v_1
  EXPECT_EQ(mcs.Cell(1, 12), "no");   // loop 20 has one
  EXPECT_EQ(mcs.Cell(1, 13), "yes");

  // The same cells now hold shares of the version's totals: 40 becomes 0.4, which means a
  // sequential total of 100, and 10 becomes 0.4 of a total of 25.
  s.time_in_mcs = false;
  ListModel share = characteristics(s);
  EXPECT_EQ(share.Cell(0, 4), "0.400000");
  EXPECT_EQ(share.Cell(0, 6), "0.400000");
  EXPECT_EQ(share.Cell(0, 10), "0.500000");
  // v_2 has no totals: its share stays empty rather than dividing by 0.
  EXPECT_EQ(share.Cell(0, 5), "");
  EXPECT_EQ(share.Cell(0, 11), "");
}

TEST_F(ListsChain, DecisionsAndSpecComments) {
  add_expert_rows();
  CReadGeneralRouts routs;
  routs.Read("prog");
  CReadLoops loops;
  ListModel d;
  CreateDecisionsList(d, "v_1");
  FillDecisions(d, "for all", 1, loops, routs, "prog");
  EXPECT_EQ(d.columns()[3].header, "v_1  Decisions");
  ASSERT_EQ(d.rows(), 1);
  EXPECT_EQ(d.Cell(0, 0), "I=2,N");
  EXPECT_EQ(d.Cell(0, 2), "chain_main.for (12)");
  EXPECT_EQ(d.Cell(0, 4), "B(I);");
  EXPECT_EQ(d.row(0).item_data, routs.FindLoopRecord(loop20));
  // Names must match whole: "XMAIN;" contains "MAIN;" as a substring and still must not let MAIN's
  // loop through. The refill also has to drop the row left by the previous fill, or the count
  // would stay at 1.
  for (const char* filter : {"INIT;", "XMAIN;"}) {
    FillDecisions(d, filter, 1, loops, routs, "prog");
    EXPECT_EQ(d.rows(), 0) << filter;
  }
  // The decision belongs to version 1, so asking for version 2 empties the list.
  FillDecisions(d, "for all", 2, loops, routs, "prog");
  EXPECT_EQ(d.rows(), 0);

  // A user iteration count beside the chain's user reduction and private.
  sql_rows("INSERT INTO loop_iter VALUES (" + std::to_string(loop10) + ", 64);");
  ListModel sc;
  CreateSpecCommentsList(sc);
  FillSpecComments(sc, loops, routs, "prog");
  std::vector<std::string> rows;
  for (int r = 0; r < sc.rows(); ++r) {
    std::string row;
    for (int c = 0; c < 9; ++c) row += sc.Cell(r, c) + "|";
    rows.push_back(row);
  }
  // Loop 10 takes two rows, one for the reduction and one for the iteration count. The second
  // leaves unit and file blank, and the count of 64 also follows the loop text in cell 0 of both.
  EXPECT_EQ(rows, (std::vector<std::string>{"I=1,N 64|MAIN|chain_main.for (9)|reduction|S|SUM||||",
                                            "I=1,N 64|||loop|||||64|",
                                            "J=1,M|INIT|chain_subs.for (5)|private|T|||||"}));
}

TEST_F(ListsChain, VariablesFromTheFilter) {
  CReadGeneralRouts routs;
  routs.Read("prog");
  CReadVars vars;
  ListModel v;
  VariableColumns chosen{};
  // Three columns are fixed, so two chosen ones make five; choice 3 supplies the type in cell 3
  // and choice 9 the "Distribute" column after it.
  chosen[3] = chosen[9] = true;
  CreateVariablesList(v, chosen);
  EXPECT_EQ(v.columns().size(), 5u);
  EXPECT_EQ(v.columns()[4].header, "Distribute");
  // Two names in the filter, each unit listed once; the last unit read comes first.
  FillVariables(v, chosen, "PING;INIT;", vars, routs, "prog");
  std::vector<std::string> rows;
  for (int r = 0; r < v.rows(); ++r) rows.push_back(v.Cell(r, 0) + " " + v.Cell(r, 1) + " " + v.Cell(r, 3));
  EXPECT_EQ(rows, (std::vector<std::string>{"K PING INTEGER", "T INIT REAL", "J INIT INTEGER", "M INIT INTEGER",
                                            "X(M) INIT REAL"}));
  EXPECT_EQ(v.row(0).item_data, routs.FindRoutineRecord(unit("PING")));
  // Refilling the same list replaces its rows: 11 is the count for all units, not added to the
  // five above.
  FillVariables(v, chosen, "for all", vars, routs, "prog");
  EXPECT_EQ(v.rows(), 11);
  ListModel three;
  CreateVariablesList(three, VariableColumns{});
  EXPECT_EQ(three.created_columns(), 3);
}

}  // namespace
