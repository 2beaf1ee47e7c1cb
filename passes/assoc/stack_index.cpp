/*
 * Answers look-ups on var_stack from position lists that mirror it by name, variable and group.
 * Starting clears the mirror and indexes the whole stack; after that each growth or cut of the
 * stack must be reported once it is done, since the pushed call reads the new entries from the
 * stack itself. The mirror is trusted only while it is as long as the stack; otherwise each
 * look-up scans.
 */
#include "passes/assoc/stack_index.h"

#include <unordered_map>
#include <vector>

#include "model/globals.h"

namespace txm::passes::assoc {

using namespace model;

namespace {

using Positions = std::vector<size_t>;  // bottom first

struct Entry {
  const Var* var;
  int group;  // as indexed
};

struct Index {
  bool active = false;
  std::vector<Entry> entries;  // the stack as indexed
  std::unordered_map<std::string, Positions> by_name;
  std::unordered_map<const Var*, Positions> by_var;
  std::unordered_map<int, Positions> by_group;
};

Index& index() {
  static Index i;
  return i;
}

// The index answers only for the stack it was kept for.
bool usable() {
  const Index& i = index();
  return i.active && i.entries.size() == var_stack().size();
}

// Positions are added in rising order, so the one leaving the stack can only be the last of its
// list.
void drop(Positions& positions, size_t pos) {
  if (!positions.empty() && positions.back() == pos) positions.pop_back();
}

}  // namespace

void stack_index_start() {
  stack_index_stop();
  index().active = true;
  stack_index_pushed(0);
}

void stack_index_pushed(size_t from) {
  Index& i = index();
  if (!i.active) return;
  // A gap means the stack changed unreported. Stopping makes the look-ups scan until the next
  // start.
  if (from != i.entries.size()) {
    stack_index_stop();
    return;
  }
  for (size_t pos = from; pos < var_stack().size(); ++pos) {
    const Var* v = var_stack()[pos];
    // A null entry takes a slot too, which keeps index and stack positions equal.
    i.entries.push_back({v, v ? v->assoc_group : 0});
    if (!v) continue;
    i.by_name[v->name].push_back(pos);
    i.by_var[v].push_back(pos);
    i.by_group[v->assoc_group].push_back(pos);
  }
}

void stack_index_popped(size_t size) {
  Index& i = index();
  while (i.active && i.entries.size() > size) {
    size_t pos = i.entries.size() - 1;
    // The group saved at the push finds the list the position went into, even if the variable's
    // assoc_group changed since.
    const Entry e = i.entries.back();
    i.entries.pop_back();
    if (!e.var) continue;
    drop(i.by_name[e.var->name], pos);
    drop(i.by_var[e.var], pos);
    drop(i.by_group[e.group], pos);
  }
}

void stack_index_stop() {
  Index& i = index();
  i.active = false;
  i.entries.clear();
  i.by_name.clear();
  i.by_var.clear();
  i.by_group.clear();
}

Var* top_stacked_by_name(const std::string& name) {
  if (usable()) {
    auto it = index().by_name.find(name);
    return it == index().by_name.end() || it->second.empty() ? nullptr : var_stack()[it->second.back()];
  }
  for (size_t i = var_stack().size(); i-- > 0;)
    if (var_stack()[i] && var_stack()[i]->name == name) return var_stack()[i];
  return nullptr;
}

bool is_stacked(const Var* v) {
  if (usable()) {
    auto it = index().by_var.find(v);
    return it != index().by_var.end() && !it->second.empty();
  }
  for (size_t i = var_stack().size(); i-- > 0;)
    if (var_stack()[i] == v) return true;
  return false;
}

Var* first_stacked_of_group(int group) {
  if (usable()) {
    auto it = index().by_group.find(group);
    if (it == index().by_group.end() || it->second.empty()) return nullptr;
    // Positions rise, so front is the entry nearest the bottom.
    Var* v = var_stack()[it->second.front()];
    // A group changed since the entry was indexed: the stack decides.
    if (v && v->assoc_group == group) return v;
  }
  for (Var* s : var_stack())
    if (s && s->assoc_group == group) return s;
  return nullptr;
}

}  // namespace txm::passes::assoc
