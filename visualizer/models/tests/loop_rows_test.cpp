/*
 * Checks two text helpers used for loop rows: merging the dependence list by kind, and cutting
 * long decision text into rows at blanks.
 */
#include <gtest/gtest.h>

#include "visualizer/models/decisions_list.h"
#include "visualizer/models/loop_rows.h"

using namespace txm::vismodels;

TEST(LoopRows, MergeDependences) {
  // Entries of one kind join at the place of the first, so FLOW(B) moves ahead of RED(S). EXIT has
  // no argument list and is kept each time.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FLOW(A);RED(S);FLOW(B);", "FLOW(A,B);RED(S);"},
      {"RED(S);REG(A);", "RED(S);REG(A);"},
      {"RED(S);RED(T);", "RED(S,T);"},
      {"EXIT;PRIV(i);PRIV(j);EXIT;", "EXIT;PRIV(i,j);EXIT;"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(MergeDependences(in), out) << in;
}

TEST(LoopRows, DecisionTextCutAtBlanks) {
  const std::string a79(79, 'a');
  EXPECT_EQ(cut_decision_text(a79), std::vector<std::string>{a79});
  // Blanks after positions 80 and 160: three rows, the later ones starting with the blank.
  std::string t170 = std::string(85, 'x') + " " + std::string(80, 'y') + " " + "zzz";
  std::vector<std::string> p = cut_decision_text(t170);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], std::string(85, 'x'));
  EXPECT_EQ(p[1], " " + std::string(80, 'y'));
  EXPECT_EQ(p[2], " zzz");
  // With no blank to cut at, the whole text stays in the first row and two empty rows follow.
  std::string b200(200, 'b');
  EXPECT_EQ(cut_decision_text(b200), (std::vector<std::string>{b200, "", ""}));
}
