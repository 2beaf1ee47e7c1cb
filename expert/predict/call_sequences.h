// The run-time calls that the modelled parallel program makes for each
// directive, issued to the predictor's handlers in the program's order.
#pragma once

#include "expert/predict/call_records.h"
#include "model/records.h"

namespace txm::expert::predict {

// The id of the last parallel loop modelled, which its remote accesses name.
int last_par_loop();

// Puts the builders' globals back to their start values.
void reset_call_sequences();

int model_create_arrays(model::Var& v, const DistrInfo& d);
int model_align_arrays(model::Var& v, const model::Var& t, const AlignInfo& a, const ShadowInfo& s);
int model_par_loop(const model::Var& m, const MapInfo& map, const LoopInfo& loop, bool reductions, bool shadows,
                   bool across);
int model_remote_access(const RemoteInfo& r);

// Extent of dimension d from the bounds; -1 when a bound cannot be evaluated.
int var_extent(const model::Var& v, size_t d);

}  // namespace txm::expert::predict
