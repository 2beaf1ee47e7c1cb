#include "passes/assoc/associations.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "model/expressions.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/units.h"
#include "model/usage_print.h"
#include "passes/assoc/assoc_options.h"
#include "passes/assoc/call_effects.h"
#include "passes/assoc/index_forms.h"
#include "passes/assoc/normalize.h"
#include "passes/assoc/stack_index.h"
#include "passes/assoc/text_match.h"

namespace txm::passes::assoc {

using namespace model;

namespace {

// The copy's bounds renewed and its accesses re-bound.
void normalize_copy(Loop& r);
// The calls of L merged into its copy R, then L's children merged below R.
void merge_into(Loop* L, Loop* R);

bool built_flag = false;
// Units being merged on the current call path, the main unit first.
std::vector<const Routine*> call_path;

// The first call of each operator, filled when the pass starts.
std::unordered_map<int, Call*> first_calls;

Call* first_call_on(int oper) {
  if (!first_calls.empty()) {
    auto it = first_calls.find(oper);
    return it == first_calls.end() ? nullptr : it->second;
  }
  for (Call& c : calls())
    if (c.oper == oper) return &c;
  return nullptr;
}

// Each unit's variables in load order, filled when the pass starts.
std::unordered_map<int, std::vector<Var*>> unit_vars;

// Without the table (the pass not started) they are gathered into found.
const std::vector<Var*>& vars_of(int routine_id, std::vector<Var*>& found) {
  found.clear();
  if (!unit_vars.empty()) {
    auto it = unit_vars.find(routine_id);
    return it == unit_vars.end() ? found : it->second;
  }
  for (Var& v : vars())
    if (v.routine == routine_id) found.push_back(&v);
  return found;
}

void print_member(const Var* v) {
  if (!v)
    std::printf("NULL ");
  else
    std::printf("%d.%s  ", v->routine, v->name.c_str());
}

// The listing of a loop's accesses in calls, printed for every array
// argument of every call the loop makes (on every call path): made once per
// loop. The pass never changes the accesses of the loops it merges from.
struct CallAccesses {
  size_t accesses = 0;  // the loop's count when made
  int arrays = 0;
  int only = -1;  // the last array among them
  model::TextLine text;
};
std::unordered_map<const Loop*, CallAccesses> call_accesses_made;

const CallAccesses& call_accesses(const Loop* L) {
  CallAccesses& c = call_accesses_made[L];
  if (c.accesses == L->var_access.size()) return c;  // a new entry of a loop without accesses is made too
  c = CallAccesses();
  c.accesses = L->var_access.size();
  for (size_t i = 0; i < L->var_access.size(); ++i) {
    const VarAccess& x = L->var_access[i];
    if (x.mode != 'x') continue;
    usage_text(c.text, x);
    if (x.var && x.var->rank != 0) {
      c.text.text("  array");
      ++c.arrays;
      c.only = static_cast<int>(i);
    }
    c.text.ch('\n');
  }
  return c;
}

// A scalar variable passed for an array dummy (old codes' Y(1) dummies):
// the call's use of that scalar, so the dummy's accesses fall on it.
int scalar_actual(const Loop* L, const std::string& text) {
  for (size_t i = 0; i < L->var_access.size(); ++i) {
    const VarAccess& x = L->var_access[i];
    if (x.mode == 'x' && x.var && x.var->rank == 0 && x.var->name == text) return static_cast<int>(i);
  }
  return -1;
}

// Links the formal array parameter f with the actual argument a of a call
// made in loop L; the actual's access when f now stands for it.
const VarAccess* associate_argument(Loop* L, Var* f, Expression* a) {
  int main_arg_ptr = -1;
  std::string name;
  bool simple;
  if (!a->has_postfix) {
    assoc_trace("STRANGES IN BD: polix==NULL in call\n");
    simple = false;
  } else {
    simple = a->postfix.find_first_of("-+*/^") == std::string::npos;
  }
  if (!is_number(a->text)) {
    assoc_line("usage ", a->text.c_str(), " must be one of them\n");
    const CallAccesses& listed = call_accesses(L);
    if (assoc_options().trace) std::fwrite(listed.text.str().data(), 1, listed.text.str().size(), stdout);
    // The only array passed is the actual only when the argument names it:
    // a constant or an expression stands for no variable.
    if (listed.arrays == 1 && names_variable(a->text, *L->var_access[static_cast<size_t>(listed.only)].var)) {
      main_arg_ptr = listed.only;
    } else {
      assoc_line("we have ", listed.arrays, " arrays\n");
      for (size_t i = 0; i < L->var_access.size(); ++i) {
        const VarAccess& x = L->var_access[i];
        if (x.mode != 'x' || !x.var || x.var->rank == 0) continue;
        if (try_compare(a->text, x) == 0) {
          main_arg_ptr = static_cast<int>(i);
          break;
        }
      }
    }
    if (main_arg_ptr < 0) main_arg_ptr = scalar_actual(L, a->text);
    if (assoc_options().trace) {
      TextLine& line = assoc_trace_line();
      line.parts("CHECK_POINT: expert seems that ", a->text.c_str(), " is equal to ");
      if (main_arg_ptr < 0)
        line.text("NOTHING");
      else
        usage_text(line, L->var_access[static_cast<size_t>(main_arg_ptr)]);
      line.ch('\n').write();
    }
    if (main_arg_ptr < 0) {
      // A constant or an expression for an array dummy: the callee works on
      // a temporary of its own, so its accesses keep the dummy's name.
      return nullptr;
    }
    const VarAccess& m = L->var_access[static_cast<size_t>(main_arg_ptr)];
    name = m.var ? m.var->name : std::string();
    simple = true;
  } else {
    name = a->text;
  }
  if (!simple) return nullptr;

  for (size_t i = var_stack().size(); i-- > 0;) {
    Var* s = var_stack()[i];
    assoc_line("cmp ", s->routine, ".", s->name.c_str(), "   main_arg_txt=", name.c_str(), "\n");
    if (s->name == name) {
      f->assoc_group = s->assoc_group;
      // A stacked variable changing its group would leave the index behind.
      if (is_stacked(f)) stack_index_stop();
      break;
    }
  }
  Var* s = first_stacked_of_group(f->assoc_group);
  if (!s || s == f) return nullptr;
  assoc_line("match ", s->routine, ".", s->name.c_str(), "  ", f->routine, ".", f->name.c_str(), "\n");
  VarAccess* actual = main_arg_ptr >= 0 ? &L->var_access[static_cast<size_t>(main_arg_ptr)] : nullptr;
  for (size_t g = 0; g < associations().size(); ++g) {
    if (associations()[g].empty() || associations()[g][0] != s) continue;
    if (std::find(associations()[g].begin(), associations()[g].end(), f) == associations()[g].end()) {
      associations()[g].push_back(f);
      association_offsets()[g].push_back(actual);
      assoc_trace("associate_offset_push\n");
    }
    return actual;
  }
  associations().push_back({s, f});
  association_offsets().push_back({nullptr, actual});
  assoc_trace("main_arg_ptr=%d\n", main_arg_ptr);
  assoc_trace("associate_offset_new_line\n");
  return actual;
}

// A dummy-sized bound of the callee's arrays takes the caller's size when
// that is larger; the renewed bound is kept only where it replaces the old.
void widen_callee_bounds(const std::vector<Var*>& callee_vars) {
  Expression renewed;
  for (Var* v : callee_vars) {
    for (size_t d = 0; d < v->hi.size(); ++d) {
      if (!v->hi[d]) continue;
      normalize_into(v->hi[d], renewed);
      if (calc_expr(v->hi[d]) < calc_expr(&renewed)) v->hi[d] = keep_normalized(v->hi[d], std::move(renewed));
    }
    for (size_t d = 0; d < v->low.size(); ++d) {
      if (!v->low[d]) continue;
      normalize_into(v->low[d], renewed);
      if (calc_expr(v->low[d]) > calc_expr(&renewed)) v->low[d] = keep_normalized(v->low[d], std::move(renewed));
    }
  }
}

void merge_call(Loop* L, Loop* R, Call* call, int line) {
  Routine* callee = call->callee;
  assoc_line("  call ", callee->name.c_str(), " line=", line, "  ");
  if (!callee->root) {
    assoc_trace("ignored (no body)\n");
    return;
  }
  if (std::find(call_path.begin(), call_path.end(), callee) != call_path.end()) {
    assoc_trace("ignored (recursive call)\n");
    return;
  }
  assoc_line("\n");
  // This call's actuals stand for the formals while its body is merged.
  std::vector<std::pair<const Var*, std::pair<bool, const VarAccess*>>> saved;
  auto& bound = actual_bindings();
  for (size_t p = 0; p < callee->dummies.size(); ++p) {
    Var* f = callee->dummies[p];
    if (!f || f->rank == 0) continue;
    auto was = bound.find(f);
    saved.push_back({f, {was != bound.end(), was != bound.end() ? was->second : nullptr}});
    Expression* a = p < call->args.size() ? call->args[p] : nullptr;
    bound[f] = a ? associate_argument(L, f, a) : nullptr;  // fewer actual arguments than formals: none
    if (!bound[f]) note_unbound_actual(call, static_cast<int>(p) + 1);
  }
  std::vector<Var*> found;
  const std::vector<Var*>& callee_vars = vars_of(callee->id, found);
  size_t pushed_at = var_stack().size();
  var_stack().insert(var_stack().end(), callee_vars.begin(), callee_vars.end());
  stack_index_pushed(pushed_at);
  call_path.push_back(callee);
  // The merged body itself is not kept, only what it holds: a record of
  // its own, not one of the pass's loops.
  assoc_line("loop_info_up_calls   loop_line=", callee->root->line, "\n");
  Loop body = *callee->root;
  Loop* C = &body;
  normalize_copy(body);
  merge_into(callee->root, C);
  call_path.pop_back();
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (it->second.first)
      bound[it->first] = it->second.second;
    else
      bound.erase(it->first);
  }
  for (Loop* child : C->children) {
    child->parent = R;
    child->via_calls.insert(child->via_calls.begin(), call);
    R->children.push_back(child);
  }
  R->oper_ids.insert(R->oper_ids.end(), C->oper_ids.begin(), C->oper_ids.end());
  R->oper_lines.insert(R->oper_lines.end(), C->oper_lines.begin(), C->oper_lines.end());
  for (VarAccess& x : C->var_access) R->var_access.push_back(std::move(x));
  carry_callee_effects(R, C);
  for (size_t i = 0; i < callee->root->children.size(); ++i) widen_callee_bounds(callee_vars);
  assoc_line("remove from stack vars of ", callee->id, " routine\n");
  var_stack().resize(var_stack().size() >= callee_vars.size() ? var_stack().size() - callee_vars.size() : 0);
  stack_index_popped(var_stack().size());
}

void unite_groups() {
  for (size_t g = 0; g < associations().size(); ++g) {
    for (size_t m = 0; m < associations()[g].size(); ++m) {
      Var* member = associations()[g][m];
      if (!member) continue;
      for (size_t h = g + 1; h < associations().size();) {
        std::vector<Var*>& other = associations()[h];
        auto at = std::find(other.begin(), other.end(), member);
        if (at == other.end()) {
          ++h;
          continue;
        }
        size_t k = static_cast<size_t>(at - other.begin());
        for (size_t i = 0; i < other.size(); ++i) {
          if (i == k) continue;
          associations()[g].push_back(other[i]);
          association_offsets()[g].push_back(i < association_offsets()[h].size() ? association_offsets()[h][i] : nullptr);
        }
        associations().erase(associations().begin() + static_cast<long>(h));
        association_offsets().erase(association_offsets().begin() + static_cast<long>(h));
      }
    }
  }
}

void print_groups() {
  if (!assoc_options().trace) return;
  std::printf("associates\n");
  for (size_t g = 0; g < associations().size(); ++g) {
    for (size_t m = 0; m < associations()[g].size(); ++m) {
      print_member(associations()[g][m]);
      const VarAccess* off = m < association_offsets()[g].size() ? association_offsets()[g][m] : nullptr;
      if (associations()[g][m] && off) {
        std::printf("[");
        print_usage(*off);
        std::printf("]");
      }
    }
    std::printf("\n");
  }
  std::printf("\n");
  std::printf("associates_offset\n");
  for (size_t g = 0; g < association_offsets().size(); ++g) {
    for (size_t m = 0; m < association_offsets()[g].size(); ++m) {
      if (association_offsets()[g][m]) {
        std::printf("[");
        print_usage(*association_offsets()[g][m]);
        std::printf("] ");
      } else {
        std::printf("-%d- ", static_cast<int>(m));
      }
    }
    std::printf("\n");
  }
}

void collect_occurrences(Loop* loop, std::unordered_map<int, std::vector<Loop*>>& seen, int depth) {
  if (!loop) return;
  seen[loop->id].push_back(loop);
  for (Loop* c : loop->children) collect_occurrences(c, seen, depth + 1);
}

}  // namespace

StableSeq<Loop>& merged_loops() {
  // Held to the end of the process and never destroyed: freeing a copy per
  // call path one by one at exit costs more than the run's own use of them.
  // Blocks that double: one allocation per doubling, not one per copy.
  static StableSeq<Loop>* store = new StableSeq<Loop>;
  return *store;
}

bool associations_built() { return built_flag; }

void reset_assoc_state() {
  built_flag = false;
  call_path.clear();
  first_calls.clear();
  unit_vars.clear();
  merged_loops().clear();
  call_accesses_made.clear();
  reset_normalized_expressions();
  actual_bindings().clear();
  bindings_only() = false;
  reset_index_forms();
  stack_index_stop();
  reset_call_effects();
}

void set_loop_routine(Loop* loop, int routine_id) {
  if (!loop) return;
  loop->routine = routine_id;
  for (Loop* c : loop->children) set_loop_routine(c, routine_id);
}

void set_routine_ids() {
  for (Routine& r : routines())
    if (r.root) set_loop_routine(r.root, r.id);
}

Loop* copy_loop(const Loop* loop) {
  Loop* r = &merged_loops().emplace_back(*loop);
  normalize_copy(*r);
  return r;
}

Loop* loop_info_up_calls(Loop* L) {
  assoc_line("loop_info_up_calls   loop_line=", L->line, "\n");
  Loop* R = copy_loop(L);
  merge_into(L, R);
  return R;
}

namespace {

void normalize_copy(Loop& r) {
  r.first = copy_expr_normalized(r.first);
  r.last = copy_expr_normalized(r.last);
  r.step = copy_expr_normalized(r.step);
  for (VarAccess& x : r.var_access) bind_usage_to_assoc(x);
}

void merge_into(Loop* L, Loop* R) {
  for (size_t i = 0; i < L->oper_ids.size(); ++i) {
    int line = i < L->oper_lines.size() ? L->oper_lines[i] : 0;
    assoc_line("i=", static_cast<int>(i), "  size=", static_cast<int>(L->oper_ids.size()), "\n");
    assoc_line("Handle loop ", L->line, " - oper_line ", line, "\n");
    Call* call = first_call_on(L->oper_ids[i]);
    if (!call || !call->callee) continue;
    merge_call(L, R, call, line);
  }
  assoc_line("Children of curr_loop=", L->line, "\n");
  assoc_line("Chilren sizes   curr_loop have ", static_cast<int>(L->children.size()), " child   res_loop have ",
             static_cast<int>(R->children.size()), " child\n");
  for (size_t s = 0; s < L->children.size(); ++s) {
    Loop* c = loop_info_up_calls(L->children[s]);
    c->parent = R;
    R->children[s] = c;
    carry_child_effects(R, c);
  }
}

}  // namespace

Loop* find_loop_copy_in_tree(Loop* loop, int id, int& counter) {
  if (!loop) return nullptr;
  if (loop->id == id) {
    if (counter == 1) return loop;
    --counter;
  }
  for (Loop* c : loop->children)
    if (Loop* found = find_loop_copy_in_tree(c, id, counter)) return found;
  return nullptr;
}

Loop* find_loop_copy(int id, int k) {
  int counter = k;
  for (Routine& r : routines()) {
    if (!r.root) continue;
    if (Loop* found = find_loop_copy_in_tree(r.root, id, counter)) return found;
  }
  return nullptr;
}

void build_associations() {
  reset_call_effects();
  association_offsets().clear();
  for (const auto& g : associations()) association_offsets().emplace_back(g.size(), nullptr);
  Routine* main_unit = find_routine(1);
  if (!main_unit) fatal_error("No main with id==1\n");
  first_calls.clear();
  call_accesses_made.clear();
  for (Call& c : calls()) first_calls.emplace(c.oper, &c);
  unit_vars.clear();
  for (Var& v : vars()) unit_vars[v.routine].push_back(&v);
  std::vector<Var*> found;
  var_stack() = vars_of(main_unit->id, found);
  if (main_unit->root) {
    call_path.assign(1, main_unit);
    bindings_only() = true;
    stack_index_start();
    main_unit->root = loop_info_up_calls(main_unit->root);
    stack_index_stop();
    bindings_only() = false;
    call_path.clear();
  }
  first_calls.clear();
  unit_vars.clear();
  call_accesses_made.clear();
  assoc_trace("\n");
  assoc_trace("associate_unite\n");
  unite_groups();
  print_groups();
  built_flag = true;

  // The k-th occurrence of an id in the walk find_loop_copy makes, for every
  // k, in one walk.
  std::unordered_map<int, std::vector<Loop*>> seen;
  for (Routine& r : routines())
    if (r.root) collect_occurrences(r.root, seen, 0);
  for (Loop& loop : loops()) {
    auto it = seen.find(loop.id);
    if (it == seen.end()) continue;
    loop.copies.insert(loop.copies.end(), it->second.begin(), it->second.end());
  }
}

}  // namespace txm::passes::assoc
