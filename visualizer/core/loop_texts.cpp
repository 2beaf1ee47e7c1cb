// The characteristic cells of the loop reader's current loop.
#include "visualizer/core/item_list.h"
#include "visualizer/core/messages.h"
#include "visualizer/core/read_loops.h"

namespace txm::viscore {

// Dispatches on the column number: some cells come straight from the loop's own fields, others
// from helpers that search the tables by loop_id_ or the current unit. A bound or step of -1 is
// absent and has no expression to look up.
std::string CReadLoops::GetColumnText(int kind) const {
  const bool root = loop_var_ == -1;
  // Without a current loop only the unit's dummy arguments have a text.
  const bool loop_kind = (kind >= 1 && kind <= 4) || (kind >= 11 && kind <= 19 && kind != 17);
  // Numbers outside the known kinds, such as 5 or 20, pass this test and reach the failed check in
  // default even without a loop.
  if (loop_id_ == -1 && loop_kind) return std::string();
  switch (kind) {
    case 1: return loop_var_ == -1 ? std::string() : var_name(loop_var_);
    case 2: return loop_first_ == -1 ? std::string() : expression_text(loop_first_);
    case 3: return loop_last_ == -1 ? std::string() : expression_text(loop_last_);
    case 4:
      // A DO loop without a step counts by one.
      if (loop_step_ == -1) return root ? std::string() : std::string("1");
      return expression_text(loop_step_);
    case 10: return std::string();
    case 11: return versions_text();
    case 12:
      // walker_row_ is a row position, not an id, so it is held against the table's size before
      // use.
      if (!VIS_CHECK(walker_row_ >= 0 && walker_row_ < looptree_.rows())) return std::string();
      return std::to_string(looptree_.Int("tightly", walker_row_));
    case 13: return dependences_text();
    case 14:
    case 15: return usages_text(kind);
    case 16: return reasons_text();
    case 17: return dummies_text();
    // A loop missing from this table gives -1 from FindRow, which Text answers with an empty
    // string.
    case 18: return loop_type_.Text("T_type", loop_type_.FindRow("loop", loop_id_));
    case 19: return iterations_text();
    default: VIS_CHECK(false); return std::string();
  }
}

// Goes through three tables: the loop's loop_info rows, the first scheme row of each, then the
// pvers rows with that scheme's id. A loop_info row without a scheme is reported and passed over,
// so the remaining versions still show.
std::string CReadLoops::versions_text() const {
  std::string text;
  for (int r = loop_info_.FindRow("loop", loop_id_); r >= 0; r = loop_info_.FindRow("loop", loop_id_, r + 1)) {
    int scheme_row = loop_info_schemes_.FindRow("loop_info", loop_info_.Int("id", r));
    if (!VIS_CHECK(scheme_row >= 0)) continue;
    const int scheme = loop_info_schemes_.Int("sch", scheme_row);
    for (int p = pvers_.FindRow("id", scheme); p >= 0; p = pvers_.FindRow("id", scheme, p + 1))
      text += pvers_.Text("T_ident", p) + ",";
  }
  return text;
}

// Each shown row of the loop with the rows of other kinds on its variable
// joined to it. Rows are hidden on a copy of the flags, so the same loop
// gives the same text every time it is asked.
std::string CReadLoops::dependences_text() const {
  // A row that has been used is set to 0 here, so a partner joined to an earlier row gives no
  // entry of its own later.
  std::vector<int> shown = visible_;
  auto is_shown = [&](int r) { return r >= 0 && r < static_cast<int>(shown.size()) && shown[r] == 1; };
  std::string text;
  for (int l = 0; l < depends_.rows(); ++l) {
    if (!is_shown(l) || depends_.Int("loop", l) != loop_id_) continue;
    std::string entry = depends_.Text("T_type", l);
    const int var = depends_.Int("var", l);
    // The row's own entry gets a single "U_" however many marks it has; a partner below gets one
    // for each mark.
    if (user_marks(depends_.Int("id", l)) > 0) entry = "U_" + entry;
    bool partnered = false;
    // A reduction takes no partners and is no row's partner; it gets its own entry. Rows of types
    // T1 and T2 on X give "T1+T2(X)": the variable is written with the partner, not with the first
    // type.
    for (int p = 0; entry.find("RED") == std::string::npos && p < depends_.rows(); ++p) {
      if (p == l || !is_shown(p) || depends_.Int("loop", p) != loop_id_ || depends_.Int("var", p) != var) continue;
      const std::string type = depends_.Text("T_type", p);
      if (type.find("RED") != std::string::npos) continue;
      std::string partner;
      for (int n = user_marks(depends_.Int("id", p)); n > 0; --n) partner += "U_";
      partner += var == -1 ? type : type + "(" + var_name(var) + ")";
      entry += "+" + partner;
      shown[static_cast<size_t>(l)] = 0;
      shown[static_cast<size_t>(p)] = 0;
      partnered = true;
    }
    if (!partnered) {
      // The text from reduction_text still has its outer bracket open, and it is closed here: type
      // RED with operator sum on S becomes "RED(sum(S))".
      if (entry.find("RED") != std::string::npos)
        entry += reduction_text(l) + ")";
      else if (var != -1 && entry != "EXIT")
        entry += "(" + var_name(var) + ")";
      shown[static_cast<size_t>(l)] = 0;
    }
    // Different rows can give the same entry; it is listed once.
    append_item(text, entry, ";");
  }
  return text;
}

std::string CReadLoops::reduction_text(int l) const {
  const int id = depends_.Int("id", l);
  const std::string op = dep_redop_.Text("T_redop", dep_redop_.FindRow("depend_id", id));
  std::string text = "(" + op + "(" + var_name(depends_.Int("var", l));
  // These two operators need a second variable and its dims from dep_redloc_, giving for example
  // "(maxloc(X,L,1)". If that row is missing, the failure is reported and the variable stands
  // alone.
  if (op == "minloc" || op == "maxloc") {
    int loc = dep_redloc_.FindRow("depend_id", id);
    if (VIS_CHECK(loc >= 0))
      text += "," + var_name(dep_redloc_.Int("var_id", loc)) + "," + std::to_string(dep_redloc_.Int("dims", loc));
  }
  return text + ")";
}

std::string CReadLoops::usages_text(int kind) const {
  std::string text;
  for (int op = operators_.FindRow("loop", loop_id_); op >= 0; op = operators_.FindRow("loop", loop_id_, op + 1)) {
    const int oper_id = operators_.Int("id", op);
    // One operator can have several usages: each search starts one row past the last hit and ends
    // when the row comes back negative.
    for (int start = 0;;) {
      UsageText u = usage_text(kind, "oper", oper_id, start);
      if (u.row < 0) break;
      // The closing character is cut because append_item compares bare items and puts its own ";"
      // after them.
      if (!u.text.empty()) append_item(text, u.text.substr(0, u.text.size() - 1), ";");
      start = u.row + 1;
    }
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// Goes from the current scheme to its loop_info rows and keeps those of this loop. A reason
// reached twice is listed once.
std::string CReadLoops::reasons_text() const {
  std::string text;
  for (int s = loop_info_schemes_.FindRow("sch", scheme_); s >= 0; s = loop_info_schemes_.FindRow("sch", scheme_, s + 1)) {
    const int info_id = loop_info_schemes_.Int("loop_info", s);
    for (int r = loop_info_.FindRow("id", info_id); r >= 0; r = loop_info_.FindRow("id", info_id, r + 1)) {
      if (loop_info_.Int("loop", r) != loop_id_) continue;
      // Stored texts are handed on byte for byte, whatever their code page.
      append_item(text, loop_info_type_.Text("T_text", loop_info_type_.FindRow("id", loop_info_.Int("type", r))),
                  "; ");
    }
  }
  return text;
}

// Lists the unit's dummy arguments, arrays with their bounds. Bounds 1:10 and 0:N give
// "A(10,0:N)", since a lower bound of 1 is left out.
std::string CReadLoops::dummies_text() const {
  std::string text;
  for (int d = dummies_.FindRow("routine", current_pu_); d >= 0; d = dummies_.FindRow("routine", current_pu_, d + 1)) {
    const int var = dummies_.Int("var", d);
    text += var_name(var);
    const int n = vars_.Int("dims", vars_.FindRow("id", var), 0);
    if (n > 0) {
      text += "(";
      int row = -1;
      for (int counter = 1; counter <= n; ++counter) {
        row = dims_.FindRow("array", var, row + 1);
        if (!VIS_CHECK(row >= 0)) break;
        // The dimension number stored in the row drives the loop, which ends after the row of
        // dimension n. The row position only moves forward, so a table with too few rows ends the
        // loop through the check above.
        counter = dims_.Int("dim", row);
        const int low = dims_.Int("low", row);
        const std::string low_text = low == -1 ? std::string() : expression_text(low);
        // An absent lower bound is an empty text, which differs from "1", so the colon is written:
        // both bounds at -1 give "A(:)".
        if (low_text != "1") text += low_text + ":";
        const int high = dims_.Int("high", row);
        text += (high == -1 ? std::string() : expression_text(high)) + ",";
      }
      // The comma after the last dimension becomes the closing bracket. If no row was found, the
      // text still ends in "(" and the bracket is added.
      if (text.back() == ',') text.back() = ')';
      else text += ")";
    }
    text += ",";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string CReadLoops::iterations_text() const {
  std::string text;
  for (int r = loop_iter_.FindRow("loop", loop_id_); r >= 0; r = loop_iter_.FindRow("loop", loop_id_, r + 1))
    text += std::to_string(loop_iter_.Int("iter", r)) + ",";
  // A loop without rows leaves the text empty, and pop_back on an empty string is undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

// Unlike usages_text, this takes the first usage of each loop_info row, asks for its text once
// from row 0, and keeps the final ";".
std::string CReadLoops::GetLoopInfoUsagesText(int kind) const {
  std::string text;
  for (int r = loop_info_.FindRow("loop", loop_id_); r >= 0; r = loop_info_.FindRow("loop", loop_id_, r + 1)) {
    int u = loop_info_usages_.FindRow("loop_info", loop_info_.Int("id", r));
    if (u < 0) continue;
    UsageText t = usage_text(kind, "id", loop_info_usages_.Int("usage", u), 0);
    if (!t.text.empty()) append_item(text, t.text.substr(0, t.text.size() - 1), ";");
  }
  return text;
}

}  // namespace txm::viscore
