// Operations on the linear expressions of the program model: values in the
// default task variant, look-ups, substitution of a variable, the text
// rebuilt from the terms and the ordering of two index expressions.
#pragma once

#include <string>

#include "model/records.h"

namespace txm::model {

// Coefficient times the variable's value in the default task variant; -1.0
// with the monom's ok flag cleared when the variable has no value there.
float monom_value(Monom& m);

// Value of the expression in the default task variant; -1.0 with the
// calculated flag cleared when it cannot be evaluated. A null expression
// prints a message and gives 0.0.
float calc_expr(Expression* e);

// The value, or the default when the expression cannot be evaluated; an
// expression that failed once is not evaluated again.
float calc_expr_or(Expression* e, float fallback);

// Postfix text (operands and operators separated by ';') evaluated as reverse
// Polish notation. Returns false when an operand has no value or the text is
// malformed. Prints "#" for an operand without a value.
bool eval_postfix(const std::string& text, float& value);

// Value of a parameter in the default task variant.
bool task_value_of(const std::string& name, int& value);

// Name of the first monom with a variable name; null when the expression is
// not linear or has none.
const char* expr_first_var_name(const Expression* e);
// Variable of the first monom that has one; null when not linear or none.
Var* expr_first_var(const Expression* e);
// Whether any term of a linear expression, not only the first, names the
// variable: A(K+I) in a loop over I is no access of a fixed element.
bool names_var(const Expression* e, const std::string& name);
// Coefficient of the first constant monom, 0 when there is none; -111 with
// the flag cleared when the expression is not linear.
int expr_const_term(const Expression* e, Flag& linear);
int expr_const_term(const Expression* e);
// Whether every variable term of a has a term of b with the same name and
// coefficient; both ways, the two differ at most in their constants.
bool terms_within(const Expression* a, const Expression* b);

Expression* find_expr_by_id(int id);
Var* find_var_by_name(const std::string& name);

// r := s with the variable x replaced by p (constants merged, a zero constant
// dropped unless alone, text rebuilt); text := r's text, or "#" when s or p
// is not linear.
void subst_var_in_expr(std::string& text, Expression& r, const Expression& s, const Var* x,
                       const Expression& p);

// Rebuilds e's text from its monoms: "2*i-j+3", "i", "0", "..." without terms.
void expr_to_text(Expression& e);

// Whether a is greater than b; decided := 1 when the answer is known, else 0
// (the result is then false).
bool expr_greater(Expression* a, Expression* b, Flag& decided);

}  // namespace txm::model
