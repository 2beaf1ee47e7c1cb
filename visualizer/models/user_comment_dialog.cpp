/*
 * Turns the dialog's fields into one comment on a loop and writes it to the database. OnInitDialog
 * has to run first: it finds the loop and fills the combo fields, partly from what the loop
 * writes. The selection handlers then only change the selection and which fields are enabled.
 * OnSave checks the fields that matter for the chosen type, stops at the first bad one, and runs
 * the callback only after the write has succeeded.
 */
#include "visualizer/models/user_comment_dialog.h"

#include <cerrno>
#include <cstdlib>

#include "visualizer/core/messages.h"
#include "visualizer/core/spec_comment_types.h"
#include "visualizer/core/write_comment.h"
#include "visualizer/models/list_kinds.h"

namespace txm::vismodels {

namespace {

const char* const reduction_words[] = {"SUM", "PROD", "MAX", "MIN", "AND", "OR", "EQV", "NEQV"};

bool is_loc(const std::string& op) { return op == "MAXLOC" || op == "MINLOC"; }

// A count typed into a digits-only field: 1 to 2147483647.
bool parse_count(const std::string& text, int& out) {
  size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  const std::string t = text.substr(b, e - b + 1);
  // Ten digits are enough for 2147483647, and the cap keeps strtoll far from overflow. " 12 "
  // gives 12, while "-5" and "1 2" fail on a character that is no digit.
  if (t.find_first_not_of("0123456789") != std::string::npos || t.size() > 10) return false;
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (v < 1 || v > 2147483647LL) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

void CUserComment::OnInitDialog(int id, char letter, int pu_mode) {
  viscore::CReadLoops loops;
  loops.Read(db_name_);
  comment.Clear();
  for (const viscore::SpecCommentType& t : viscore::spec_comment_types) comment.Add(t.display_name, 0);
  comment.Select(0);
  if (row_is_unit(list_kind(letter), pu_mode)) {
    // A unit: its root loop is the loop the comment is for.
    loops.SetCurrentPU(id);
    m_loop = loops.current_loop();
  } else {
    m_loop = id;
    // With an unknown loop the variable fields stay empty, and OnSave writes nothing.
    if (!loops.SetCurrentLoop(id)) m_loop = -1;
  }
  variable.Clear();
  loc_array.Clear();
  int var = -1, line = -1, oper_pos = 0, usage_pos = 0;
  std::string text;
  if (m_loop != -1) {
    // Usage kind 15 is the one the usage dialog lists as written. This walk keeps the texts
    // without a parenthesis, each once; the next one keeps those with a parenthesis after the
    // first character.
    while (loops.GetNextUsage(15, var, text, line, oper_pos, usage_pos))
      if (text.find('(') == std::string::npos && variable.Find(text) < 0) variable.Add(text, var);
    // Both positions go back to 0 so that the second walk covers the usages from the start;
    // otherwise it would go on from where the first one ended.
    oper_pos = usage_pos = 0;
    while (loops.GetNextUsage(15, var, text, line, oper_pos, usage_pos))
      if (text.find('(', 1) != std::string::npos) loc_array.Add(text, var);
  }
  if (variable.entries.empty()) {
    variable.enabled = false;
    comment.enabled = false;
  } else {
    variable.Select(0);
  }
  loc_array.Select(0);
  loc_array.enabled = false;
  reduction.Clear();
  for (const char* w : reduction_words) reduction.Add(w, 0);
  // MAXLOC and MINLOC also need an array for the location, so they are offered only when the loop
  // writes one.
  if (!loc_array.entries.empty()) {
    reduction.Add("MAXLOC", 0);
    reduction.Add("MINLOC", 0);
  }
  reduction.Select(0);
  reduction.enabled = false;
  loops.Clear();
  // Has to come after the selections above, because it works out the reduction and LOC flags from
  // the selected texts and replaces the values set before.
  enable_fields();
}

// The LOC fields depend on two choices at once: the type must be "reduction" and the operation
// MAXLOC or MINLOC. Changing either one therefore runs the whole calculation again.
void CUserComment::enable_fields() {
  reduction.enabled = comment.text == "reduction";
  iteration_number_enabled = comment.text == "loop";
  const bool loc = reduction.enabled && is_loc(reduction.text);
  loc_array.enabled = loc;
  loc_number_enabled = loc;
}

void CUserComment::OnSelchangeComment(int pos) {
  comment.Select(pos);
  enable_fields();
}

void CUserComment::OnSelchangeReduction(int pos) {
  reduction.Select(pos);
  enable_fields();
}

bool CUserComment::OnSave() {
  const int type = comment.Resolve();
  if (type < 0) {
    viscore::show_message("Incorrect comment type");
    return false;
  }
  // The index fits this table because OnInitDialog filled the combo field from it in the same
  // order.
  const std::string kind = viscore::spec_comment_types[type].display_name;
  const std::string code = viscore::spec_comment_types[type].code;
  const bool is_loop = code == "LOOP";
  const bool is_reduction = kind == "reduction";
  int loc_count = 0, iterations = 0;
  if (is_reduction && reduction.Resolve() < 0) {
    viscore::show_message("Incorrect reduction type");
    return false;
  }
  const std::string op = is_reduction ? reduction.entries[static_cast<size_t>(reduction.Resolve())].text : "";
  // The count is parsed only for MAXLOC and MINLOC, so a bad text left in the LOC number field
  // does not block a SUM.
  if (is_reduction && is_loc(op) && !parse_count(loc_number, loc_count)) {
    viscore::show_message("Incorrect iteration number");
    return false;
  }
  if (is_loop && !parse_count(iteration_number, iterations)) {
    viscore::show_message("Incorrect iteration number");
    return false;
  }
  int var_id = -1, loc_var = -1;
  // An iteration count describes the loop itself, so both variable ids stay -1 for it.
  if (!is_loop) {
    const int v = variable.Resolve();
    if (v < 0) {
      viscore::show_message("Incorrect variable");
      return false;
    }
    var_id = variable.entries[static_cast<size_t>(v)].data;
    if (is_reduction && is_loc(op)) {
      const int l = loc_array.Resolve();
      if (l < 0) {
        viscore::show_message("Incorrect LOC array");
        return false;
      }
      loc_var = loc_array.entries[static_cast<size_t>(l)].data;
    }
  }
  // Tested after the fields, so a wrong field is reported first; without a loop the save fails
  // with no message from here.
  if (m_loop == -1) return false;

  viscore::LoopComment rows;
  rows.loop = m_loop;
  rows.code = code;
  rows.var = var_id;
  rows.redop = op;
  rows.loc_var = loc_var;
  rows.loc_count = loc_count;
  rows.iterations = iterations;
  if (viscore::write_loop_comment(db_name_, rows) != viscore::CommentSave::saved) return false;
  if (comment_saved_) comment_saved_();
  return true;
}

}  // namespace txm::vismodels
