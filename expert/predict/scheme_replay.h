// The replay of one parallel version: its directive codes walked in program
// order along one or more weighted execution paths, each directive turned
// into the run-time calls of the modelled program, and every loop put into
// the version's loop interval tree.
#pragma once

#include <memory>
#include <vector>

#include "predlib/interval.h"

namespace txm::expert::schemes {
struct ParVersion;
}

namespace txm::expert::predict {

struct Inter;

struct ModelPath {
  double weight = 0.0;
  int position = 0;
  std::unique_ptr<predlib::Interval> max_interval;
  std::unique_ptr<predlib::Interval> min_interval;
  std::unique_ptr<predlib::Interval> mean_interval;
};

// At most this many paths live at once.
constexpr int kMaxPaths = 500;

// The live paths; paths().size() is the path count. The current run's, as
// the intervals below.
std::vector<ModelPath>& paths();
// A directive's times start from these: no times, and the per-iteration
// overhead of a sequential loop.
std::unique_ptr<predlib::Interval>& empty_interval();
std::unique_ptr<predlib::Interval>& loop_overhead_interval();
// Receives the calls of one directive; CurrInterval points at it.
std::unique_ptr<predlib::Interval>& directive_interval();

// One path of weight 1.0 at position 0, with fresh intervals.
void reset_paths();
// A fresh root for the version's tree; the old tree is freed.
Inter& new_interval_root(schemes::ParVersion& v);
// Keeps an interval alive for the rest of the run (pred_models and the
// schemes' best intervals point at them).
predlib::Interval* keep_interval(std::unique_ptr<predlib::Interval> iv);
// Frees every tree and kept interval.
void reset_replay();

// Walks the codes first .. last of the main unit's version `scheme`; 0 at
// the end or on an error, else the position after a loop's closing marker.
int model_scheme(int scheme, int first, int last);

// Iterations of one loop dimension as the replay estimates them:
// (last - first + 1) / step, a downward loop from first down to last,
// fractional when the step does not divide the range, 0 when the loop runs
// no iteration. The expert's loop time counts whole ones (do_trip_count).
double fractional_trip_count(int first, int last, int step);

}  // namespace txm::expert::predict
