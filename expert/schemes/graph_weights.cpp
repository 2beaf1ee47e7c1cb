/*
 * Estimates how often loop bodies run and how large arrays are, and turns these numbers into arc
 * weights. The estimates multiply one factor per loop or per dimension, and a factor that cannot
 * be evaluated is replaced by a fixed large one, so a result always comes out. The trace listing
 * combines the iteration estimate with the loop time to show a weight for each loop that drives an
 * array dimension.
 */
#include "expert/schemes/graph_weights.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "expert/loop_time.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/text_line.h"
#include "model/usage_print.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

const double kUnknownFactor = 10000.0;

// The value truncated to an integer; false when it cannot be evaluated.
bool int_value(Expression* e, long& value) {
  float v = calc_expr(e);
  if (!e || !e->calculated) return false;
  value = static_cast<long>(v);
  return true;
}

// Bounds and step are truncated to integers, but the quotient is not rounded: 1 to 10 by 3 gives
// 10 / 3, about 3.33. A downward loop swaps the bounds and negates the step, so 10 to 1 by -3
// gives the same.
double trip_factor(const Loop* loop) {
  if (loop->var_name.empty()) {
    TextLine().text("ERROR loop ").number(loop->line).text(" in routine has no iteration var\n").write();
    return kUnknownFactor;
  }
  long last = 0, first = 0, step = 0;
  bool ok_last = int_value(loop->last, last);
  bool ok_first = int_value(loop->first, first);
  bool ok_step = int_value(loop->step, step);
  if (!ok_last || !ok_first || !ok_step || step == 0) return kUnknownFactor;
  if (step > 0) return static_cast<double>(last - first + 1) / static_cast<double>(step);
  return static_cast<double>(first - last + 1) / static_cast<double>(-step);
}

}  // namespace

double iteration_estimate(const Loop* loop) {
  double n = 1.0;
  // The loop without a parent ends the walk and adds no factor; a null loop gives 1.
  for (const Loop* l = loop; l && l->parent; l = l->parent) n *= trip_factor(l);
  return n;
}

// Two nested loops of 100 trips give 10000 iterations and a weight of 8e-06.
double pass_weight(const Loop* loop) { return iteration_estimate(loop) / 1250 / 1000000; }

// Bounds 0:9 and 1:20 give 10 * 20 = 200 elements; rank 0 gives 1.
double element_count(const Var* var) {
  double n = 1.0;
  for (int d = 0; d < var->rank; ++d) {
    Expression* lo = static_cast<size_t>(d) < var->low.size() ? var->low[static_cast<size_t>(d)] : nullptr;
    Expression* hi = static_cast<size_t>(d) < var->hi.size() ? var->hi[static_cast<size_t>(d)] : nullptr;
    if (!lo || !hi) {
      n *= kUnknownFactor;
      continue;
    }
    float h = calc_expr(hi);
    bool ok = hi->calculated != 0;
    float l = calc_expr(lo);
    ok = ok && lo->calculated != 0;
    n *= ok ? static_cast<double>(h - l + 1) : kUnknownFactor;
  }
  return n;
}

// An array of 1000 elements weighs 7e-06 + 4e-06 = 1.1e-05.
float ordinary_weight(double read_elements) { return static_cast<float>(7e-06 + 4e-09 * read_elements); }

void print_loop_weights() {
  // Every copy of every loop, descended through tightly nested single
  // children, and for each variable the copies whose body uses it.
  struct Body {
    const Loop* entry;
    const Loop* body;
  };
  std::vector<Body> bodies;
  std::unordered_map<const Var*, std::vector<size_t>> bodies_of_var;
  for (const Loop& entry : loops())
    for (const Loop* copy : entry.copies) {
      const Loop* l = copy;
      while (l->children.size() == 1 && l->children[0]->tightly) l = l->children[0];
      size_t k = bodies.size();
      bodies.push_back({&entry, l});
      for (const VarAccess& x : l->var_access) {
        std::vector<size_t>& list = bodies_of_var[x.var];
        // k only grows, so comparing with the last entry is enough to keep a body from being
        // listed twice for a variable.
        if (list.empty() || list.back() != k) list.push_back(k);
      }
    }
  int max_rank = 0;
  for (const Var& v : vars())
    if (v.rank > max_rank) max_rank = v.rank;
  // Arrays of higher rank are listed first; rank 0 has no dimension to list.
  for (int rank = max_rank; rank >= 0; --rank) {
    for (const Var& v : vars()) {
      if (v.rank != rank) continue;
      auto users = bodies_of_var.find(&v);
      if (users == bodies_of_var.end()) continue;
      for (int u = 0; u < rank; ++u) {
        for (size_t k : users->second) {
          const Loop* entry = bodies[k].entry;
          for (const VarAccess& x : bodies[k].body->var_access) {
            if (x.var != &v) continue;
            // An access with too few subscripts for dimension u is reported and passed over.
            if (x.index.size() < static_cast<size_t>(u) + 1) {
              std::printf("ignore ");
              print_usage(x);
              std::printf("\n");
              continue;
            }
            const char* name = expr_first_var_name(x.index[static_cast<size_t>(u)]);
            if (!name || entry->var_name != name) continue;
            double w = iteration_estimate(entry) / 1250 / 1000000 * calc_loop_time(entry);
            TextLine().text("  loop ").number(entry->line).text("  w=").fixed(w, 6).ch('\n').write();
            // One matching access is enough: the weight belongs to the loop, and further accesses
            // would repeat the line.
            break;
          }
        }
      }
    }
  }
}

}  // namespace txm::expert::schemes
