/*
 * Mirrors the graph's arc lists as vectors of entries, in which same arcs share a class number,
 * and erases deadlocks from both together. build checks the lists and numbers the classes. search
 * then repeats erase_first_deadlock, which picks its way node by node with distance_to_start_array
 * and hands the finished path to erase_lightest. The entries hold iterators into the graph's
 * lists, so once the index is built, arcs must be erased only through it.
 */
#include "expert/schemes/deadlock_index.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

namespace txm::expert::schemes {

namespace {

const void* first_expr(const std::vector<model::Expression*>& list) {
  return list.empty() ? nullptr : list.front();
}

// What same_arc compares.
using ArcKey = std::tuple<const void*, const void*, const void*, const void*, float>;

ArcKey key_of(const GraphArc& x) { return ArcKey(first_expr(x.expr_1), first_expr(x.expr_2), x.a, x.b, x.weight); }

// The id must lead back to this very node, so a node marked -1, or one whose id no longer matches
// its position, fails. The searches index lists_ by these ids without a further check.
bool in_graph(const GraphNode* node) {
  return node && node->id >= 0 && static_cast<size_t>(node->id) < array_graph().arc_lists.size() &&
         static_cast<size_t>(node->id) < array_graph().nodes.size() &&
         &array_graph().nodes[static_cast<size_t>(node->id)] == node;
}

}  // namespace

std::unique_ptr<DeadlockIndex> DeadlockIndex::build() {
  std::unique_ptr<DeadlockIndex> x(new DeadlockIndex());
  std::map<ArcKey, int> classes;
  // Per class: copies held in the list of its end a, in that of its end b.
  std::vector<std::pair<int, int>> held;
  size_t n = array_graph().arc_lists.size();
  x->lists_.resize(n);
  for (size_t u = 0; u < n; ++u) {
    const GraphNode* self = u < array_graph().nodes.size() ? &array_graph().nodes[u] : nullptr;
    ArcList& list = array_graph().arc_lists[u];
    for (ArcList::iterator it = list.begin(); it != list.end(); ++it) {
      const GraphArc& arc = *it;
      // A weight that is NaN has no place in the map's ordering and does not even equal itself, so
      // no class could be given to it.
      if (!self || !in_graph(arc.a) || !in_graph(arc.b) || !arc_has_end(arc, self) || std::isnan(arc.weight))
        return nullptr;
      // An equal arc seen before yields its old number, a new one the next free number. Hence c
      // equals held.size() exactly when the class is new.
      auto c = classes.emplace(key_of(arc), static_cast<int>(classes.size())).first->second;
      if (static_cast<size_t>(c) == held.size()) held.emplace_back(0, 0);
      // An arc with both ends at one node has no second list to pair with and stays out of the
      // count.
      if (arc.a != arc.b) (arc.a == self ? held[static_cast<size_t>(c)].first : held[static_cast<size_t>(c)].second)++;
      const GraphNode* other = other_end(arc, self);
      x->lists_[u].push_back(Entry{c, other->id, other->var, arc.weight, it});
    }
  }
  // Two equal arcs between nodes 3 and 5 must give (2, 2). With (2, 1) an erasure, which takes one
  // copy from each list, would leave the lists out of step.
  for (const std::pair<int, int>& h : held)
    if (h.first != h.second) return nullptr;
  x->in_use_.assign(classes.size(), 0);
  x->seen_.assign(n, 0);
  x->dist_.assign(n, 0);
  return x;
}

void DeadlockIndex::search(const GraphNode* start, int k) {
  std::unordered_map<const GraphNode*, int>::const_iterator known = shortest_.find(start);
  // With 5 kept for a start, calls at k = 2 to 4 return at once and the walk resumes at k = 5. A
  // kept kFar means no way back exists, which ends the matter for every later k.
  if (known != shortest_.end() && known->second > k) return;
  while (erase_first_deadlock(start, k)) {
  }
}

int DeadlockIndex::distance_to_start_array(int from, const model::Var* start_var, int limit) {
  // A fresh stamp makes all earlier marks in seen_ stale without clearing the vector.
  ++stamp_;
  seen_[static_cast<size_t>(from)] = stamp_;
  dist_[static_cast<size_t>(from)] = 0;
  queue_.assign(1, from);
  for (size_t q = 0; q < queue_.size(); ++q) {
    int node = queue_[q];
    int d = dist_[static_cast<size_t>(node)];
    // Nodes leave the queue in order of distance, so the first one at the limit ends the search:
    // any way through it or a later node takes at least limit + 1 arcs.
    if (d >= limit) break;
    for (const Entry& e : lists_[static_cast<size_t>(node)]) {
      if (in_use_[static_cast<size_t>(e.cls)]) continue;
      if (e.other_var == start_var) return d + 1;
      if (seen_[static_cast<size_t>(e.other)] == stamp_) continue;
      seen_[static_cast<size_t>(e.other)] = stamp_;
      dist_[static_cast<size_t>(e.other)] = d + 1;
      queue_.push_back(e.other);
    }
  }
  return kFar;
}

// Follows the walk to its first deadlock, choosing at every node the first
// arc beyond which one lies within the bound; false when there is none (the
// shortest deadlock from the start is then kept).
bool DeadlockIndex::erase_first_deadlock(const GraphNode* start, int k) {
  const model::Var* start_var = start->var;
  path_nodes_.assign(1, start->id);
  path_arcs_.clear();
  std::vector<int> path_classes;
  int u = start->id;
  int shortest = kFar;
  for (;;) {
    int m = static_cast<int>(path_arcs_.size());
    // With k = 4 and two arcs taken, left is 1: the next arc may be followed by one more.
    int left = k - m - 1;  // arcs the path may take beyond the next one
    const std::vector<Entry>& list = lists_[static_cast<size_t>(u)];
    int chosen = -1;
    for (size_t i = 0; i < list.size() && chosen < 0; ++i) {
      const Entry& e = list[i];
      if (in_use_[static_cast<size_t>(e.cls)]) continue;
      if (e.other_var == start_var) {
        chosen = static_cast<int>(i);
        break;
      }
      // The candidate counts as used while the distance beyond it is measured; otherwise the way
      // back could run over the same arc again.
      ++in_use_[static_cast<size_t>(e.cls)];
      // From the start the whole distance is wanted, for the bound kept.
      int d = distance_to_start_array(e.other, start_var, m == 0 ? kFar : left);
      --in_use_[static_cast<size_t>(e.cls)];
      if (d <= left) chosen = static_cast<int>(i);
      if (d < kFar && d + 1 < shortest) shortest = d + 1;
    }
    if (chosen < 0) {
      // Only the start can be without a way on: every later node was chosen
      // for the way beyond it.
      assert(m == 0);
      shortest_[start] = shortest;
      for (int c : path_classes) --in_use_[static_cast<size_t>(c)];
      return false;
    }
    const Entry& e = list[static_cast<size_t>(chosen)];
    path_arcs_.push_back(chosen);
    path_nodes_.push_back(e.other);
    path_classes.push_back(e.cls);
    ++in_use_[static_cast<size_t>(e.cls)];
    if (e.other_var == start_var) {
      // All counts return to zero before the erasure, so the next search starts with every class
      // free.
      for (int c : path_classes) --in_use_[static_cast<size_t>(c)];
      erase_lightest();
      return true;
    }
    u = e.other;
  }
}

void DeadlockIndex::erase_lightest() {
  auto weight = [this](size_t e) {
    return lists_[static_cast<size_t>(path_nodes_[e])][static_cast<size_t>(path_arcs_[e])].weight;
  };
  // The strict comparison keeps the earliest of equal weights: for 3, 1, 1 the second arc of the
  // path goes.
  size_t f = 0;
  for (size_t e = 1; e < path_arcs_.size(); ++e)
    if (weight(e) < weight(f)) f = e;
  int from = path_nodes_[f], to = path_nodes_[f + 1];
  std::vector<Entry>& from_list = lists_[static_cast<size_t>(from)];
  size_t at = static_cast<size_t>(path_arcs_[f]);
  Entry chosen = from_list[at];
  if (to != from) {
    std::vector<Entry>& to_list = lists_[static_cast<size_t>(to)];
    // The copy in the far node's list is found by class, which stands for same_arc here. List and
    // vector lose the same element, and the iterators in the other entries stay valid because a
    // std::list erasure invalidates only the erased one.
    for (size_t j = 0; j < to_list.size(); ++j)
      if (to_list[j].cls == chosen.cls) {
        std::printf("erase\n");
        array_graph().arc_lists[static_cast<size_t>(to)].erase(to_list[j].arc);
        to_list.erase(to_list.begin() + static_cast<long>(j));
        break;
      }
  }
  std::printf("erase\n");
  array_graph().arc_lists[static_cast<size_t>(from)].erase(chosen.arc);
  from_list.erase(from_list.begin() + static_cast<long>(at));
}

}  // namespace txm::expert::schemes
