// Small builders for in-memory models in tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "model/globals.h"

namespace txm_test {

inline txm::Var& add_var(int id, const std::string& name, int routine = 1, int rank = 0) {
  txm::Var v;
  v.id = id;
  v.name = name;
  v.routine = routine;
  v.rank = rank;
  v.assoc_group = static_cast<int>(txm::vars.size()) + 1;
  txm::vars.push_back(v);
  return txm::vars.back();
}

// A linear expression from (coefficient, variable or null) terms.
inline txm::Expression& add_linear(int id, std::initializer_list<std::pair<int, txm::Var*>> terms,
                                   const std::string& text = "") {
  txm::Expression e;
  e.id = id;
  e.linear = 1;
  for (const auto& t : terms) {
    txm::Monom m;
    m.coeff = t.first;
    m.var = t.second;
    if (t.second) m.var_name = t.second->name;
    e.monoms.push_back(m);
  }
  e.text = text;
  txm::expressions.push_back(e);
  return txm::expressions.back();
}

inline txm::Expression& add_postfix(int id, const std::string& postfix, const std::string& text = "") {
  txm::Expression e;
  e.id = id;
  e.has_postfix = true;
  e.postfix = postfix;
  e.text = text;
  txm::expressions.push_back(e);
  return txm::expressions.back();
}

// The default task variant with the given values.
inline void set_default_task(std::initializer_list<std::pair<const char*, int>> values) {
  txm::TaskVariant t;
  t.name = "default";
  for (const auto& v : values) {
    txm::TaskValue tv;
    tv.var_name = v.first;
    tv.var = nullptr;
    tv.value = v.second;
    t.values.push_back(tv);
  }
  txm::task_variants.push_back(t);
  txm::default_task = static_cast<int>(txm::task_variants.size()) - 1;
}

}  // namespace txm_test
