// The remote-access scan of sequential copies of one loop: a copy alike the
// first gets its scan again, one that differs in anything the scan reads
// gets its own; either way the trace, the codes and what the scan leaves on
// the loops are those of a scan of every copy in full.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "expert/loops/sequential_nest.h"
#include "expert/loops/tests/nest_model.h"
#include "expert/loops/tests/version_model.h"

namespace {

using namespace txm::model;
namespace el = txm::expert::loops;
namespace sc = txm::expert::schemes;
using txm::expert::loops::tests::NestModel;

// Under the body: copies of DO 10 I with A(I) = A(I-1) + A(K), A
// distributed; the copies keep the loop's ids.
struct Scene {
  NestModel m;
  Var* a = nullptr;
  Var* b = nullptr;
  Loop* body = nullptr;
  std::vector<Loop*> heads;

  Loop* copy() {
    Loop* l = m.loop(10, "I", body);
    l->id = 5;
    l->oper_ids = {7, 8};
    l->oper_lines = {10, 11};
    l->header_oper = 7;
    VarAccess* w = m.access(l, a, 'W', {m.i()});
    VarAccess* r = m.access(l, a, 'R', {m.i(-1)});
    VarAccess* k = m.access(l, a, 'R', {m.lin({{1, "K"}})});
    int id = 1;
    for (VarAccess* x : {w, r, k}) x->oper = 8, x->id = id++;
    heads.push_back(l);
    return l;
  }
};

struct Change {
  const char* name;
  std::function<void(Scene&)> apply;  // to the second copy
};

const Change kChanges[] = {
    {"Alike", [](Scene&) {}},
    {"ReadOfAnotherArray", [](Scene& s) { s.heads[1]->var_access[1].var = s.b; }},
    {"ReadIndex", [](Scene& s) { s.heads[1]->var_access[1].index = {s.m.i(1)}; }},
    {"WriteOfAnotherStatement", [](Scene& s) { s.heads[1]->var_access[0].oper = 7; }},
    {"AlreadyFetched", [](Scene& s) { s.heads[1]->remote_vars.push_back(s.a); }},
    {"HeadLine", [](Scene& s) { s.heads[1]->line = 12; }},
};

struct Outcome {
  std::string trace;
  std::vector<std::vector<int>> codes;
  std::vector<int> code_loops;                // the copy of each code, -1 for none
  std::vector<std::vector<std::string>> fetched;  // remote_vars per copy
  std::vector<int> marked;                        // calculated of each copy's A(K)
  size_t reused = 0;
};

Outcome scan(const Change& change, bool copied) {
  el::tests::start_one_version();
  Scene s;
  s.a = el::tests::distributed_array("A", 1, {0});
  s.b = el::tests::distributed_array("B", 1, {0});
  s.body = s.m.loop(1, "");
  s.copy();
  s.copy();
  s.copy();
  change.apply(s);
  el::VersionNests nests;
  for (const Loop* l : s.heads) {
    nests.nest_lines.push_back(l->line);
    nests.nest_values.push_back(0);
  }
  el::SequentialRun run;
  run.nests = &nests;
  run.nest_of_head = [&s](const Loop* l) {
    for (size_t k = 0; k < s.heads.size(); ++k)
      if (s.heads[k] == l) return static_cast<int>(k) + 1;
    return -1;
  };
  run.original = [](const Loop* l) { return const_cast<Loop*>(l); };
  nests.nest_lines.insert(nests.nest_lines.begin(), 1);
  nests.nest_values.insert(nests.nest_values.begin(), 0);
  el::SequentialScans scans;
  testing::internal::CaptureStdout();
  for (size_t k = 0; k < s.heads.size(); ++k) {
    const std::vector<Loop*> loops{s.heads[k]};
    el::run_sequential_nest(static_cast<int>(k) + 1, s.heads[k], loops, run, scans,
                            copied ? std::optional<const Loop*>(nullptr) : std::nullopt);
  }
  Outcome o;
  o.trace = testing::internal::GetCapturedStdout();
  for (const sc::BinDir& c : sc::versions()[0][0].v_dir_bin) {
    o.codes.push_back(c.data);
    o.code_loops.push_back(run.nest_of_head(c.loop));
  }
  for (const Loop* l : s.heads) {
    o.fetched.emplace_back();
    for (const Var* v : l->remote_vars) o.fetched.back().push_back(v->name);
    o.marked.push_back(l->var_access[2].index[0]->calculated);
  }
  o.reused = scans.reused;
  el::tests::end_one_version();
  return o;
}

class SequentialScan : public testing::TestWithParam<Change> {};

TEST_P(SequentialScan, CopiesGetWhatAFullScanGives) {
  const Outcome full = scan(GetParam(), false);
  const Outcome kept = scan(GetParam(), true);
  EXPECT_EQ(kept.trace, full.trace);
  EXPECT_EQ(kept.codes, full.codes);
  EXPECT_EQ(kept.code_loops, full.code_loops);
  EXPECT_EQ(kept.fetched, full.fetched);
  EXPECT_EQ(kept.marked, full.marked);
  EXPECT_EQ(full.reused, 0u);
  // The third copy is alike the first whatever the second is.
  EXPECT_EQ(kept.reused, std::string(GetParam().name) == "Alike" ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SequentialScan, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

}  // namespace
