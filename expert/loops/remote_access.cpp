/*
 * Builds the remote access of a read in two forms that have to agree: a numeric code with one
 * triple per dimension, and a text printed from the index list in DirectiveParts.
 * parallel_remote_access finds the array's name in the nest's unit, then asks known_before for
 * each dimension whether the index can be named or the whole dimension is fetched. remote_triple
 * encodes the indexes that are named.
 */
#include "expert/loops/remote_access.h"

#include <algorithm>
#include <cstdio>

#include "expert/loops/shadow_clauses.h"
#include "expert/loops/unit_names.h"
#include "model/expressions.h"
#include "model/id_index.h"
#include "model/units.h"

namespace txm::expert::loops {

using namespace model;
using schemes::BinDir;

std::string access_text(const DirectiveParts& p) {
  std::string t = p.array + "(";
  for (size_t i = 0; i < p.indexes.size(); ++i) t += (i ? "," : "") + p.indexes[i];
  return t + ")";
}

std::string remote_text(const DirectiveParts& p) {
  return std::string(p.lead_blank ? " " : "") + "REMOTE_ACCESS (" + access_text(p) + ")";
}

bool runs_over(const Expression* e, const std::vector<std::string>& loop_vars) {
  const char* v = expr_first_var_name(e);
  return v && std::find(loop_vars.begin(), loop_vars.end(), v) != loop_vars.end();
}

// The const is cast away because the evaluation may mark the expression; a fractional result is
// cut toward zero.
int fixed_index_value(const Expression* e) { return static_cast<int>(calc_expr_or(const_cast<Expression*>(e), 1.0f)); }

// With loop variable i, the index 2*i+3 in dimension 0 appends (0, 2, 3), while the constant index
// 5 appends (-1, -1, 5).
void remote_triple(BinDir& code, const Expression* e, size_t d, const std::vector<std::string>& loop_vars) {
  if (runs_over(e, loop_vars)) {
    int coeff = 0, constant = 0, vars_seen = 0, consts_seen = 0;
    for (const Monom& m : e->monoms) {
      if (!m.var_name.empty()) {
        if (vars_seen++ == 0) coeff = m.coeff;
      } else if (consts_seen++ == 0) {
        constant = m.coeff;
      }
    }
    if (vars_seen > 1 || consts_seen > 1) std::printf("ERROR: not canonic REMOTE ACCESS\n");
    code.data.insert(code.data.end(), {static_cast<int>(d), coeff, constant});
  } else {
    code.data.insert(code.data.end(), {-1, -1, fixed_index_value(e)});
  }
}

bool known_before(const Expression* e, const LoopNode& nest, CallJudge* calls) {
  // A null, nonlinear or empty index counts as unknown. So does i+k when the innermost loop writes
  // k: the directive stands before the nest and would use the value k had there, not the one at
  // the read.
  if (!e || !e->linear || e->monoms.empty()) return false;
  const Loop& g = *nest.loops.back();
  for (const Monom& m : e->monoms) {
    if (m.var_name.empty()) continue;
    bool loop_var = false;
    for (const Loop* l : nest.loops) loop_var = loop_var || l->var_name == m.var_name;
    if (loop_var) continue;
    // A callee's scalar in the index is the caller's of its name there.
    for (const VarAccess& a : g.var_access)
      if (a.mode != 'R' && a.var && (same_storage(a.var, m.var) || a.var->name == m.var_name) &&
          !(calls && calls->merged_argument(a)))
        return false;
  }
  return true;
}

bool parallel_remote_access(const VarAccess& read, const LoopNode& nest, RemoteDirective& out, CallJudge* calls) {
  const Loop& head = *nest.loops.front();
  const Loop& g = *nest.loops.back();
  const UnitAccess u = access_in_unit(read, &g, g.routine);
  if (!u.var) return false;
  std::vector<std::string> loop_vars;
  for (const Loop* l : nest.loops) loop_vars.push_back(l->var_name);
  out.parts = DirectiveParts();
  out.parts.is_remote = true;
  out.parts.lead_blank = true;
  out.parts.array = u.var->name;
  // Three leading values, then three per dimension: a complete code for a two-dimensional array
  // has 9 entries, which the padding below counts on.
  out.code.data = {schemes::DIR_REMOTE, oper_id_of_line(head), var_index(read.var)};
  std::printf("PROBEL oper_id=%d\n", out.code.data[1]);
  // Per dimension of the read as the merged model has it; the text in the
  // unit's names, the whole dimension where the two cannot be matched.
  const bool same_dims = u.var == read.var || u.index.size() == read.index.size();
  for (size_t d = 0; d < read.index.size(); ++d) {
    const Expression* e = read.index[d];
    const bool named = same_dims && d < u.index.size() && u.index[d] && known_before(u.index[d], nest, calls) &&
                       known_before(e, nest, calls);
    // Both spellings of the index must be known, and the text loop below makes the same test, so
    // code and text agree on which dimensions are whole. (-1, 0, 0) marks a whole one.
    if (named)
      remote_triple(out.code, e, d, loop_vars);
    else
      out.code.data.insert(out.code.data.end(), {-1, 0, 0});
  }
  for (size_t d = 0; d < u.index.size(); ++d) {
    const Expression* e = u.index[d];
    const bool named = same_dims && d < read.index.size() && e && known_before(e, nest, calls) &&
                       known_before(read.index[d], nest, calls);
    out.parts.indexes.push_back(named ? e->text : ":");
  }
  // A dummy of higher rank than the array: its further dimensions are whole.
  while (out.code.data.size() < 3 + 3 * out.parts.indexes.size()) out.code.data.insert(out.code.data.end(), {-1, 0, 0});
  out.text = remote_text(out.parts);
  return true;
}

}  // namespace txm::expert::loops
