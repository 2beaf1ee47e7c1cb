// The GPU-region expert: regions of the main unit's innermost loop nests
// and the directive lines that open, close and feed them.
#pragma once

#include <vector>

#include "expert/gpu/gpu_region.h"
#include "expert/versions/version_writer.h"

namespace txm::expert::gpu {

// Runs every step on the main unit's body.
void gpu_expert(std::vector<versions::DirLine>& dir_lines, std::vector<GpuRegion>& regions);

}  // namespace txm::expert::gpu
