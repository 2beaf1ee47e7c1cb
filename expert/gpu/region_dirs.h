// The directive lines of the GPU regions: each region's opening and
// closing line, and the fetches of data back to the host before its first
// use outside the regions.
#pragma once

#include <vector>

#include "expert/gpu/gpu_region.h"
#include "expert/versions/version_writer.h"

namespace txm::expert::gpu {

void make_region_dirs(std::vector<versions::DirLine>& dir_lines, const std::vector<GpuRegion>& regions);
void put_get_actual_dirs(std::vector<versions::DirLine>& dir_lines, const std::vector<GpuRegion>& regions);

}  // namespace txm::expert::gpu
