// Reaches: alignment classes of array dimensions (array graph nodes) that
// are distributed alike, each aligned with one main node. They come from a
// grouping the user stored in the database or from the connected parts of
// the array graph.
#pragma once

#include <vector>

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

struct Reach {
  GraphNode* main = nullptr;
  std::vector<GraphNode*> nodes;  // in the order of adding, each at most once
  std::vector<GraphArc> arcs;     // the ways: one per member, at its position, once built
};

using Reaches = std::vector<Reach>;

// Same storage (assoc_group) and the same dimension.
bool equivalent_nodes(const GraphNode* x, const GraphNode* y);
// Upper bound value minus lower bound value plus one, in float.
float node_extent(const GraphNode* node);
float bound_value(const model::Var* var, int dim, bool upper);

// Position of the reach holding the node, -1 when none.
int reach_of(const Reaches& reaches, const GraphNode* node);
// Position of a reach holding the node or an equivalent one, -1 when none.
int reach_of_equivalent(const Reaches& reaches, const GraphNode* node);

// "reach %d: " lines with every array member, then "total nodes=%d".
void print_reaches(const Reaches& reaches);

// Reads the grouping request of expert_in (the row at the position of the
// table's largest id) and returns the user grouping's id, -1 for self
// grouping. The database is open.
int read_grouping_request();
// The reaches of the user grouping: one per var_gr row of the set, holding
// the nodes its var_g rows name. The database is open.
Reaches user_reaches(int group_set);

// The connected parts of the array graph, joined through associations.
Reaches first_reaches();
// The reaches rebuilt from the (thinned) graph, flooding through
// equivalent nodes.
Reaches recalculated_reaches();
// Arrays with a private dependence leave every reach; empty reaches go.
void drop_private_arrays(Reaches& reaches);
// Arrays that share storage with an array laid out otherwise (EQUIVALENCE, a
// COMMON block laid out differently by units), and every array associated
// with them, leave every reach: where each lies in the shared storage is not
// known, so no distribution of one can be made to agree with the others.
// Empty reaches go.
void drop_storage_sharing_arrays(Reaches& reaches);

}  // namespace txm::expert::schemes
