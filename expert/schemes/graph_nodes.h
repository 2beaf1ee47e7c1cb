// The nodes of the array graph: the dimensions of the main unit's arrays
// that may be distributed.
#pragma once

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// Appends a node for every dimension that a loop of the merged tree under
// root indexes by an enclosing loop's variable, for every array of vars (the
// last entry, the template, excepted) that neither it nor its association
// group keeps from being distributed.
void make_array_graph_nodes(model::Loop* root);

// Whether an array of the first association group holding var keeps it from
// being distributed (input/output, a call without a body, a reduction).
bool association_restricted(const model::Var* var);

// Whether an access to var in the loop or a loop below it indexes the
// dimension by the variable of a loop around the access (below root).
bool dim_used_in_loops(const model::Loop* loop, const model::Var* var, int dim, const model::Loop* root);

}  // namespace txm::expert::schemes
