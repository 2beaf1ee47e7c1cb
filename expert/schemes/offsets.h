// Constant offsets between index expressions and between two accesses in
// one dimension, from which the loop distribution takes its shadow widths.
#pragma once

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// The constant of e2 minus the constant of e1; ok clear (result 0) unless
// both have terms and their variable terms agree in name and coefficient.
int expr_offset(const model::Expression* e1, const model::Expression* e2, bool& ok);

// Through the arc path (its a side the pair's a side), the pair's first-side
// constant in dimension dim minus its second-side constant in the dimension
// the path ties to dim. A dimension with no variable, or lists too short for
// it, give ok clear; no tied dimension stops the process.
int get_access_offset(const GraphArc& path, const GraphArc& pair, int dim, bool& ok);

// How far the read's index in dimension dim lies beyond the write's; for
// different arrays through the arcs of scheme_arcs. ok clear when it cannot
// be told.
int find_offset(const model::VarAccess& read, const model::VarAccess& write, int dim, bool& ok);
// Drops what find_offset keeps of the version's arcs (their index and the
// arcs found), before the arcs themselves go.
void forget_scheme_paths();

}  // namespace txm::expert::schemes
