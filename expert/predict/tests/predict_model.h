// A small program model for the prediction tests: a main unit with loops,
// arrays of constant bounds, one machine, and versions whose codes the test
// writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "expert/globals.h"
#include "expert/predict/grid_search.h"
#include "expert/schemes/par_version.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace txm::expert::predict::tests {

namespace m = txm::model;
namespace s = txm::expert::schemes;

class PredictModel {
 public:
  PredictModel() {
    reset();
    m::Routine r;
    r.id = 1;
    m::routines().push_back(r);
    m::main_routine() = 0;
    body = loop(1, nullptr);
    m::routines().back().root = body;
    s::size_versions(1);
    machine(8);
  }
  ~PredictModel() { reset(); }

  m::Expression* constant(int value) {
    m::Expression e;
    e.id = static_cast<int>(m::expressions().size()) + 1;
    e.linear = 1;
    m::Monom mo;
    mo.coeff = value;
    e.monoms.push_back(mo);
    m::expr_to_text(e);
    m::expressions().push_back(e);
    return &m::expressions().back();
  }
  // An expression of a variable that no task variant gives a value.
  m::Expression* unknown() {
    m::Expression e;
    e.id = static_cast<int>(m::expressions().size()) + 1;
    e.linear = 1;
    m::Monom mo;
    mo.coeff = 1;
    mo.var_name = "N";
    e.monoms.push_back(mo);
    m::expr_to_text(e);
    m::expressions().push_back(e);
    return &m::expressions().back();
  }
  // An array with bounds 1:extent per dimension; its index in vars.
  int array(const std::string& name, std::vector<int> extents, int elem = 8) {
    m::Var v;
    v.id = static_cast<int>(m::vars().size()) + 1;
    v.assoc_group = v.id;
    v.name = name;
    v.routine = 1;
    v.elem_size = elem;
    v.rank = static_cast<int>(extents.size());
    for (int e : extents) {
      v.low.push_back(constant(1));
      v.hi.push_back(constant(e));
    }
    m::vars().push_back(v);
    return static_cast<int>(m::vars().size()) - 1;
  }
  m::Loop* loop(int line, m::Loop* parent) {
    m::Loop l;
    l.id = static_cast<int>(m::loops().size()) + 1;
    l.line = line;
    l.parent = parent;
    l.routine = 0;
    m::loops().push_back(l);
    m::Loop* p = &m::loops().back();
    if (parent) parent->children.push_back(p);
    return p;
  }
  void machine(int procs, int comm_type = txm::expert::NET_ETHERNET) {
    txm::expert::machines().clear();
    txm::expert::Machine mc;
    mc.name = "test";
    mc.comm_type = comm_type;
    mc.TStart = 100.0;
    mc.TByte = 0.01;
    mc.proc_num = procs;
    mc.proc_perf = 1;
    txm::expert::machines().push_back(mc);
    txm::expert::current_machine() = 0;
  }
  // A version whose codes are given; every directive's text is its kind.
  s::ParVersion& version(std::initializer_list<std::pair<std::vector<int>, float>> codes) {
    s::ParVersion v;
    v.id = static_cast<int>(s::versions()[0].size()) + 1;
    v.template_name = "txm_xp_" + std::to_string(v.id);
    for (const auto& c : codes) {
      s::BinDir b;
      b.data = c.first;
      b.time = c.second;
      v.v_dir_bin.push_back(b);
      v.lines.push_back("dir " + std::to_string(c.first.empty() ? 0 : c.first[0]));
    }
    s::versions()[0].push_back(v);
    return s::versions()[0].back();
  }

  m::Loop* body = nullptr;

 private:
  static void reset() {
    txm::expert::predict::reset_prediction();
    txm::model::tests::fresh_run_state();
    s::versions().clear();
    txm::model::tests::fresh_run_state();
  }
};

// DISTRIBUTE of a rank-n array, every dimension BLOCK, widths 1.
inline std::vector<int> distribute(int var, int n, std::vector<int> flags = {}) {
  std::vector<int> d{s::DIR_DISTRIBUTE, var, n};
  for (int i = 0; i < n; ++i) d.push_back(flags.empty() ? 1 : flags[static_cast<size_t>(i)]);
  for (int i = 0; i < 2 * n; ++i) d.push_back(1);
  return d;
}

// A 2-D parallel loop over i, j of 1..n on array `var`, with optional
// shadow and ACROSS entries on it.
inline std::vector<int> par_loop2(int line, int var, int n, bool shadow, bool across) {
  std::vector<int> d{s::DIR_PARALLEL, 0, shadow ? 1 : 0, across ? 1 : 0, line, var, 2, 2, 1, -1, 1, 1, -1, 2};
  const int lo = across ? 2 : 1, hi = across ? n - 1 : n;
  for (int i = 0; i < 2; ++i) {
    d.push_back(lo);
    d.push_back(hi);
    d.push_back(1);
  }
  if (shadow) d.insert(d.end(), {1, 0, var, 1, 1, 1, 1});
  if (across) d.insert(d.end(), {var, 1, 1, 1, 1});
  return d;
}

inline std::string capture(void (*f)()) {
  testing::internal::CaptureStdout();
  f();
  std::string out = testing::internal::GetCapturedStdout();
  if (std::getenv("PREDICT_TEST_TRACE")) std::fputs(out.c_str(), stderr);  // to read a run's trace
  return out;
}

inline bool has_line(const std::string& out, const std::string& line) {
  return out.find(line) != std::string::npos;
}

}  // namespace txm::expert::predict::tests
