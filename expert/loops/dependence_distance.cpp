#include "expert/loops/dependence_distance.h"

#include <algorithm>
#include <vector>

#include "expert/schemes/offsets.h"

namespace txm::expert::loops {

using namespace model;

Distance dependence_distance(const Loop& loop, const Depend& dep) {
  Distance d;
  if (!dep.var || dep.var->rank <= 0) return d;
  std::vector<const VarAccess*> reads, writes;
  for (int id : dep.usages)
    for (const VarAccess& a : loop.var_access) {
      if (a.id != id || a.var != dep.var) continue;
      if (a.mode == 'R') reads.push_back(&a);
      if (a.mode == 'W') writes.push_back(&a);
      break;
    }
  if (reads.empty() || writes.empty()) return d;
  const size_t rank = static_cast<size_t>(dep.var->rank);
  d.low.assign(rank, 0);
  d.high.assign(rank, 0);
  for (const VarAccess* r : reads)
    for (const VarAccess* w : writes) {
      if (r->index.size() != rank || w->index.size() != rank) return Distance();
      for (size_t k = 0; k < rank; ++k) {
        bool ok = false;
        int v = schemes::find_offset(*r, *w, static_cast<int>(k), ok);
        if (!ok) return Distance();
        d.low[k] = std::max(d.low[k], -v);
        d.high[k] = std::max(d.high[k], v);
      }
    }
  d.known = true;
  return d;
}

}  // namespace txm::expert::loops
