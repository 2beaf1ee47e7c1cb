// Variables of a region that need no transfer: written inside the region
// before anything there reads them.
#pragma once

#include <vector>

#include "expert/gpu/gpu_region.h"

namespace txm::expert::gpu {

// The control blocks of the region: those that begin with one of its
// loops' lines or one of its operator lines.
std::vector<int> region_blocks(const GpuRegion& r);
void set_region_locals(std::vector<GpuRegion>& regions);

}  // namespace txm::expert::gpu
