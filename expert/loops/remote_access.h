// REMOTE_ACCESS directives: their texts, made from an index list kept apart
// from the text (DirectiveParts), their kind-5 codes, and the one made for a
// read inside a parallel loop that no shadow edge can serve.
#pragma once

#include <string>
#include <vector>

#include "expert/loops/call_judge.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/loop_graph.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

// "REMOTE_ACCESS (A(i,j))", with a leading blank for a read in a parallel
// loop, and the "A(i,j)" inside it.
std::string remote_text(const DirectiveParts& p);
std::string access_text(const DirectiveParts& p);

// Appends a dimension's triple to the code: (d, c, b) when its index runs
// over one of the loop variables, else (-1, -1, value).
void remote_triple(schemes::BinDir& code, const model::Expression* e, size_t d,
                   const std::vector<std::string>& loop_vars);
// Whether the index's first variable is one of the loop variables.
bool runs_over(const model::Expression* e, const std::vector<std::string>& loop_vars);
// The value of an index that runs over none (1 when it cannot be computed,
// which the expression is then marked with).
int fixed_index_value(const model::Expression* e);

struct RemoteDirective {
  std::string text;
  schemes::BinDir code;
  DirectiveParts parts;
};

// A linear index whose variables are loop variables of the nest or keep
// their values through it: the elements it names are known before the
// loop. A use other than a read may change a variable: a write, of it or
// of its storage or name, or its passing to a call, unless the calls
// judge that call's whole effect merged (its scalar dummies unwritten).
bool known_before(const model::Expression* e, const LoopNode& nest, CallJudge* calls);

// The remote access of a read of the nest's innermost loop, made before
// the nest's header operator and named in the nest's unit. An index that is
// not known before the loop fetches the whole dimension. False when the
// unit has no name for the array.
bool parallel_remote_access(const model::VarAccess& read, const LoopNode& nest, RemoteDirective& out,
                            CallJudge* calls = nullptr);

}  // namespace txm::expert::loops
