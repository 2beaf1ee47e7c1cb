#include "expert/loops/nested_directives.h"

#include <unordered_map>
#include <unordered_set>

#include "expert/loops/copy_verdicts.h"
#include "expert/loops/cp1251.h"

namespace txm::expert::loops {

using model::Loop;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

bool stand_alone_remote(const ParVersion& v, size_t q) {
  const BinDir& c = v.v_dir_bin[q];
  return c.data.size() > 1 && c.data[0] == schemes::DIR_REMOTE && q < v.lines.size() && !v.lines[q].empty() &&
         v.lines[q][0] != ' ';
}

// The first of the codes (by operator) that an iteration of the nest runs:
// a statement of one of its loops (a callee's statements join the loop that
// calls it) or the header of a loop inside it. size_t(-1) when none.
size_t first_run_in_iterations(const Loop& head, const std::unordered_map<int, size_t>& first_of_oper) {
  size_t first = static_cast<size_t>(-1);
  const auto runs = [&](int oper) {
    auto it = first_of_oper.find(oper);
    if (it != first_of_oper.end() && it->second < first) first = it->second;
  };
  auto walk = [&](auto&& self, const Loop* l) -> void {
    for (int o : l->oper_ids)
      if (o != head.header_oper) runs(o);
    if (l != &head) runs(l->header_oper);
    for (const Loop* c : l->children) self(self, c);
  };
  walk(walk, &head);
  return first;
}

}  // namespace

std::vector<NestedRemote> remote_inside_parallel_loops(const ParVersion& v) {
  // Each operator's first stand-alone remote access.
  std::unordered_map<int, size_t> first_of_oper;
  for (size_t q = 0; q < v.v_dir_bin.size(); ++q)
    if (stand_alone_remote(v, q)) first_of_oper.emplace(v.v_dir_bin[q].data[1], q);
  std::vector<NestedRemote> out;
  if (first_of_oper.empty()) return out;
  std::unordered_set<const Loop*> seen;
  for (const BinDir& c : v.v_dir_bin) {
    if (c.data.empty() || c.data[0] != schemes::DIR_PARALLEL || !c.loop || !seen.insert(c.loop).second) continue;
    const size_t q = first_run_in_iterations(*c.loop, first_of_oper);
    if (q != static_cast<size_t>(-1)) out.push_back({c.loop, q, v.v_dir_bin[q].data[1]});
  }
  return out;
}

std::string nested_remote_reason(const NestedRemote& nested, const std::vector<DirectiveParts>& parts) {
  const std::string array = nested.code < parts.size() ? parts[nested.code].array : std::string();
  return cp1251("удаленный доступ вне директивы параллельного цикла к массиву ") + array + ": " +
         operator_site(nested.oper);
}

}  // namespace txm::expert::loops
