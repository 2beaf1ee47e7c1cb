/*
 * Finds the loops whose copies in the merged tree received different parallel-loop directives and
 * words the reason for them. tree_copies groups the loop records by id, and differing_copies
 * checks a version's directives against those groups. For a group that differs, copies_reason
 * writes one row naming the chains of calls that brought the copies in, built by calls_of_copies
 * from call_site.
 */
#include "expert/loops/copy_verdicts.h"

#include <algorithm>
#include <cstdio>

#include "expert/loops/cp1251.h"
#include "model/units.h"

namespace txm::expert::loops {

using model::Loop;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

void collect(const Loop* l, TreeCopies& out) {
  if (!l) return;
  out[l->id].push_back(l);
  for (const Loop* c : l->children) collect(c, out);
}

}  // namespace

// Falls back step by step: "?" when no loop owns the operator, "?" in place of an unknown unit's
// name, and the name without a line when the operator has no line entry.
std::string operator_site(int oper) {
  const Loop* owner = model::loop_of_operator(oper);
  if (!owner) return "?";
  const model::Routine* unit = model::find_routine(owner->routine);
  std::string site = unit ? unit->name : "?";
  for (size_t k = 0; k < owner->oper_ids.size() && k < owner->oper_lines.size(); ++k)
    if (owner->oper_ids[k] == oper) return site + cp1251(", строка ") + std::to_string(owner->oper_lines[k]);
  return site;
}

std::string call_site(const model::Call& call) { return operator_site(call.oper); }

TreeCopies tree_copies(const Loop* root) {
  TreeCopies out;
  collect(root, out);
  return out;
}

namespace {

// The text a parallel-loop directive gets once the remote accesses of its
// reads, placed right before it, are merged into it.
std::string merged_parallel_text(const ParVersion& version, size_t p) {
  std::string remote;
  for (size_t q = p; q-- > 0;) {
    const BinDir& c = version.v_dir_bin[q];
    if (c.data.empty() || c.data[0] != schemes::DIR_REMOTE || c.loop != version.v_dir_bin[p].loop ||
        q >= version.lines.size() || version.lines[q].empty() || version.lines[q][0] != ' ')
      break;
    remote = version.lines[q] + remote;
  }
  return (p < version.lines.size() ? version.lines[p] : std::string()) + remote;
}

}  // namespace

std::vector<int> differing_copies(const ParVersion& version, const TreeCopies& copies) {
  std::vector<int> out;
  for (size_t p = 0; p < version.v_dir_bin.size(); ++p) {
    const BinDir& c = version.v_dir_bin[p];
    if (c.data.empty() || c.data[0] != schemes::DIR_PARALLEL || !c.loop) continue;
    const int id = c.loop->id;
    // Copies share an id, so a loop already reported is met again at the directives of its other
    // copies.
    if (std::find(out.begin(), out.end(), id) != out.end()) continue;
    auto it = copies.find(id);
    if (it == copies.end() || it->second.size() < 2) continue;
    const std::string text = merged_parallel_text(version, p);
    bool differ = false;
    // A copy agrees when one of its directives has this text. Of three copies, two with equal
    // texts and one without a directive, the last finds no match and the id is reported. Loops
    // without a directive in any copy are not reached.
    for (const Loop* copy : it->second) {
      bool same = false;
      for (size_t q = 0; q < version.v_dir_bin.size() && !same; ++q) {
        const BinDir& d = version.v_dir_bin[q];
        same = d.loop == copy && !d.data.empty() && d.data[0] == schemes::DIR_PARALLEL &&
               merged_parallel_text(version, q) == text;
      }
      differ = differ || !same;
    }
    if (differ) out.push_back(id);
  }
  return out;
}

std::string calls_of_copies(const std::vector<const Loop*>& copies) {
  std::string text;
  for (size_t k = 0; k < copies.size(); ++k) {
    // From the copy up to the main unit's body the calls come innermost
    // first; the chain is written outermost first.
    std::vector<const std::vector<const model::Call*>*> groups;
    for (const Loop* l = copies[k]; l; l = l->parent)
      if (!l->via_calls.empty()) groups.push_back(&l->via_calls);
    std::string chain;
    // Only the groups are reversed; calls within one group keep their order. If the copy holds
    // call B and a loop above it call A, the chain reads A -> B.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
      for (const model::Call* call : **g) chain += (chain.empty() ? "" : " -> ") + call_site(*call);
    text += (k ? "; " : "") + (chain.empty() ? "?" : chain);
  }
  return text;
}

// One row stands for the whole group and is tied to its first copy.
void copies_reason(const std::vector<const Loop*>& copies, std::vector<ReasonRecord>& out) {
  if (copies.empty()) return;
  ReasonRecord rec;
  rec.loop = copies.front();
  rec.text = cp1251("разные директивы при вызовах: ") + calls_of_copies(copies);
  std::printf("loop %d cannot be paralleled: %s\n", copies.front()->line, calls_of_copies(copies).c_str());
  out.push_back(rec);
}

}  // namespace txm::expert::loops
