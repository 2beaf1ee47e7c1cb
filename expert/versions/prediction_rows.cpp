/*
 * Prints the predicted times and writes them as rows: the distinct process grids into grids and
 * griddims, the times into parperf. write_grids collects the grids and gives them their ids;
 * write_parperf finds each result's grid in that shared list, so write_grids must run first, on
 * the same results.
 */
#include "expert/versions/prediction_rows.h"

#include <cstdio>

#include "expert/globals.h"
#include "expert/predict/proc_set_result.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/text_line.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::expert::versions {

using predict::IntervalTimes;
using predict::ProcSetResult;
using predict::proc_set_results;
using progdb::sql_int;

namespace {

struct GridVariant {
  int id = -1;  // the grids id once written
  int proc_count = 0;
  std::vector<int> dims;
};
// The distinct grids of the predictions, written once per run.
std::vector<GridVariant> grid_variants;

// Both the count and the dimensions in their order must match, so 2x3 and 3x2 are two grids. The
// pointer leads into the list and holds only until that list changes.
const GridVariant* grid_of(const ProcSetResult& r) {
  for (const GridVariant& g : grid_variants)
    if (g.proc_count == r.proc_count && g.dims == r.proc_set) return &g;
  return nullptr;
}

int loop_id(const model::Loop* l) { return l ? l->id : -1; }

// One times row through the table's prepared insert: a large program's
// predictions are rows by the ten thousand.
void insert_times_row(int pver, int grid, int task, int mach, const model::Loop* loop, float seq, float par,
                      float comm) {
  // The values go in by position, so their order must be that of the table's columns; the last one
  // is left as an empty DbValue.
  progdb::db_insert_values("parperf", {pver, grid, task, mach, loop_id(loop), static_cast<double>(seq),
                                       static_cast<double>(par), static_cast<double>(comm), progdb::DbValue()});
}

}  // namespace

void print_predictions() {
  for (const ProcSetResult& r : proc_set_results()) {
    std::printf("sch=%d proc_set(%d)=", r.scheme, r.proc_count);
    // The first dimension goes without an x, so 2 and 3 print as 2x3.
    for (size_t i = 0; i < r.proc_set.size(); ++i) std::printf(i ? "x%d" : "%d", r.proc_set[i]);
    std::printf(" main=%f (%f)\n", r.par, r.seq);
    for (const IntervalTimes& t : r.times) {
      // "  interval[line=%d]=%f (seq=%f) comm=%f\n"
      model::TextLine line;
      line.parts("  interval[line=", t.loop ? t.loop->line : -1, "]=").fixed(static_cast<double>(t.par), 6);
      line.text(" (seq=").fixed(static_cast<double>(t.seq), 6).text(") comm=").fixed(static_cast<double>(t.comm), 6);
      line.ch('\n').write();
    }
  }
}

void write_grids() {
  grid_variants.clear();
  // The search runs over the list while it grows: results on 2x2, 4 and 2x2 leave two entries.
  for (const ProcSetResult& r : proc_set_results())
    if (!grid_of(r)) grid_variants.push_back({-1, r.proc_count, r.proc_set});
  if (grid_variants.empty()) return;
  // New ids follow the largest one in the table: after 7 come 8, 9 and so on, in list order.
  const long base = progdb::db_max_id("grids") + 1;
  for (size_t i = 0; i < grid_variants.size(); ++i) {
    GridVariant& g = grid_variants[i];
    g.id = static_cast<int>(base + static_cast<long>(i));
    progdb::db_insert("grids", sql_int(g.id) + ", 'no name', " + sql_int(static_cast<int>(g.dims.size())) +
                                   ", 'no comment'");
    // Dimensions are numbered from 0. Grid 8 of 2x3 gives the rows 8, 0, 2 and 8, 1, 3.
    for (size_t d = 0; d < g.dims.size(); ++d)
      progdb::db_insert("griddims", sql_int(g.id) + ", " + sql_int(static_cast<int>(d)) + ", " + sql_int(g.dims[d]));
  }
}

void write_parperf() {
  // The default task is a position, while the row needs the id; 0 is written when the position is
  // out of range. The machine below is handled alike.
  int task = 0;
  if (model::default_task() >= 0 && static_cast<size_t>(model::default_task()) < model::task_variants().size())
    task = model::task_variants()[static_cast<size_t>(model::default_task())].id;
  int mach = 0;
  if (current_machine() >= 0 && static_cast<size_t>(current_machine()) < machines().size())
    mach = machines()[static_cast<size_t>(current_machine())].id;
  for (const ProcSetResult& r : proc_set_results()) {
    const GridVariant* g = grid_of(r);
    if (!g) continue;
    // The scheme number is a version's position in each unit's list, so a unit with fewer versions
    // gets no rows. A result with 3 intervals gives 4 rows for each unit that has the version: the
    // total first, then the intervals.
    for (const std::vector<schemes::ParVersion>& list : schemes::versions()) {
      if (list.empty() || r.scheme < 0 || static_cast<size_t>(r.scheme) >= list.size()) continue;
      const int pver = list[static_cast<size_t>(r.scheme)].id;
      insert_times_row(pver, g->id, task, mach, r.loop, r.seq, r.par, r.comm);
      for (const IntervalTimes& t : r.times) insert_times_row(pver, g->id, task, mach, t.loop, t.seq, t.par, t.comm);
    }
  }
}

}  // namespace txm::expert::versions
