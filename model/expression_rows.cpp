#include "model/expression_rows.h"

#include <cstdlib>
#include <string>

#include "model/row_ids.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::model {

using namespace progdb;

namespace {

// Postfix of a sum of terms; operands are unsigned numbers and names.
std::string postfix_of(const Expression& e) {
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
  e.id = next_row_id("expressions");
  db_insert("expressions", sql_int(e.id) + ", " + sql_text(e.text));
  db_insert("postfix", sql_int(e.id) + ", " + sql_text(postfix_of(e)));
  for (Monom& m : e.monoms) {
    m.id = next_row_id("monoms");
    db_insert("monoms", sql_int(m.id) + ", " + sql_int(m.coeff) + ", " + (m.var ? sql_int(m.var->id) : "NULL"));
    db_insert("linexpr", sql_int(e.id) + ", " + sql_int(m.id));
  }
}

}  // namespace txm::model
