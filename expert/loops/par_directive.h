// The parallel-loop directive of a nest that runs in parallel in a version:
// "PARALLEL (I,J) ON A(I,J)" with its REDUCTION, SHADOW_RENEW and ACROSS
// clauses, and the kind-3 code that carries the same for the prediction.
#pragma once

#include <functional>
#include <string>

#include "expert/loops/loop_graph.h"
#include "expert/loops/nest_tests.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

struct ParDirective {
  std::string text;
  schemes::BinDir code;
  // False when the clauses cannot carry what the verdict excused: the nest
  // then stays sequential and gets no directive.
  bool parallel = false;
};

struct ParLoopContext {
  OffsetFn offset = nest_offset;
  // A read at no constant offset from the mapped access: it gets a remote
  // access before the directive.
  std::function<void(const model::VarAccess& read, const model::Loop& g)> remote;
};

// The mapped access of the nest's innermost loop; null when none qualifies.
const model::VarAccess* find_par_access(const model::Loop& g, int nest_line, const OffsetFn& offset);

// Builds the directive of the nest for version position s of the main
// unit; raises the shadow widths of the version's DISTRIBUTE and ALIGN
// codes and widens earlier renewals. Placing it is the caller's.
ParDirective parallel_loop_directive(const LoopNode& nest, const NestResult& verdict, int s,
                                     const ParLoopContext& ctx = ParLoopContext{});

// Builds the directive of a nest whose value in version s is above 0 and
// places it; false when the nest must stay sequential instead.
bool parallel_nest(const LoopNode& nest, const NestResult& verdict, int s);

// A new version starts with no renewal to widen.
void start_version_shadows();

}  // namespace txm::expert::loops
