/*
 * Turns the offsets between a parallel loop's reads and its chosen write into shadow edges, and
 * those into SHADOW_RENEW and ACROSS clauses. shadow_records measures every array read, widens the
 * SHADOW of the array's distribution on the way and returns one record per array; reads with an
 * unknown offset go to the caller's remote list. shadow_and_across then sorts the records into the
 * two clauses, or widens the renewal of an earlier loop instead of adding one. The list behind
 * global_shadows carries the latest renewals from call to call, so nests must be handled in
 * program order. A directive lives both as integers in v_dir_bin and as text in lines under the
 * same index, and a change has to reach both.
 */
#include "expert/loops/shadow_clauses.h"

#include <algorithm>
#include <cstdio>

#include "expert/loops/array_writes.h"
#include "expert/loops/assoc_groups.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/oper_lines.h"
#include "expert/loops/unit_names.h"
#include "model/expressions.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/run_state.h"
#include "model/text_line.h"

namespace txm::expert::loops {

using namespace model;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

struct GlobalShadowsPart {
  std::vector<GlobalShadow> value;
};

}  // namespace

// Part of the run state, so the list outlives one call of shadow_and_across, which looks an array
// up before adding it and so keeps at most one entry per array.
std::vector<GlobalShadow>& global_shadows() { return model::run_state().part<GlobalShadowsPart>().value; }

namespace {

// A missing element reads as 0, so a code too short to hold its counts looks like one without
// shadow entries, and a missing width like no edge.
int at(const std::vector<int>& d, size_t i) { return i < d.size() ? d[i] : 0; }

// Low and high widths as pairs: low {1,0} with high {0,2} gives "1:0,0:2".
std::string widths_text(const ShadowRec& s) {
  std::string t;
  for (size_t d = 0; d < s.low.size(); ++d)
    t += (d ? "," : "") + std::to_string(s.low[d]) + ":" + std::to_string(at(s.high, d));
  return t;
}

bool is_ident_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Leaves pos just past the word, which renew_shadow_text uses as its cut point. An empty result
// means the text has ended. Digits count as word characters, so widths come out as words too.
std::string next_ident(const std::string& t, size_t& pos) {
  while (pos < t.size() && !is_ident_char(t[pos])) ++pos;
  const size_t b = pos;
  while (pos < t.size() && is_ident_char(t[pos])) ++pos;
  return t.substr(b, pos - b);
}

// The root counts as inside itself.
bool inside(const Loop* l, const Loop* root) {
  for (; l; l = l->parent)
    if (l == root) return true;
  return false;
}

bool writes_array(const Loop& l, const Var& v) {
  // A use in a call or an I/O statement may write it too.
  return !array_writes(l, v).empty();
}

// First position of the code's shadow entries.
size_t shadow_start(const BinDir& c) {
  // The entries follow a fixed part and three groups of triples, and the size of the last group
  // stands after the second. With data[1] = 2, R = 1 and L = 0 the entries start at (2 + 1 + 0) *
  // 3 + 8 = 17.
  const int R = at(c.data, 6);
  const int L = at(c.data, static_cast<size_t>(3 * R + 7));
  return static_cast<size_t>((at(c.data, 1) + R + L) * 3 + 8);
}

// Position of the array's first width in the code; 0 when it has no entry.
size_t shadow_entry(const BinDir& c, const Var& v, Flag* corner) {
  size_t pos = shadow_start(c);
  const int idx = var_index(&v);
  // An entry is a widths flag, the corner flag, the array's index, then a low and high width per
  // dimension. The result therefore points 3 past the entry's start, and the corner flag lies 2
  // before it.
  for (int e = 0; e < at(c.data, 2) && pos + 2 < c.data.size(); ++e) {
    const int has_widths = c.data[pos], arr = c.data[pos + 2];
    const Var* a = arr >= 0 && static_cast<size_t>(arr) < vars().size() ? &vars()[static_cast<size_t>(arr)] : nullptr;
    TextLine().text("cmp is_wid=").number(has_widths).text("  var_id=").number(arr).text("   ").text(v.name)
        .ch(' ').text(a ? a->name.c_str() : "").text(" \n").write();
    if (arr == idx) {
      if (corner) *corner = static_cast<Flag>(c.data[pos + 1]);
      return pos + 3;
    }
    // Entries vary in length with the rank: one with widths for a rank 2 array takes 3 + 2 * 2 = 7
    // numbers.
    pos += 3 + (has_widths ? 2 * static_cast<size_t>(a ? a->rank : 0) : 0);
  }
  return 0;
}

}  // namespace

// Arrays of one group count as the same array here, so a write to one answers for a shadow of
// another. A null matches nothing, not even another null.
bool associated(const Var* a, const Var* b) {
  if (!a || !b) return false;
  return a == b || in_group_of(a, b);
}

// Side 0 is the low edge and takes w as a negative offset, side 1 the high edge and takes it
// positive. An array without a distribution code is left alone, while a position outside the code
// is fatal.
void set_shadow_width(ParVersion& v, const Var& var, int w, int side, int d, const DistributionCodes* codes) {
  if (d >= var.rank) return;
  const long found = codes ? codes->first_of(v, var) : first_distribution_code(v, var);
  if (found < 0) return;
  const size_t i = static_cast<size_t>(found);
  std::vector<int>& c = v.v_dir_bin[i].data;
  if (c.size() < static_cast<size_t>(c[0] + 2)) fatal_error("set shadow width memory error\n");
  // The width pairs begin after a header whose length depends on the kind of directive. From there
  // w = -2 on side 0 of dimension 1 is stored as 2 at base + 2.
  const int base = c[0] == schemes::DIR_DISTRIBUTE ? c[2] + 3 : 3 * c[3] + 4;
  const int pos = base + side + 2 * d;
  if (pos < 0 || static_cast<size_t>(pos) >= c.size()) {
    std::printf("set shadow width memory error - type 2 \n");
    fatal_error("tmp_id=" + std::to_string(pos) + "  sz=" + std::to_string(c.size()) + "\n");
  }
  const int value = side ? w : -w;
  // Widths only grow, because other loops may already rely on the wider edge. This also makes a
  // call with w = 0 harmless to an existing width.
  if (c[static_cast<size_t>(pos)] >= value) return;
  c[static_cast<size_t>(pos)] = value;
  if (i < v.lines.size()) {
    std::string& t = v.lines[i];
    // The directive's first line is kept and everything after it rebuilt from the code, so
    // repeated widening replaces the SHADOW line rather than adding another.
    std::string line = t.substr(0, t.find('\n')) + "\nCTXM$ SHADOW " + var.name + "(";
    for (int k = 0; k < var.rank; ++k)
      line += (k ? "," : "") + std::to_string(at(c, static_cast<size_t>(base + 2 * k))) + ":" +
              std::to_string(at(c, static_cast<size_t>(base + 2 * k + 1)));
    t = line + ")";
  }
}

// Gives the whole group the same width on the same side and dimension. With codes at hand only the
// members they report as coded are visited; otherwise each member is tried, and those without a
// distribution code drop out in set_shadow_width.
void set_shadow_width_all(ParVersion& v, const Var& var, int w, int side, int d, const DistributionCodes* codes) {
  set_shadow_width(v, var, w, side, d, codes);
  const std::vector<Var*>* g = group_of(&var);
  if (!g) return;
  if (codes) {
    for (const Var* m : codes->coded_members(*g))
      if (m != &var) set_shadow_width(v, *m, w, side, d, codes);
    return;
  }
  for (const Var* m : *g)
    if (m && m != &var) set_shadow_width(v, *m, w, side, d, codes);
}

// The union of two edges, dimension by dimension: 1:0 and 0:2 give 1:2. A corner once needed stays
// needed. The dimensions of `a` decide the length, so a shorter `b` counts as 0.
void widen_shadow(ShadowRec& a, const ShadowRec& b) {
  for (size_t d = 0; d < a.low.size(); ++d) {
    a.low[d] = std::max(a.low[d], at(b.low, d));
    if (d < a.high.size()) a.high[d] = std::max(a.high[d], at(b.high, d));
  }
  if (b.corner) a.corner = 1;
}

// On false the record has its array set and its widths emptied. The name for the text is not in
// the code, so the caller fills `named` before renew_shadow_text needs it.
bool read_shadow_rec(ShadowRec& s, const BinDir& code, const Var& v) {
  s.var = &v;
  s.low.clear();
  s.high.clear();
  Flag corner = 0;
  const size_t pos = shadow_entry(code, v, &corner);
  if (!pos) return false;
  s.corner = corner;
  for (int d = 0; d < v.rank && pos + 2 * d + 1 < code.data.size(); ++d) {
    s.low.push_back(code.data[pos + 2 * d]);
    s.high.push_back(code.data[pos + 2 * d + 1]);
  }
  return true;
}

// Overwrites the entry in place and never lengthens it, since later entries and clauses follow
// directly behind.
void write_shadow_rec(const ShadowRec& s, BinDir& code, const Var& v) {
  const size_t pos = shadow_entry(code, v, nullptr);
  if (!pos) return;
  code.data[pos - 2] = s.corner;
  for (size_t d = 0; d < s.low.size() && pos + 2 * d + 1 < code.data.size(); ++d) {
    code.data[pos + 2 * d] = s.low[d];
    code.data[pos + 2 * d + 1] = at(s.high, d);
  }
}

// Replaces one array's widths inside the clause. "SHADOW_RENEW (A(1:0))" widened to 1:2 with a
// corner becomes "SHADOW_RENEW (A(1:2)(CORNER))". Names are compared as whole words, so A does not
// stop at AB. Text without the clause or the name comes back unchanged.
std::string renew_shadow_text(const ShadowRec& s, const std::string& t) {
  size_t pos = 0;
  for (std::string id = next_ident(t, pos); !id.empty() && id != "SHADOW_RENEW"; id = next_ident(t, pos)) {
  }
  // The array's name after the clause word, not the one after ON.
  const std::string& name = s.named ? s.named->name : s.var->name;
  for (std::string id = next_ident(t, pos); !id.empty() && id != name; id = next_ident(t, pos)) {
  }
  const size_t cut = pos;
  TextLine().text("pos=").number(static_cast<int>(cut)).text(" len=").number(static_cast<int>(t.size()))
      .ch('\n').write();
  const size_t close = t.find(')', cut);
  if (cut >= t.size() || close == std::string::npos) return t;
  std::string out = t.substr(0, cut) + "(" + widths_text(s);
  size_t k = close + 1;
  while (k < t.size() && t[k] == ' ') ++k;
  bool has_corner = k < t.size() && t[k] == '(';
  if (has_corner) {
    ++k;
    while (k < t.size() && t[k] == ' ') ++k;
    has_corner = t.compare(k, 6, "CORNER") == 0;
  }
  // No closing bracket is added here: the rest of the text, from `close` on, begins with the one
  // that ends the widths or the new CORNER.
  if (s.corner && !has_corner) out += ")(CORNER";
  return out + t.substr(close);
}

void print_shadow(const ShadowRec& s) {
  TextLine().text("shadow ").text(s.var ? s.var->name.c_str() : "").text(" (").write();
  for (size_t d = 0; d < s.low.size(); ++d) TextLine().text(d ? "," : "").ch(' ').number(s.low[d]).ch(':')
      .number(at(s.high, d)).write();
  TextLine().ch(')').text(s.corner ? " CORNER" : "").ch('\n').write();
}

// Climbs to the head of the tightly nested chain, the loop before which a renewal counts as
// placed. Null stays null.
const Loop* outer_tight_loop(const Loop* l) {
  while (l && l->tightly && l->parent) l = l->parent;
  return l;
}

// True when an iteration reads what an earlier one wrote. With a step of 1, A(I) = A(I-1) has low
// width 1 and is carried; A(I) = A(I+1) has only a high width and is not. The first write to an
// associated array stands for all of them.
bool shadow_carried(const Loop& g, const ShadowRec& s, bool pass_over) {
  const VarAccess* b = nullptr;
  for (const VarAccess& a : g.var_access)
    if (a.mode == 'W' && (associated(a.var, s.var) || (a.that && associated(a.that->var, s.var)))) {
      b = &a;
      break;
    }
  if (!b) return false;
  // Equal bounds mean a single iteration, which has no earlier one to depend on.
  if (pass_over && g.first && g.last && g.first->text == g.last->text) return false;
  for (size_t o = 0; o < b->index.size(); ++o) {
    const char* name = expr_first_var_name(b->index[o]);
    if (!name) continue;
    const Loop* l = &g;
    while (l->var_name != name && l->parent) l = l->parent;
    // The climb ends at the unit's body when no loop runs over the name; step 0 then makes that
    // dimension carry nothing.
    const int step = l->parent ? static_cast<int>(calc_expr_or(l->step, 1.0f)) : 0;
    if ((step > 0 && at(s.low, o) > 0) || (step < 0 && at(s.high, o) > 0)) return true;
  }
  return false;
}

// Tells whether the array may be written after the earlier loop's renewal and before the later
// loop reads. Only two loops directly in the same body can share a renewal; for others the answer
// is stale without a look at the writes.
bool renewal_is_stale(const Loop& entry, const Loop& root, const Var& var) {
  const Loop* p = root.parent;
  if (!p || entry.parent != p) return true;
  // Between them in their body: the earlier loop itself (it runs after its
  // renewal), statements and loops up to the later one.
  for (const VarAccess* a : array_writes(*p, var)) {
    // Writes inside loops are judged below by the line of the child loop that holds them.
    if (a->that_loop) continue;
    const int line = own_line(*p, a->oper);
    if (line >= entry.line && line < root.line) return true;
  }
  for (const Loop* c : p->children) {
    if (c == &root || !writes_array(*c, var)) continue;
    if (c->routine != p->routine) return true;  // lines of another source do not order
    if (c->line >= entry.line && c->line < root.line) return true;
  }
  // A body that repeats: from its second iteration on, a write anywhere in
  // it but in the later loop lies between the two.
  for (const Loop* q = p; q && q->parent; q = q->parent)
    for (const VarAccess* a : array_writes(*q, var))
      if (!(a->that_loop && inside(a->that_loop, &root))) return true;
  return false;
}

// Adds to `remote` pointers into g.var_access, so that list must not change while they are in use.
// Widening the distributions in `v` is a side effect of measuring, done for each read whose
// offsets are all known.
std::vector<ShadowRec> shadow_records(ParVersion& v, const Loop& g, const VarAccess& par_access,
                                      const OffsetFn& offset, std::vector<const VarAccess*>& remote,
                                      const DistributionCodes* codes) {
  std::vector<ShadowRec> list;
  for (const VarAccess& p : g.var_access) {
    if (p.mode != 'R' || !p.var || p.var->rank <= 0) continue;
    const Var& var = *p.var;
    std::vector<int> m(p.index.size(), 0);
    bool known = true;
    for (size_t l = 0; l < p.index.size() && known; ++l) {
      // A local dimension needs no edge, so its offset stays 0 whatever the index is.
      if (l >= var.dim_local.size() || var.dim_local[l] == 1) continue;
      Offset o = offset(p, par_access, static_cast<int>(l));
      if (!o.ok) known = false;
      else m[l] = o.value;
    }
    // One unknown offset rules out a shadow for the whole read, and this is settled before any
    // width is touched.
    if (!known) {
      remote.push_back(&p);
      continue;
    }
    ShadowRec r;
    r.var = &var;
    r.named = access_in_unit(p, &g, g.routine).var;
    bool earlier = false, any = false;
    for (size_t l = 0; l < m.size(); ++l) {
      // Two or more shifted dimensions reach a diagonal neighbour, which needs the corner.
      // B(I-1,J+2) gives offsets -1 and 2, hence widths 1:0,0:2 with a corner.
      if (m[l] != 0 && earlier) r.corner = 1;
      if (m[l] != 0) earlier = any = true;
      if (m[l] < 0) {
        std::printf("m<0\n");
        set_shadow_width_all(v, var, m[l], 0, static_cast<int>(l), codes);
        r.low.push_back(-m[l]);
        r.high.push_back(0);
      } else {
        set_shadow_width_all(v, var, m[l], 1, static_cast<int>(l), codes);
        r.low.push_back(0);
        r.high.push_back(m[l]);
      }
    }
    if (!any) continue;
    // Reads of one array share a record, so A(I-1) and A(I+2) end as 1:2 in a single clause entry.
    // The name found for the first read is the one kept.
    auto same = std::find_if(list.begin(), list.end(), [&](const ShadowRec& s) { return s.var == &var; });
    if (same != list.end()) {
      widen_shadow(*same, r);
    } else {
      TextLine().text("add shad ").number(var.routine).ch('.').text(var.name)
          .text("  curr_loop->var_access[t].that=").number(p.that ? 1 : 0).ch('\n').write();
      list.push_back(r);
    }
  }
  return list;
}

namespace {

bool across_excused(const NestResult& verdict, const Var* var) {
  for (const ExcusedDepend& e : verdict.excused)
    if (e.verdict.by == Excuse::across && e.dep && associated(e.dep->var, var)) return true;
  return false;
}

// Low before high for each dimension, the order in which read_shadow_rec takes them back.
void append_pairs(std::vector<int>& entries, const ShadowRec& s) {
  for (size_t d = 0; d < s.low.size(); ++d) {
    entries.push_back(s.low[d]);
    entries.push_back(at(s.high, d));
  }
}

// Widens the earlier loop's renewal by the record; false when that loop has
// no renewal of the array to widen.
bool merge_into_earlier(ParVersion& v, const GlobalShadow& entry, const ShadowRec& s, const Loop& root) {
  // A renewal in another unit's file names the array otherwise.
  if (entry.loop->routine != root.routine) return false;
  // Searched from the end, so the latest directive at that line is the one widened. Nothing has
  // been changed on the paths that return false, and the caller can still write a renewal of its
  // own.
  for (size_t i = v.v_dir_bin.size(); i-- > 0;) {
    BinDir& c = v.v_dir_bin[i];
    if (at(c.data, 0) != schemes::DIR_PARALLEL || at(c.data, 2) <= 0 || at(c.data, 4) != entry.loop->line) continue;
    ShadowRec was;
    if (!read_shadow_rec(was, c, *s.var)) return false;
    was.named = s.named;
    TextLine().text("we found prev shad ").text(s.var->name).text("\nwas ").write();
    print_shadow(was);
    widen_shadow(was, s);
    std::printf("now ");
    print_shadow(was);
    write_shadow_rec(was, c, *s.var);
    if (i < v.lines.size()) v.lines[i] = renew_shadow_text(was, v.lines[i]);
    return true;
  }
  return false;
}

}  // namespace

// `nest.loops` must not be empty. The caller has to look at `ok` before using the clauses, as text
// and entries may be partly filled when it is false.
ShadowClauses shadow_and_across(ParVersion& v, const LoopNode& nest, const NestResult& verdict,
                                const std::vector<ShadowRec>& records) {
  ShadowClauses out;
  const Loop& g = *nest.loops.back();
  std::vector<const ShadowRec*> renew, across;
  // One predicate: the verdict's ACROSS arrays get ACROSS, every other
  // shadow, carried or not, its renewal; never neither.
  for (const ShadowRec& s : records) {
    if (!s.named) {
      TextLine().text("no name for ").text(s.var->name).text(" in the unit of loop ").number(g.line)
          .text(": it stays sequential\n").write();
      out.ok = false;
      out.unnamed = s.var;
      return out;
    }
    (shadow_carried(g, s, false) && across_excused(verdict, s.var) ? across : renew).push_back(&s);
  }

  std::string renew_text;
  for (const ShadowRec* s : renew) {
    TextLine().text("MAXXX SHADOW_RENEW\nloop ").number(g.line).text("\nglobal shad\n").write();
    for (size_t i = 0; i < global_shadows().size(); ++i)
      TextLine().text("i=").number(static_cast<int>(i)).text(" v=").text(global_shadows()[i].var->name)
          .text(" sh_loop=").number(global_shadows()[i].loop->line).ch('\n').write();
    const Loop* root = outer_tight_loop(&g);
    TextLine().text("root_loop=").number(root->line).text("\nshadow_renew ").text(s->var->name).ch('\n').write();
    auto entry = std::find_if(global_shadows().begin(), global_shadows().end(),
                              [&](const GlobalShadow& e) { return e.var == s->var; });
    if (entry != global_shadows().end()) {
      // A renewal that still holds is widened to cover this loop too: an earlier 1:0 and a need of
      // 0:2 become 1:2 there, and no clause is written here.
      if (!renewal_is_stale(*entry->loop, *root, *s->var)) {
        std::printf("no shadow\n");
        if (merge_into_earlier(v, *entry, *s, *root)) continue;
      } else {
        std::printf("INTERSECT\n");
      }
      // Reached when the renewal is stale or could not be widened. This loop now renews the array
      // itself, so later loops must be compared with it.
      entry->loop = root;
      entry->low = s->low;
      entry->high = s->high;
    } else {
      global_shadows().push_back({s->var, root, s->low, s->high});
    }
    std::printf("SHADOW_RENEW !!\n");
    renew_text += renew_text.empty() ? ",\n*TXM$* SHADOW_RENEW (" : ",";
    renew_text += s->named->name + "(" + widths_text(*s) + ")" + (s->corner ? "(CORNER)" : "");
    ++out.shadow_count;
    // The layout shadow_entry walks: widths present, corner, array index, pairs. The index is that
    // of s->var, by which a later merge looks the entry up, while the text uses the unit's own
    // name.
    out.shadow_entries.push_back(1);
    out.shadow_entries.push_back(s->corner);
    out.shadow_entries.push_back(var_index(s->var));
    if (static_cast<int>(s->low.size()) != s->var->rank) std::printf("Failed check rank shadow and var\n");
    append_pairs(out.shadow_entries, *s);
  }
  if (!renew_text.empty()) out.text += renew_text + ")";

  std::string across_text;
  for (const ShadowRec* s : across) {
    across_text += across_text.empty() ? ",\n*TXM$* ACROSS (" : ",";
    std::printf("NEED ACROSS\n");
    ++out.across_count;
    const Var* a = s->named;
    out.across_entries.push_back(var_index(a));
    across_text += a->name + "(" + widths_text(*s) + ")";
    append_pairs(out.across_entries, *s);
  }
  if (!across_text.empty()) out.text += across_text + ")";

  // The verdict allowed the loop on condition that these dependences get ACROSS. One left without
  // a clause, for instance because its array has no shadow record, withdraws that permission.
  for (const ExcusedDepend& e : verdict.excused) {
    if (e.verdict.by != Excuse::across || !e.dep) continue;
    bool given = false;
    for (const ShadowRec* s : across) given = given || associated(e.dep->var, s->var);
    if (!given) {
      TextLine().text("no ACROSS for ").text(e.dep->var ? e.dep->var->name.c_str() : "").text(": loop ")
          .number(g.line).text(" stays sequential\n").write();
      out.ok = false;
    }
  }
  return out;
}

}  // namespace txm::expert::loops
