// Small builders for in-memory models in tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "model/globals.h"

namespace txm::model::tests {

inline Var& add_var(int id, const std::string& name, int routine = 1, int rank = 0) {
  Var v;
  v.id = id;
  v.name = name;
  v.routine = routine;
  v.rank = rank;
  // Counted from the variables already there: in an empty model the first one added gets 1, the
  // second 2.
  v.assoc_group = static_cast<int>(vars().size()) + 1;
  vars().push_back(v);
  return vars().back();
}

// A linear expression from (coefficient, variable or null) terms.
inline Expression& add_linear(int id, std::initializer_list<std::pair<int, Var*>> terms, const std::string& text = "") {
  Expression e;
  e.id = id;
  e.linear = 1;
  for (const auto& t : terms) {
    Monom m;
    m.coeff = t.first;
    m.var = t.second;
    // A null variable marks the constant term: {{2, n}, {1, nullptr}} stands for 2*n+1.
    if (t.second) m.var_name = t.second->name;
    e.monoms.push_back(m);
  }
  e.text = text;
  expressions().push_back(e);
  return expressions().back();
}

// The text is stored as given, not derived from the postfix, so a test that compares texts must
// pass one.
inline Expression& add_postfix(int id, const std::string& postfix, const std::string& text = "") {
  Expression e;
  e.id = id;
  e.has_postfix = true;
  e.postfix = postfix;
  e.text = text;
  expressions().push_back(e);
  return expressions().back();
}

// The default task variant with the given values.
inline void set_default_task(std::initializer_list<std::pair<const char*, int>> values) {
  TaskVariant t;
  t.name = "default";
  for (const auto& v : values) {
    TaskValue tv;
    tv.var_name = v.first;
    // The value is tied to a name alone, so it can be given for a name that has no Var.
    tv.var = nullptr;
    tv.value = v.second;
    t.values.push_back(tv);
  }
  task_variants().push_back(t);
  // The variant just added is the last one, so its index is the size less one.
  default_task() = static_cast<int>(task_variants().size()) - 1;
}

}  // namespace txm::model::tests
