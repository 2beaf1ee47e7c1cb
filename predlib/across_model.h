// The ACROSS model's phases: the pipeline grain, portion sizes, the chain and the pipeline runs.
#pragma once

namespace txm::predlib {

// Phases of the ACROSS model over the state of across_state.h.

// The grain: how many portions the pipeline's portion dimensions are cut
// into. Products of extents are 64-bit; ts not above 0 gives 1.
long long PipelineGrain(long long M, long long N, int W, int Pp, double e, double h,
                        double ts, bool* case_a = nullptr);

// PortionSize from the grain Q over the pipeline extents Ext; dimensions
// with pipeline[d] set keep their largest block as one portion.
void SetPortionSizes(long long Q, const long long Ext[], const bool pipeline[]);

// A one-dimensional loop: its processors run one after another along the
// grid dimension that distributes it.
void RunAcrossChain();

// Switched on by AcrossSearch: the dimension order and portion sizes of the
// fastest simulation, then the charged run with them.
void SearchOrderAndGrain();

// The grain and the pipeline simulation of a loop of rank 2 or more.
void RunAcrossPipeline(const long long Ext[]);

}  // namespace txm::predlib
