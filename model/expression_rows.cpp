/*
 * Stores an expression built in memory as database rows, deriving the postfix text from its terms;
 * the unsaved mark makes a second call do nothing.
 */
#include "model/expression_rows.h"

#include <cstdlib>
#include <string>

#include "model/row_ids.h"
#include "progdb/access.h"

namespace txm::model {

using namespace progdb;

namespace {

// Postfix of a sum of terms; operands are unsigned numbers and names.
std::string postfix_of(const Expression& e) {
  // Terms 2*i, -j and 3 give "2;i;*;j;-;3;+".
  std::string out;
  bool first = true;
  for (const Monom& m : e.monoms) {
    long c = std::labs(static_cast<long>(m.coeff));
    std::string term;
    if (m.var_name.empty())
      term = std::to_string(c) + ";";
    else if (c == 1)
      term = m.var_name + ";";
    else
      term = std::to_string(c) + ";" + m.var_name + ";*;";
    // Operands carry no sign, so a leading negative term is subtracted from zero: -i becomes
    // "0;i;-".
    if (first && m.coeff < 0) out += "0;";
    out += term;
    if (!first || m.coeff < 0) out += m.coeff < 0 ? "-;" : "+;";
    first = false;
  }
  if (!out.empty()) out.pop_back();  // no separator after the last item
  return out;
}

}  // namespace

void write_made_expression(Expression& e) {
  if (!e.unsaved) return;
  e.unsaved = 0;
  // The id comes first because the postfix and linexpr rows refer to it.
  e.id = next_row_id("expressions");
  db_insert_values("expressions", {e.id, e.text});
  db_insert_values("postfix", {e.id, postfix_of(e)});
  for (Monom& m : e.monoms) {
    m.id = next_row_id("monoms");
    // A constant term has no variable and stores NULL.
    db_insert_values("monoms", {m.id, m.coeff, m.var ? DbValue(m.var->id) : DbValue()});
    db_insert_values("linexpr", {e.id, m.id});
  }
}

}  // namespace txm::model
