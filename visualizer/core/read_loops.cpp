/*
 * Loads the tables about loops, variables, dependences and timings into memory, then answers
 * questions about one selected unit and loop. Read comes first and closes the database again, so
 * later calls work on the loaded tables alone. SetCurrentPU selects a unit and its root loop,
 * GetNextLoop moves the selection through the loop tree, and the loop queries filter their rows by
 * loop_id_. The iterating queries keep no position of their own: the caller holds it and passes it
 * back to get the next result.
 */
#include "visualizer/core/read_loops.h"

#include "visualizer/core/database.h"
#include "visualizer/core/messages.h"
#include "visualizer/core/spec_comment_types.h"

namespace txm::viscore {

void CReadLoops::Read(const std::string& db_name) {
  if (!VIS_CHECK(open_database(db_name) == 0)) {
    Clear();
    return;
  }
  loop_info_usages_.ReadTable("loop_info_usages");
  usage_.ReadTable("usage");
  looptree_.ReadTable("looptree");
  // 1 marks a looptree row not yet walked; GetNextLoop sets it to -1. The vector is indexed by
  // looptree row, so it must be sized after that table is loaded.
  visited_.assign(static_cast<size_t>(looptree_.rows() > 0 ? looptree_.rows() : 0), 1);
  const std::pair<CRead_db*, const char*> first[] = {
      {&routines_, "routines"}, {&vars_, "vars"},   {&dummies_, "dummies"},       {&dims_, "dims"},
      {&arguments_, "arguments"}, {&expressions_, "expressions"}, {&depends_, "depends"}};
  for (const auto& t : first) t.first->ReadTable(t.second);
  visible_.assign(static_cast<size_t>(depends_.rows() > 0 ? depends_.rows() : 0), 1);
  // Works on depends_ and its marks, so both must be ready; all rows start as visible.
  hide_private_dependences();
  const std::pair<CRead_db*, const char*> rest[] = {
      {&dep_redop_, "dep_redop"},       {&dep_redloc_, "dep_redloc"},
      {&dep_user_, "dep_user"},         {&operators_, "operators"},
      {&loops_, "loops"},               {&indexes_, "indexes"},
      {&parperf_, "parperf"},           {&loop_info_, "loop_info"},
      {&loop_info_schemes_, "loop_info_schemes"}, {&pvers_, "pvers"},
      {&loop_info_depends_, "loop_info_depends"}, {&loop_info_type_, "loop_info_type"},
      {&loop_iter_, "loop_iter"},       {&loop_type_, "loop_type"},
      {&calls_, "calls"}};
  for (const auto& t : rest) t.first->ReadTable(t.second);
  VIS_CHECK(close_database() == 0);
}

// A variable private in a loop shows neither its output or flow
// dependences nor its PRIV row there.
void CReadLoops::hide_private_dependences() {
  // With OUT, PRIV and ANTI rows for one variable in one loop, the first two are hidden and ANTI
  // stays. A PRIV row with no OUT or FLOW partner stays visible. The inner loop runs to the end so
  // that every matching PRIV row is hidden.
  const int n = static_cast<int>(visible_.size());
  for (int i = 0; i < n; ++i) {
    const std::string type = depends_.Text("T_type", i);
    if (type != "OUT" && type != "FLOW") continue;
    for (int j = 0; j < n; ++j) {
      if (depends_.Text("T_type", j) != "PRIV") continue;
      if (depends_.Int("loop", j) != depends_.Int("loop", i) || depends_.Int("var", j) != depends_.Int("var", i))
        continue;
      visible_[static_cast<size_t>(i)] = 0;
      visible_[static_cast<size_t>(j)] = 0;
    }
  }
}

// A row outside the table, such as the -1 of a failed FindRow, counts as not visible.
bool CReadLoops::visible(int depends_row) const {
  return depends_row >= 0 && depends_row < static_cast<int>(visible_.size()) &&
         visible_[static_cast<size_t>(depends_row)] == 1;
}

void CReadLoops::Clear() {
  visited_.clear();
  visible_.clear();
  for (CRead_db* t : {&routines_, &loops_, &looptree_, &vars_, &expressions_, &depends_, &operators_, &usage_,
                      &indexes_, &parperf_, &dummies_, &dims_, &arguments_, &calls_, &loop_type_, &loop_iter_,
                      &loop_info_schemes_, &loop_info_type_, &loop_info_usages_, &loop_info_, &pvers_,
                      &loop_info_depends_, &dep_redop_, &dep_user_, &dep_redloc_})
    t->Clear();
  // loop_id_ at -1 is what makes GetNextLoop refuse to move until a unit or loop is selected
  // again.
  current_pu_ = loop_id_ = loop_row_ = walker_row_ = -1;
}

// A unit without a line is refused and the old selection stays. For a unit with a root loop,
// SetCurrentLoop replaces current_line_ by that loop's line; without one the unit's own line
// remains.
int CReadLoops::SetCurrentPU(int routine_id) {
  int row = routines_.FindRow("id", routine_id);
  if (!VIS_CHECK(row >= 0 && routines_.Int("line", row) != -1)) return 0;
  current_pu_ = routine_id;
  current_line_ = routines_.Int("line", row);
  const int root = routines_.Int("root", row);
  if (root == -1) {
    // A unit without a body has no loops to walk.
    loop_id_ = loop_row_ = loop_var_ = loop_first_ = loop_last_ = loop_step_ = -1;
    return 1;
  }
  SetCurrentLoop(root);
  return 1;
}

// Caches the loop's cells in the members that the walk and the queries read. An unknown id returns
// 0 and leaves the previous selection whole.
int CReadLoops::SetCurrentLoop(int loop_id) {
  int row = loops_.FindRow("id", loop_id);
  if (!VIS_CHECK(row >= 0)) return 0;
  loop_row_ = row;
  loop_var_ = loops_.Int("var", row);
  loop_first_ = loops_.Int("first", row);
  loop_last_ = loops_.Int("last", row);
  loop_step_ = loops_.Int("step", row);
  loop_id_ = loops_.Int("id", row);
  loop_line_ = loops_.Int("line", row);
  current_line_ = loop_line_;
  return 1;
}

void CReadLoops::reselect_loop_row() {
  int best = -1;
  for (int r = loops_.FindRow("id", loop_id_); r >= 0; r = loops_.FindRow("id", loop_id_, r + 1))
    if (best < 0 || loops_.Int("line", r) - current_line_ < loops_.Int("line", best) - current_line_) best = r;
  if (best < 0) return;
  loop_row_ = best;
  loop_id_ = loops_.Int("id", best);
}

// Kind 2 moves to the parent, kinds 0 and 1 to the next child not yet walked; -1 means no move.
// For root 1 with children 2 and 3, the kinds 0, 0, 2, 0 give 2, -1, 1, 3. Moving up leaves the
// marks in place, so a child is not entered twice.
int CReadLoops::GetNextLoop(int kind) {
  if (loop_id_ == -1) return -1;
  if (kind == 2) {
    int row = looptree_.FindRow("self", loop_id_);
    if (row < 0) return -1;
    int parent = looptree_.Int("parent", row);
    if (loops_.FindRow("id", parent) < 0) return -1;  // a root: nothing above
    walker_row_ = row;
    SetCurrentLoop(parent);
    return loop_id_;
  }
  if (!VIS_CHECK(kind == 0 || kind == 1)) return -1;
  if (kind == 1 && loop_var_ == -1 && loop_first_ == -1) reselect_loop_row();
  for (int r = looptree_.FindRow("parent", loop_id_); r >= 0; r = looptree_.FindRow("parent", loop_id_, r + 1)) {
    if (visited_[static_cast<size_t>(r)] != 1) continue;
    // Marked before the check below, so a child missing from loops is not tried again on the next
    // call.
    visited_[static_cast<size_t>(r)] = -1;
    int self = looptree_.Int("self", r);
    // A child that loops does not hold is passed over.
    if (loops_.FindRow("id", self) < 0) continue;
    walker_row_ = r;
    SetCurrentLoop(self);
    return loop_id_;
  }
  return -1;
}

// The result is the selected loop's line, not a row index; -1 when loops has no such id.
int CReadLoops::FindLoopRow() const {
  int row = loops_.FindRow("id", loop_id_);
  return row < 0 ? -1 : loops_.Int("line", row);
}

// Climbs from the loop until a parent without a variable is met. root_id stays -1 when the loop is
// itself a root, when a link is broken, or when the step bound ends a circular chain.
void CReadLoops::GetRootLoop(int loop_id, int& root_id) const {
  root_id = -1;
  int row = loops_.FindRow("id", loop_id);
  if (row >= 0 && loops_.Int("var", row) == -1) {
    show_message("Loop " + std::to_string(loop_id) + " is a root loop");
    return;
  }
  int loop = loop_id;
  for (int steps = 0; steps <= looptree_.rows(); ++steps) {
    int tree_row = looptree_.FindRow("self", loop);
    if (!VIS_CHECK(tree_row >= 0)) return;
    int parent = looptree_.Int("parent", tree_row);
    int parent_row = loops_.FindRow("id", parent);
    if (!VIS_CHECK(parent_row >= 0)) return;
    if (loops_.Int("var", parent_row) == -1) {
      root_id = parent;
      return;
    }
    loop = parent;
  }
}

// The first parperf row that agrees in the loop and all four numbers supplies the time. Kind 7
// reads F_seqtime, 8 F_partime, any other F_comtime; no matching row gives an empty text.
std::string CReadLoops::GetTimes(int kind, int version, int grid, int variant, int machine) const {
  for (int r = parperf_.FindRow("loop", loop_id_); r >= 0; r = parperf_.FindRow("loop", loop_id_, r + 1)) {
    if (parperf_.Int("pver", r) != version || parperf_.Int("grid", r) != grid ||
        parperf_.Int("class", r) != variant || parperf_.Int("mach", r) != machine)
      continue;
    return parperf_.Text(kind == 7 ? "F_seqtime" : kind == 8 ? "F_partime" : "F_comtime", r);
  }
  return std::string();
}

// The loop itself counts as part of its tree, so an operator placed directly in the root loop is
// accepted.
bool CReadLoops::in_unit_tree(int loop_id, int root_id) const {
  // A parent chain is at most as long as looptree: a cycle ends the climb.
  for (int steps = 0; loop_id != -1 && steps <= looptree_.rows(); ++steps) {
    if (loop_id == root_id) return true;
    const int row = looptree_.FindRow("self", loop_id);
    loop_id = row >= 0 ? looptree_.Int("parent", row) : -1;
  }
  return false;
}

std::string CReadLoops::GetCallsText(int line) const {
  // calls.routine is the callee: the caller is the unit whose loop tree
  // holds the calling operator.
  const int pu_row = routines_.FindRow("id", current_pu_);
  const int root = pu_row >= 0 ? routines_.Int("root", pu_row) : -1;
  if (root == -1) return std::string();
  int call_row = -1;
  // The first matching call wins when several stand on the same line. The tree test is needed
  // because units in different files can share line numbers.
  for (int r = 0; r < calls_.rows() && call_row < 0; ++r) {
    int op = operators_.FindRow("id", calls_.Int("oper", r));
    if (!VIS_CHECK(op >= 0)) continue;
    if (operators_.Int("line", op) == line && in_unit_tree(operators_.Int("loop", op), root)) call_row = r;
  }
  if (call_row < 0) return std::string();
  const int call = calls_.Int("id", call_row);
  std::string text;
  // Arguments are collected by position, whatever their row order, and the first gap ends the
  // list: positions 1, 2 and 4 give two texts. An expression that cannot be found leaves an empty
  // place between its commas.
  for (int pos = 1;; ++pos) {
    int found = -1;
    for (int r = arguments_.FindRow("call", call); r >= 0; r = arguments_.FindRow("call", call, r + 1))
      if (arguments_.Int("pos", r) == pos) {
        found = r;
        break;
      }
    if (found < 0) break;
    text += expression_text(arguments_.Int("expr", found)) + ",";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string CReadLoops::var_name(int var_id) const {
  int row = vars_.FindRow("id", var_id);
  if (!VIS_CHECK(row >= 0)) return std::string();
  return vars_.Text("T_ident", row);
}

std::string CReadLoops::expression_text(int expr_id) const {
  int row = expressions_.FindRow("id", expr_id);
  if (!VIS_CHECK(row >= 0)) return std::string();
  return expressions_.Text("T_text", row);
}

int CReadLoops::user_marks(int depend_id) const {
  int n = 0;
  for (int r = dep_user_.FindRow("depend_id", depend_id); r >= 0; r = dep_user_.FindRow("depend_id", depend_id, r + 1))
    ++n;
  return n;
}

// Describes the first usage row from start on that has the key. The row is set before the later
// checks, so a caller can step past a usage whose text stays empty because its mode does not fit:
// kind 14 wants READ, kind 15 WRITE.
CReadLoops::UsageText CReadLoops::usage_text(int kind, const std::string& key_column, int key, int start) const {
  UsageText u;
  int row = usage_.FindRow(key_column, key, start);
  if (row < 0) {
    // A look-up by id is expected to succeed; one by operator runs out normally at the end of its
    // usages.
    if (key_column == "id") VIS_CHECK(false);
    return u;
  }
  u.row = row;
  u.var = usage_.Int("var", row);
  int var_row = vars_.FindRow("id", u.var);
  if (!VIS_CHECK(var_row >= 0)) return u;
  const std::string mode = usage_.Text("T_mode", row);
  if (!((mode == "READ" && kind == 14) || (mode == "WRITE" && kind == 15))) return u;
  u.text = vars_.Text("T_ident", var_row) + index_text(usage_.Int("id", row), vars_.Int("dims", var_row, 0)) + ";";
  int op = operators_.FindRow("id", usage_.Int("oper", row));
  u.line = op < 0 ? -1 : operators_.Int("line", op);
  return u;
}

// Every dimension shows its subscript; one without an indexes row (a whole
// array passed on) shows ":".
std::string CReadLoops::index_text(int usage_id, int dims) const {
  if (dims <= 0) return std::string();
  std::string text = "(";
  for (int d = 1; d <= dims; ++d) {
    int found = -1;
    for (int r = indexes_.FindRow("use", usage_id); r >= 0; r = indexes_.FindRow("use", usage_id, r + 1))
      if (indexes_.Int("ind", r) == d) {
        found = r;
        break;
      }
    text += (found < 0 ? std::string(":") : expression_text(indexes_.Int("expr", found))) + ",";
  }
  text.back() = ')';
  return text;
}

// The two positions form one cursor: the operator row and the usage row to resume from. Both start
// at 0 and are stored together on success, so the next call goes on within the same operator.
int CReadLoops::GetNextUsage(int kind, int& var, std::string& text, int& line, int& oper_pos, int& usage_pos) const {
  // Usages are searched from the top for each further operator, because their rows need not follow
  // the order of operators.
  for (int op = oper_pos < 0 ? 0 : oper_pos; op < operators_.rows(); ++op, usage_pos = 0) {
    if (operators_.Int("loop", op) != loop_id_) continue;
    const int oper_id = operators_.Int("id", op);
    for (int start = usage_pos < 0 ? 0 : usage_pos;;) {
      UsageText u = usage_text(kind, "oper", oper_id, start);
      if (u.row < 0) break;
      if (!u.text.empty()) {
        var = u.var;
        // Drops the semicolon that usage_text appends; GetNextLoopInfoUsage hands it on.
        text = u.text.substr(0, u.text.size() - 1);
        line = operators_.Int("line", op);
        usage_pos = u.row + 1;
        oper_pos = op;
        return 1;
      }
      start = u.row + 1;
    }
  }
  return 0;
}

int CReadLoops::GetNextLoopInfoUsage(int kind, int& var, std::string& text, int& line, int& info_pos,
                                     int& usage_pos) const {
  for (int info = info_pos < 0 ? 0 : info_pos; info < loop_info_.rows(); ++info) {
    if (loop_info_.Int("loop", info) != loop_id_) continue;
    const int info_id = loop_info_.Int("id", info);
    // The usage position runs on across reason rows: their usages are
    // stored in the order of the reasons.
    for (int r = usage_pos < 0 ? 0 : usage_pos; r < loop_info_usages_.rows(); ++r) {
      if (loop_info_usages_.Int("loop_info", r) != info_id) continue;
      UsageText u = usage_text(kind, "id", loop_info_usages_.Int("usage", r), 0);
      if (u.text.empty()) continue;
      var = u.var;
      text = u.text;
      line = u.line;
      usage_pos = r + 1;
      info_pos = info;
      return 1;
    }
  }
  return 0;
}

// Walks the dep_user rows, so a dependence with two such rows is given twice. pos moves only on
// success, and seventh is always returned empty.
int CReadLoops::GetDependences(int& pos, std::string& kind_word, std::string& var, std::string& reduction,
                               std::string& location_var, std::string& location_count, std::string& seventh) const {
  kind_word.clear();
  var.clear();
  reduction.clear();
  location_var.clear();
  location_count.clear();
  seventh.clear();
  int dep_row = -1;
  for (int r = pos < 0 ? 0 : pos; r < dep_user_.rows(); ++r) {
    int row = depends_.FindRow("id", dep_user_.Int("depend_id", r));
    if (!VIS_CHECK(row >= 0)) continue;
    if (depends_.Int("loop", row) == loop_id_) {
      dep_row = row;
      pos = r + 1;
      break;
    }
  }
  if (dep_row < 0) return 0;
  kind_word = spec_comment_display_name(depends_.Text("T_type", dep_row));
  var = var_name(depends_.Int("var", dep_row));
  if (kind_word == "reduction") {
    const int id = depends_.Int("id", dep_row);
    // A missing dep_redop row gives -1 here and so an empty reduction. Only minloc and maxloc also
    // carry a location variable and its count.
    reduction = dep_redop_.Text("T_redop", dep_redop_.FindRow("depend_id", id));
    if (reduction == "minloc" || reduction == "maxloc") {
      int loc = dep_redloc_.FindRow("depend_id", id);
      if (VIS_CHECK(loc >= 0)) {
        location_count = std::to_string(dep_redloc_.Int("dims", loc));
        location_var = var_name(dep_redloc_.Int("var_id", loc));
      }
    }
  }
  return 1;
}

// Only kind_word and iterations are filled; the four outs between them are returned empty. pos
// becomes the row after the one found and stays unchanged at the end.
int CReadLoops::GetNextIteration(int& pos, std::string& kind_word, std::string& out2, std::string& out3,
                                 std::string& out4, std::string& out5, std::string& iterations) const {
  for (std::string* s : {&kind_word, &out2, &out3, &out4, &out5, &iterations}) s->clear();
  int row = loop_iter_.FindRow("loop", loop_id_, pos < 0 ? 0 : pos);
  if (row < 0) return 0;
  pos = row + 1;
  kind_word = "loop";
  iterations = std::to_string(loop_iter_.Int("iter", row));
  return 1;
}

}  // namespace txm::viscore
