// Shadow edges of a parallel loop: the widths of every read at a constant
// offset from the mapped access, raised in the array's DISTRIBUTE or ALIGN
// directive, and per array either a SHADOW_RENEW before the loop (merged
// into an earlier renewal while nothing writes the array between them) or
// a pipelined ACROSS.
#pragma once

#include <string>
#include <vector>

#include "expert/loops/distribution_codes.h"
#include "expert/loops/loop_graph.h"
#include "expert/loops/nest_tests.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

struct ShadowRec {
  const model::Var* var = nullptr;
  // The array as the loop's unit names it; null when the unit has no name
  // for it (the loop then cannot renew it).
  const model::Var* named = nullptr;
  std::vector<int> low;
  std::vector<int> high;
  model::Flag corner = 0;
};

// The loop whose directive last renewed an array's shadow in the version.
struct GlobalShadow {
  const model::Var* var = nullptr;
  const model::Loop* loop = nullptr;
  std::vector<int> low;
  std::vector<int> high;
};
// Emptied at the start of every version.
std::vector<GlobalShadow>& global_shadows();  // the current run's

// Whether the two are one array or members of one association group.
bool associated(const model::Var* a, const model::Var* b);

// Raises one width (side 1 high, 0 low; dimension d) of the array's
// DISTRIBUTE or ALIGN code of the version and rewrites its shadow line.
// codes: the version's distribution codes found once; null, a scan.
void set_shadow_width(schemes::ParVersion& v, const model::Var& var, int w, int side, int d,
                      const DistributionCodes* codes = nullptr);
// The same for every member of the array's association group.
void set_shadow_width_all(schemes::ParVersion& v, const model::Var& var, int w, int side, int d,
                          const DistributionCodes* codes = nullptr);

void widen_shadow(ShadowRec& a, const ShadowRec& b);
// The array's entry of a parallel-loop code; false when it has none.
bool read_shadow_rec(ShadowRec& s, const schemes::BinDir& code, const model::Var& v);
void write_shadow_rec(const ShadowRec& s, schemes::BinDir& code, const model::Var& v);
// The text with the array's widths in its SHADOW_RENEW clause replaced.
std::string renew_shadow_text(const ShadowRec& s, const std::string& text);
void print_shadow(const ShadowRec& s);
const model::Loop* outer_tight_loop(const model::Loop* l);

// Whether the loop's write of the record's array runs against the shadow:
// a loop of the nest walks up while the read lies below (or down while it
// lies above). pass_over: a loop of one iteration carries nothing.
bool shadow_carried(const model::Loop& g, const ShadowRec& s, bool pass_over);

// Whether an earlier renewal before entry's loop leaves stale edges for a
// read in root: they lie in different bodies, or something in their body
// (or in an enclosing loop's body, which repeats) writes the array.
bool renewal_is_stale(const model::Loop& entry, const model::Loop& root, const model::Var& var);

// The clauses and the code entries of one parallel loop.
struct ShadowClauses {
  std::string text;  // ",\n*TXM$* SHADOW_RENEW (...)" and ",\n*TXM$* ACROSS (...)"
  std::vector<int> shadow_entries;
  std::vector<int> across_entries;
  int shadow_count = 0;
  int across_count = 0;
  // False when a dependence that the verdict excuses by ACROSS gets no
  // ACROSS entry, or the nest's unit has no name for an array whose shadow
  // edge it reads: the nest must then stay sequential.
  bool ok = true;
  // The array of that shadow edge; null for a missing ACROSS.
  const model::Var* unnamed = nullptr;
};

// The records of the innermost loop's reads against the mapped access;
// reads at no constant offset in a distributed dimension go to remote.
std::vector<ShadowRec> shadow_records(schemes::ParVersion& v, const model::Loop& g,
                                      const model::VarAccess& par_access, const OffsetFn& offset,
                                      std::vector<const model::VarAccess*>& remote,
                                      const DistributionCodes* codes = nullptr);

ShadowClauses shadow_and_across(schemes::ParVersion& v, const LoopNode& nest, const NestResult& verdict,
                                const std::vector<ShadowRec>& records);

}  // namespace txm::expert::loops
