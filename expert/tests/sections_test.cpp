#include "expert/sections.h"

#include <gtest/gtest.h>

#include "expert/section_print.h"
#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"
#include "model/usage_print.h"

using namespace txm::expert;
using namespace txm::model;
using txm::model::tests::add_linear;
using txm::model::tests::add_postfix;
using txm::model::tests::add_var;
using txm::model::tests::ModelTest;
using txm::model::tests::set_default_task;

namespace {

class Sections : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    a = &add_var(1, "A", 1, 1);
    b = &add_var(2, "B", 1, 1);
    i = &add_var(3, "I");
    n = &add_var(4, "N");
    k = &add_var(5, "K");
    set_default_task({{"N", 50}});
    // The bound that stands for a whole range. BoundsOverTheLoop expects this very record,
    // compared by address, as the low bound of an undecided section.
    colon = &add_postfix(100, "", ":");
    colon->has_postfix = false;
    one = &add_linear(1, {{1, nullptr}}, "1");
    nn = &add_linear(2, {{1, n}}, "N");
    ii = &add_linear(3, {{1, i}}, "I");
    ip1 = &add_linear(4, {{1, i}, {1, nullptr}}, "I+1");
    kk = &add_linear(5, {{1, k}}, "K");
    body.id = 1;
    nest.id = 2;
    nest.line = 5;
    nest.parent = &body;
    nest.var = i;
    nest.first = one;
    nest.last = nn;
    nest.step = one;
    // The nest is linked in both directions, by its parent pointer and by this list, and both hold
    // addresses of fixture members.
    body.children.push_back(&nest);
  }

  // Appends one access to the nest, numbered from 1 in call order. The order counts:
  // BoundsOverTheLoop expects the read sections in the order their variables were first read.
  void use(Var* v, char mode, int oper, std::initializer_list<Expression*> index) {
    VarAccess x;
    x.id = static_cast<int>(nest.var_access.size()) + 1;
    x.var = v;
    x.mode = mode;
    x.oper = oper;
    x.index = index;
    nest.var_access.push_back(x);
  }
  // Makes a section of one dimension by hand, for comparisons that need no loop.
  static ArraySection section(Var* v, Expression* lo, Expression* hi) {
    ArraySection s;
    s.var = v;
    s.low = {lo};
    s.high = {hi};
    return s;
  }
  // googletest allows one capture of standard output at a time, so this must not be called while a
  // test has its own capture open.
  static std::string printed(const ArraySection* s) {
    testing::internal::CaptureStdout();
    print_array_section(s);
    return testing::internal::GetCapturedStdout();
  }

  // These pointers are kept while further records are added, so the fixture relies on the model's
  // tables not moving their records.
  Var *a, *b, *i, *n, *k;
  Expression *colon, *one, *nn, *ii, *ip1, *kk;
  Loop body, nest;
};

TEST_F(Sections, BoundsOverTheLoop) {
  use(a, 'W', 10, {ii});
  use(a, 'W', 11, {ip1});
  use(b, 'R', 11, {ii});
  use(a, 'R', 12, {kk});
  use(a, 'R', 12, {ii});  // undecided against K: the whole range
  build_array_sections(&body);
  EXPECT_TRUE(body.writes.empty());  // a unit's body has none
  ASSERT_EQ(nest.writes.size(), 1u);
  const ArraySection& w = nest.writes[0];
  EXPECT_EQ(w.kind, -1);
  EXPECT_EQ(w.opers, (std::vector<int>{10, 11}));
  EXPECT_EQ(w.low[0]->text, "1");
  EXPECT_EQ(w.high[0]->text, "1+N");  // the replacement terms come last
  EXPECT_EQ(w.extra, (std::vector<Expression*>{nullptr}));
  // Three reads give two sections, because both reads of A share one.
  ASSERT_EQ(nest.reads.size(), 2u);
  EXPECT_EQ(nest.reads[0].var, b);
  EXPECT_EQ(printed(&nest.reads[0]), "1:B(1:N)");
  EXPECT_EQ(nest.reads[1].low[0], colon);
  EXPECT_EQ(printed(&nest.reads[1]), "1:A(:)");
  EXPECT_EQ(find_array_section(nest, a, 'W'), &nest.writes[0]);
  EXPECT_EQ(find_array_section(nest, a, 'R'), &nest.reads[1]);
  EXPECT_EQ(find_array_section(nest, b, 'W'), nullptr);
  EXPECT_EQ(printed(nullptr), "");
}

TEST_F(Sections, NegativeStepSwapsTheBounds) {
  Expression& minus_one = add_linear(6, {{-1, nullptr}}, "-1");
  nest.first = nn;
  nest.last = one;
  nest.step = &minus_one;
  use(a, 'W', 10, {ii});
  build_array_sections(&body);
  EXPECT_EQ(printed(&nest.writes[0]), "1:A(1:N)");
}

// 1:10 and 11:20 are provably apart in either order. Nothing is known of K, so 1:10 against K must
// count as an overlap.
TEST_F(Sections, Intersect) {
  Expression& c10 = add_linear(10, {{10, nullptr}}, "10");
  Expression& c11 = add_linear(11, {{11, nullptr}}, "11");
  Expression& c20 = add_linear(12, {{20, nullptr}}, "20");
  ArraySection s1 = section(a, one, &c10);
  ArraySection s2 = section(a, &c11, &c20);
  ArraySection s3 = section(a, kk, kk);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(sections_intersect(s1, s2));
  EXPECT_FALSE(sections_intersect(s2, s1));
  EXPECT_TRUE(sections_intersect(s1, s3));
  EXPECT_TRUE(sections_intersect(s1, s1));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "inter 1:A(1:10)  1:A(11:20)   false\n"
            "inter 1:A(11:20)  1:A(1:10)   false\n"
            "inter 1:A(1:10)  1:A(K)   true\n"
            "inter 1:A(1:10)  1:A(1:10)   true\n");
}

TEST_F(Sections, IoLinksFollowTheWrites) {
  a->io_restrict = 1;
  a->io_lines = {3};
  use(a, 'W', 10, {ii});
  use(b, 'W', 10, {ii});
  Routine u;
  u.id = 1;
  u.root = &body;
  // The table takes a copy of the routine, but its root still points at the fixture's body, so the
  // accesses added above are reached.
  routines().push_back(u);
  testing::internal::CaptureStdout();
  print_io_info();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(b->io_links, (std::vector<Var*>{a}));
  EXPECT_EQ(b->io_lines, (std::vector<int>{5, 3}));
  EXPECT_EQ(out,
            "IO_INFO\nseen= 1.A\nseen= 1.B \n"
            "1.A io_restrict  3\n"
            "1.B              5 1.A   3\n");
  std::vector<int> list{1, 2};
  int_list_add_unique(list, 2);
  int_list_add_unique(list, 3);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
}

}  // namespace
