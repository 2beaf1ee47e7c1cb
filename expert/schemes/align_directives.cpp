/*
 * Builds an ALIGN directive, as source text and as a vector of ints, for variables of non-zero
 * rank that no distribution scheme holds, and appends both forms to matching versions of the main
 * routine. align_array drives the work for one variable: align_target picks the array to align
 * with, reach_with_member finds the way of a dimension to it, append_triples encodes the relation,
 * and add_to_versions selects the versions. In a Reach, nodes and arcs are read in parallel, so a
 * position from member_like indexes both. A variable without a target gets progress lines and no
 * directive.
 */
#include "expert/schemes/align_directives.h"

#include <cstdio>
#include <string>
#include <vector>

#include "expert/schemes/par_version.h"
#include "expert/schemes/scheme_directives.h"
#include "model/expressions.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

bool in_any_scheme(const DistrSchemes& schemes, const Var* x) {
  for (const DistrScheme& s : schemes)
    if (scheme_array(s, x) >= 0) return true;
  return false;
}

// Position of the first member sharing storage with x (in dimension dim,
// or any dimension when dim is -1); -1 when none.
int member_like(const Reach& r, const Var* x, int dim) {
  // The first match wins, so with dim -1 the earliest node in the reach decides. Nodes without a
  // variable are passed over.
  for (size_t e = 0; e < r.nodes.size(); ++e) {
    const GraphNode* n = r.nodes[e];
    if (n->var && n->var->assoc_group == x->assoc_group && (dim < 0 || n->dim == dim)) return static_cast<int>(e);
  }
  return -1;
}

// These helpers accept null: an absent index has no monoms, no name and no text equal to another,
// so align_array writes * for it.
const Expression* first_of(const std::vector<Expression*>& list) { return list.empty() ? nullptr : list.front(); }
size_t monom_count(const Expression* e) { return e ? e->monoms.size() : 0; }
std::string name_of(const Expression* e) {
  const char* n = expr_first_var_name(e);
  return n ? n : "";
}
bool same_text(const Expression* p, const Expression* q) { return p && q && p->text == q->text; }

// The reach whose main shares storage with t and that holds a member like
// x in dimension j (its position in member); -1 when none.
int reach_with_member(const Reaches& reaches, const Var* t, const Var* x, int j, int& member) {
  for (size_t r = 0; r < reaches.size(); ++r) {
    const GraphNode* m = reaches[r].main;
    if (!m || !m->var || m->var->assoc_group != t->assoc_group) continue;
    member = member_like(reaches[r], x, j);
    if (member >= 0) return static_cast<int>(r);
  }
  return -1;
}

// Chooses the main array with the most reaches holding a member like x, then returns the variable
// of that storage group in x's own routine, whose name and position the directive uses. Null when
// no reach qualifies or that routine has no such variable.
const Var* align_target(const Reaches& reaches, const Var* x) {
  int best = 0;
  const GraphNode* winner = nullptr;
  for (size_t c = 0; c < reaches.size(); ++c) {
    const GraphNode* main = reaches[c].main;
    if (!main) continue;
    int count = 0;
    // Counting from c on is enough: the first reach of a main array already sees all of its
    // reaches, and a later one can't exceed that. On a tie the earlier main array stays.
    for (size_t d = c; d < reaches.size(); ++d)
      if (reaches[d].main && reaches[d].main->var == main->var && member_like(reaches[d], x, -1) >= 0) ++count;
    if (count > best) {
      best = count;
      winner = main;
    }
  }
  if (!winner) return nullptr;
  for (const Var& v : vars())
    if (v.assoc_group == winner->var->assoc_group && v.routine == x->routine) return &v;
  return nullptr;
}

// One (k, a, b) triple of the code per dimension of the main array, its
// last dimension first.
void append_triples(BinDir& code, const Reaches& reaches, const Var* x) {
  int r0 = -1;
  for (size_t r = 0; r < reaches.size() && r0 < 0; ++r)
    if (reaches[r].main && member_like(reaches[r], x, -1) >= 0) r0 = static_cast<int>(r);
  if (r0 < 0) return;
  const Var* A = reaches[static_cast<size_t>(r0)].main->var;
  // Triple i describes dimension rank - 1 - i, the order add_to_versions relies on. A dimension
  // without a way still gets a filler triple, since leaving it out would shift the ones after it.
  for (int q = A->rank - 1; q >= 0; --q) {
    const Reach* found = nullptr;
    int e = -1;
    for (const Reach& r : reaches)
      if (r.main && r.main->var == A && r.main->dim == q && (e = member_like(r, x, -1)) >= 0) {
        found = &r;
        break;
      }
    if (!found || static_cast<size_t>(e) >= found->arcs.size()) {
      std::printf("No such node in array_graph  dim=%d  i_main=%d\n", q, r0);
      code.data.insert(code.data.end(), {-1, 0, 0});
      continue;
    }
    const GraphNode* member = found->nodes[static_cast<size_t>(e)];
    const GraphArc& way = found->arcs[static_cast<size_t>(e)];
    // Counts dimensions from the end, starting at 1: with rank 3, dim 0 gives 3 and dim 2 gives 1.
    // A valid dimension is thus positive, which leaves -1 free to mark one that is not aligned.
    int k = member->var->rank - member->dim;
    const Expression* e1 = first_of(way.expr_1);
    const Expression* e2 = first_of(way.expr_2);
    if (monom_count(e1) == 1 && monom_count(e2) == 1) {
      code.data.insert(code.data.end(), {k, 1, 0});
      continue;
    }
    int a = 1, b = 0;
    bool zero = false;
    auto first_named = [](const Expression* ex) -> const Monom* {
      if (ex)
        for (const Monom& m : ex->monoms)
          if (!m.var_name.empty()) return &m;
      return nullptr;
    };
    auto first_constant = [](const Expression* ex) {
      if (ex)
        for (const Monom& m : ex->monoms)
          if (m.var_name.empty()) return m.coeff;
      return 0;
    };
    // This is integer division, so coefficients 1 and 1 give a = 1, while 2 and 1 give 1 / 2 = 0.
    // For i+1 against i+3, b = 3 - 1 = 2. Both of the latter cases end as {-1, 0, 0}, because only
    // a = 1 with b = 0 is kept.
    if (const Monom* m = first_named(e1)) {
      if (m->coeff == 0)
        zero = true;
      else
        a = a / m->coeff;
    }
    if (const Monom* m = first_named(e2)) a = a * m->coeff;
    b = first_constant(e2) - first_constant(e1);
    if (zero)
      std::printf("ALIGN %s: index coefficient 0 in the way to the main array - dimension taken as not aligned\n",
                  x->name.c_str());
    if (zero || a != 1 || b != 0)
      code.data.insert(code.data.end(), {-1, 0, 0});
    else
      code.data.insert(code.data.end(), {k, a, b});
  }
}

// Appends the directive to every version whose DISTRIBUTE of the target
// distributes a dimension that a triple aligns.
void add_to_versions(const std::string& text, const BinDir& code, int target) {
  for (ParVersion& v : versions()[static_cast<size_t>(main_routine())]) {
    const BinDir* dist = nullptr;
    // In a DISTRIBUTE code, data[1] is the array, data[2] its number of dimensions, and a flag per
    // dimension follows from data[3], first dimension first.
    for (const BinDir& b : v.v_dir_bin)
      if (b.data.size() >= 3 && b.data[0] == DIR_DISTRIBUTE && b.data[1] == target) {
        dist = &b;
        break;
      }
    if (!dist) continue;
    int n = dist->data[2];
    int g = code.data[3];
    bool hit = false;
    // Triples run from the last dimension, flags from the first. With n = 2, i = 0 pairs the
    // triple at 4 with flag 4, and i = 1 pairs the triple at 7 with flag 3.
    for (int i = 0; i < g && !hit; ++i) {
      size_t at = 4 + 3 * static_cast<size_t>(i);
      if (at >= code.data.size() || code.data[at] <= 0) continue;
      int dim = n - 1 - i;
      size_t flag = 3 + static_cast<size_t>(dim);
      hit = dim >= 0 && flag < dist->data.size() && dist->data[flag] == 1;
    }
    if (!hit) continue;
    v.lines.push_back(text);
    v.v_dir_bin.push_back(code);
  }
}

void align_array(const DistrSchemes& schemes, const Reaches& reaches, const Var& x) {
  std::printf("try to align %d.%s\n", x.routine, x.name.c_str());
  std::string text = "ALIGN " + x.name + "(";
  if (in_any_scheme(schemes, &x)) return;
  bool any = false;
  // One dimension found in a reach is enough to go on, so the loop stops there and only the
  // dimensions before it are reported.
  for (int j = 0; j < x.rank && !any; ++j) {
    for (const Reach& r : reaches) any = any || member_like(r, &x, j) >= 0;
    if (!any) std::printf("this %s dim=%d not among reach nodes\n", x.name.c_str(), j);
  }
  if (!any) {
    std::printf("all dims of array %d.%s not among reach nodes\n", x.routine, x.name.c_str());
    return;
  }
  const Var* t = align_target(reaches, &x);
  if (!t) {
    std::printf("!!!!!!!!!! zero %s\n", x.name.c_str());
    return;
  }
  std::printf("tmp_var=%d.%s  addr=%d\n", t->routine, t->name.c_str(), t->assoc_group);

  std::vector<std::string> slots;
  bool sized = false, found_any = false;
  for (int j = 0; j < x.rank; ++j) {
    if (j > 0) text += ",";
    int e = -1;
    int r = reach_with_member(reaches, t, &x, j, e);
    if (r < 0) {
      std::printf("reach --     j=%d \n", j);
      text += "*";
      continue;
    }
    std::printf("reach %d way %d     j=%d \n", r, e, j);
    found_any = true;
    const Reach& reach = reaches[static_cast<size_t>(r)];
    const GraphNode* main = reach.main;
    if (!sized) {
      // Slots follow the dimensions of the main array, not those of x: if dimension 0 of x leads
      // to dimension 1 of the main array, its item goes into slot 1.
      slots.assign(static_cast<size_t>(main->var->rank > 0 ? main->var->rank : 1), "");
      sized = true;
    }
    if (static_cast<size_t>(e) >= reach.arcs.size()) {
      text += "*";
      continue;
    }
    const GraphArc& way = reach.arcs[static_cast<size_t>(e)];
    if (way.weight == 0.0f) std::printf("Smth wrong: no way from array to main array\n");
    // An arc may be stored in either direction. Testing which end is x's node makes own the index
    // on x's side and other the one on the main array's side.
    bool e_first = way.a == reach.nodes[static_cast<size_t>(e)];
    const Expression* own = first_of(e_first ? way.expr_1 : way.expr_2);
    const Expression* other = first_of(e_first ? way.expr_2 : way.expr_1);
    bool single = monom_count(own) == 1 && monom_count(other) == 1;
    // A name appears when both indexes are single terms or their texts are equal; otherwise x and
    // the target both get *. So i+1 against i+1 gives i on both sides, and i against i+1 gives *.
    text += single || same_text(own, other) ? name_of(own) : "*";
    std::string item;
    if (monom_count(other) == 1)
      item = monom_count(own) == 1 ? name_of(other) : "*";
    else
      item = same_text(own, other) ? name_of(own) : "*";
    if (main->dim >= 0 && static_cast<size_t>(main->dim) < slots.size()) slots[static_cast<size_t>(main->dim)] = item;
  }
  std::printf("q=%d  var=%d.%s\n", found_any ? 1 : 0, x.routine, x.name.c_str());
  if (!found_any) return;
  std::string with;
  // Target dimensions that no dimension of x reached are still empty here and become *.
  for (size_t p = 0; p < slots.size(); ++p) with += (p ? "," : "") + (slots[p].empty() ? std::string("*") : slots[p]);
  text += ") WITH " + t->name + "(" + with + ")";

  BinDir code;
  int target = var_position(t);
  // Four header values come first, so the triples start at position 4, where add_to_versions reads
  // them. The pairs for x's own dimensions must follow the triples.
  code.data = {DIR_ALIGN, var_position(&x), target, t->rank};
  std::printf("name=%d.%s\n", x.routine, x.name.c_str());
  append_triples(code, reaches, &x);
  for (int d = 0; d < x.rank; ++d) code.data.insert(code.data.end(), {1, 1});
  std::printf("wanna add tmp_bin = ");
  for (int v : code.data) std::printf("%d ", v);
  std::printf("\n");
  add_to_versions(text, code, target);
}

}  // namespace

void add_align_directives(const DistrSchemes& schemes, const Reaches& reaches) {
  for (const Var& x : vars())
    if (x.rank != 0) align_array(schemes, reaches, x);
}

}  // namespace txm::expert::schemes
