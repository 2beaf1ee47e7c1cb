/*
 * Picks the variables to distribute and ties the members of each reach to one main node.
 * cover_reaches chooses variable ids, choose_mains turns them into mains, and the steps that trim
 * reaches or build ways pass over a reach whose main is null. The nodes and arcs of a reach are
 * parallel lists: arcs[k] is the way to nodes[k]. apply_size_rule shortens nodes alone, so it
 * belongs before the ways are built; apply_no_way_rule reads the built ways and shortens both
 * lists together.
 */
#include "expert/schemes/distributed_arrays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "expert/schemes/compose_arcs.h"
#include "expert/schemes/graph_print.h"
#include "model/expressions.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

bool listed(const std::vector<int>& list, int x) { return std::find(list.begin(), list.end(), x) != list.end(); }

// Where the variables stand among the reaches, for the cover: the reaches
// holding each variable (by record and by id), and in which of them the
// variable's first member is as large as the reach's largest member.
struct CoverIndex {
  std::vector<const Var*> candidates;  // distinct variables in the order of their first member
  // Each list rises, because reaches are visited in order, so a look at back() is enough to spot a
  // repeat within the same reach.
  std::unordered_map<const Var*, std::vector<int>> reaches_of;
  std::unordered_map<int, std::vector<int>> reaches_of_id;
  std::unordered_map<const Var*, std::vector<int>> largest_in;  // reaches where the variable is the largest

  explicit CoverIndex(const Reaches& reaches) {
    for (size_t r = 0; r < reaches.size(); ++r) {
      int largest = 0;  // held as an integer, cut toward zero
      for (const GraphNode* n : reaches[r].nodes) {
        int e = static_cast<int>(node_extent(n));
        if (e > largest) largest = e;
      }
      const int here = static_cast<int>(r);
      for (const GraphNode* n : reaches[r].nodes) {
        std::vector<int>& of = reaches_of[n->var];
        // Only the first member of a variable decides whether it is the largest: with A'0 of
        // extent 10 ahead of A'1 of extent 20 in one reach, A is compared as 10 and is not listed
        // in largest_in.
        if (!of.empty() && of.back() == here) continue;  // not the variable's first member here
        of.push_back(here);
        if (n->var) {
          std::vector<int>& of_id = reaches_of_id[n->var->id];
          if (of_id.empty() || of_id.back() != here) of_id.push_back(here);
          if (of.size() == 1) candidates.push_back(n->var);
          if (static_cast<int>(node_extent(n)) == largest) largest_in[n->var].push_back(here);
        }
      }
    }
  }
};

const char* var_name(const GraphNode* n) { return n->var ? n->var->name.c_str() : ""; }
int var_routine(const GraphNode* n) { return n->var ? n->var->routine : -1; }

void print_members(const Reach& reach) {
  for (size_t p = 0; p < reach.nodes.size(); ++p) {
    const GraphNode* n = reach.nodes[p];
    if (n->is_loop || !n->var) continue;
    std::printf("[%d]%s'%d(%d)  ", n->id, var_name(n), n->dim, static_cast<int>(node_extent(n)));
    if ((p + 1) % 10 == 0) std::printf("\n    ");
  }
}

// The first member sharing storage with the node's variable; -1 when none.
int member_of_group(const Reach& reach, const GraphNode* o) {
  if (!o || !o->var) return -1;
  for (size_t e = 0; e < reach.nodes.size(); ++e)
    if (reach.nodes[e]->var && reach.nodes[e]->var->assoc_group == o->var->assoc_group) return static_cast<int>(e);
  return -1;
}

const ArcList* arcs_of(const GraphNode& g) {
  if (g.id < 0 || static_cast<size_t>(g.id) >= array_graph().arc_lists.size()) return nullptr;
  return &array_graph().arc_lists[static_cast<size_t>(g.id)];
}

// The direct arcs of the main seed the ways, then each member that has a way passes it on to its
// neighbours, until a full pass visits nobody new. A way of weight 0 means the member has not been
// reached. The main must not be null.
void build_ways_of(Reach& reach) {
  reach.arcs.assign(reach.nodes.size(), GraphArc{});
  for (GraphArc& a : reach.arcs) a.type = 0;
  std::vector<int> visited{reach.main->id};
  for (GraphNode& g : array_graph().nodes) {
    if (!equivalent_nodes(&g, reach.main)) continue;
    if (const ArcList* list = arcs_of(g))
      for (const GraphArc& t : *list) {
        int e = member_of_group(reach, t.a == &g ? t.b : t.a);
        if (e >= 0) reach.arcs[static_cast<size_t>(e)] = t;
      }
  }
  size_t members = reach.nodes.size();
  // One pass may not be enough: if the member at position 2 gives a way to position 0, the loop
  // over m is already past it and the next pass picks it up.
  for (;;) {
    size_t before = visited.size();
    bool early = false;
    for (size_t m = 0; m < members; ++m) {
      // With the main and all but one member visited, the last one could only lead to visited
      // members, so the search ends. For 4 members this happens at 3 visited ids, the main's
      // included.
      if (visited.size() + 1 >= members) {
        early = true;
        break;
      }
      GraphNode* member = reach.nodes[m];
      if (listed(visited, member->id) || reach.arcs[m].weight == 0.0f) continue;
      visited.push_back(member->id);
      for (GraphNode& g : array_graph().nodes) {
        if (!equivalent_nodes(&g, member)) continue;
        if (const ArcList* list = arcs_of(g))
          for (const GraphArc& t : *list) {
            int e = member_of_group(reach, t.a == &g ? t.b : t.a);
            // A visited member keeps its way, since other ways may have been composed from it; an
            // unvisited one takes the latest way found.
            if (e < 0 || listed(visited, reach.nodes[static_cast<size_t>(e)]->id)) continue;
            GraphArc way = compose_arcs(t, reach.arcs[m]);
            reach.arcs[static_cast<size_t>(e)] = way;
          }
      }
    }
    if (early || visited.size() == before) break;
  }
}

}  // namespace

// Each round takes the variable that is largest in the most uncovered reaches, then covers every
// reach of every variable met in the winner's reaches. Say A is largest in reaches 0 and 1, and B,
// also present in reach 1, would be beaten by no one in 2, 3 and 4. B wins with 3 against 2;
// through reach 1 the reaches of A are covered as well, A's count drops to 0 and only B is
// distributed.
Cover cover_reaches(const Reaches& reaches) {
  Cover c;
  CoverIndex x(reaches);
  std::vector<char> covered(reaches.size(), 0);
  // Per candidate, the uncovered reaches in which it is the largest.
  std::unordered_map<const Var*, int> count;
  for (const Var* v : x.candidates) count[v] = static_cast<int>(x.largest_in[v].size());
  // Per reach, the candidates counting it.
  std::vector<std::vector<const Var*>> counted_by(reaches.size());
  for (const Var* v : x.candidates)
    for (int r : x.largest_in[v]) counted_by[static_cast<size_t>(r)].push_back(v);
  // Variables whose reaches are all covered: a later member of one adds nothing.
  std::unordered_map<const Var*, char> spread;
  for (;;) {
    int best = 0;
    const Var* winner = nullptr;
    // The strict comparison gives a tie to the earlier candidate, and the order of candidates does
    // not depend on hashing.
    for (const Var* v : x.candidates)
      if (count[v] > best) {
        best = count[v];
        winner = v;
      }
    if (best == 0) break;
    c.distributed_arrays.push_back(winner->id);
    for (int b : x.reaches_of_id[winner->id])
      for (const GraphNode* m : reaches[static_cast<size_t>(b)].nodes) {
        char& done = spread[m->var];
        if (done) continue;
        done = 1;
        for (int r : x.reaches_of[m->var]) {
          // A reach is covered once, so each count is lowered once for it and stays the number of
          // uncovered reaches; this is also what ends the outer loop.
          if (covered[static_cast<size_t>(r)]) continue;
          covered[static_cast<size_t>(r)] = 1;
          c.covered_reaches.push_back(r);
          for (const Var* v : counted_by[static_cast<size_t>(r)]) --count[v];
        }
      }
  }
  return c;
}

void print_cover(const Reaches& reaches, const Cover& cover) {
  std::printf("associates\n");
  for (const std::vector<Var*>& group : associations()) {
    for (const Var* v : group)
      if (v)
        std::printf("%d.%s  ", v->routine, v->name.c_str());
      else
        std::printf("NULL ");
    std::printf("\n");
  }
  std::printf("\n");
  print_reaches(reaches);
  std::printf("\nxp-distributed arrays ");
  std::unordered_map<int, std::vector<const Var*>> with_id;
  for (const Var& v : vars()) with_id[v.id].push_back(&v);
  for (int id : cover.distributed_arrays)
    for (const Var* v : with_id[id])
      if (v->routine != -1) std::printf("%d.%s ", v->routine, v->name.c_str());
  std::printf("\nxp-cover reachs of the graph ");
  for (int r : cover.covered_reaches) std::printf("%d ", r);
  std::printf("\n\n");
}

void choose_mains(Reaches& reaches, const std::vector<int>& distributed_arrays) {
  std::unordered_map<int, std::vector<std::pair<size_t, GraphNode*>>> members_with_id;  // in reach order
  for (size_t r = 0; r < reaches.size(); ++r) {
    reaches[r].main = nullptr;
    for (GraphNode* m : reaches[r].nodes)
      if (m->var) members_with_id[m->var->id].emplace_back(r, m);
  }
  for (int id : distributed_arrays) {
    auto it = members_with_id.find(id);
    if (it == members_with_id.end()) continue;
    // Later assignments overwrite earlier ones, each with its own trace line: for ids 5 then 2, a
    // reach holding one member of each prints two Main lines and ends with the member of id 2.
    for (const auto& [r, m] : it->second) {
      reaches[r].main = m;
      std::printf("Main[%d]=%s\n", static_cast<int>(r), m->var->name.c_str());
    }
  }
}

// Compares bounds, not extents: against a main of 1..10 a member of 2..11 has as many elements but
// ends above 10, so it leaves. The main, loops and nodes without a variable stay.
void apply_size_rule(Reaches& reaches) {
  for (Reach& r : reaches) {
    if (!r.main) continue;
    float main_hi = bound_value(r.main->var, r.main->dim, true);
    float main_low = bound_value(r.main->var, r.main->dim, false);
    for (size_t k = 0; k < r.nodes.size();) {
      GraphNode* n = r.nodes[k];
      bool fits = n == r.main || n->is_loop || !n->var ||
                  (bound_value(n->var, n->dim, true) <= main_hi && bound_value(n->var, n->dim, false) >= main_low);
      if (fits) {
        ++k;
        continue;
      }
      std::printf("Node %d.%s'%d was deleted because too many elements than in main\n", n->var->routine,
                  n->var->name.c_str(), n->dim);
      r.nodes.erase(r.nodes.begin() + static_cast<long>(k));
    }
  }
}

void build_self_ways(Reaches& reaches) {
  for (Reach& r : reaches)
    if (r.main) build_ways_of(r);
}

bool build_user_ways(Reaches& reaches) {
  // Shared by all reaches, so the search goes on after the last chosen expression. With usable
  // expressions over i, i and j, the first reach takes i, the second skips the repeat and takes j,
  // and a third makes the function return false.
  size_t x = 0;
  std::unordered_set<std::string> taken;  // the way variable of every earlier reach
  for (Reach& r : reaches) {
    if (!r.main) continue;
    Expression* chosen = nullptr;
    for (; x < expressions().size(); ++x) {
      Expression* e = &expressions()[x];
      const char* name = expr_first_var_name(e);
      if (e->monoms.size() != 1 || !name) continue;
      if (taken.count(name)) continue;
      chosen = e;
      ++x;
      break;
    }
    if (!chosen) {
      std::printf("Reach way cannot find expr for its use\n");
      return false;
    }
    r.arcs.clear();
    for (GraphNode* m : r.nodes) {
      GraphArc way;
      way.type = 0;
      way.a = r.main;
      way.b = m;
      // Weight 0 makes apply_no_way_rule take the main out of nodes; the 1 of the others keeps
      // them in.
      way.weight = m == r.main ? 0.0f : 1.0f;
      way.expr_1 = {chosen};
      way.expr_2 = {chosen};
      r.arcs.push_back(way);
    }
    if (!r.arcs.empty()) taken.insert(expr_first_var_name(chosen));
  }
  return true;
}

void apply_no_way_rule(Reaches& reaches) {
  for (Reach& r : reaches) {
    if (!r.main) continue;
    r.arcs.resize(r.nodes.size());
    for (size_t k = 0; k < r.nodes.size();) {
      if (r.arcs[k].weight != 0.0f) {
        ++k;
        continue;
      }
      GraphNode* n = r.nodes[k];
      if (n == r.main)
        std::printf("Node %d.%s'%d was deleted from align-reach nodes (still present as main)\n", var_routine(n),
                    var_name(n), n->dim);
      else
        std::printf("Node %d.%s'%d was deleted by no way to main node in reach\n", var_routine(n), var_name(n),
                    n->dim);
      // Both lists lose position k so that arcs still match nodes. Only the pointer goes: a main
      // erased here is still reached through r.main.
      r.nodes.erase(r.nodes.begin() + static_cast<long>(k));
      r.arcs.erase(r.arcs.begin() + static_cast<long>(k));
    }
  }
}

void print_ways(const Reaches& reaches) {
  int total = 0;
  for (size_t r = 0; r < reaches.size(); ++r) {
    std::printf("reach %d: ", static_cast<int>(r));
    const GraphNode* m = reaches[r].main;
    if (m)
      std::printf("main=[%d]%s'%d(%d) : ", m->id, var_name(m), m->dim, static_cast<int>(node_extent(m)));
    print_members(reaches[r]);
    for (const GraphNode* n : reaches[r].nodes)
      if (!n->is_loop && n->var) ++total;
    std::printf("\n");
  }
  std::printf("total nodes=%d\n", total);
  for (size_t r = 0; r < reaches.size(); ++r) {
    if (!reaches[r].main) continue;
    std::printf(" reach=%d\n", static_cast<int>(r));
    print_reach_ways(reaches[r]);
  }
}

// Stops at the shorter list, since arcs may not have been built. A member without a way gives an
// empty line.
void print_reach_ways(const Reach& reach) {
  for (size_t k = 0; k < reach.nodes.size() && k < reach.arcs.size(); ++k) {
    if (reach.nodes[k] == reach.main) continue;
    const GraphArc& way = reach.arcs[k];
    if (way.weight != 0.0f)
      print_arc(way.a, way.b, "  ", way.type, &way);
    else
      std::printf("\n");
  }
}

}  // namespace txm::expert::schemes
