#include "passes/assoc/stack_index.h"

#include <gtest/gtest.h>

#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"

using namespace txm::passes::assoc;
using namespace txm::model;
using txm::model::tests::add_var;

namespace {

class StackIndexTest : public txm::model::tests::ModelTest {
 protected:
  void TearDown() override {
    stack_index_stop();
    ModelTest::TearDown();
  }
};

// The index answers as a scan of the stack would, through pushes and pops,
// and a stack changed behind it is scanned as it stands.
TEST_F(StackIndexTest, AnswersAsTheStackStands) {
  Var& a = add_var(1, "A", 1, 1);
  Var& n = add_var(2, "N", 1);
  Var& x = add_var(3, "X", 2, 1);
  Var& n2 = add_var(4, "N", 2);
  Var& y = add_var(5, "Y", 3, 1);
  x.assoc_group = a.assoc_group;
  y.assoc_group = a.assoc_group;
  var_stack() = {&a, &n};
  stack_index_start();
  EXPECT_EQ(top_stacked_by_name("N"), &n);
  EXPECT_EQ(first_stacked_of_group(a.assoc_group), &a);
  EXPECT_FALSE(is_stacked(&x));

  var_stack().insert(var_stack().end(), {&x, &n2});
  stack_index_pushed(2);
  EXPECT_EQ(top_stacked_by_name("N"), &n2);
  EXPECT_TRUE(is_stacked(&x));
  EXPECT_EQ(first_stacked_of_group(x.assoc_group), &a);

  var_stack().resize(2);
  stack_index_popped(2);
  EXPECT_EQ(top_stacked_by_name("N"), &n);
  EXPECT_FALSE(is_stacked(&x));
  EXPECT_EQ(top_stacked_by_name("X"), nullptr);

  var_stack().push_back(&y);  // behind the index's back
  EXPECT_TRUE(is_stacked(&y));
  EXPECT_EQ(top_stacked_by_name("Y"), &y);
  stack_index_stop();
  EXPECT_EQ(top_stacked_by_name("N"), &n);
}

}  // namespace
