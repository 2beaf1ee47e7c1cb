// The store's parallel-loop directives turned into OpenMP directives in the
// same maps, to be written with modes 1 or 2.
#pragma once

#include "expert/openmp/omp_directive.h"
#include "expert/versions/directive_store.h"
#include "model/records.h"

namespace txm::expert::openmp {

// Every version of the unit whose directives the store holds.
void push_into_loops(versions::OmpDirectives& store, int unit);

// PRIVATE, FIRSTPRIVATE and LASTPRIVATE of the loop's dependences, and its
// reductions with those of its tightly nested inner loops in one clause,
// added last.
void add_dep_clauses(OmpDir& dir, const model::Loop& loop);

// The first loop (not a unit's body) whose header stands on the line of the
// file (files id), in the program units' loop trees.
const model::Loop* find_loop_by_line(int file, int line);

}  // namespace txm::expert::openmp
