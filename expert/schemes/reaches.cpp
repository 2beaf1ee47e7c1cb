/*
 * Sorts the nodes of the array graph into reaches and then prunes them. The reaches are read from
 * the tables var_gr and var_g for a user grouping, or grown along the graph's arcs, with the node
 * vector of a reach serving as its own work queue. Of the two floods, the first goes by node
 * identity and tries associations for a start node, while the recalculation treats equivalent
 * nodes as one. The drop functions filter a finished result in place. Reaches point into
 * array_graph().nodes, so those nodes must not move while a result is in use.
 */
#include "expert/schemes/reaches.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/expressions.h"
#include "model/globals.h"
#include "progdb/access.h"
#include "progdb/cells.h"

namespace txm::expert::schemes {

using namespace model;
using namespace progdb;

// Identity is tested first, so a node without a variable is equivalent to itself alone.
bool equivalent_nodes(const GraphNode* x, const GraphNode* y) {
  if (x == y) return true;
  if (!x || !y || !x->var || !y->var) return false;
  return x->var->assoc_group == y->var->assoc_group && x->dim == y->dim;
}

// A dimension outside the bound list yields 0 instead of failing.
float bound_value(const Var* var, int dim, bool upper) {
  const std::vector<Expression*>& list = upper ? var->hi : var->low;
  if (dim < 0 || static_cast<size_t>(dim) >= list.size()) return 0.0f;
  return calc_expr(list[static_cast<size_t>(dim)]);
}

// Bounds of -5 and 5 give 5 - (-5) + 1 = 11. A null node or one without a variable gives 0, but a
// dimension missing from both bound lists gives 0 - 0 + 1 = 1.
float node_extent(const GraphNode* node) {
  if (!node || !node->var) return 0.0f;
  return bound_value(node->var, node->dim, true) - bound_value(node->var, node->dim, false) + 1.0f;
}

// The lowest position wins when several reaches hold the node, which a user grouping allows.
int reach_of(const Reaches& reaches, const GraphNode* node) {
  for (size_t r = 0; r < reaches.size(); ++r)
    for (const GraphNode* n : reaches[r].nodes)
      if (n == node) return static_cast<int>(r);
  return -1;
}

int reach_of_equivalent(const Reaches& reaches, const GraphNode* node) {
  for (size_t r = 0; r < reaches.size(); ++r)
    for (const GraphNode* n : reaches[r].nodes)
      if (equivalent_nodes(n, node)) return static_cast<int>(r);
  return -1;
}

void print_reaches(const Reaches& reaches) {
  int total = 0;
  for (size_t r = 0; r < reaches.size(); ++r) {
    std::printf("reach %d: ", static_cast<int>(r));
    const std::vector<GraphNode*>& nodes = reaches[r].nodes;
    for (size_t p = 0; p < nodes.size(); ++p) {
      const GraphNode* n = nodes[p];
      if (n->is_loop || !n->var) continue;
      std::printf("[%d]%d.%s'%d(%d)  ", n->id, n->var->routine, n->var->name.c_str(), n->dim,
                  static_cast<int>(node_extent(n)));
      ++total;
      // p counts the skipped members too, and a skipped member at position 9 bypasses this test,
      // so a printed line can run past ten entries.
      if ((p + 1) % 10 == 0) std::printf("\n    ");
    }
    std::printf("\n");
  }
  std::printf("total nodes=%d\n", total);
}

// The row is read as pairs of a flag and a grouping id, and a later complete pair overrides an
// earlier one: 1, 7 gives 7, while 1, 7, 0, 3 ends at -1. The largest id serves as a row position,
// so an id at or beyond the row count counts as no request.
int read_grouping_request() {
  int group = -1;
  long m = db_max_id("expert_in");
  QueryResult r;
  db_select_all("expert_in", r);
  if (m < 0 || m >= r.rows) return group;
  int row = static_cast<int>(m);
  for (int c = 0; c < r.columns; c += 2) {
    if (cell_int(r.cell(row, c)) == 0) {
      group = -1;
      std::printf("Task for DADed to group itself\n");
    } else if (c + 1 >= r.columns) {
      // A flag without its grouping id: the row says nothing usable.
      std::printf("expert_in row %d: a user grouping asked for without its id - ignored\n", row);
    } else {
      std::printf("Task for DADed to use user group\n");
      group = cell_int(r.cell(row, c + 1));
    }
  }
  return group;
}

Reaches user_reaches(int group_set) {
  Reaches reaches;
  std::vector<int> group_ids;
  QueryResult r;
  db_select_all("var_gr", r);
  for (int row = 0; row < r.rows; ++row) {
    // The raw cell is tested as well, so a null set is passed over even when group_set is -1.
    if (cell_int(r.cell(row, 1), -1) != group_set || !r.cell(row, 1)) continue;
    // Pushed in step with the reach below, so that group_ids[i] belongs to reaches[i]; the index
    // built after the loop relies on it.
    group_ids.push_back(cell_int(r.cell(row, 0)));
    reaches.emplace_back();
  }
  std::unordered_map<int, std::vector<size_t>> reaches_of_group;  // a group id may stand twice
  for (size_t i = 0; i < group_ids.size(); ++i) reaches_of_group[group_ids[i]].push_back(i);
  std::map<std::pair<int, int>, std::vector<GraphNode*>> nodes_of;  // by variable id and dimension
  for (GraphNode& n : array_graph().nodes)
    if (n.var) nodes_of[{n.var->id, n.dim}].push_back(&n);
  std::set<std::pair<size_t, const GraphNode*>> held;  // a node named twice in one group is held once
  db_select_all("var_g", r);
  for (int row = 0; row < r.rows; ++row) {
    if (!r.cell(row, 0) || !r.cell(row, 1) || !r.cell(row, 2)) continue;
    int gr = cell_int(r.cell(row, 0)), var = cell_int(r.cell(row, 1)), dim = cell_int(r.cell(row, 2));
    auto groups = reaches_of_group.find(gr);
    auto nodes = nodes_of.find({var, dim});
    // var_g is read whole, so rows for groups of other sets arrive here and are passed over, as
    // are rows naming a dimension that has no node.
    if (groups == reaches_of_group.end() || nodes == nodes_of.end()) continue;
    for (size_t i : groups->second)
      for (GraphNode* n : nodes->second)
        if (held.emplace(i, n).second) reaches[i].nodes.push_back(n);
  }
  return reaches;
}

namespace {

// Joins the node to a reach that holds the same dimension of another
// member of its association; false when there is none.
bool join_through_association(Reaches& reaches, GraphNode* node) {
  for (const std::vector<Var*>& group : associations()) {
    size_t b = 0;
    while (b < group.size() && group[b] != node->var) ++b;
    if (b == group.size()) continue;
    for (size_t d = 0; d < group.size(); ++d) {
      if (d == b || !group[d]) continue;
      for (Reach& reach : reaches)
        for (GraphNode* m : reach.nodes)
          if (m->var == group[d] && m->dim == node->dim) {
            // The push may reallocate the vector that the inner loop is walking, so the function
            // has to return at once.
            reach.nodes.push_back(node);
            return true;
          }
    }
    return false;  // only the first association holding the variable counts
  }
  return false;
}

}  // namespace

Reaches first_reaches() {
  Reaches reaches;
  for (size_t i = 0; i < array_graph().nodes.size(); ++i) {
    GraphNode* node = &array_graph().nodes[i];
    if (reach_of(reaches, node) >= 0) continue;
    if (node->var && join_through_association(reaches, node)) continue;
    reaches.emplace_back();
    reaches.back().nodes.push_back(node);
    std::printf("i=%d  reach.size=%d\n", static_cast<int>(i), static_cast<int>(reaches.size()));
    Reach& fresh = reaches.back();
    // The vector grows while it is walked, so its size is read anew on each pass. With arcs 0-1
    // and 1-2, starting from 0 adds 1, then 1 adds 2, and 2 adds nothing.
    for (size_t k = 0; k < fresh.nodes.size(); ++k) {
      GraphNode* member = fresh.nodes[k];
      if (member->id < 0 || static_cast<size_t>(member->id) >= array_graph().arc_lists.size()) continue;
      for (const GraphArc& arc : array_graph().arc_lists[static_cast<size_t>(member->id)]) {
        // An arc from a node to itself yields the member again, which reach_of then finds already
        // held.
        GraphNode* h = arc.a == member ? arc.b : arc.a;
        if (h && reach_of(reaches, h) < 0) fresh.nodes.push_back(h);
      }
    }
  }
  return reaches;
}

// A member brings in the arcs of every node equivalent to it, yet a node is added only if no reach
// holds an equivalent one. Each class of equivalent nodes therefore appears once in the result,
// through the first of its nodes met.
Reaches recalculated_reaches() {
  std::printf("Reach total recalc\n");
  Reaches reaches;
  for (GraphNode& start : array_graph().nodes) {
    if (reach_of_equivalent(reaches, &start) >= 0) continue;
    const char* name = start.var ? start.var->name.c_str() : "";
    std::printf("Node %d.%s dim %d was not in reach yet\n", start.var ? start.var->routine : -1, name, start.dim);
    reaches.emplace_back();
    int here = static_cast<int>(reaches.size()) - 1;
    reaches.back().nodes.push_back(&start);
    for (size_t j = 0; j < reaches.back().nodes.size(); ++j) {
      std::printf("node j=%d of %d in reach %d\n", static_cast<int>(j), static_cast<int>(reaches.back().nodes.size()),
                  here);
      GraphNode* member = reaches.back().nodes[j];
      for (GraphNode& f : array_graph().nodes) {
        if (!equivalent_nodes(&f, member)) continue;
        if (f.id < 0 || static_cast<size_t>(f.id) >= array_graph().arc_lists.size()) continue;
        for (const GraphArc& arc : array_graph().arc_lists[static_cast<size_t>(f.id)]) {
          std::printf("add nodes connected to %d.%s dim=%d to reach=%d\n", f.var ? f.var->routine : -1,
                      f.var ? f.var->name.c_str() : "", f.dim, here);
          GraphNode* h = arc.a == &f ? arc.b : arc.a;
          if (!h) continue;
          int holder = reach_of_equivalent(reaches, h);
          if (holder >= 0) {
            // Earlier reaches were flooded to their end, so an arc listed at both of its ends
            // cannot join two reaches; the message points to an arc that one end does not list.
            if (holder != here) std::printf("seems as error\n");
            continue;
          }
          std::printf("add done\n");
          reaches.back().nodes.push_back(h);
        }
      }
    }
  }
  return reaches;
}

namespace {

// Removes every array member for which `leaves` holds (it prints why); empty
// reaches go.
// Kept members and reaches close up in order, in one pass each: a user
// grouping brings reaches by the hundred thousand.
template <class Leaves>
void drop_arrays(Reaches& reaches, Leaves leaves) {
  // Only the node list is compacted, while main and arcs stay as they were. Arcs match members by
  // position, so dropping belongs before the arcs are built.
  size_t kept = 0;
  for (size_t r = 0; r < reaches.size(); ++r) {
    std::vector<GraphNode*>& nodes = reaches[r].nodes;
    size_t stay = 0;
    for (size_t k = 0; k < nodes.size(); ++k) {
      GraphNode* n = nodes[k];
      // Loop nodes stay, so a reach can outlast its last array.
      if (!n->is_loop && n->var && leaves(*n->var)) continue;
      nodes[stay++] = n;
    }
    nodes.resize(stay);
    if (nodes.empty()) continue;
    // The test avoids moving a reach onto itself, which could lose its contents.
    if (kept != r) reaches[kept] = std::move(reaches[r]);
    ++kept;
  }
  reaches.erase(reaches.begin() + static_cast<long>(kept), reaches.end());
}

}  // namespace

// The test runs once per member node, so an array with two dimensions in the reaches is reported
// twice. Arrays merely associated with a private one stay.
void drop_private_arrays(Reaches& reaches) {
  drop_arrays(reaches, [](const Var& v) {
    if (!v.has_priv_depend) return false;
    std::printf("Array %s is private in one loop - so we make it replicated (euristik)\n", v.name.c_str());
    return true;
  });
}

void drop_storage_sharing_arrays(Reaches& reaches) {
  // One overlaid variable condemns its whole association group, and it may stand after the others
  // in vars(), so the groups are collected before anything is dropped.
  std::unordered_set<int> shared;
  for (const Var& v : vars())
    if (v.overlaid) shared.insert(v.assoc_group);
  for (const Var& v : vars())
    if (v.rank > 0 && shared.count(v.assoc_group))
      std::printf("Array %d.%s shares storage with an array laid out otherwise (EQUIVALENCE or COMMON) - "
                  "not distributed, so we make it replicated\n",
                  v.routine, v.name.c_str());
  drop_arrays(reaches, [&](const Var& v) { return shared.count(v.assoc_group) > 0; });
}

}  // namespace txm::expert::schemes
