/*
 * Walks paths from each array node of a reach and, when one meets a node of the start's variable,
 * erases its lightest arc from the lists of both ends. delete_deadlocks raises the depth bound
 * step by step and gives each start to the index, or to PathSearch when there is no index.
 * PathSearch holds its path as node ids and list positions; an erasure can shift those positions,
 * so it drops the path and begins again.
 */
#include "expert/schemes/deadlocks.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "expert/schemes/deadlock_index.h"

namespace txm::expert::schemes {

namespace {

const model::Expression* first_expr(const std::vector<model::Expression*>& list) {
  return list.empty() ? nullptr : list.front();
}

ArcList& list_of(int node_id) { return array_graph().arc_lists[static_cast<size_t>(node_id)]; }

int list_size(int node_id) { return static_cast<int>(list_of(node_id).size()); }

ArcList::iterator arc_at(int node_id, int position) { return std::next(list_of(node_id).begin(), position); }

// The walk over every path from one start node within the depth bound; after
// an erasure it starts again from the same node.
class PathSearch {
 public:
  PathSearch(GraphNode* start, int k) : start_(start), k_(k) {}

  void run() {
    reset();
    i_ = 0;
    while (i_ < list_size(u_)) {
      const GraphArc& a = *arc_at(u_, i_);
      if (on_path(a)) {
        backtrack_exhausted();
      } else {
        GraphNode* h = a.a == &array_graph().nodes[static_cast<size_t>(u_)] ? a.b : a.a;
        // path_nodes_ holds one node more than there are arcs, so with k = 2 a path of two arcs
        // has size 3 and takes no third.
        if (static_cast<int>(path_nodes_.size()) > k_) {
          step_back();
          backtrack_exhausted();
        } else if (h && h->id >= 0 && static_cast<size_t>(h->id) < array_graph().arc_lists.size()) {
          path_arcs_.push_back(i_);
          path_nodes_.push_back(h->id);
          u_ = h->id;
          // The increment at the end of the loop turns -1 into 0, the first arc of the new node's
          // list.
          i_ = -1;
          if (h->var == start_->var) {
            erase_lightest();
            reset();
            i_ = -1;
          }
        }
      }
      ++i_;
    }
  }

 private:
  void reset() {
    path_nodes_.assign(1, start_->id);
    path_arcs_.clear();
    u_ = start_->id;
  }

  bool on_path(const GraphArc& a) const {
    for (size_t j = 0; j < path_arcs_.size(); ++j)
      if (same_arc(a, *arc_at(path_nodes_[j], path_arcs_[j]))) return true;
    return false;
  }

  void step_back() {
    i_ = path_arcs_.back();
    path_arcs_.pop_back();
    path_nodes_.pop_back();
    u_ = path_nodes_.back();
  }

  // Climbs while the current arc is the last of its node's list. step_back sets i_ to the arc that
  // led down, and the increment in run then moves to the arc after it. At the start node the climb
  // stops, so i_ can pass the end of the list and finish the run.
  void backtrack_exhausted() {
    while (path_nodes_.size() >= 2 && i_ >= list_size(u_) - 1) step_back();
  }

  void erase_lightest() {
    size_t f = 0;
    for (size_t e = 1; e < path_arcs_.size(); ++e)
      if (arc_at(path_nodes_[e], path_arcs_[e])->weight < arc_at(path_nodes_[f], path_arcs_[f])->weight) f = e;
    int from = path_nodes_[f], to = path_nodes_[f + 1];
    ArcList::iterator chosen = arc_at(from, path_arcs_[f]);
    // The far copy goes first because same_arc still reads the chosen arc, which must therefore
    // outlive this loop.
    if (to != from) {
      ArcList& other = list_of(to);
      for (ArcList::iterator it = other.begin(); it != other.end(); ++it)
        if (same_arc(*it, *chosen)) {
          std::printf("erase\n");
          other.erase(it);
          break;
        }
    }
    std::printf("erase\n");
    list_of(from).erase(chosen);
  }

  GraphNode* start_;
  int k_;
  std::vector<int> path_nodes_;
  std::vector<int> path_arcs_;
  int u_ = 0;
  int i_ = 0;
};

}  // namespace

bool same_arc(const GraphArc& x, const GraphArc& y) {
  return first_expr(x.expr_1) == first_expr(y.expr_1) && first_expr(x.expr_2) == first_expr(y.expr_2) &&
         x.a == y.a && x.b == y.b && x.weight == y.weight;
}

void delete_deadlocks(const Reaches& reaches, DeadlockWalk walk) {
  std::printf("Delete Deadlocks\n");
  std::unique_ptr<DeadlockIndex> index = walk == DeadlockWalk::indexed ? DeadlockIndex::build() : nullptr;
  for (size_t r = 0; r < reaches.size(); ++r) {
    std::printf("\n\n!!!reach %d: \n\n", static_cast<int>(r));
    int n = static_cast<int>(reaches[r].nodes.size());
    // A reach of 3 nodes is walked with k = 2 to 5, a reach of one node not at all. Rising bounds
    // break short deadlocks before longer ones are looked for.
    for (int k = 2; k <= 2 * n - 1; ++k)
      for (GraphNode* s : reaches[r].nodes) {
        if (s->is_loop || s->id < 0 || static_cast<size_t>(s->id) >= array_graph().arc_lists.size()) continue;
        std::printf("k=%d\n", k);
        if (index)
          index->search(s, k);
        else
          PathSearch(s, k).run();
      }
  }
}

}  // namespace txm::expert::schemes
