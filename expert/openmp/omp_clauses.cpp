/*
 * Turns the dependences of one loop into the text of its PRIVATE and REDUCTION clauses. Each
 * clause starts with a blank, so a caller can append both results straight after the directive's
 * words, and an empty result adds nothing. The loop itself is only read; the private clause also
 * prints a trace line per private dependence.
 */
#include "expert/openmp/omp_clauses.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "expert/loops/loop_distr.h"
#include "model/globals.h"

namespace txm::expert::openmp {

using model::Depend;
using model::Loop;
using model::Var;

// The position in the table is the operation code, so the order of the entries must stay: code 2
// gives max, code 8 gives null.
const char* omp_reduction_symbol(int op) {
  static const char* const symbols[] = {"+", "*", "max", "min", ".and.", ".or.", ".eqv.", ".neqv."};
  if (op < 0 || op >= static_cast<int>(sizeof symbols / sizeof symbols[0])) return nullptr;
  return symbols[op];
}

namespace {

bool same_group(const Var* a, const Var* b) { return a && b && a->assoc_group == b->assoc_group; }

}  // namespace

std::string private_clause(const Loop& loop) {
  std::string names;
  for (size_t k = 0; k < loop.depends.size(); ++k) {
    const Depend& d = loop.depends[k];
    if (d.kind != model::DEP_PRIV) continue;
    std::printf("loop %d  PRIV  %s\n", loop.line, d.var ? d.var->name.c_str() : d.var_name.c_str());
    if (!d.var || d.var->routine != loop.routine) continue;
    bool earlier = false;
    for (size_t e = 0; e < k && !earlier; ++e)
      earlier = loop.depends[e].kind == model::DEP_PRIV && same_group(loop.depends[e].var, d.var);
    if (earlier) continue;
    if (!names.empty()) names += ",";
    names += d.var->name;
  }
  return names.empty() ? "" : " PRIVATE(" + names + ")";
}

std::string reduction_clauses(const Loop& loop) {
  // A vector keeps the order of first sight: codes 0, 2, 0 for s, m, t give 0 with s,t and then 2
  // with m.
  std::vector<std::pair<int, std::vector<std::string>>> groups;  // by operation
  for (const Depend& d : loop.depends) {
    if (d.kind != model::DEP_RED || !d.var || !omp_reduction_symbol(d.sub)) continue;
    const std::string name = loops::get_var_of_routine(d.var, loop)->name;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == d.sub; });
    if (g == groups.end()) {
      groups.push_back({d.sub, {}});
      // push_back may move the storage, so the iterator is taken anew.
      g = groups.end() - 1;
    }
    // Names are compared, not records, since the clause must not list one name twice.
    if (std::find(g->second.begin(), g->second.end(), name) == g->second.end()) g->second.push_back(name);
  }
  std::string text;
  for (const auto& g : groups) {
    text += " REDUCTION(";
    text += omp_reduction_symbol(g.first);
    text += ": ";
    for (size_t k = 0; k < g.second.size(); ++k) text += (k ? "," : "") + g.second[k];
    text += ")";
  }
  return text;
}

}  // namespace txm::expert::openmp
