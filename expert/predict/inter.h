// The loop interval tree of a version: nodes mirror the nesting of the
// program's loops; parallel loops hold their modelled times, sequential
// loops their iteration counts, and calc() scales and sums them so that the
// root ends with the time of the whole version.
#pragma once

#include <memory>
#include <vector>

#include "expert/predict/proc_set_result.h"
#include "model/records.h"
#include "predlib/interval.h"

namespace txm::expert::predict {

enum InterType { kLoopNode = 0, kOverheadNode = 1 };

struct InterIndex;

struct Inter {
  int line = -1;        // -1 for the root
  // The node's loop: its id (-1 for the root) and the records that stand
  // for it here. A line may be another file's loop's; copies of a called
  // unit's loop under one node share their loop's node.
  int loop_id = -1;
  std::vector<const model::Loop*> loops;
  int type = kLoopNode;
  double times = -1.0;  // iteration count of a sequential loop; -1.0 for none
  std::vector<std::unique_ptr<Inter>> children;

  // Finds where the loop belongs below this node and adds it there: under
  // the first node, depth first, that stands for the loop's parent (for an
  // overhead node, for the loop itself), else for its nearest enclosing
  // loop, else here; a child of the loop's id and type takes it.
  void add_loop(const model::Loop* L, const predlib::Interval* iv, int type, double times);
  void calc(double a);
  void print(int indent) const;

  // The node's times; null for none of its own.
  predlib::Interval* interval() const;
  // Adds iv's times to the node's: the node's times become an integrated
  // copy of its former times and iv's.
  void add_times(const predlib::Interval& iv);
  // Once the tree's prediction is done (calc has run and its times are
  // read): every node's per-processor records dropped, the totals kept.
  void release_records();

  // The nodes below this one by loop and by (parent, id, type), kept by
  // add_loop; made again from the tree after any other change of a tree.
  std::shared_ptr<InterIndex> index;

 private:
  void settle() const;

  mutable std::unique_ptr<predlib::Interval> interval_;
  // The adds since interval_ was made, folded in place: the per-processor
  // times the copy made by the last of them would hold before its
  // integration, and nothing integrated yet. Null when none is pending.
  mutable std::unique_ptr<predlib::Interval> pending_;
  int pending_grid_ = 0;  // the grid's processors when pending_ was started
};

// A loop by its header line in a file (files id): lines repeat across files.
const model::Loop* find_loop_by_line(const model::Loop* root, int file, int line);
const model::Loop* find_loop_by_line_in_all(int file, int line);

// The node's record and then its subtree's, depth first.
void collect_interval_times(std::vector<IntervalTimes>& list, const Inter& node);

// A per-processor printout of an interval's times; a diagnostic aid.
void print_proc_times(const predlib::Interval& iv);

}  // namespace txm::expert::predict
