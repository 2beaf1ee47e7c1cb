#include "passes/assoc/usages_up.h"

#include <cstdio>
#include <deque>

#include "model/expressions.h"
#include "model/globals.h"
#include "passes/assoc/assoc_options.h"
#include "progdb/access.h"

namespace txm::passes::assoc {

using namespace model;
using namespace progdb;

namespace {

// The run's counter when no id source is given: every copy gets an id of
// its own.
bool counter_started = false;
int last_usage_id = -1;

std::deque<VarAccess>& that_records() {
  static std::deque<VarAccess> store;
  return store;
}

int next_id() {
  const AssocOptions& o = assoc_options();
  if (o.next_usage_id) return o.next_usage_id();
  if (!counter_started) {
    bool was_open = db_is_open();
    if (!was_open) db_open(prog_name);
    last_usage_id = static_cast<int>(db_max_id("usage"));
    if (!was_open) db_close();
    counter_started = true;
  }
  return ++last_usage_id;
}

}  // namespace

Expression* whole_range_expression() {
  for (size_t i = expressions.size(); i-- > 0;)
    if (expressions[i].text == ":") return &expressions[i];
  return nullptr;
}

void reset_usages_up_state() {
  counter_started = false;
  last_usage_id = -1;
  that_records().clear();
}

void usages_up(Loop* P) {
  Expression* whole = whole_range_expression();
  if (!whole) std::printf("xp - smth wrong\n");
  const AssocOptions& o = assoc_options();
  for (Loop* C : P->children) {
    usages_up(C);
    Expression* widened = whole;
    if (o.single_iteration_to_first && C->first && C->last && C->first->text == C->last->text) widened = C->first;
    size_t n = C->var_access.size();
    for (size_t i = 0; i < n; ++i) {
      VarAccess& x = C->var_access[i];
      VarAccess copy = x;
      VarAccess* inner = x.that ? x.that : &x;
      if (o.that_as_own_record) {
        that_records().push_back(*inner);
        copy.that = &that_records().back();
      } else {
        copy.that = inner;
      }
      copy.that_loop = x.that_loop ? x.that_loop : C;
      for (Expression*& e : copy.index)
        if (names_var(e, C->var_name)) e = widened;
      copy.id = next_id();
      P->var_access.push_back(copy);
      int rank = copy.var ? copy.var->rank : 0;
      if (static_cast<int>(copy.index.size()) != rank)
        std::printf("Empty array usage, Txm xp may crash, loop %d\n", P->line);
    }
  }
}

void all_usages_up() {
  for (Routine& r : routines) {
    if (!r.root) continue;
    for (Loop* c : r.root->children) usages_up(c);
  }
}

}  // namespace txm::passes::assoc
