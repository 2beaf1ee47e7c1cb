// The forms of an expression stored in the database: its text, its postfix
// text and, when it has one, its linear form.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/expr.h"
#include "frontend/unit_model.h"

namespace txm::frontend {

// The text as written, without blanks.
std::string expr_text(const Node& n);

// Reverse Polish, items separated by ";". A unary minus is written as a
// subtraction from 0; a name with arguments follows its arguments.
std::string expr_postfix(const Node& n);

// Linear form over scalar integer variables: var_of gives the local var
// index of a name that may be a term, -1 otherwise. Terms come in order of
// first appearance, like terms merged, then one constant term when it is
// not 0 or stands alone. False when the expression is not linear.
bool expr_linear(const Node& n, const std::function<int(const std::string&)>& var_of,
                 std::vector<Monom>& out);

// Integer value of a constant expression; value_of gives the value of a
// named constant. False when it has none.
bool expr_int_value(const Node& n, const std::function<bool(const std::string&, long long&)>& value_of,
                    long long& out, int depth = 0);

}  // namespace txm::frontend
