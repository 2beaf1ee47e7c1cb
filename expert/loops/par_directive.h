// The parallel-loop directive of a nest that runs in parallel in a version:
// "PARALLEL (I,J) ON A(I,J)" with its REDUCTION, SHADOW_RENEW and ACROSS
// clauses, and the kind-3 code that carries the same for the prediction.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "expert/loops/distribution_codes.h"
#include "expert/loops/loop_graph.h"
#include "expert/loops/nest_tests.h"
#include "expert/loops/reason_rows.h"
#include "expert/loops/remote_access.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

struct ParDirective {
  std::string text;
  schemes::BinDir code;
  // False when the clauses cannot carry what the verdict excused, or the
  // nest's unit cannot name what the directive must: the nest then stays
  // sequential and gets no directive.
  bool parallel = false;
  // Why it stays sequential when the verdict let it run in parallel
  // (Windows-1251); empty when the trace alone tells.
  std::string reason;
  const model::VarAccess* mapped = nullptr;
  // The remote accesses of reads at no constant offset from the mapped
  // access, to be placed before the directive.
  std::vector<RemoteDirective> remote;
};

struct ParLoopContext {
  OffsetFn offset = nest_offset;
  // What the model's calls do: the arguments of a call whose effect is all
  // merged change nothing the remote accesses name. Null: any may.
  CallJudge* calls = nullptr;
  // The version's distribution codes found once; null: scanned for.
  const DistributionCodes* codes = nullptr;
};

// The mapped access of the nest's innermost loop; null when none qualifies.
const model::VarAccess* find_par_access(const model::Loop& g, int nest_line, const OffsetFn& offset);

// Builds the directive of the nest for version position s of the main
// unit; raises the shadow widths of the version's DISTRIBUTE and ALIGN
// codes and widens earlier renewals. Placing it is the caller's.
ParDirective parallel_loop_directive(const LoopNode& nest, const NestResult& verdict, int s,
                                     const ParLoopContext& ctx = ParLoopContext{});

// Builds the directive of a nest whose value in version s is above 0 and
// places it after its remote accesses; false when the nest must stay
// sequential instead, with its reason on every loop of the nest in reasons
// when there is one (a missing ACROSS has none: the caller's reasons tell).
bool parallel_nest(const LoopNode& nest, const NestResult& verdict, int s, std::vector<ReasonRecord>* reasons = nullptr,
                   const ParLoopContext& ctx = ParLoopContext{});

// A new version starts with no renewal to widen.
void start_version_shadows();

}  // namespace txm::expert::loops
