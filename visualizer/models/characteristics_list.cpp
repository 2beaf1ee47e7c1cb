/*
 * Builds the columns and rows of a list of units or loops with their times, ratios and properties.
 * A fill loads the loop reader, takes the main unit's times as totals if shares are wanted, and
 * then runs one walk: over the files' units, along the call tree, or through loops and calls in
 * line order. The walks place the loop reader on a unit or loop before the shared row writer reads
 * the cells from that position. Column builder and row writer go through flags and versions in the
 * same order, so a change to one needs the same change in the other.
 */
#include "visualizer/models/characteristics_list.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "visualizer/core/messages.h"
#include "visualizer/core/pu_filter.h"
#include "visualizer/models/call_walk.h"
#include "visualizer/models/loop_rows.h"

namespace txm::vismodels {

namespace {

// GetTimes kinds of the sequential, parallel and communication times.
constexpr int seq_kind = 7, par_kind = 8, com_kind = 9;

// Gives six digits after the point: 0.25 becomes "0.250000". The size passed to snprintf keeps the
// text within buf, at most 63 characters.
std::string format_f(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// A missing time counts as 0, as does text that is no number, so code that divides by the result
// has to test for 0 first.
double to_double(const std::string& s) { return s.empty() ? 0.0 : std::atof(s.c_str()); }

// Growable counters per depth, each starting at 1.
class DepthCounters {
 public:
  int& operator[](int depth) {
    if (depth < 0) depth = 0;
    // Growth sets only the new depths to 1 and can move the storage, so a returned reference holds
    // only until the next call.
    if (static_cast<size_t>(depth) >= c_.size()) c_.resize(static_cast<size_t>(depth) + 1, 1);
    return c_[static_cast<size_t>(depth)];
  }

 private:
  std::vector<int> c_;
};

// {2, 1, 3} becomes "2.1.3"; no parts give an empty string.
std::string join_number(const std::vector<int>& parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? "." : "") + std::to_string(parts[i]);
  return s;
}

// Serves a single fill: totals, counters and call path build up in its fields and are not reset
// between walks. It keeps references, so the list, settings and readers must outlive it.
class Filler {
 public:
  Filler(ListModel& list, const CharacteristicsSettings& s, viscore::CReadLoops& loops,
         viscore::CReadGeneralRouts& routs)
      : list_(list), s_(s), loops_(loops), routs_(routs) {}

  // Collects the divisors for the shares, in the order of s_.versions so that one index fits both.
  // The reader is moved to the main unit for this, so it has to be done before a walk places it
  // elsewhere.
  void totals() {
    if (s_.time_in_mcs) return;
    const int main = routs_.main_id() > 0 ? routs_.main_id() : 1;
    loops_.SetCurrentPU(main);
    for (const VersionChoice& v : s_.versions) {
      seq_total_.push_back(to_double(times(seq_kind, v)));
      par_total_.push_back(to_double(times(par_kind, v)));
      com_total_.push_back(to_double(times(com_kind, v)));
    }
  }

  void units_per_file(bool loops_mode) {
    int file_id = 0, file_rec = 0, number = 0;
    std::string file;
    for (int more = routs_.GetFirstFile(file_id, file, file_rec); more;
         more = routs_.GetNextFile(file_id, file, file_rec)) {
      int id, line, last, root, record;
      std::string name;
      while (routs_.GetNextPU(id, name, line, last, root, record)) {
        // Counted before the tests below, so the filter changes no number: with the second of
        // three units dropped, the rows show 1 and 3.
        ++number;
        if (line <= 0 || !viscore::filter_selects(s_.filter, name)) continue;
        if (loops_mode) {
          loop_nest(id, name, file, line, last, number);
          continue;
        }
        loops_.SetCurrentPU(id);
        int row = list_.AppendRow(name, record);
        set_row(row, name, file, line, record, std::to_string(number));
      }
    }
  }

  void units_along_calls() {
    DepthCounters counters;
    std::vector<int> number;  // the level number of the record at each depth
    walk_window(routs_, 0, {[&](int record, int depth, int) {
                              int f2, f3, callee, f1;
                              routs_.GetRecord(record, f2, f3, callee, f1);
                              // Cuts the number back to the parent's parts, then adds the part for
                              // this depth: after 1.2.3, a record at depth 2 keeps {1}, takes 3
                              // from its counter and becomes 1.3. Depth must be at least 1,
                              // because depth - 1 turns into an unsigned size. Records that get no
                              // row are counted as well.
                              number.resize(static_cast<size_t>(depth - 1));
                              number.push_back(counters[depth]++);
                              std::string name;
                              int line = -1, unit_record = 0;
                              routs_.GetPUById(callee, name, line, unit_record);
                              // A unit without a source line has no place to show.
                              if (depth > s_.level_depth || line <= 0 || !viscore::filter_selects(s_.filter, name))
                                return;
                              loops_.SetCurrentPU(callee);
                              int row = list_.AppendRow(name, record);
                              set_row(row, name, routs_.GetFileNameOfPU(callee), line, record, join_number(number));
                            },
                            [&](int depth) { counters[depth + 1] = 1; }});
  }

  // The main program's loops and calls in the order of their lines, all loop
  // depths in one sequence; a call to a unit with a line is followed into
  // that unit's loops and calls before the caller's next item, except into
  // a unit already on the call path.
  void loops_along_calls() {
    int is_loop = 0, main_record = 0;
    routs_.SetWindow(0);
    // The first child in window 0 is taken as the main program; without one the list stays empty.
    if (!routs_.GetNextChild(0, 0, 0, is_loop, main_record)) return;
    int f2, f3, main, f1;
    routs_.GetRecord(main_record, f2, f3, main, f1);
    call_reset(main);
    // The main unit is on the path from the start, so a call back to it is not followed.
    path_.push_back(main);
    loops_of_unit(main, main_record);
  }

 private:
  void call_reset(int callee) {
    std::string name;
    int line = -1, record = 0;
    routs_.GetPUById(callee, name, line, record);
    if (line > 0 && callee != last_loop_id_) counters_[last_depth_ + 1] = 1;
  }

  // Handles one unit and calls itself for the calls it follows. main_record is passed on
  // unchanged, because each unit picks its items out of the same records after the main program's.
  void loops_of_unit(int unit, int main_record) {
    struct Item {
      int line;
      int record;
      bool is_loop;
    };
    std::vector<Item> items;
    for (int rec = main_record + 1; rec < routs_.record_count(); ++rec) {
      int g2, g3, g0, g1, loop;
      // The fields depend on the kind of record. A loop has its id in g2, depth in g3, unit in g0
      // and line in g1; a call has the caller in g2, the line of the call in g3 and the callee in
      // g0.
      routs_.GetRecordEx(rec, g2, g3, g0, g1, loop);
      if (loop && g0 == unit) items.push_back({g1, rec, true});
      if (!loop && g2 == unit) items.push_back({g3, rec, false});
    }
    // The sort is stable, so items on the same line keep the order of their records.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.line < b.line; });
    for (const Item& it : items) {
      int g2, g3, g0, g1;
      routs_.GetRecord(it.record, g2, g3, g0, g1);
      std::string name;
      int unit_line = -1, unit_record = 0;
      routs_.GetPUById(g0, name, unit_line, unit_record);
      if (!it.is_loop) {
        call_reset(g0);
        // Following a unit already on the path would recurse without end. The path is popped after
        // a visit, so a unit called from two places is followed twice and its loops can appear
        // twice.
        if (unit_line <= 0 || std::find(path_.begin(), path_.end(), g0) != path_.end()) continue;
        path_.push_back(g0);
        loops_of_unit(g0, main_record);
        path_.pop_back();
        continue;
      }
      const int depth = g3;  // 2 for an outermost loop
      // Loops at depths 2, 3, 3, 2 with no call between them give the parts {1}, {1, 1}, {1, 2}
      // and {2}. With the main program's 1 in front they show as 1.1, 1.1.1, 1.1.2 and 1.2.
      parts_.resize(static_cast<size_t>(depth > 2 ? depth - 2 : 0));
      parts_.push_back(counters_[depth]++);
      // Loops inside this one start again at 1. The numbering is done before the tests below, so a
      // loop without a row still uses up its number.
      counters_[depth + 1] = 1;
      last_loop_id_ = g2;
      last_depth_ = depth;
      // The level is depth - 1, so a limit of 1 leaves just the outermost loops.
      if (depth - 1 > s_.level_depth || unit_line <= 0 || !viscore::filter_selects(s_.filter, name)) continue;
      loops_.SetCurrentLoop(g2);
      int row = list_.AppendRow(loop_label(loops_), it.record);
      std::vector<int> number{1};
      number.insert(number.end(), parts_.begin(), parts_.end());
      set_row(row, name, routs_.GetFileNameOfPU(g0), g1, it.record, join_number(number));
    }
  }

  std::vector<int> c_;
  std::string times(int kind, const VersionChoice& v) const {
    return loops_.GetTimes(kind, v.scheme, v.grid, v.variant, v.machine);
  }

  // Walks the unit's loops depth first, with q as the level of the next child and parts as the
  // number so far. GetNextLoop(0) enters a child or gives -1, and GetNextLoop(2) steps back out.
  // In unit 3, a loop A, a loop B inside A and a loop C after A get the numbers 3.1, 3.1.1 and
  // 3.2.
  void loop_nest(int unit, const std::string& name, const std::string& file, int first, int last, int number) {
    if (first == -1) return;
    if (!loops_.SetCurrentPU(unit) || loops_.current_loop() == -1) return;
    DepthCounters counters;
    std::vector<int> parts{number};
    int q = 1;
    counters[q] = 1;
    for (;;) {
      int child = loops_.GetNextLoop(0);
      if (child != -1) {
        const int line = loops_.FindLoopRow();
        VIS_CHECK(line > first && line < last);
        parts.push_back(counters[q]);
        // The limit suppresses only the row. Deeper loops are still entered, so that steps in and
        // out, parts and counters stay matched.
        if (q <= s_.level_depth) {
          int record = routs_.FindLoopRecord(child);
          int row = list_.AppendRow(loop_label(loops_), record);
          set_row(row, name, file, line, record, join_number(parts));
        }
        ++q;
        counters[q] = 1;
        continue;
      }
      // At level 1 no loop is open, so having no further child ends the walk.
      if (q <= 1) return;
      loops_.GetNextLoop(2);
      parts.pop_back();
      // The next loop beside the one just left gets the following number, and its inner loops
      // begin at 1.
      counters[q - 1] += 1;
      counters[q] = 1;
      --q;
    }
  }

  // Gives the stored text as it is, or the share of the version's total: 250 out of 1000 becomes
  // "0.250000".
  std::string time_cell(int kind, size_t k, const std::vector<double>& total) const {
    const std::string text = times(kind, s_.versions[k]);
    if (s_.time_in_mcs) return text;
    // A share of a total of 0 has no value.
    if (k >= total.size() || total[k] == 0.0) return "";
    return format_f(to_double(text) / total[k]);
  }

  // The reader must already stand on the row's unit or loop. col moves on only for columns that
  // are switched on, so flags and number of versions must be those the columns were created with.
  void set_row(int row, const std::string& unit, const std::string& file, int line, int record,
               const std::string& level) {
    list_.mutable_rows()[static_cast<size_t>(row)].item_data = record;
    list_.SetCell(row, 1, unit);
    list_.SetCell(row, 2, file_and_line(file, line));
    int col = 3;
    if (s_.flags[0]) list_.SetCell(row, col++, level);
    const size_t V = s_.versions.size();
    if (s_.flags[1])
      for (size_t k = 0; k < V; ++k) list_.SetCell(row, col++, time_cell(seq_kind, k, seq_total_));
    if (s_.flags[2])
      for (size_t k = 0; k < V; ++k) list_.SetCell(row, col++, time_cell(par_kind, k, par_total_));
    // Divides the plain times even when the time columns show shares: 900 over 300 gives
    // "3.000000". The cell stays blank if the parallel time is missing or 0.
    if (s_.flags[3])
      for (size_t k = 0; k < V; ++k) {
        const std::string par = times(par_kind, s_.versions[k]);
        const double p = to_double(par);
        list_.SetCell(row, col++,
                      !par.empty() && p != 0.0 ? format_f(to_double(times(seq_kind, s_.versions[k])) / p) : "");
      }
    if (s_.flags[4])
      for (size_t k = 0; k < V; ++k) list_.SetCell(row, col++, time_cell(com_kind, k, com_total_));
    if (s_.flags[5] && V > 0) {
      // A version's title begins with its scheme, and a scheme found in this text gives "no". The
      // comma stays on the name so that p1 does not match "p10,".
      const std::string schemes = loops_.GetColumnText(11);
      for (size_t k = 0; k < V; ++k) {
        const std::string& title = s_.versions[k].title;
        const size_t comma = title.find(',');
        const std::string scheme = comma == std::string::npos ? title + "," : title.substr(0, comma + 1);
        list_.SetCell(row, col++, schemes.find(scheme) == std::string::npos ? "yes" : "no");
      }
    }
    if (s_.flags[6]) list_.SetCell(row, col++, loops_.GetColumnText(12));
    if (s_.flags[7]) list_.SetCell(row, col++, MergeDependences(loops_.GetColumnText(13)));
    if (s_.flags[8]) list_.SetCell(row, col++, loops_.GetColumnText(15));
    if (s_.flags[9]) list_.SetCell(row, col++, loops_.GetColumnText(14));
    if (s_.flags[10]) list_.SetCell(row, col++, s_.accumulation ? loops_.GetColumnText(17) : loops_.GetCallsText(line));
  }

  ListModel& list_;
  const CharacteristicsSettings& s_;
  viscore::CReadLoops& loops_;
  viscore::CReadGeneralRouts& routs_;
  // Indexed like s_.versions, and left empty while time_in_mcs is set.
  std::vector<double> seq_total_, par_total_, com_total_;
  // The walk of loops along the calls.
  DepthCounters counters_;
  std::vector<int> parts_;  // the parts after the main program's 1
  std::vector<int> path_;   // the units on the call path
  // Updated for loops without a row too; call_reset picks the counter to restart by them.
  int last_loop_id_ = 1, last_depth_ = 1;
};

}  // namespace

// An existing list keeps its columns, so changed flags or versions take effect only when the list
// is created anew.
void CreateCharacteristicsList(ListModel& list, const CharacteristicsSettings& s) {
  if (!list.exists()) {
    list.set_exists(true);
    list.AddColumn("Loop / PU", 100);
    list.AddColumn("Program unit", 50);
    list.AddColumn("File name", 50);
    if (s.flags[0]) list.AddColumn("Level number", 50);
    struct Group {
      int flag;
      const char* header;
      int width;
    };
    // These flags take one column per version: with two versions, flags 1 and 3 give two
    // sequential columns and then two for the speed up. Without versions they add none.
    for (const Group& g : {Group{1, "Sequential time", 100}, Group{2, "Parallel time", 100}, Group{3, "Speed up", 50},
                           Group{4, "Communication time", 50}, Group{5, "Parallel", 50}})
      if (s.flags[static_cast<size_t>(g.flag)])
        for (const VersionChoice& v : s.versions) list.AddColumn(std::string(g.header) + " " + v.title, g.width);
    for (const Group& g : {Group{6, "Tigtly sign", 50}, Group{7, "Dependency", 100}, Group{8, "Write variables", 100},
                           Group{9, "Read variables", 100}, Group{10, "Parameters", 100}})
      if (s.flags[static_cast<size_t>(g.flag)]) list.AddColumn(g.header, g.width);
    list.set_created_columns(static_cast<int>(list.columns().size()));
  }
}

void FillCharacteristics(ListModel& list, const CharacteristicsSettings& settings, viscore::CReadLoops& loops,
                         viscore::CReadGeneralRouts& routs, const std::string& db_name) {
  list.DeleteAllItems();
  loops.Read(db_name);
  Filler f(list, settings, loops, routs);
  f.totals();
  // With accumulation the rows go file by file in both modes; without it they follow the calls.
  if (settings.accumulation)
    f.units_per_file(settings.pu_mode == 1);
  else if (settings.pu_mode == 0)
    f.units_along_calls();
  else
    f.loops_along_calls();
  loops.Clear();
}

}  // namespace txm::vismodels
