#include "passes/assoc/usages_up.h"

#include <cctype>
#include <cstdio>
#include <deque>

#include "model/expressions.h"
#include "model/globals.h"
#include "model/row_ids.h"
#include "passes/assoc/assoc_options.h"
#include "passes/assoc/index_forms.h"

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

namespace {

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The expression names the variable in a term, or anywhere in a non-linear
// form (its postfix operands, else its text).
bool mentions(const Expression* e, const std::string& name) {
  if (!e || name.empty()) return false;
  for (const Monom& m : e->monoms)
    if (m.var_name == name) return true;
  if (e->linear && !e->monoms.empty()) return false;
  const std::string& t = e->has_postfix ? e->postfix : e->text;
  for (size_t at = t.find(name); at != std::string::npos; at = t.find(name, at + 1)) {
    bool starts = at == 0 || !name_char(t[at - 1]);
    bool ends = at + name.size() >= t.size() || !name_char(t[at + name.size()]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

Expression* whole_range_expression() {
  for (size_t i = expressions().size(); i-- > 0;)
    if (expressions()[i].text == ":") return &expressions()[i];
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
    // A child of one iteration gives its variable its first value; any other
    // index that names the child's variable, linear or not, is its range.
    bool one_trip = C->var && C->first && C->last && C->first->text == C->last->text;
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
      for (Expression*& e : copy.index) {
        if (!mentions(e, C->var_name)) continue;
        Expression* fixed = one_trip ? substituted(e, C->var, C->first) : nullptr;
        e = fixed ? fixed : whole;
      }
      copy.id = next_id();
      P->var_access.push_back(copy);
      int rank = copy.var ? copy.var->rank : 0;
      if (static_cast<int>(copy.index.size()) != rank)
        std::printf("Empty array usage, Txm xp may crash, loop %d\n", P->line);
    }
  }
}

void all_usages_up() {
  for (Routine& r : routines()) {
    if (!r.root) continue;
    for (Loop* c : r.root->children) usages_up(c);
  }
}

}  // namespace txm::passes::assoc
