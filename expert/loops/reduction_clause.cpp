/*
 * Gathers the reductions of a nest and prints them as a clause that continues a directive:
 * nest_reductions makes the groups, and reduction_clause writes them in the same order.
 */
#include "expert/loops/reduction_clause.h"

#include "expert/loops/excuse.h"
#include "model/vocabulary.h"

namespace txm::expert::loops {

using namespace model;

std::vector<LoopReduction> nest_reductions(const LoopNode& nest) {
  std::vector<LoopReduction> groups;
  for (const Loop* l : nest.loops)
    for (const Depend& d : l->depends) {
      if (!is_known_reduction(d)) continue;
      bool seen = false;
      // A row repeated in an inner loop is dropped, so the location variable and its size come
      // from the outermost loop that has the reduction. front() is valid because a group gets its
      // variable before it is stored.
      for (const LoopReduction& g : groups) seen = seen || (g.op == d.sub && g.vars.front() == d.var);
      if (seen) continue;
      LoopReduction g;
      g.op = d.sub;
      g.vars.push_back(d.var);
      g.loc_var = d.loc_var;
      g.loc_dims = d.loc_dims;
      groups.push_back(g);
    }
  return groups;
}

std::string reduction_clause(const std::vector<LoopReduction>& groups) {
  if (groups.empty()) return "";
  std::string t = ",\n*TXM$* REDUCTION (";
  for (size_t i = 0; i < groups.size(); ++i) {
    const LoopReduction& g = groups[i];
    if (i) t += ", ";
    t += reduction_op_name(g.op) + "(";
    for (size_t k = 0; k < g.vars.size(); ++k) t += (k ? "," : "") + g.vars[k]->name;
    // A location reduction whose location variable was not found names the
    // value alone.
    if ((g.op == RED_MAXLOC || g.op == RED_MINLOC) && g.loc_var)
      t += "," + g.loc_var->name + "," + std::to_string(g.loc_dims);
    t += ")";
  }
  return t + ")";
}

}  // namespace txm::expert::loops
