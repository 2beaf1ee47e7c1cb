// The discrete simulation of an ACROSS loop's pipelines.
#pragma once

namespace txm::predlib {

// The pipeline simulation over the ACROSS model's state (across_state.h).

// Every independent pipeline of the grid, one simulation each.
void RunPipelines();
// The pipeline PipeLow .. PipeHigh, portion by portion; charges the times
// unless ChargeMode is 0; sets time_c and time_x.
void SimulatePipeline();
// Message seconds of one face of a block, summed over its portions, for the
// dimension in DimCursor[0]; depth 1 .. 4.
double ShadowPortionTime(int k);

}  // namespace txm::predlib
