/*
 * Builds the regions and their directive lines in a fixed order: merging comes before the locals
 * and directives, which read the merged lists, and the new lines are appended to dir_lines.
 */
#include "expert/gpu/gpu_expert.h"

#include <cstdio>

#include "expert/gpu/region_dirs.h"
#include "expert/gpu/region_locals.h"
#include "model/globals.h"

namespace txm::expert::gpu {

void gpu_expert(std::vector<versions::DirLine>& dir_lines, std::vector<GpuRegion>& regions) {
  make_gpu_regions(regions, model::routines()[static_cast<size_t>(model::main_routine())].root);
  unite_gpu_regions(regions);
  set_region_locals(regions);
  print_gpu_regions(regions);
  make_region_dirs(dir_lines, regions);
  std::printf("GET ACTUAL\n");
  put_get_actual_dirs(dir_lines, regions);
}

}  // namespace txm::expert::gpu
