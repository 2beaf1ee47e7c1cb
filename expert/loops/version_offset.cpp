#include "expert/loops/version_offset.h"

#include <cstring>
#include <optional>
#include <vector>

#include "expert/schemes/arc_search.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/offsets.h"
#include "model/expressions.h"

namespace txm::expert::loops {

using namespace model;
using schemes::GraphArc;
using schemes::GraphNode;

namespace {

const char* var_at(const std::vector<Expression*>& list, int k) {
  return k >= 0 && static_cast<size_t>(k) < list.size() ? expr_first_var_name(list[static_cast<size_t>(k)]) : nullptr;
}

// Whether the alignment path leaves the read's dimension without a
// dimension of the written array.
bool untied(const VarAccess& read, const VarAccess& write, int dim) {
  if (!read.var || !write.var || read.var->name == write.var->name) return false;
  GraphNode* from = schemes::first_array_node(read.var);
  GraphNode* to = schemes::first_array_node(write.var);
  if (!from || !to) return false;
  std::vector<const GraphArc*> list(schemes::scheme_arcs.begin(), schemes::scheme_arcs.end());
  std::optional<GraphArc> path = schemes::find_arc(list, from, to);
  if (!path) return false;
  if (path->a != from) *path = schemes::reversed(*path);
  const char* v = var_at(path->expr_1, dim);
  if (!v) return false;
  for (const Expression* e : path->expr_2) {
    const char* w = expr_first_var_name(e);
    if (w && std::strcmp(w, v) == 0) return false;
  }
  return true;
}

}  // namespace

int version_offset(const VarAccess& read, const VarAccess& write, int dim, bool& ok) {
  if (untied(read, write, dim)) {
    ok = false;
    return 0;
  }
  return schemes::find_offset(read, write, dim, ok);
}

}  // namespace txm::expert::loops
