/*
 * Works out which variables can lie on the same bytes, from two sources: association groups copied
 * at one moment, and COMMON declarations turned into byte ranges. The groups and the raw layouts
 * are read first. build_storage_map then walks the layouts and gives their variables places, which
 * needs the model's bounds to be computable. The queries at the end compare groups and places, and
 * storage_partners keeps its answers in a cache that build_storage_map clears, so groups and
 * layouts have to be in place before that call.
 */
#include "analyser/storage.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

#include "model/expressions.h"
#include "model/globals.h"
#include "model/table_rows.h"

namespace txm::analyser {

using namespace model;

namespace {

struct Layout {
  int com = 0;
  std::vector<int> var_ids;  // in declaration order
};

// A variable's place in one declaration of a COMMON block; end < 0 when the
// place is not known (a size before it or its own could not be computed).
struct Place {
  // com is the block and def the one declaration of it; start and end count bytes from the
  // beginning of the block, end exclusive.
  int com = 0;
  int def = 0;
  long start = 0;
  long end = -1;
};

std::map<int, Layout> layouts;  // by comdef id
std::unordered_map<const Var*, Place> places;
std::unordered_map<const Var*, int> group_of;  // EQUIVALENCE group with two or more members
// group_of holds indexes into this vector, so the two are cleared and filled together. Null
// entries are copied too, and readers skip them.
std::vector<std::vector<const Var*>> groups;    // those groups as noted
std::unordered_map<int, std::vector<const Var*>> by_block;  // COMMON block id -> its variables in every layout
std::unordered_map<const Var*, std::vector<const Var*>> partners;

// Bytes of one element; 0 when the type does not tell.
long element_bytes(const std::string& type) {
  std::string t;
  for (char c : type) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t star = t.find('*');
  // An explicit length wins over the type's name: REAL*8 gives 8. In CHARACTER*(*) no digit
  // follows the star, so the size is unknown. COMPLEX*16 gives 16, while a COMPLEX length below 8
  // counts as unknown.
  if (star != std::string::npos) {
    const char* p = t.c_str() + star + 1;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    long n = std::atol(p);
    return t.compare(0, 7, "COMPLEX") == 0 && n < 8 ? 0 : n;
  }
  if (t.find("DOUBLE") != std::string::npos) return t.find("COMPLEX") != std::string::npos ? 16 : 8;
  if (t.compare(0, 7, "COMPLEX") == 0) return 8;
  if (t.compare(0, 9, "CHARACTER") == 0) return 1;
  return 4;
}

// Bytes of the whole variable; -1 when not known.
long var_bytes(Var* v) {
  // Element size times the extent of each dimension; a scalar skips the loop and keeps its element
  // size. REAL*8 with bounds 0:9 gives 8 * 10 = 80. A missing bound, one that cannot be
  // calculated, or an upper bound below the lower makes the whole size unknown.
  long n = element_bytes(v->type);
  if (n <= 0) return -1;
  for (int d = 0; d < v->rank; ++d) {
    size_t k = static_cast<size_t>(d);
    if (k >= v->low.size() || k >= v->hi.size() || !v->low[k] || !v->hi[k]) return -1;
    float lo = calc_expr(v->low[k]);
    if (!v->low[k]->calculated) return -1;
    float hi = calc_expr(v->hi[k]);
    if (!v->hi[k]->calculated || hi < lo) return -1;
    n *= static_cast<long>(hi - lo) + 1;
  }
  return n;
}

}  // namespace

void reset_storage() {
  layouts.clear();
  places.clear();
  group_of.clear();
  groups.clear();
  by_block.clear();
  partners.clear();
}

void read_common_layouts() {
  layouts.clear();
  TableRows decl = read_rows("comdecl");
  for (int r = 0; r < decl.rows; ++r) layouts[decl.as_int(r, 2)].com = decl.as_int(r, 1);
  TableRows cv = read_rows("comvars");
  // The order of these rows becomes the order in the block, from which the byte offsets are added
  // up. A row whose declaration was not in comdecl is dropped.
  for (int r = 0; r < cv.rows; ++r) {
    auto it = layouts.find(cv.as_int(r, 0));
    if (it != layouts.end()) it->second.var_ids.push_back(cv.as_int(r, 1));
  }
}

void note_equivalences() {
  group_of.clear();
  groups.clear();
  for (size_t g = 0; g < associations().size(); ++g) {
    int members = 0;
    // Repeats of the first member do not count: a group of A and A gives 1 and is passed over, one
    // of A and B gives 2.
    for (size_t m = 0; m < associations()[g].size(); ++m)
      if (associations()[g][m] && (m == 0 || associations()[g][m] != associations()[g][0])) ++members;
    if (members < 2) continue;
    groups.emplace_back(associations()[g].begin(), associations()[g].end());
    for (Var* v : associations()[g])
      if (v) group_of.emplace(v, static_cast<int>(groups.size() - 1));
  }
}

void build_storage_map() {
  places.clear();
  by_block.clear();
  partners.clear();
  std::unordered_map<int, Var*> by_id;
  for (Var& v : vars()) by_id.emplace(v.id, &v);
  for (const auto& [def, layout] : layouts) {
    // Offset of the next variable, -1 once it is lost; from then on the rest of this declaration
    // has no known end. With A of 40 bytes, B of unknown size and then C, A gets 0 to 40, B starts
    // at 40 with end -1, and C has end -1 too.
    long at = 0;
    for (int id : layout.var_ids) {
      auto it = by_id.find(id);
      if (it == by_id.end()) {
        at = -1;
        continue;
      }
      long size = at < 0 ? -1 : var_bytes(it->second);
      Place p{layout.com, def, at < 0 ? 0 : at, size < 0 ? -1 : at + size};
      places[it->second] = p;
      by_block[layout.com].push_back(it->second);
      at = size < 0 ? -1 : at + size;
    }
  }
}

bool may_share_storage(const Var* a, const Var* b) {
  if (!a || !b || a == b) return false;
  auto ga = group_of.find(a);
  auto gb = group_of.find(b);
  if (ga != group_of.end() && gb != group_of.end() && ga->second == gb->second) return true;
  auto pa = places.find(a);
  auto pb = places.find(b);
  if (pa == places.end() || pb == places.end()) return false;
  const Place& x = pa->second;
  const Place& y = pb->second;
  if (x.com != y.com || x.def == y.def) return false;  // one declaration keeps its variables apart
  // An unknown range may reach anywhere in the block, so it counts as sharing. Ranges are half
  // open: 0 to 40 and 40 to 80 do not meet, 0 to 40 and 36 to 44 do.
  if (x.end < 0 || y.end < 0) return true;
  return x.start < y.end && y.start < x.end;
}

bool same_place(const Var* a, const Var* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  auto pa = places.find(a);
  auto pb = places.find(b);
  if (pa == places.end() || pb == places.end()) return false;
  const Place& x = pa->second;
  const Place& y = pb->second;
  if (x.com != y.com || x.end < 0 || y.end < 0 || x.start != y.start || x.end != y.end) return false;
  // Equal byte ranges are not enough: A(10,2) and B(20) of one type fill the same bytes but are
  // indexed differently.
  if (a->rank != b->rank || element_bytes(a->type) != element_bytes(b->type)) return false;
  // A known end means var_bytes found the bounds present and computable, so they are used here
  // without a null test. Bounds 1:10 and 0:9 have one extent but fail, as equal indexes would name
  // different bytes.
  for (int d = 0; d < a->rank; ++d) {
    size_t k = static_cast<size_t>(d);
    if (calc_expr(a->low[k]) != calc_expr(b->low[k]) || calc_expr(a->hi[k]) != calc_expr(b->hi[k])) return false;
  }
  return true;
}

bool element_shift(const Var* a, const Var* b, long& shift) {
  auto pa = places.find(a);
  auto pb = places.find(b);
  if (pa == places.end() || pb == places.end()) return false;
  const Place& x = pa->second;
  const Place& y = pb->second;
  if (x.com != y.com || x.end < 0 || y.end < 0 || a->rank != 1 || b->rank != 1) return false;
  // The starts must lie a whole number of elements apart. With 4-byte elements, A(1:10) at byte 0
  // and B(0:4) at byte 8, shift is 2 + 1 - 0 = 3, so B(0) is A(3). On a false return shift is left
  // as it was.
  long e = element_bytes(a->type);
  if (e <= 0 || e != element_bytes(b->type) || (y.start - x.start) % e != 0) return false;
  if (a->low.empty() || b->low.empty() || !a->low[0] || !b->low[0]) return false;
  float la = calc_expr(a->low[0]);
  if (!a->low[0]->calculated) return false;
  float lb = calc_expr(b->low[0]);
  if (!b->low[0]->calculated) return false;
  // Byte x.start + (i - la) * e is byte y.start + (j - lb) * e.
  shift = (y.start - x.start) / e + static_cast<long>(la) - static_cast<long>(lb);
  return true;
}

// The returned reference points into the cache and holds until build_storage_map or reset_storage
// clears it.
const std::vector<const Var*>& storage_partners(const Var* v) {
  auto found = partners.find(v);
  if (found != partners.end()) return found->second;
  std::vector<const Var*> out;
  auto g = group_of.find(v);
  if (g != group_of.end())
    for (const Var* m : groups[static_cast<size_t>(g->second)])
      if (m && m != v) out.push_back(m);
  auto p = places.find(v);
  if (p != places.end())
    for (const Var* m : by_block[p->second.com])
      if (may_share_storage(v, m)) out.push_back(m);
  return partners.emplace(v, std::move(out)).first->second;
}

// Looks at the noted groups alone; overlap between COMMON layouts is not seen here, which is why a
// caller such as decide asks in_common as well.
bool shares_storage(const Var* v) { return group_of.count(v) != 0; }

bool in_common(const Var* v) { return places.count(v) != 0; }

}  // namespace txm::analyser
