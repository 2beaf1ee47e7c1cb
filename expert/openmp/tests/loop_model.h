// Variables, loops and dependences of the model's global containers, made
// for the tests of the OpenMP expert and directives.
#pragma once

#include <string>

#include "model/globals.h"
#include "model/records.h"

namespace txm::expert::openmp::tests {

// Of unit 1 unless said otherwise; a group of its own.
inline txm::model::Var* add_var(const std::string& name, int routine = 1) {
  txm::model::Var v;
  v.id = static_cast<int>(txm::model::vars().size()) + 1;
  v.name = name;
  v.routine = routine;
  v.assoc_group = v.id;
  txm::model::vars().push_back(v);
  return &txm::model::vars().back();
}

// A loop of unit 1 whose header operator is ten times its line.
inline txm::model::Loop* add_loop(int line, txm::model::Loop* parent, bool tightly = false) {
  txm::model::Loop l;
  l.id = static_cast<int>(txm::model::loops().size()) + 1;
  l.line = line;
  l.header_oper = line * 10;
  l.routine = 1;
  l.parent = parent;
  l.tightly = tightly;
  txm::model::loops().push_back(l);
  txm::model::Loop* p = &txm::model::loops().back();
  if (parent) parent->children.push_back(p);
  return p;
}

inline void add_dep(txm::model::Loop* l, int kind, txm::model::Var* v, int sub = txm::model::RED_NONE) {
  txm::model::Depend d;
  d.kind = kind;
  d.var = v;
  d.sub = sub;
  l->depends.push_back(d);
}

}  // namespace txm::expert::openmp::tests
