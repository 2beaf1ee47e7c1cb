// GPU regions: the innermost loop nests of the main unit, united where they
// are neighbours, with their variables by the transfers they need.
#pragma once

#include <vector>

#include "model/records.h"

namespace txm::expert::gpu {

struct GpuRegion {
  std::vector<model::Loop*> loops;  // outermost loops of the nests, in order
  std::vector<int> oper_lines;      // lines between united nests
  std::vector<model::Var*> inout;   // read and written, or used in calls or I/O
  std::vector<model::Var*> in;      // only read
  std::vector<model::Var*> out;     // only written
  std::vector<model::Var*> local;   // of inout, needing no transfer
  std::vector<model::Var*> index;   // loop variables of the nests
};

bool holds(const std::vector<model::Var*>& list, const model::Var* v);
void add_unique(std::vector<model::Var*>& list, model::Var* v);

// Whether the line is an operator line of a loop of the region's nests
// (each loop and its chain of first children).
bool in_region_loops(const GpuRegion& r, int line);

void make_gpu_regions(std::vector<GpuRegion>& regions, model::Loop* loop);
// Same parent, neighbouring positions in its child list.
bool regions_adjacent(const model::Loop* a, const model::Loop* b);
void unite_gpu_regions(std::vector<GpuRegion>& regions);
void print_gpu_regions(const std::vector<GpuRegion>& regions);

}  // namespace txm::expert::gpu
