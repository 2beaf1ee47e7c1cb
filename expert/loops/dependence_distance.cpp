#include "expert/loops/dependence_distance.h"

#include <algorithm>
#include <vector>

#include "expert/loops/version_offset.h"

namespace txm::expert::loops {

using namespace model;

namespace {

// False when an access of the variable is neither a read nor a write.
bool every_access(const Loop& loop, const Var* var, std::vector<const VarAccess*>& reads,
                  std::vector<const VarAccess*>& writes) {
  for (const VarAccess& a : loop.var_access) {
    // A copy from a loop below widens the index of that loop to its whole
    // range; the access it stands for is met in that loop itself.
    if (a.var != var || a.that) continue;
    if (a.mode == 'R')
      reads.push_back(&a);
    else if (a.mode == 'W')
      writes.push_back(&a);
    else
      return false;
  }
  for (const Loop* c : loop.children)
    if (!every_access(*c, var, reads, writes)) return false;
  return true;
}

}  // namespace

Distance dependence_distance(const Loop& loop, const Depend& dep) {
  Distance d;
  if (!dep.var || dep.var->rank <= 0) return d;
  std::vector<const VarAccess*> reads, writes;
  if (!dep.usages.empty()) {
    for (int id : dep.usages)
      for (const VarAccess& a : loop.var_access) {
        if (a.id != id || a.var != dep.var) continue;
        if (a.mode == 'R') reads.push_back(&a);
        if (a.mode == 'W') writes.push_back(&a);
        break;
      }
  } else {
    // The analyser names no accesses for its flow and anti rows: every
    // access of the variable in the loop and below it counts.
    if (!every_access(loop, dep.var, reads, writes)) return d;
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
        int v = version_offset(*r, *w, static_cast<int>(k), ok);
        if (!ok) return Distance();
        d.low[k] = std::max(d.low[k], -v);
        d.high[k] = std::max(d.high[k], v);
      }
    }
  d.known = true;
  return d;
}

}  // namespace txm::expert::loops
