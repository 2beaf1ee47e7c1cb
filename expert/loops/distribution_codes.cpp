/*
 * Looks up where a version first distributes or aligns a variable. The constructor records the
 * positions in one pass, and first_of checks a recorded position against the version's current
 * codes before using it, scanning again if it no longer fits.
 */
#include "expert/loops/distribution_codes.h"

#include "expert/loops/shadow_clauses.h"
#include "model/globals.h"
#include "model/id_index.h"

namespace txm::expert::loops {

using schemes::BinDir;
using schemes::ParVersion;

namespace {

// The size test is what allows the callers to read data[1].
bool distribution_code(const BinDir& c) {
  return c.data.size() >= 2 && (c.data[0] == schemes::DIR_DISTRIBUTE || c.data[0] == schemes::DIR_ALIGN);
}

// The variable a distribution code names; null for a position outside vars.
const model::Var* named_var(const BinDir& c) {
  const int i = c.data[1];
  return i >= 0 && static_cast<size_t>(i) < model::vars().size() ? &model::vars()[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

long first_distribution_code(const ParVersion& v, const model::Var& var) {
  const int idx = model::var_index(&var);
  for (size_t i = 0; i < v.v_dir_bin.size(); ++i)
    if (distribution_code(v.v_dir_bin[i]) && v.v_dir_bin[i].data[1] == idx) return static_cast<long>(i);
  return -1;
}

DistributionCodes::DistributionCodes(const ParVersion& v) {
  for (size_t i = 0; i < v.v_dir_bin.size(); ++i) {
    if (!distribution_code(v.v_dir_bin[i])) continue;
    // emplace ignores a variable already present, so the first position stays.
    if (const model::Var* x = named_var(v.v_dir_bin[i]))
      first_.emplace(x, static_cast<long>(i));
    else
      unplaced_ = true;
  }
}

long DistributionCodes::first_of(const ParVersion& v, const model::Var& var) const {
  auto it = first_.find(&var);
  // Absence from the map proves there is no code unless some code could not be tied to a variable;
  // then a scan decides.
  if (it == first_.end()) return unplaced_ ? first_distribution_code(v, var) : -1;
  const size_t p = static_cast<size_t>(it->second);
  if (p < v.v_dir_bin.size() && distribution_code(v.v_dir_bin[p]) && named_var(v.v_dir_bin[p]) == &var)
    return it->second;
  return first_distribution_code(v, var);
}

const std::vector<const model::Var*>& DistributionCodes::coded_members(const std::vector<model::Var*>& group) const {
  // Results are kept by the group's address, so a group must stay in place and unchanged while
  // this object is used.
  auto made = coded_.find(&group);
  if (made != coded_.end()) return made->second;
  std::vector<const model::Var*>& out = coded_[&group];
  for (const model::Var* m : group)
    if (m && (unplaced_ || first_.count(m))) out.push_back(m);
  return out;
}

}  // namespace txm::expert::loops
