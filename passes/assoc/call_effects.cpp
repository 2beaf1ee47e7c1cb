/*
 * Keeps two tables for the length of a merge: calls with an array argument left unbound, and
 * merged loops that took on a callee's exit dependence. Carrying a callee's effects marks the
 * holding loop, and a child passes its exit to its parent only if it is marked, so a child's own
 * calls must be merged first. Both tables are keyed by record address, so they have to be reset
 * before those records are replaced.
 */
#include "passes/assoc/call_effects.h"

#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace txm::passes::assoc {

using namespace model;

namespace {

std::unordered_map<const Call*, int>& unbound() {
  static std::unordered_map<const Call*, int> calls;
  return calls;
}

// Merged loops that hold a STOP carried in from a call.
std::unordered_set<const Loop*>& stopping() {
  static std::unordered_set<const Loop*> loops;
  return loops;
}

const Depend* exit_of(const Loop* l) {
  for (const Depend& d : l->depends)
    if (d.kind == DEP_EXIT) return &d;
  return nullptr;
}

void take_stop(Loop* to, const Depend& exit) {
  stopping().insert(to);
  // A loop that already has an exit dependence is only marked; its existing record is then the one
  // that goes further up.
  if (!exit_of(to)) to->depends.push_back(exit);
}

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

}  // namespace

void carry_callee_effects(Loop* holder, const Loop* callee_body) {
  if (!holder || !callee_body) return;
  if (callee_body->is_io) holder->is_io = 1;
  if (const Depend* e = exit_of(callee_body)) take_stop(holder, *e);
}

void carry_child_effects(Loop* parent, const Loop* child) {
  if (!parent || !child) return;
  if (child->is_io) parent->is_io = 1;
  // A child's own EXIT may end at the parent (a jump out of the child
  // only): only a STOP carried in from a call goes on up.
  if (!stopping().count(child)) return;
  if (const Depend* e = exit_of(child)) take_stop(parent, *e);
}

void note_unbound_actual(const Call* call, int position) {
  // An existing entry is left alone, so a call noted at position 2 and then 4 still answers 2.
  if (call) unbound().emplace(call, position);
}

int unbound_actual(const Call* call) {
  auto it = unbound().find(call);
  return it == unbound().end() ? 0 : it->second;
}

bool names_variable(const std::string& text, const Var& var) {
  size_t b = text.find_first_not_of(' ');
  size_t e = text.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  size_t p = b;
  while (p <= e && name_char(text[p])) ++p;
  const std::string name = text.substr(b, p - b);
  // Equal lengths are required here because the loop below indexes both names by the same k.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name.size() != var.name.size()) return false;
  for (size_t k = 0; k < name.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(name[k])) != std::toupper(static_cast<unsigned char>(var.name[k])))
      return false;
  if (p > e) return true;
  if (text[p] != '(') return false;
  int depth = 0;
  for (size_t k = p; k <= e; ++k) {
    if (text[k] == '(') ++depth;
    // The first parenthesis must close on the last non-blank character: A(B(1)) passes, while
    // A(I)+1 closes at index 3 with e at 5 and fails.
    if (text[k] == ')' && --depth == 0) return k == e;
  }
  return false;
}

void reset_call_effects() {
  unbound().clear();
  stopping().clear();
}

}  // namespace txm::passes::assoc
