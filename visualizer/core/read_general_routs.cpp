/*
 * Flattens the files, routines, calls and loops tables into one array of four-integer records,
 * then serves list iteration and tree walks from it. Read must come first: it appends header,
 * files, units, MAIN, calls and loops in that order, and later methods compute record numbers from
 * the counts, so the order must not change. A tree walk calls SetWindow and then GetNextChild
 * repeatedly, each successful step noting in walk_parent_ what its result was found under. The
 * file and unit iterators keep two shared cursors that GetFirstFile rewinds.
 */
#include "visualizer/core/read_general_routs.h"

#include "visualizer/core/database.h"
#include "visualizer/core/messages.h"

namespace txm::viscore {

namespace {

// A unit's root loop has no variable and no bounds.
bool is_root_loop(const CRead_db& loops, int row) {
  // Int gives -1 for an absent row as well as for NULL, so a negative row would pass as a root;
  // callers check the row first.
  return loops.Int("var", row) == -1 && loops.Int("first", row) == -1 && loops.Int("last", row) == -1 &&
         loops.Int("step", row) == -1;
}

}  // namespace

// Follows parent links upward and counts levels: loop 7 under 4 under root 2 returns 2 with depth
// 3, and a loop with no parent returns itself with depth 1.
int CReadGeneralRouts::climb(const CRead_db& looptree, int loop, int& depth) const {
  depth = 1;
  // A loop tree that runs in a circle must not hold the reader: no climb is
  // longer than the tree has rows.
  for (int steps = 0; steps <= looptree.rows(); ++steps) {
    int row = looptree.FindRow("self", loop);
    while (row >= 0 && looptree.Int("parent", row) == -1) row = looptree.FindRow("self", loop, row + 1);
    if (row < 0) return loop;
    loop = looptree.Int("parent", row);
    ++depth;
  }
  return loop;
}

// Negative values survive the unsigned storage: -1 becomes 4294967295 and is -1 again once a
// reader casts the field to int.
void CReadGeneralRouts::add_record(int f0, int f1, int f2, int f3) {
  for (int v : {f0, f1, f2, f3}) records_.push_back(static_cast<std::uint32_t>(v));
}

int CReadGeneralRouts::Read(const std::string& db_name) {
  if (!VIS_CHECK(open_database(db_name) == 0)) {
    Clear();
    return 0;
  }
  CRead_db program_atr, loops, looptree, calls, operators;
  file_rows_ = files_.ReadTable("files");
  routine_rows_ = routines_.ReadTable("routines");
  program_atr.ReadTable("program_atr");
  loop_rows_ = loops.ReadTable("loops");
  looptree.ReadTable("looptree");
  call_rows_ = calls.ReadTable("calls");
  operators.ReadTable("operators");
  // A failed load reports -1, which would spoil the reserve size and the record offsets computed
  // from these counts.
  for (int* n : {&file_rows_, &routine_rows_, &loop_rows_, &call_rows_})
    if (*n < 0) *n = 0;

  records_.clear();
  records_.reserve(4 * (static_cast<size_t>(file_rows_) + routine_rows_ + call_rows_ + loop_rows_ + 2));
  call_records_ = loop_records_ = 0;
  main_id_ = main_row_ = -1;

  for (int r = 0; r < program_atr.rows(); ++r)
    if (program_atr.Text("T_attribute", r) == "MAIN") {
      main_id_ = program_atr.Int("routine", r);
      break;
    }

  add_record(0, 0, 0, 0);
  for (int f = 0; f < file_rows_; ++f) add_record(files_.Int("id", f), 1, 0, 0);
  for (int r = 0; r < routine_rows_; ++r) {
    int id = routines_.Int("id", r);
    if (main_id_ != -1 && id == main_id_) main_row_ = r;
    int root = routines_.Int("root", r);
    int last_line = 0;
    int root_row = root == -1 ? -1 : loops.FindRow("id", root);
    if (root_row >= 0) last_line = loops.Int("last_line", root_row);
    add_record(id, routines_.Int("line", r), 0, last_line);
  }
  if (main_row_ >= 0) {
    int line = routines_.Int("line", main_row_);
    add_record(main_id_, line, main_id_, line);
  } else {
    // Without a main unit the Calls tree has an empty root.
    show_message("Incorrect data base");
    // MAIN's slot is filled even so, because the calls start right behind it and record_count_
    // counts it unconditionally.
    add_record(0, 0, 0, 0);
  }
  add_calls(calls, operators, looptree, loops);
  first_loop_record_ = static_cast<int>(records_.size() / 4);
  add_loops(loops, looptree);

  VIS_CHECK(close_database() == 0);
  records_.shrink_to_fit();
  // Must equal records_.size() / 4: add_calls and add_loops raise their counters only together
  // with an append, and walk_parent_ is indexed by record number.
  record_count_ = file_rows_ + routine_rows_ + 2 + call_records_ + loop_records_;
  walk_parent_.assign(static_cast<size_t>(record_count_), 0);
  return routine_rows_;
}

// Goes from each call's operator to its loop, up to the root loop, and from there to the unit
// owning that root, which is the caller. A row with a broken link is left out, so there can be
// fewer records than rows.
void CReadGeneralRouts::add_calls(CRead_db& calls, CRead_db& operators, CRead_db& looptree, CRead_db& loops) {
  for (int c = 0; c < call_rows_; ++c) {
    int op_row = operators.FindRow("id", calls.Int("oper", c));
    if (!VIS_CHECK(op_row >= 0)) continue;
    int depth = 0;
    int root = climb(looptree, operators.Int("loop", op_row), depth);
    int root_row = loops.FindRow("id", root);
    if (!VIS_CHECK(root_row >= 0 && is_root_loop(loops, root_row))) continue;
    int caller_row = routines_.FindRow("root", root);
    if (!VIS_CHECK(caller_row >= 0)) continue;
    int callee = calls.Int("routine", c);
    int callee_row = routines_.FindRow("id", callee);
    if (!VIS_CHECK(callee_row >= 0)) continue;
    int call_line = operators.Int("line", op_row);
    int callee_line = routines_.Int("line", callee_row);
    // GetNextChild orders children by line, and -1 stored unsigned would sort last, so a call or
    // callee without a positive line gets no record.
    if (call_line < 1 || callee_line < 1) continue;
    add_record(callee, callee_line, routines_.Int("id", caller_row), call_line);
    ++call_records_;
  }
}

void CReadGeneralRouts::add_loops(CRead_db& loops, CRead_db& looptree) {
  for (int l = 0; l < loop_rows_; ++l) {
    int depth = 0;
    int root = climb(looptree, loops.Int("id", l), depth);
    int root_row = loops.FindRow("id", root);
    if (!VIS_CHECK(root_row >= 0)) continue;
    int unit = 0;
    if (is_root_loop(loops, root_row)) {
      int unit_row = routines_.FindRow("root", root);
      if (!VIS_CHECK(unit_row >= 0)) continue;
      unit = routines_.Int("line", unit_row) == -1 ? 0 : routines_.Int("id", unit_row);
    }
    // Depth 1 is a root loop or a loop without a parent; loops directly below a root have depth 2.
    if (depth < 2) continue;
    add_record(unit, loops.Int("line", l), loops.Int("id", l), depth);
    ++loop_records_;
  }
}

// The row counts and first_loop_record_ keep their values; record_count_ at 0 is what makes later
// record look-ups and windows come out empty.
void CReadGeneralRouts::Clear() {
  records_.clear();
  records_.shrink_to_fit();
  walk_parent_.clear();
  files_.Clear();
  routines_.Clear();
  record_count_ = 0;
}

int CReadGeneralRouts::GetFirstFile(int& file_id, std::string& file_name, int& record) {
  current_file_row_ = 0;
  unit_cursor_ = 0;
  if (files_.rows() == 0 || files_.name().empty()) return 0;
  file_id = files_.Int("id", 0);
  file_name = files_.Text("T_filename", 0);
  record = 1;
  return 1;
}

int CReadGeneralRouts::GetNextFile(int& file_id, std::string& file_name, int& record) {
  file_name.clear();
  if (files_.name().empty() || current_file_row_ + 1 >= files_.rows()) return 0;
  ++current_file_row_;
  file_id = files_.Int("id", current_file_row_);
  file_name = files_.Text("T_filename", current_file_row_);
  record = current_file_row_ + 1;
  return 1;
}

// Continues from unit_cursor_, which GetNextRoutine shares and only GetFirstFile rewinds; mixing
// the two iterations makes each skip units the other has passed.
int CReadGeneralRouts::GetNextPU(int& id, std::string& name, int& line, int& last_line, int& root, int& record) {
  if (files_.name().empty() || routines_.name().empty()) return 0;
  int file_id = files_.Int("id", current_file_row_);
  for (int r = unit_cursor_; r < routines_.rows(); ++r) {
    if (routines_.Int("file", r) != file_id || routines_.Int("root", r) == -1) continue;
    unit_cursor_ = r + 1;
    // Units follow the header and the files: with 3 files, routines row 2 is record 6.
    record = file_rows_ + 1 + r;
    id = routines_.Int("id", r);
    name = routines_.Text("T_ident", r);
    line = routines_.Int("line", r);
    last_line = static_cast<int>(field(record, 3));
    root = routines_.Int("root", r);
    return 1;
  }
  return 0;
}

int CReadGeneralRouts::GetPUById(int id, std::string& name, int& line, int& record) const {
  name.clear();
  line = -1;
  record = 0;
  int r = routines_.name().empty() ? -1 : routines_.FindRow("id", id);
  if (r < 0) return 0;
  name = routines_.Text("T_ident", r);
  line = routines_.Int("line", r);
  record = file_rows_ + 1 + r;
  return 1;
}

int CReadGeneralRouts::GetNextRoutine(int& id, std::string& name, int& line, int& last_line, int& root,
                                      std::string& file_name, int& file_id) {
  name.clear();
  file_name.clear();
  line = last_line = root = file_id = -1;
  if (routines_.name().empty()) return 0;
  for (int r = unit_cursor_; r < routines_.rows(); ++r) {
    if (routines_.Int("line", r) == -1) continue;
    unit_cursor_ = r + 1;
    id = routines_.Int("id", r);
    name = routines_.Text("T_ident", r);
    line = routines_.Int("line", r);
    last_line = static_cast<int>(field(file_rows_ + 1 + r, 3));
    root = routines_.Int("root", r);
    file_id = routines_.Int("file", r);
    file_name = files_.Text("T_filename", files_.FindRow("id", file_id));
    return 1;
  }
  return 0;
}

void CReadGeneralRouts::SelectFile(int file_row, std::string& file_name) {
  file_name.clear();
  if (!VIS_CHECK(file_row >= 0 && file_row < files_.rows())) return;
  current_file_row_ = file_row;
  file_name = files_.Text("T_filename", file_row);
}

std::string CReadGeneralRouts::GetFileNameOfPU(int id) const {
  int r = routines_.FindRow("id", id);
  if (r < 0) return std::string();
  return files_.Text("T_filename", files_.FindRow("id", routines_.Int("file", r)));
}

// Searches the unit part only, so MAIN's extra record is not returned. 0, the header's number,
// means not found. The record_count_ bound keeps a cleared object from reading its empty array.
int CReadGeneralRouts::FindRoutineRecord(int id) const {
  for (int rec = file_rows_ + 1; rec <= file_rows_ + routine_rows_ && rec < record_count_; ++rec)
    if (field(rec, 0) == static_cast<std::uint32_t>(id)) return rec;
  return 0;
}

int CReadGeneralRouts::FindLoopRecord(int loop_id) const {
  for (int rec = first_loop_record_; rec < record_count_; ++rec)
    if (field(rec, 2) == static_cast<std::uint32_t>(loop_id)) return rec;
  return 0;
}

void CReadGeneralRouts::SetWindow(int window) {
  const int main_record = file_rows_ + routine_rows_ + 1;
  switch (window) {
    case 0:
      window_start_ = main_record;
      window_end_ = first_loop_record_;
      break;
    case 1:
      window_start_ = first_loop_record_;
      window_end_ = record_count_;
      break;
    default:
      VIS_CHECK(window == 2);
      window_start_ = main_record;
      window_end_ = record_count_;
      break;
  }
  if (record_count_ == 0) window_start_ = window_end_ = 0;
  duplicate_marker_ = 0;
}

// A call hangs under its caller at the line of the call; a loop has only its own unit and line, so
// loops are ordered by line within the unit.
CReadGeneralRouts::Key CReadGeneralRouts::parent_key(int record) const {
  if (in_loop_part(record)) return {field(record, 0), field(record, 1)};
  return {field(record, 2), field(record, 3)};
}

// Climbs walk_parent_ looking for the same unit: when A calls B and B calls A, the inner A is
// found but gets no children. An entry holds only the latest parent, so the step bound ends a
// chain that closes on itself.
bool CReadGeneralRouts::repeats_an_ancestor(int record) const {
  const std::uint32_t unit = field(record, 0);
  int above = walk_parent_[static_cast<size_t>(record)];
  for (int steps = 0; above != 0 && steps < record_count_; ++steps) {
    if (!in_loop_part(above) && field(above, 0) == unit) return true;
    above = walk_parent_[static_cast<size_t>(above)];
  }
  return false;
}

// Relations are matched by key, not by stored links: a child's parent key is compared with
// current's own key, a sibling's with current's parent key. A result of 0 leaves found and is_loop
// untouched.
int CReadGeneralRouts::GetNextChild(int same_line, int sibling, int current, int& is_loop, int& found) {
  if (window_start_ >= window_end_ || current < 0 || current >= record_count_) return 0;
  const bool loops_only = window_start_ == first_loop_record_;
  Key key{};
  int from = 0;
  int parent = 0;  // what the found record stands under in this walk
  if (current == 0) {
    if (!loops_only) {
      found = window_start_;
      is_loop = 0;
      walk_parent_[static_cast<size_t>(found)] = 0;
      return 1;
    }
    key = {field(window_start_, 0), field(window_start_, 1) - 1};
    from = window_start_;
  } else if (sibling == 0) {
    if (duplicate_marker_ != 0 && duplicate_marker_ == window_start_ + 1) {
      duplicate_marker_ = 0;
      return 0;
    }
    // A recursive chain ends at the unit that already stands above.
    if (!in_loop_part(current) && repeats_an_ancestor(current)) return 0;
    key = own_key(current);
    from = window_start_ + 1;
    parent = current;
  } else {
    key = parent_key(current);
    from = current + 1;
    parent = walk_parent_[static_cast<size_t>(current)];
  }

  int best = -1;
  for (int rec = from; rec < window_end_; ++rec) {
    Key p = parent_key(rec);
    if (same_line == 1) {
      if (p.unit == key.unit && p.line == key.line) {
        best = rec;
        break;
      }
    } else if (p.unit == key.unit && p.line > key.line && (best < 0 || p.line < parent_key(best).line)) {
      best = rec;
    }
  }
  if (best < 0) return 0;
  found = best;
  is_loop = in_loop_part(best) ? 1 : 0;
  walk_parent_[static_cast<size_t>(best)] = parent;
  const Key own = own_key(best);
  for (int rec = best - 1; rec > window_start_; --rec)
    if (field(rec, 0) == own.unit && field(rec, 1) == own.line) {
      duplicate_marker_ = rec;
      break;
    }
  return 1;
}

void CReadGeneralRouts::GetRecord(int record, int& f2, int& f3, int& f0, int& f1) const {
  if (record < 0 || record >= record_count_ || records_.empty()) {
    f2 = f3 = f0 = f1 = 0;
    return;
  }
  f2 = static_cast<int>(field(record, 2));
  f3 = static_cast<int>(field(record, 3));
  f0 = static_cast<int>(field(record, 0));
  f1 = static_cast<int>(field(record, 1));
}

void CReadGeneralRouts::GetRecordEx(int record, int& f2, int& f3, int& f0, int& f1, int& is_loop) const {
  GetRecord(record, f2, f3, f0, f1);
  is_loop = record_count_ > 0 && in_loop_part(record) && record < record_count_ ? 1 : 0;
}

}  // namespace txm::viscore
