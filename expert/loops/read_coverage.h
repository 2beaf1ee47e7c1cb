// The check over every version before it is written: each read of a
// distributed array inside a parallel nest (the accesses merged from called
// units included) is local by the mapping, renewed by a shadow edge,
// carried by ACROSS or fetched by a remote access. The mapping is followed
// from the version's own DISTRIBUTE and ALIGN codes, apart from the offsets
// that built the directives.
#pragma once

#include <optional>

#include "expert/loops/call_judge.h"
#include "expert/loops/element_mapping.h"
#include "expert/loops/loop_graph.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

// Whether the read of the nest's innermost loop is served in version v,
// whose parallel-loop code at position pos maps the nest's iterations by
// `mapped`.
bool read_served(const schemes::ParVersion& v, size_t pos, const LoopNode& nest, const model::VarAccess& mapped,
                 const model::VarAccess& read);
// The same with the version's mapping made once for all its reads, the
// mapped access's own mapping made at its first need and kept in
// mapped_root for the nest's other reads, and the judge of the model's calls
// (a merged call's arguments change nothing).
bool read_served(const VersionMapping& m, const schemes::ParVersion& v, size_t pos, const LoopNode& nest,
                 const model::VarAccess& mapped, std::optional<MappedAccess>& mapped_root,
                 const model::VarAccess& read, CallJudge& calls);

// Every parallel nest of every version of the main unit; an uncovered read
// is an internal error: its array, loop, file, line and version, exit 1.
void check_read_coverage();

}  // namespace txm::expert::loops
