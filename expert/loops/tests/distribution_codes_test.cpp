// The first distribution code of each array, taken once and scanned for.
#include "expert/loops/distribution_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
namespace el = txm::expert::loops;
namespace sc = txm::expert::schemes;

sc::BinDir code(std::vector<int> data) {
  sc::BinDir c;
  c.data = std::move(data);
  return c;
}

class DistributionCodes : public testing::Test {
 public:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    vars().resize(4);
  }
  void TearDown() override { txm::model::tests::fresh_run_state(); }

  void expect_as_scan(const el::DistributionCodes& codes) const {
    for (const Var& x : vars()) EXPECT_EQ(codes.first_of(v, x), el::first_distribution_code(v, x));
  }

  sc::ParVersion v;
};

// Array 0 distributed twice, array 1 aligned, array 2 inherited only,
// array 3 none; a code naming no array stands among them.
TEST_F(DistributionCodes, FirstCodeOfEachArrayAsTheScan) {
  v.v_dir_bin = {code({sc::DIR_INHERIT, 2}), code({sc::DIR_DISTRIBUTE, 0, 1, 1, 0, 0}),
                 code({sc::DIR_ALIGN, 1, 0, 1, 1, 1, 0, 0, 0}), code({sc::DIR_DISTRIBUTE, 0, 1, 1, 0, 0})};
  const el::DistributionCodes codes(v);
  EXPECT_EQ(codes.first_of(v, vars()[0]), 1);
  EXPECT_EQ(codes.first_of(v, vars()[1]), 2);
  EXPECT_EQ(codes.first_of(v, vars()[2]), -1);
  EXPECT_EQ(codes.first_of(v, vars()[3]), -1);
  // The loop distribution's directives, added after them, leave them
  // where they were.
  v.v_dir_bin.push_back(code({sc::DIR_LOOP_MARKER, 10, 0, 5}));
  v.v_dir_bin.push_back(code({sc::DIR_PARALLEL, 0, 1}));
  v.v_dir_bin.insert(v.v_dir_bin.begin() + 4, code({sc::DIR_REMOTE, 12, 0}));
  expect_as_scan(codes);
  // Codes moved from under the index: scanned for again.
  v.v_dir_bin.insert(v.v_dir_bin.begin(), code({sc::DIR_ALIGN, 1, 0, 1, 1, 1, 0, 0, 0}));
  expect_as_scan(codes);
  EXPECT_EQ(codes.first_of(v, vars()[1]), 0);
  EXPECT_EQ(codes.first_of(v, vars()[0]), 2);
}

// Of a group, the members with a code, in its order; all of them when a
// code names no array (a scan may find any).
TEST_F(DistributionCodes, CodedMembersOfAGroup) {
  v.v_dir_bin = {code({sc::DIR_ALIGN, 2, 0, 1, 1, 1, 0, 0, 0}), code({sc::DIR_DISTRIBUTE, 0, 1, 1, 0, 0})};
  const std::vector<Var*> group{&vars()[3], &vars()[0], nullptr, &vars()[1], &vars()[2]};
  const el::DistributionCodes codes(v);
  EXPECT_EQ(codes.coded_members(group), (std::vector<const Var*>{&vars()[0], &vars()[2]}));
  EXPECT_EQ(&codes.coded_members(group), &codes.coded_members(group));
  v.v_dir_bin.push_back(code({sc::DIR_DISTRIBUTE, 9, 1, 1, 0, 0}));
  const el::DistributionCodes unplaced(v);
  EXPECT_EQ(unplaced.coded_members(group), (std::vector<const Var*>{&vars()[3], &vars()[0], &vars()[1], &vars()[2]}));
}

}  // namespace
