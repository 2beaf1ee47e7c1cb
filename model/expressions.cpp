/*
 * Evaluates, compares and rewrites expressions kept as a list of monoms, where an empty variable
 * name marks a constant. Names get their values from the default task variant, and a postfix text
 * is evaluated only when there are no monoms. Failure is reported by a flag beside the returned
 * number, since the number alone can also be a real result. Substitution builds a new term list
 * and rebuilds the text from it, so the two stay in step.
 */
#include "model/expressions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/globals.h"
#include "model/id_index.h"

namespace txm::model {

namespace {

// The negative test must come before the cast, which would turn -1 into a huge index. Null means
// no variant is selected, and names then have no value.
const TaskVariant* current_variant() {
  if (default_task() < 0 || static_cast<size_t>(default_task()) >= task_variants().size()) return nullptr;
  return &task_variants()[static_cast<size_t>(default_task())];
}

bool is_operator(const std::string& token) {
  return token == "+" || token == "-" || token == "*" || token == "/";
}

bool starts_with_digit(const std::string& token) {
  return !token.empty() && std::isdigit(static_cast<unsigned char>(token[0]));
}

}  // namespace

bool task_value_of(const std::string& name, int& value) {
  const TaskVariant* t = current_variant();
  if (!t) return false;
  for (const TaskValue& v : t->values) {
    if (v.var_name == name) {
      value = v.value;
      return true;
    }
  }
  return false;
}

float monom_value(Monom& m) {
  m.ok = 1;
  if (m.var_name.empty()) return static_cast<float>(m.coeff);
  int value = 0;
  if (task_value_of(m.var_name, value)) return static_cast<float>(m.coeff) * static_cast<float>(value);
  m.ok = 0;
  return -1.0f;
}

// With i = 5, "2;i;*;3;+" stacks 2 and 5, reduces them to 10, then adds 3 for 13. Empty text
// succeeds with 0.0; more than one value left over is a failure.
bool eval_postfix(const std::string& text, float& value) {
  std::vector<float> stack;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string::npos) end = text.size();
    std::string token = text.substr(pos, end - pos);
    pos = end + 1;
    if (token.empty()) continue;
    if (is_operator(token)) {
      if (stack.size() < 2) return false;
      // The top of the stack is the right operand, so "7;2;-" gives 5 and "7;2;/" gives 3.5 in
      // float arithmetic.
      float right = stack.back();
      stack.pop_back();
      float& left = stack.back();
      switch (token[0]) {
        case '+': left += right; break;
        case '-': left -= right; break;
        case '*': left *= right; break;
        default: left /= right; break;
      }
    } else if (starts_with_digit(token)) {
      stack.push_back(static_cast<float>(std::atoi(token.c_str())));
    } else {
      int v = 0;
      if (!task_value_of(token, v)) {
        std::printf("#");
        return false;
      }
      stack.push_back(static_cast<float>(v));
    }
  }
  if (stack.size() > 1) return false;
  value = stack.empty() ? 0.0f : stack.back();
  return true;
}

float calc_expr(Expression* e) {
  if (!e) {
    std::printf("No expression to calculate\n");
    return 0.0f;
  }
  e->calculated = 1;
  float result = 0.0f;
  for (Monom& m : e->monoms) {
    float v = monom_value(m);
    // A constant term -1 also yields -1.0, so only the cleared ok flag tells a missing value from
    // a real one.
    if (v == -1.0f && !m.ok) {
      e->calculated = 0;
      return -1.0f;
    }
    result += v;
  }
  if (!e->monoms.empty()) return result;
  if (!e->has_postfix) {
    e->calculated = 0;
    return 0.0f;
  }
  if (!eval_postfix(e->postfix, result)) {
    e->calculated = 0;
    return -1.0f;
  }
  return result;
}

// calc_expr sets the calculated flag again on entry, so the flag has to be tested before the call
// to keep a failed expression from being retried.
float calc_expr_or(Expression* e, float fallback) {
  if (e && e->calculated) {
    float v = calc_expr(e);
    if (e->calculated) return v;
  }
  return fallback;
}

// The pointer refers to the string inside the monom and is valid only while the expression's terms
// stay unchanged.
const char* expr_first_var_name(const Expression* e) {
  if (!e || !e->linear) return nullptr;
  for (const Monom& m : e->monoms)
    if (!m.var_name.empty()) return m.var_name.c_str();
  return nullptr;
}

bool names_var(const Expression* e, const std::string& name) {
  if (!e || name.empty() || !e->linear) return false;
  for (const Monom& m : e->monoms)
    if (m.var_name == name) return true;
  return false;
}

Var* expr_first_var(const Expression* e) {
  if (!e || !e->linear) return nullptr;
  for (const Monom& m : e->monoms)
    if (m.var) return m.var;
  return nullptr;
}

int expr_const_term(const Expression* e, Flag& linear) {
  if (!e || !e->linear) {
    linear = 0;
    return -111;
  }
  linear = 1;
  for (const Monom& m : e->monoms)
    if (m.var_name.empty()) return m.coeff;
  return 0;
}

// This form drops the flag, so -111 cannot be told from a real constant; expr_greater calls it
// only after checking that both sides are linear.
int expr_const_term(const Expression* e) {
  Flag linear = 0;
  return expr_const_term(e, linear);
}

bool terms_within(const Expression* a, const Expression* b) {
  for (const Monom& m : a->monoms) {
    if (m.var_name.empty()) continue;
    bool found = false;
    for (const Monom& n : b->monoms)
      if (n.var_name == m.var_name && n.coeff == m.coeff) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

Expression* find_expr_by_id(int id) { return indexed_expr(id); }

Var* find_var_by_name(const std::string& name) {
  for (Var& v : vars())
    if (v.name == name) return &v;
  return nullptr;
}

// Replacing i by j+1 in 2*i+3 keeps 3, appends 2*j and 2, and merges the constants to give
// "5+2*j". p must not be the same object as r, because r is overwritten before p is read.
void subst_var_in_expr(std::string& text, Expression& r, const Expression& s, const Var* x,
                       const Expression& p) {
  r = s;
  if (!s.linear || !p.linear) {
    text = "#";
    return;
  }
  // Walk only the monoms that were there before the replacement.
  std::vector<Monom> kept;
  std::vector<Monom> appended;
  for (const Monom& m : r.monoms) {
    if (x && m.var == x) {
      for (const Monom& q : p.monoms) {
        Monom n = q;
        n.coeff = m.coeff * q.coeff;
        n.var_name = q.var ? q.var->name : q.var_name;
        appended.push_back(n);
      }
    } else {
      kept.push_back(m);
    }
  }
  kept.insert(kept.end(), appended.begin(), appended.end());

  // One constant term: the first takes the sum of all.
  std::vector<Monom> merged;
  int first_const = -1;
  for (const Monom& m : kept) {
    if (m.var_name.empty() && !m.var) {
      if (first_const < 0) {
        first_const = static_cast<int>(merged.size());
        merged.push_back(m);
      } else {
        merged[static_cast<size_t>(first_const)].coeff += m.coeff;
      }
    } else {
      merged.push_back(m);
    }
  }
  // The size test keeps a lone zero, so the result still has a term and its text is "0" rather
  // than "...".
  if (first_const >= 0 && merged.size() > 1 && merged[static_cast<size_t>(first_const)].coeff == 0)
    merged.erase(merged.begin() + first_const);
  r.monoms = merged;
  expr_to_text(r);
  text = r.text;
}

void expr_to_text(Expression& e) {
  if (e.monoms.empty()) {
    e.text = "...";
    return;
  }
  std::string out;
  bool first = true;
  for (const Monom& m : e.monoms) {
    // Skipping leaves first set, so 0*i+j prints "j" without a leading plus. Negative terms bring
    // their own sign.
    if (m.coeff == 0) continue;
    if (!first && m.coeff > 0) out += "+";
    first = false;
    if (m.var_name.empty())
      out += std::to_string(m.coeff);
    else if (m.coeff == 1)
      out += m.var_name;
    else if (m.coeff == -1)
      out += "-" + m.var_name;
    else
      out += std::to_string(m.coeff) + "*" + m.var_name;
  }
  e.text = out.empty() ? "0" : out;
}

namespace {

const Monom* first_var_monom(const Expression* e) {
  for (const Monom& m : e->monoms)
    if (!m.var_name.empty()) return &m;
  return nullptr;
}

}  // namespace

bool expr_greater(Expression* a, Expression* b, Flag& decided) {
  decided = 0;
  if (!a || !b) return false;
  if (!a->linear || !b->linear) {
    // Equal texts of non-linear expressions count as equal values, hence not greater; two ":"
    // texts are left to the evaluation below.
    if (a->text == b->text && a->text != ":") {
      decided = 1;
      return false;
    }
  } else {
    const Monom* va = first_var_monom(a);
    const Monom* vb = first_var_monom(b);
    if (va && vb) {
      if (va->var == vb->var && va->var_name == vb->var_name) {
        decided = 1;
        return expr_const_term(a) > expr_const_term(b);
      }
    } else if (!va && !vb) {
      decided = 1;
      return expr_const_term(a) > expr_const_term(b);
    }
  }
  // Reached when the form did not decide, as for i against 3: with i = 5 the answer is true. If
  // either side has no value, the question stays undecided.
  float x = calc_expr(a);
  float y = calc_expr(b);
  if (!a->calculated || !b->calculated) return false;
  decided = 1;
  return x > y;
}

}  // namespace txm::model
