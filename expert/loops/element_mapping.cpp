/*
 * Finds, for an array access, which array its elements are finally placed by and at which linear
 * indexes there. A VersionMapping first files a version's distribution codes by array; root_at
 * then follows them to the root alone, while map_at walks the same chain carrying the indexes and
 * rewriting them at every ALIGN. Both walks pass a depth along, so a cyclic chain ends in failure.
 * The functions at the end keep a separate snapshot of roots, which changes only when it is set or
 * cleared.
 */
#include "expert/loops/element_mapping.h"

#include <algorithm>

#include "expert/loops/assoc_groups.h"
#include "model/globals.h"

namespace txm::expert::loops {

using namespace model;
using schemes::BinDir;

namespace {

// Alignment chains are short; a longer one is taken as a cycle.
constexpr int kDepth = 16;

// A value past the end of a code's data reads as 0, so short codes need no length checks by the
// callers.
int at(const std::vector<int>& d, size_t i) { return i < d.size() ? d[i] : 0; }

const Var* var_at(int index) {
  return index >= 0 && static_cast<size_t>(index) < vars().size() ? &vars()[static_cast<size_t>(index)] : nullptr;
}

RootIndex any_index() {
  RootIndex r;
  r.kind = RootIndex::any;
  return r;
}

// a * x + b of a root index.
RootIndex scaled(const RootIndex& x, long long a, long long b) {
  if (x.kind != RootIndex::linear) return x;
  RootIndex r;
  r.kind = RootIndex::linear;
  // Skipping zero products keeps the rule that terms holds no zero coefficient. With a = 3 and b =
  // 4, 2*i + 1 becomes 6*i + 7.
  for (const auto& [name, c] : x.terms)
    if (a * c != 0) r.terms[name] = a * c;
  r.constant = a * x.constant + b;
  return r;
}

}  // namespace

RootIndex linear_index(const Expression* e) {
  RootIndex r;
  if (!e || !e->linear || e->monoms.empty() || e->text == ":") return r;
  r.kind = RootIndex::linear;
  for (const Monom& m : e->monoms) {
    if (m.var_name.empty()) {
      r.constant += m.coeff;
    } else {
      long long& c = r.terms[m.var_name];
      c += m.coeff;
      // Terms that cancel must go, so that equal forms compare equal: i + 3 - i + 2 leaves the
      // constant 5 and no terms.
      if (c == 0) r.terms.erase(m.var_name);
    }
  }
  return r;
}

VersionMapping::VersionMapping(const schemes::ParVersion& v) {
  // The map keeps pointers to the version's own codes, so a mapping may be used only while those
  // codes stay in place. The size test also lets later steps read data[0] of a stored code
  // directly.
  for (const BinDir& c : v.v_dir_bin) {
    const int k = at(c.data, 0);
    if (c.data.size() < 2 || (k != schemes::DIR_DISTRIBUTE && k != schemes::DIR_ALIGN && k != schemes::DIR_INHERIT))
      continue;
    if (const Var* var = var_at(c.data[1])) codes_.emplace(var, &c);  // the first code of an array holds
  }
}

const BinDir* VersionMapping::code(const Var* var) const {
  auto it = codes_.find(var);
  return it == codes_.end() ? nullptr : it->second;
}

const Var* VersionMapping::root(const Var* var) const { return root_at(var, 0); }

const Var* VersionMapping::root_at(const Var* var, int depth) const {
  const BinDir* c = code(var);
  if (!c || depth > kDepth) return nullptr;
  switch (c->data[0]) {
    case schemes::DIR_DISTRIBUTE:
      return var;
    case schemes::DIR_ALIGN: {
      const Var* t = var_at(at(c->data, 2));
      if (!t) return nullptr;
      // A target with no code of its own ends the chain and is itself the root.
      return code(t) ? root_at(t, depth + 1) : t;
    }
    // Only INHERIT gets here, as the constructor stores no other kind.
    default: {
      // A dummy inherits its actual arguments' distribution: one root for
      // all of them, or none that holds for every call.
      const Var* found = nullptr;
      if (const std::vector<Var*>* g = group_of(var))
        for (const Var* m : *g) {
          // Other inheriting members have no distribution of their own to offer, and following
          // them could lead back here.
          if (!m || m == var || !code(m) || code(m)->data[0] == schemes::DIR_INHERIT) continue;
          const Var* r = root_at(m, depth + 1);
          if (!r || (found && r != found)) return nullptr;
          found = r;
        }
      return found;
    }
  }
}

MappedAccess VersionMapping::map(const Var* var, const std::vector<Expression*>& index) const {
  MappedAccess out;
  if (!var) return out;
  std::vector<RootIndex> own;
  own.reserve(static_cast<size_t>(std::max(var->rank, 0)));
  for (int d = 0; d < var->rank; ++d)
    own.push_back(static_cast<size_t>(d) < index.size() ? linear_index(index[static_cast<size_t>(d)]) : RootIndex());
  out.own_dim.resize(own.size());
  out.own_coeff.assign(own.size(), 1);
  for (size_t d = 0; d < own.size(); ++d) out.own_dim[d] = static_cast<int>(d);
  if (!map_at(var, own, out, 0)) {
    // A chain that cannot be followed: every index unknown, every
    // dimension distributed.
    const size_t n = out.root ? static_cast<size_t>(std::max(out.root->rank, 0)) : own.size();
    out.index.assign(n, RootIndex());
    out.distributed.assign(n, true);
    out.own_dim.assign(n, -1);
    out.own_coeff.assign(n, 1);
    // A failed map_at sets no root; the array stands in for it, because a null root would read as
    // not distributed.
    if (!out.root) out.root = var;
  }
  return out;
}

// While the chain is followed, own holds the indexes in var's dimensions, and out.own_dim and
// out.own_coeff tie those dimensions back to the array first accessed.
bool VersionMapping::map_at(const Var* var, std::vector<RootIndex> own, MappedAccess& out, int depth) const {
  if (depth > kDepth) return false;
  const BinDir* c = code(var);
  if (!c) {
    if (depth == 0) return true;  // not distributed: out.root stays null
    // The end of an alignment chain that no code distributes.
    out.root = var;
    out.index = std::move(own);
    out.distributed.assign(out.index.size(), true);
    return true;
  }
  const std::vector<int>& d = c->data;
  if (d[0] == schemes::DIR_DISTRIBUTE) {
    out.root = var;
    out.index = std::move(own);
    out.distributed.clear();
    out.distributed.reserve(out.index.size());
    // Flags start at place 3, one per dimension; a missing one reads as 0, not distributed.
    for (size_t k = 0; k < out.index.size(); ++k) out.distributed.push_back(at(d, 3 + k) == 1);
    return true;
  }
  if (d[0] == schemes::DIR_ALIGN) {
    const Var* t = var_at(at(d, 2));
    if (!t) return false;
    const int g = at(d, 3);
    std::vector<RootIndex> target;
    std::vector<int> dim;
    std::vector<long long> coeff;
    const size_t dims = static_cast<size_t>(std::max(g, 0));
    target.reserve(dims);
    dim.reserve(dims);
    coeff.reserve(dims);
    for (int td = 0; td < g; ++td) {
      // With g = 2, target dimension 0 takes the triple at places 7 to 9 and dimension 1 the one
      // at 4 to 6.
      const size_t m = static_cast<size_t>(g - 1 - td);  // the first triple is for the target's last dimension
      const int k = at(d, 4 + 3 * m), a = at(d, 5 + 3 * m), b = at(d, 6 + 3 * m);
      // k counts own dimensions from the last: at rank 2, k = 2 is dimension 0 and k = 1 is
      // dimension 1.
      const int o = var->rank - k;
      if (k == -1 || o < 0 || static_cast<size_t>(o) >= own.size()) {
        target.push_back(any_index());
        dim.push_back(-1);
        coeff.push_back(1);
        continue;
      }
      target.push_back(scaled(own[static_cast<size_t>(o)], a, b));
      const size_t oo = static_cast<size_t>(o);
      dim.push_back(oo < out.own_dim.size() ? out.own_dim[oo] : -1);
      // Coefficients multiply along the chain: an alignment by 2 followed by one by 3 gives 6.
      coeff.push_back((oo < out.own_coeff.size() ? out.own_coeff[oo] : 1) * a);
    }
    // Replaced only after the loop, which still reads the previous step's values.
    out.own_dim = std::move(dim);
    out.own_coeff = std::move(coeff);
    return map_at(t, std::move(target), out, depth + 1);
  }
  // INHERIT: the distribution of the one root its actual arguments share,
  // through the first of them that the version distributes or aligns.
  const Var* r = root_at(var, depth);
  if (!r) return false;
  if (const std::vector<Var*>* grp = group_of(var))
    for (const Var* m : *grp) {
      if (!m || m == var || !code(m) || code(m)->data[0] == schemes::DIR_INHERIT || root_at(m, depth + 1) != r)
        continue;
      // Dimensions beyond the dummy's own lie at places the call decides.
      std::vector<RootIndex> as(static_cast<size_t>(std::max(m->rank, 0)));
      for (size_t k = 0; k < as.size() && k < own.size(); ++k) as[k] = own[k];
      // For a dummy of rank 1 and an actual of rank 2, own_dim becomes 0, -1; a dummy of higher
      // rank loses its extra entries.
      out.own_dim.resize(as.size(), -1);
      out.own_coeff.resize(as.size(), 1);
      return map_at(m, std::move(as), out, depth + 1);
    }
  return false;
}

namespace {

std::unordered_map<const Var*, const Var*> roots_under_work;

}  // namespace

void set_version_roots(const schemes::ParVersion& v) {
  roots_under_work.clear();
  const VersionMapping m(v);
  // Arrays without a root are left out, which is why version_root gives null for them. Codes added
  // to the version later do not show until this is called again.
  for (const Var& var : vars())
    if (const Var* r = m.root(&var)) roots_under_work.emplace(&var, r);
}

void clear_version_roots() { roots_under_work.clear(); }

const Var* version_root(const Var* var) {
  auto it = roots_under_work.find(var);
  return it == roots_under_work.end() ? nullptr : it->second;
}

}  // namespace txm::expert::loops
