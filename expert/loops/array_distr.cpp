/*
 * Turns one version's ALIGN, DISTRIBUTE and INHERIT codes into per-dimension flags, dim_local 0
 * for distributed and 1 for not, and the ALIGN and INHERIT ones also into arcs between array
 * nodes. array_distribution indexes nodes and associations first, then sets the flags that need no
 * other array, and takes ALIGN last because it copies flags from its target. The flags then spread
 * over storage groups and are printed. Arcs and expressions live in file-level containers that
 * scheme_arcs points into, so reset_version_arcs must run between versions, or old arcs stay in
 * the list.
 */
#include "expert/loops/array_distr.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expert/loops/element_mapping.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/offsets.h"
#include "expert/schemes/scheme_directives.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/text_line.h"

namespace txm::expert::loops {

using namespace model;
using schemes::BinDir;
using schemes::GraphArc;
using schemes::GraphNode;

namespace {

// The arcs of the version under work and the expressions they hold; a
// deque keeps the addresses that scheme_arcs holds. Both are dropped when
// the next version starts: nothing keeps them past their version.
std::deque<GraphArc> version_arcs;
std::deque<Expression> made_expressions;

// Builds at most two terms: coeff*name, left out when coeff is 0 and the name is empty, and the
// constant, kept even when it is 0 if with_const is set. made("i+2", 1, "i", true, 2) has the
// terms 1*i and 2.
Expression* made(const std::string& text, int coeff, const std::string& name, bool with_const, int constant) {
  Expression e;
  e.linear = 1;
  e.text = text;
  if (coeff != 0 || !name.empty()) {
    Monom m;
    m.coeff = coeff;
    m.var_name = name;
    e.monoms.push_back(m);
  }
  if (with_const) {
    Monom c;
    c.coeff = constant;
    e.monoms.push_back(c);
  }
  made_expressions.push_back(e);
  return &made_expressions.back();
}

// What one version's arcs share: the identity index of each dimension and
// the placeholder, made once (nothing changes a made expression), the
// array nodes of every variable and the association group holding it.
struct VersionIndex {
  std::vector<Expression*> identities;  // one per name: a later dimension repeats the last
  Expression* placeholder = nullptr;
  std::unordered_map<const Var*, std::pair<GraphNode*, GraphNode*>> nodes;  // first and last array node
  std::unordered_map<const Var*, size_t> group;                            // first association holding it
};
VersionIndex version_index;

// The index keeps addresses of the graph's nodes, so these must not move until the version is
// done.
void index_version() {
  VersionIndex& x = version_index;
  x.identities.clear();
  x.placeholder = nullptr;
  x.nodes.clear();
  x.group.clear();
  for (GraphNode& n : schemes::array_graph().nodes) {
    if (n.is_loop || !n.var) continue;
    auto [it, fresh] = x.nodes.try_emplace(n.var, &n, &n);
    if (!fresh) it->second.second = &n;
  }
  for (size_t g = 0; g < associations().size(); ++g)
    for (const Var* m : associations()[g]) x.group.try_emplace(m, g);
}

Expression* identity(int d) {
  static const char* const names[] = {"i", "j", "k", "p", "q", "s"};
  // Dimensions from the sixth on share the last name: d = 5 and d = 7 both use slot 5.
  const size_t k = static_cast<size_t>(d < 6 ? d : 5);
  std::vector<Expression*>& ids = version_index.identities;
  if (ids.size() <= k) ids.resize(k + 1, nullptr);
  if (!ids[k]) ids[k] = made(names[k], 1, names[k], false, 0);
  return ids[k];
}
Expression* placeholder() {
  if (!version_index.placeholder) version_index.placeholder = made("x", 1, "x", false, 0);
  return version_index.placeholder;
}

// The first matching code wins. The result points into v_dir_bin itself, not a copy, because
// array_distribution subtracts the start of that list from it to get the code's position.
const BinDir* code_of(const schemes::ParVersion& v, int var_pos) {
  for (const BinDir& c : v.v_dir_bin) {
    if (c.data.size() < 2 || c.data[1] != var_pos) continue;
    const int k = c.data[0];
    if (k == schemes::DIR_ALIGN || k == schemes::DIR_DISTRIBUTE || k == schemes::DIR_INHERIT) return &c;
  }
  return nullptr;
}

GraphNode* array_node(const Var* v, bool last) {
  auto it = version_index.nodes.find(v);
  if (it == version_index.nodes.end()) return nullptr;
  return last ? it->second.second : it->second.first;
}

GraphArc& new_arc(int type, float weight, GraphNode* a, GraphNode* b) {
  version_arcs.emplace_back();
  GraphArc& arc = version_arcs.back();
  arc.type = type;
  arc.weight = weight;
  arc.a = a;
  arc.b = b;
  return arc;
}

// Links v to the other members of its first association, dimension by dimension. With v of rank 2
// and a member of rank 3, expr_1 is i, j and expr_2 is i, j, x. A member without an array node
// gets no arc.
void inherit_arcs(Var& v) {
  std::printf("var_data_inherit\n");
  GraphNode* a = array_node(&v, false);
  auto held = version_index.group.find(&v);
  if (held == version_index.group.end()) return;
  for (Var* c : associations()[held->second]) {
    if (!c || c == &v) continue;
    GraphNode* b = array_node(c, false);
    if (!a || !b) continue;
    GraphArc& arc = new_arc(schemes::ARC_STRICT, 1.0f, a, b);
    arc.expr_1.reserve(static_cast<size_t>(std::max(v.rank, 0)));
    arc.expr_2.reserve(static_cast<size_t>(std::max(c->rank, 0)));
    for (int d = 0; d < v.rank; ++d) arc.expr_1.push_back(identity(d));
    for (int d = 0; d < c->rank; ++d)
      arc.expr_2.push_back(d < v.rank ? arc.expr_1[static_cast<size_t>(d)] : placeholder());
    schemes::print_arc(arc.a, arc.b, "variant_data_distr_inherit    ", arc.type, &arc);
    schemes::scheme_arcs().push_back(&arc);
  }
}

std::string term_text(int a, const std::string& name, int b) {
  std::string t;
  if (a == 1)
    t = name;
  else if (a == -1)
    t = "-" + name;
  else if (a > 1)
    t = std::to_string(a) + "*" + name;
  else if (a < 0)
    t = "-" + std::to_string(a) + "*" + name;  // the coefficient keeps its own sign
  if (b > 0)
    t += "+" + std::to_string(b);
  else if (b < 0)
    t += "-" + std::to_string(b);
  return t;
}

void align_arcs(Var& v, const BinDir& code, int code_pos) {
  const std::vector<int>& c = code.data;
  if (c.size() < 4 || c[2] < 0 || static_cast<size_t>(c[2]) + 1 >= vars().size() + 1) return;
  Var& t = vars()[static_cast<size_t>(c[2])];
  const int g = c[3];
  // From data[4] on the code holds g triples: a dimension number of v, a coefficient and a
  // constant. A value past the end of the data reads as 0.
  auto triple = [&](int m, int k) -> int {
    const size_t at = 4 + 3 * static_cast<size_t>(m) + static_cast<size_t>(k);
    return at < c.size() ? c[at] : 0;
  };
  // Triples number v's dimensions from the last one, starting at 1, and themselves run from the
  // target's last dimension, so both orders are reversed. With rank 2 and g = 2, d = 0 looks for
  // number 2; found in triple 1, it gives td = 2 - 1 - 1 = 0, and v takes the flag of the target's
  // first dimension.
  for (int d = 0; d < v.rank; ++d) {
    int found = -1;
    for (int m = 0; m < g && found < 0; ++m)
      if (triple(m, 0) == v.rank - d) found = m;
    if (found < 0) {
      v.dim_local.push_back(1);
      continue;
    }
    const int td = g - 1 - found;
    TextLine().ch('[').number(code_pos).text("]like ").number(td).text(" dim\n").write();
    v.dim_local.push_back(td >= 0 && static_cast<size_t>(td) < t.dim_local.size() ? t.dim_local[static_cast<size_t>(td)]
                                                                                  : 1);
  }
  GraphNode* a = array_node(&v, true);
  GraphNode* b = array_node(&t, true);
  // Without both nodes there is no arc, but the flags set above stay.
  if (!a || !b) return;
  GraphArc& arc = new_arc(schemes::ARC_ORDINARY, 0.0f, a, b);
  for (int d = 0; d < v.rank; ++d) arc.expr_1.push_back(identity(d));
  // With v of rank 2 and the triples (1, 1, 0) and (2, 1, 2), td = 0 takes m = 1, so own = 2 - 2 =
  // 0 and the text is i+2; td = 1 takes m = 0 and gives j.
  for (int td = 0; td < g; ++td) {
    const int m = g - 1 - td;  // the first triple is for the target's last dimension
    const int k = triple(m, 0), ca = triple(m, 1), cb = triple(m, 2);
    if (k == -1) {
      arc.expr_2.push_back(placeholder());
      continue;
    }
    std::string name;
    const int own = v.rank - k;
    // A dimension number of 0 makes own equal to the rank, which is outside expr_1, so the name
    // stays empty.
    if (own >= 0 && static_cast<size_t>(own) < arc.expr_1.size()) {
      const char* n = expr_first_var_name(arc.expr_1[static_cast<size_t>(own)]);
      name = n ? n : "";
    }
    arc.expr_2.push_back(made(term_text(ca, name, cb), ca, name, true, cb));
  }
  schemes::print_arc(arc.a, arc.b, "variant_data_distr    ", arc.type, &arc);
  schemes::scheme_arcs().push_back(&arc);
}

}  // namespace

// scheme_arcs is emptied before the arcs it points to. version_index must go together with
// made_expressions, or identity and placeholder would hand out pointers to dropped expressions.
void reset_version_arcs() {
  schemes::forget_scheme_paths();
  clear_version_roots();
  schemes::scheme_arcs().clear();
  version_arcs.clear();
  made_expressions.clear();
  version_index = VersionIndex{};
}

void array_distribution(const schemes::ParVersion& version, int position) {
  index_version();
  const size_t n = vars().empty() ? 0 : vars().size() - 1;  // the template variable stays out
  std::vector<const BinDir*> codes(n, nullptr);
  for (size_t i = 0; i < n; ++i) {
    Var& v = vars()[i];
    if (v.rank == 0) continue;
    v.dim_local.clear();
    codes[i] = code_of(version, static_cast<int>(i));
    const BinDir* c = codes[i];
    if (c && c->data[0] == schemes::DIR_DISTRIBUTE) {
      for (int d = 0; d < v.rank; ++d) {
        const size_t at = 3 + static_cast<size_t>(d);
        // The marks of a DISTRIBUTE code start at data[3] and have the opposite sense: 1, 0 there
        // becomes 0, 1 in dim_local. A missing mark counts as not distributed.
        v.dim_local.push_back(at < c->data.size() && c->data[at] == 1 ? 0 : 1);
      }
    } else if (!c || c->data[0] == schemes::DIR_INHERIT) {
      v.dim_local.assign(static_cast<size_t>(v.rank), 1);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const BinDir* c = codes[i];
    if (!c) continue;
    if (c->data[0] == schemes::DIR_INHERIT) inherit_arcs(vars()[i]);
    if (c->data[0] == schemes::DIR_ALIGN)
      align_arcs(vars()[i], *c, static_cast<int>(c - version.v_dir_bin.data()));
  }
  for (const GraphArc* a : schemes::scheme_arcs()) {
    schemes::print_arc(a->a, a->b, "variant_data_distr_all    ", a->type, a);
  }
  set_version_roots(version);
  for (size_t i = 0; i < n; ++i) {
    Var& v = vars()[i];
    if (!v.dim_local.empty())
      TextLine().text("NotDistr.size()==").number(static_cast<int>(v.dim_local.size())).text(" rank=")
          .number(v.rank).ch(' ').number(v.routine).ch('.').text(v.name).ch('\n').write();
    // An array is short of flags here when align_arcs returned before its first dimension; all its
    // dimensions then become 0.
    if (v.dim_local.size() < static_cast<size_t>(v.rank)) v.dim_local.assign(static_cast<size_t>(v.rank), 0);
  }
  std::unordered_map<int, std::vector<size_t>> sharing;  // the variables of each storage group, in order
  for (size_t j = 0; j < n; ++j) sharing[vars()[j].assoc_group].push_back(j);
  for (size_t i = 0; i < n; ++i) {
    const Var& v = vars()[i];
    bool distributed = false;
    for (int d = 0; d < v.rank && static_cast<size_t>(d) < v.dim_local.size(); ++d)
      distributed = distributed || v.dim_local[static_cast<size_t>(d)] == 0;
    if (!distributed || !v.assoc_group) continue;
    // Only the dimensions both variables have are copied: 0, 1 laid over 1, 1, 1 gives 0, 1, 1.
    // Group 0 is passed over above, so variables without a storage group never affect each other.
    for (size_t j : sharing[v.assoc_group]) {
      Var& o = vars()[j];
      for (size_t d = 0; d < v.dim_local.size() && d < o.dim_local.size(); ++d) o.dim_local[d] = v.dim_local[d];
    }
  }
  TextLine().text("Sch=").number(position).text(" Print Data distr\n").write();
  for (size_t i = 0; i < n; ++i) {
    const Var& v = vars()[i];
    if (v.rank == 0) {
      if (v.priv == 0) TextLine().text("Var ").text(v.name).text(" - no private\n").write();
      continue;
    }
    if (v.priv == 1) TextLine().text("Array ").text(v.name).text(" - private\n").write();
    bool distributed = false;
    for (Flag f : v.dim_local) distributed = distributed || f == 0;
    if (!distributed) continue;
    TextLine().text("Var ").number(v.routine).ch('.').text(v.name).ch('(').write();
    // A plus is a distributed dimension and a star is not: flags 0, 1 print as (+,*).
    for (size_t d = 0; d < v.dim_local.size(); ++d) TextLine().text(d ? "," : "")
        .text(v.dim_local[d] ? "*" : "+").write();
    TextLine().ch(')').text(v.priv ? " priv" : "").ch('\n').write();
  }
}

}  // namespace txm::expert::loops
