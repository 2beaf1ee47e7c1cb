#include "expert/loops/nested_directives.h"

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

// Whether an iteration of the nest runs the operator: a statement of one of
// its loops (a callee's statements join the loop that calls it) or the
// header of a loop inside it.
bool runs_in_iterations(const Loop& head, int oper) {
  bool found = false;
  auto walk = [&](auto&& self, const Loop* l) -> void {
    for (int o : l->oper_ids) found = found || (o == oper && o != head.header_oper);
    if (l != &head && l->header_oper == oper) found = true;
    for (const Loop* c : l->children)
      if (!found) self(self, c);
  };
  walk(walk, &head);
  return found;
}

}  // namespace

std::vector<NestedRemote> remote_inside_parallel_loops(const ParVersion& v) {
  std::vector<size_t> alone;
  for (size_t q = 0; q < v.v_dir_bin.size(); ++q)
    if (stand_alone_remote(v, q)) alone.push_back(q);
  std::vector<NestedRemote> out;
  if (alone.empty()) return out;
  std::unordered_set<const Loop*> seen;
  for (const BinDir& c : v.v_dir_bin) {
    if (c.data.empty() || c.data[0] != schemes::DIR_PARALLEL || !c.loop || !seen.insert(c.loop).second) continue;
    for (size_t q : alone)
      if (runs_in_iterations(*c.loop, v.v_dir_bin[q].data[1])) {
        out.push_back({c.loop, q, v.v_dir_bin[q].data[1]});
        break;
      }
  }
  return out;
}

std::string nested_remote_reason(const NestedRemote& nested, const std::vector<DirectiveParts>& parts) {
  const std::string array = nested.code < parts.size() ? parts[nested.code].array : std::string();
  return cp1251("удаленный доступ вне директивы параллельного цикла к массиву ") + array + ": " +
         operator_site(nested.oper);
}

}  // namespace txm::expert::loops
