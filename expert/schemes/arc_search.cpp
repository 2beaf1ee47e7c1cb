/*
 * Answers two path questions over graph arcs: ArcSearch finds one chain between two nodes in a
 * given list, and find_paths enumerates the paths in the array graph up to a type limit. Both fold
 * the arcs of a path into a single arc with compose_arcs. ArcSearch indexes its list once, by node
 * and by node pair; chain then marks arcs as removed while it walks and restores them before
 * returning, so one object can serve many queries. find_paths is recursive and shares node_stack
 * and path_level between its levels.
 */
#include "expert/schemes/arc_search.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "expert/schemes/compose_arcs.h"
#include "expert/schemes/graph_print.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

// Node positions of the path find_paths is extending, and its depth; back
// to empty and -1 when the outermost search returns.
std::vector<int> node_stack;
int path_level = -1;

bool joins(const GraphArc& arc, const GraphNode* p, const GraphNode* q) {
  return (arc.a == p && arc.b == q) || (arc.a == q && arc.b == p);
}

bool on_node_stack(const GraphNode* node) {
  int p = node_position(node);
  return std::find(node_stack.begin(), node_stack.end(), p) != node_stack.end();
}

}  // namespace

ArcSearch::ArcSearch(const std::vector<const GraphArc*>& list) : arcs_(list) {
  // Nodes are numbered in order of first appearance, and at_node_ grows in step so that a node's
  // number is also its place there.
  auto index = [this](const GraphNode* n) {
    auto [it, fresh] = nodes_.emplace(n, static_cast<int>(nodes_.size()));
    if (fresh) at_node_.emplace_back();
    return it->second;
  };
  for (size_t k = 0; k < arcs_.size(); ++k) {
    const GraphArc& arc = *arcs_[k];
    const int a = index(arc.a), b = index(arc.b);
    end_a_.push_back(a);
    end_b_.push_back(b);
    at_node_[static_cast<size_t>(a)].push_back(static_cast<int>(k));
    if (b != a) at_node_[static_cast<size_t>(b)].push_back(static_cast<int>(k));
  }
  // By node pair, then position: the keys sorted with the positions in them
  // (a version's arcs run to tens of thousands).
  std::vector<std::pair<unsigned long long, int>> keyed(arcs_.size());
  // The pair keys depend on the number of nodes, so they can be computed only after the loop above
  // has numbered them all.
  for (size_t k = 0; k < arcs_.size(); ++k) keyed[k] = {pair_of(static_cast<int>(k)), static_cast<int>(k)};
  std::sort(keyed.begin(), keyed.end());
  by_pair_.resize(arcs_.size());
  for (size_t k = 0; k < keyed.size(); ++k) by_pair_[k] = keyed[k].second;
  removed_.assign(arcs_.size(), 0);
  seen_.assign(nodes_.size(), 0);
}

int ArcSearch::node_index(const GraphNode* node) const {
  auto it = nodes_.find(node);
  return it == nodes_.end() ? -1 : it->second;
}

// The order of p and q does not matter, and hi stays below the node count, so distinct pairs get
// distinct keys. With 5 nodes, (3, 1) and (1, 3) both give 1 * 5 + 3 = 8.
unsigned long long ArcSearch::pair_key(int p, int q) const {
  const unsigned long long lo = static_cast<unsigned>(p < q ? p : q), hi = static_cast<unsigned>(p < q ? q : p);
  return lo * nodes_.size() + hi;
}

unsigned long long ArcSearch::pair_of(int arc) const {
  return pair_key(end_a_[static_cast<size_t>(arc)], end_b_[static_cast<size_t>(arc)]);
}

int ArcSearch::first_direct(int p, int q) const {
  const unsigned long long key = pair_key(p, q);
  auto it = std::lower_bound(by_pair_.begin(), by_pair_.end(), key,
                             [this](int arc, unsigned long long k) { return pair_of(arc) < k; });
  // Arcs of one pair are sorted by position, so this returns the earliest in the list that is not
  // removed.
  for (; it != by_pair_.end() && pair_of(*it) == key; ++it)
    if (!removed_[static_cast<size_t>(*it)]) return *it;
  return -1;
}

void ArcSearch::remove(int arc) {
  removed_[static_cast<size_t>(arc)] = 1;
  removed_list_.push_back(arc);
}

// Whether goal can be reached from start over the arcs not removed.
bool ArcSearch::reaches(int start, int goal) {
  if (start == goal) return true;
  // A node counts as visited when its stamp equals the current one, so a new search needs no
  // clearing of seen_.
  if (++stamp_ == 0) {  // the stamps wrapped: forget them all
    std::fill(seen_.begin(), seen_.end(), 0u);
    stamp_ = 1;
  }
  queue_.assign(1, start);
  seen_[static_cast<size_t>(start)] = stamp_;
  for (size_t q = 0; q < queue_.size(); ++q) {
    const int n = queue_[q];
    for (int k : at_node_[static_cast<size_t>(n)]) {
      if (removed_[static_cast<size_t>(k)]) continue;
      const int o = end_a_[static_cast<size_t>(k)] == n ? end_b_[static_cast<size_t>(k)] : end_a_[static_cast<size_t>(k)];
      if (o == goal) return true;
      if (seen_[static_cast<size_t>(o)] == stamp_) continue;
      seen_[static_cast<size_t>(o)] = stamp_;
      queue_.push_back(o);
    }
  }
  return false;
}

// Walks back from to towards from and returns arc positions in that order, the arc touching from
// last. With arcs 0: A-B, 1: B-C, 2: C-D, the chain from A to D is 2, 1, 0. The result is empty
// when either node is unknown or no path exists.
std::vector<int> ArcSearch::chain(const GraphNode* from, const GraphNode* to) {
  std::vector<int> found;
  const int f = node_index(from);
  int cur = node_index(to);
  if (f < 0 || cur < 0) return found;
  for (;;) {
    const int direct = first_direct(f, cur);
    if (direct >= 0) {
      found.push_back(direct);
      break;
    }
    // The first candidate that leads back to `from`; every candidate tried
    // stays out of the rest of the search, as the plain search drops it.
    int next = -1;
    for (int k : at_node_[static_cast<size_t>(cur)]) {
      if (removed_[static_cast<size_t>(k)]) continue;
      const int m = end_a_[static_cast<size_t>(k)] == cur ? end_b_[static_cast<size_t>(k)] : end_a_[static_cast<size_t>(k)];
      // The arc is removed before the test; otherwise m could lead back over it to cur and seem to
      // reach the goal by using the same arc twice.
      remove(k);
      if (reaches(m, f)) {
        next = k;
        found.push_back(k);
        cur = m;
        break;
      }
    }
    if (next < 0) {
      found.clear();  // only the first level can fail: every descent is known to succeed
      break;
    }
  }
  // Undoes only the removals of this call, which leaves the index ready for the next query.
  for (int k : removed_list_) removed_[static_cast<size_t>(k)] = 0;
  removed_list_.clear();
  return found;
}

std::optional<GraphArc> ArcSearch::find(const GraphNode* from, const GraphNode* to) {
  std::vector<int> c = chain(from, to);
  if (c.empty()) return std::nullopt;
  GraphArc result = *arcs_[static_cast<size_t>(c.back())];
  // Composition starts at from, the back of the chain, and moves towards to: for 2, 1, 0 it takes
  // arc 0, then adds 1, then 2. A chain of one arc is returned as it is.
  for (size_t k = c.size() - 1; k-- > 0;) result = compose_arcs(result, *arcs_[static_cast<size_t>(c[k])]);
  return result;
}

std::optional<GraphArc> find_arc(const std::vector<const GraphArc*>& list, const GraphNode* from,
                                 const GraphNode* to) {
  // The index is built for this single query; for several queries over one list, keep an ArcSearch
  // instead.
  ArcSearch search(list);
  return search.find(from, to);
}

// Direct arcs come first in the result, then the longer paths in the order of their first arc. In
// a triangle A, B, C with one arc a side, the query A to C gives A-C and then A-B composed with
// B-C. The work grows with the number of paths, not just of arcs.
std::vector<GraphArc> find_paths(GraphNode* from, GraphNode* to, int type_limit) {
  ++path_level;
  print_arc(from, to, "Finding", ARC_QUERY, nullptr);
  std::vector<GraphArc> result;
  for (const GraphArc& arc : array_graph().arcs)
    if (arc.type <= type_limit && joins(arc, from, to)) result.push_back(arc);
  int fixed = 0;
  for (const GraphArc& arc : array_graph().arcs) {
    if (arc.type > type_limit || !arc_has_end(arc, from) || joins(arc, from, to)) continue;
    // Skipping arcs that touch an earlier node of the path is what ends the recursion on a graph
    // with cycles.
    if (on_node_stack(arc.a) || on_node_stack(arc.b)) continue;
    print_arc(arc.a, arc.b, "  fixed", arc.type, &arc);
    ++fixed;
    std::printf("Level= %d  fixed %d arcs    tmp_stack=%d\n", path_level, fixed, static_cast<int>(node_stack.size()));
    // The current node is pushed only after the check above, which would otherwise reject every
    // arc that starts from it.
    node_stack.push_back(node_position(from));
    std::vector<GraphArc> further = find_paths(other_end(arc, from), to, type_limit);
    node_stack.pop_back();
    for (const GraphArc& f : further) result.push_back(compose_arcs(f, arc));
  }
  --path_level;
  return result;
}

}  // namespace txm::expert::schemes
