/*
 * Chooses the loops to run in parallel and records one directive text for each in the current
 * run's list. omp_expert empties the list and starts omp_parallel_loop on the loops directly under
 * the main unit's root; each call either records its loop and stops, or goes on to the children. A
 * recorded loop therefore gets no parallel loop inside it from the same descent.
 */
#include "expert/openmp/omp_expert.h"

#include <cstdio>

#include "expert/openmp/omp_clauses.h"
#include "model/globals.h"
#include "model/run_state.h"
#include "model/units.h"

namespace txm::expert::openmp {

using model::Depend;
using model::Loop;
using model::Routine;

namespace {

struct OmpLoopDirsPart {
  std::vector<OmpLoopDir> value;
};

}  // namespace

std::vector<OmpLoopDir>& omp_loop_dirs() { return model::run_state().part<OmpLoopDirsPart>().value; }

namespace {

bool privatised(const Loop& loop, const model::Var* v) {
  if (!v) return false;
  // Compared by association group, so a private or reduction entry under another name of the same
  // storage counts as well.
  for (const Depend& d : loop.depends)
    if ((d.kind == model::DEP_PRIV || d.kind == model::DEP_RED) && d.var && d.var->assoc_group == v->assoc_group)
      return true;
  return false;
}

// True when the loop may run as a PARALLEL DO; else prints why not. I/O,
// a jump out of the loop and a reduction OpenMP cannot express keep it
// sequential whatever else its dependences say.
bool can_be_parallel(const Loop& loop) {
  if (loop.is_io) {
    std::printf("  bad - IO\n");
    return false;
  }
  for (const Depend& d : loop.depends) {
    switch (d.kind) {
      case model::DEP_IO:
      case model::DEP_IO_RESTRICT:
        std::printf("  bad - IO\n");
        return false;
      case model::DEP_EXIT:
        std::printf("  bad - EXIT\n");
        return false;
      case model::DEP_RED:
        if (!omp_reduction_symbol(d.sub)) {
          std::printf("  bad - REDUCTION %s\n", d.var ? d.var->name.c_str() : d.var_name.c_str());
          return false;
        }
        break;
      case model::DEP_OUT:
      case model::DEP_FLOW:
      case model::DEP_ANTI:
        // Such a dependence is no obstacle when the loop also lists the variable as private or as
        // a reduction; one without a variable always blocks the loop.
        if (!privatised(loop, d.var)) {
          std::printf("  bad  DEPEND notPRIV var=%s\n", d.var ? d.var->name.c_str() : d.var_name.c_str());
          return false;
        }
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

void omp_parallel_loop(Loop* loop) {
  const Routine* u = model::find_routine(loop->routine);
  std::printf("try to parallel loop line %d routine=%s\n", loop->line, u ? u->name.c_str() : "");
  const int file = u ? u->file : -1;
  // A loop is known by file and line, not by its node, so a second node for the same source line
  // adds no second directive and its children are not visited.
  for (const OmpLoopDir& d : omp_loop_dirs())
    if (d.line == loop->line && d.file == file) {
      std::printf("already done\n");
      return;
    }
  if (!can_be_parallel(*loop)) {
    for (Loop* c : loop->children) omp_parallel_loop(c);
    return;
  }
  std::printf("  ok\n");
  std::string text = "PARALLEL DO" + private_clause(*loop) + reduction_clauses(*loop);
  std::printf("OMP %s\n", text.c_str());
  omp_loop_dirs().push_back(OmpLoopDir{file, loop->line, loop->header_oper, text});
}

void omp_expert() {
  std::printf("my OMP start\n");
  omp_loop_dirs().clear();
  const Loop* body = model::routines()[static_cast<size_t>(model::main_routine())].root;
  // Without a tree the list stays empty, since it was cleared above.
  if (!body) return;
  for (Loop* c : body->children) omp_parallel_loop(c);
}

}  // namespace txm::expert::openmp
