/*
 * Adds a node to the array graph for each array dimension that a loop under root indexes by the
 * variable of an enclosing loop. One walk of the loop tree gathers the used dimensions per array;
 * a second pass over vars() then turns away arrays barred by their own flags or by an associated
 * array, printing the reason, and pushes nodes for the rest. dim_used_in_loops answers the same
 * question for a single dimension with its own walk, so the two tests must stay in step.
 */
#include "expert/schemes/graph_nodes.h"

#include <cstdio>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "model/expressions.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

bool restricted(const Var* v) { return v && (v->io_restrict || v->call_restrict || v->reduction); }

// Only the first group holding the variable counts.
bool group_restricted(const Var* var) {
  for (const std::vector<Var*>& group : associations()) {
    bool holds = false;
    for (const Var* m : group)
      if (m == var) holds = true;
    if (!holds) continue;
    for (const Var* m : group)
      if (restricted(m)) return true;
    return false;
  }
  return false;
}

// Climbs the parent links and stops before root, so root's own variable does not count. With i
// directly under root and j inside i, an access in j matches i or j.
bool indexed_by_enclosing_loop(const Loop* loop, const char* name, const Loop* root) {
  for (const Loop* l = loop; l && l != root; l = l->parent)
    if (l->var_name == name) return true;
  return false;
}

// The dimensions dim_used_in_loops holds for, per variable, in one walk of
// the tree under root.
void collect_used_dims(const Loop* loop, const Loop* root, std::unordered_map<const Var*, std::vector<bool>>& used) {
  for (const VarAccess& x : loop->var_access) {
    if (!x.var || x.var->rank <= 0 || static_cast<int>(x.index.size()) != x.var->rank) continue;
    for (int d = 0; d < x.var->rank; ++d) {
      const char* name = expr_first_var_name(x.index[static_cast<size_t>(d)]);
      if (!name || !indexed_by_enclosing_loop(loop, name, root)) continue;
      std::vector<bool>& dims = used[x.var];
      // The first hit sizes the list with every dimension false; later calls keep the size, so
      // earlier marks survive.
      dims.resize(static_cast<size_t>(x.var->rank));
      dims[static_cast<size_t>(d)] = true;
    }
  }
  for (const Loop* c : loop->children) collect_used_dims(c, root, used);
}

}  // namespace

bool dim_used_in_loops(const Loop* loop, const Var* var, int dim, const Loop* root) {
  for (const VarAccess& x : loop->var_access) {
    if (x.var != var || static_cast<int>(x.index.size()) != var->rank) continue;
    const char* name = expr_first_var_name(x.index[static_cast<size_t>(dim)]);
    if (name && indexed_by_enclosing_loop(loop, name, root)) return true;
  }
  for (const Loop* c : loop->children)
    if (dim_used_in_loops(c, var, dim, root)) return true;
  return false;
}

bool association_restricted(const Var* var) { return group_restricted(var); }

void make_array_graph_nodes(Loop* root) {
  // An empty list must stop here, since std::prev on its end would be invalid.
  if (vars().empty() || !root) return;
  std::unordered_map<const Var*, std::vector<bool>> used;
  collect_used_dims(root, root, used);
  auto end = std::prev(vars().end());  // the template variable gets no node
  for (auto it = vars().begin(); it != end; ++it) {
    Var& v = *it;
    if (v.rank <= 0) continue;
    if (v.io_restrict) {
      std::printf("XP: Make array graph nodes - don't add array %d.%s because of io_restrict on its distribution in "
                  "loop line=%d\n",
                  v.routine, v.name.c_str(), root->line);
    } else if (v.call_restrict) {
      std::printf("XP: Make array graph nodes - don't add array %d.%s because of call_restrict on its distribution\n",
                  v.routine, v.name.c_str());
    } else if (v.reduction) {
      std::printf("XP: Make array graph nodes - don't add array %d.%s because it is using in reduction\n", v.routine,
                  v.name.c_str());
    } else if (group_restricted(&v)) {
      std::printf("XP: Make array graph nodes - don't add array %d.%s because its associations have non-distr reason\n",
                  v.routine, v.name.c_str());
    } else {
      for (int d = 0; d < v.rank; ++d) {
        auto u = used.find(&v);
        // An array with no qualifying index has no entry at all, so that is tested before the list
        // is read.
        if (u == used.end() || !u->second[static_cast<size_t>(d)]) {
          std::printf("XP: Make array graph nodes - don't add array %d.%s dim %d because not using in loops\n",
                      v.routine, v.name.c_str(), d);
          continue;
        }
        GraphNode n;
        // The id is the node's position, so skipped dimensions leave no gap: in an empty graph, a
        // rank 3 array with dimension 1 unused gets ids 0 and 1 for dimensions 0 and 2.
        n.id = static_cast<int>(array_graph().nodes.size());
        n.is_loop = 0;
        n.var = &v;
        n.dim = d;
        array_graph().nodes.push_back(n);
      }
    }
  }
}

}  // namespace txm::expert::schemes
