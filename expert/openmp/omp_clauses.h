// The clauses of an OpenMP parallel loop, made from its dependences.
#pragma once

#include <string>

#include "model/records.h"

namespace txm::expert::openmp {

// " PRIVATE(a,b)" with one name per association group, of variables of the
// loop's own unit; empty when no name is left.
std::string private_clause(const model::Loop& loop);
// " REDUCTION(+: s,t) REDUCTION(max: m)": one clause per operation, in the
// order of their first dependence, each variable once; empty without any.
std::string reduction_clauses(const model::Loop& loop);
// The OpenMP symbol of a reduction operation; null for MAXLOC, MINLOC and
// codes outside the table, which OpenMP has no reduction for.
const char* omp_reduction_symbol(int op);

}  // namespace txm::expert::openmp
