// Where the elements of an array live under a version. Every array reaches
// through its ALIGN codes the array that a DISTRIBUTE code distributes, its
// root; an access's indexes give, per dimension of the root, the root index
// of the element. Two accesses lie on one processor when they reach one
// root at equal indexes in its distributed dimensions. An offset between
// two different arrays means something only when they share a root: the
// alignment arcs of a version also join two separately distributed actual
// arguments through the dummy that inherits from both.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

// A root index: linear in named variables, any (the array is replicated
// along the root dimension), or unknown.
struct RootIndex {
  enum Kind { linear, any, unknown };
  Kind kind = unknown;
  std::map<std::string, long long> terms;  // variable name -> coefficient, no zero
  long long constant = 0;
};

// An access seen from its root.
struct MappedAccess {
  const model::Var* root = nullptr;  // null: the array is not distributed
  std::vector<RootIndex> index;      // per dimension of the root
  std::vector<bool> distributed;     // per dimension of the root
  // Per dimension of the root: the access's own dimension aligned to it
  // (-1 when none) and that dimension's coefficient in the alignment.
  std::vector<int> own_dim;
  std::vector<long long> own_coeff;
};

// The linear form of an index expression; unknown for a non-linear one, a
// whole range or none.
RootIndex linear_index(const model::Expression* e);

// The distribution codes of one version, by array.
class VersionMapping {
 public:
  explicit VersionMapping(const schemes::ParVersion& v);
  // The DISTRIBUTE, ALIGN or INHERIT code of the array; null when none.
  const schemes::BinDir* code(const model::Var* var) const;
  // The array's root; null when the version does not distribute it or when
  // it inherits from arrays of different roots.
  const model::Var* root(const model::Var* var) const;
  MappedAccess map(const model::Var* var, const std::vector<model::Expression*>& index) const;

 private:
  const model::Var* root_at(const model::Var* var, int depth) const;
  bool map_at(const model::Var* var, std::vector<RootIndex> own, MappedAccess& out, int depth) const;
  std::unordered_map<const model::Var*, const schemes::BinDir*> codes_;
};

// The roots of the version under work, kept by the array distribution for
// the offsets that loop distribution asks while the version's codes grow.
void set_version_roots(const schemes::ParVersion& v);
void clear_version_roots();
// Null when the array has no root in the version under work.
const model::Var* version_root(const model::Var* var);

}  // namespace txm::expert::loops
