// The sizes that weigh the arcs of the array graph: how often a loop body
// runs and how many elements an array holds.
#pragma once

#include "model/records.h"

namespace txm::expert::schemes {

// Product of the trip counts of the loop and its enclosing loops, up to
// (not counting) the unit's body; a loop without a variable, or whose
// bounds cannot be evaluated, counts 10000.
double iteration_estimate(const model::Loop* loop);

// The weight of a strict arc of one loop body: iterations / 1.25e9.
double pass_weight(const model::Loop* loop);

// Product of hi - low + 1 over the dimensions; a dimension whose bounds
// cannot both be evaluated counts 10000.
double element_count(const model::Var* var);

// Weight of an ordinary arc whose read array has the element count.
float ordinary_weight(double read_elements);

// The listing of loop weights per array dimension (trace only).
void print_loop_weights();

}  // namespace txm::expert::schemes
