#include "expert/gpu/region_dirs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "expert/gpu/region_locals.h"
#include "expert/loops/control_graph.h"
#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::gpu {

using model::Loop;
using model::Var;

namespace {

bool region_holds(const GpuRegion& r, const Loop* l) {
  return std::find(r.loops.begin(), r.loops.end(), l) != r.loops.end();
}

struct Place {
  int line = 0;
  int oper = -1;
};

// The first operator line or child loop of the loop's body after the line
// that is not of the region.
bool next_in_body(const Loop& body, const GpuRegion& r, int after, Place& p) {
  bool found = false;
  const size_t n = std::min(body.oper_lines.size(), body.oper_ids.size());
  for (size_t k = 0; k < n; ++k)
    if (body.oper_lines[k] > after && (!found || body.oper_lines[k] < p.line)) {
      p = Place{body.oper_lines[k], body.oper_ids[k]};
      found = true;
    }
  for (const Loop* c : body.children)
    if (!region_holds(r, c) && c->line > after && (!found || c->line < p.line)) {
      p = Place{c->line, c->header_oper};
      found = true;
    }
  return found;
}

// Where "end region" goes. A nest that ends its enclosing loop's body (a
// shared terminal statement) has nothing after it there: the enclosing
// loops outward are searched, and past the unit's last line the line after
// the region stands, with the operator of the region's last line.
Place region_end(const GpuRegion& r) {
  int last = 0;
  for (const Loop* l : r.loops) last = std::max(last, l->last_line);
  Place p;
  for (const Loop* body = r.loops.front()->parent; body; body = body->parent)
    if (next_in_body(*body, r, last, p)) return p;
  const Loop* tail = r.loops.back();
  p.line = last + 1;
  p.oper = tail->oper_ids.empty() ? tail->header_oper : tail->oper_ids.back();
  return p;
}

std::string names(const std::vector<Var*>& list) {
  std::string s;
  for (size_t k = 0; k < list.size(); ++k) s += (k ? "," : "") + list[k]->name;
  return s;
}

}  // namespace

void make_region_dirs(std::vector<versions::DirLine>& dir_lines, const std::vector<GpuRegion>& regions) {
  for (const GpuRegion& r : regions) {
    const Loop* start = r.loops.front();
    for (const Loop* l : r.loops)
      if (l->line < start->line) start = l;
    const Place end = region_end(r);
    std::printf("DIR region %d %d\n", start->line, end.line);
    std::string text = "region";
    if (!r.inout.empty()) text += " inout(" + names(r.inout) + ")";
    if (!r.in.empty()) text += std::string(r.inout.empty() ? "" : ",") + " in(" + names(r.in) + ")";
    if (!r.out.empty())
      text += std::string(r.inout.empty() && r.in.empty() ? "" : ",") + " out(" + names(r.out) + ")";
    // Each line goes into the file of its own operator: a region's loop may
    // be a called unit's, merged into the main unit's tree.
    dir_lines.push_back(versions::DirLine{text, start->line, start->header_oper, model::file_of_loop(*start)});
    const int end_file = model::file_of_operator(end.oper);
    dir_lines.push_back(
        versions::DirLine{"end region", end.line, end.oper, end_file >= 0 ? end_file : model::file_of_loop(*start)});
  }
}

}  // namespace txm::expert::gpu
