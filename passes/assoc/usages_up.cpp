#include "passes/assoc/usages_up.h"

#include <cstdio>
#include <deque>

#include "model/expressions.h"
#include "model/globals.h"
#include "model/row_ids.h"
#include "passes/assoc/assoc_options.h"

namespace txm::passes::assoc {

using namespace model;

namespace {

std::deque<VarAccess>& that_records() {
  static std::deque<VarAccess> store;
  return store;
}

// Every copy gets an id of its own: the run's usage counter unless the
// options give another source.
int next_id() {
  const AssocOptions& o = assoc_options();
  return o.next_usage_id ? o.next_usage_id() : next_row_id("usage");
}

}  // namespace

Expression* whole_range_expression() {
  for (size_t i = expressions.size(); i-- > 0;)
    if (expressions[i].text == ":") return &expressions[i];
  return nullptr;
}

void reset_usages_up_state() {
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
