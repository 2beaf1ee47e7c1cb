/*
 * Lists the variables of a program unit as declaration texts and fills the optional columns for
 * each from tables held in memory. Read loads the tables, SetCurrentPU picks the unit, and each
 * GetNextVar moves cursor_ and var_id_ to the next variable. GetColumnText describes the variable
 * those two point to, so it is called after GetNextVar and before the next step.
 */
#include "visualizer/core/read_vars.h"

#include <cctype>

#include "visualizer/core/database.h"
#include "visualizer/core/item_list.h"
#include "visualizer/core/messages.h"

namespace txm::viscore {

namespace {

// The cast is needed because isalnum is undefined for negative char values other than EOF.
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The first place after the text's first character where pattern stands
// and is not the start of a longer name; npos when there is none.
size_t find_whole(const std::string& text, const std::string& pattern, bool open_end) {
  for (size_t at = text.find(pattern, 1); at != std::string::npos; at = text.find(pattern, at + 1)) {
    size_t end = at + pattern.size();
    // With open_end set, ":: A" is passed over in "(BLOCK) :: AB", as B continues the name, but
    // found in "(BLOCK) :: A". A pattern that ends in a parenthesis closes the name itself and
    // needs no such test.
    if (!open_end || end >= text.size() || !is_name_char(text[end])) return at;
  }
  return std::string::npos;
}

}  // namespace

void CReadVars::Read(const std::string& db_name) {
  current_pu_ = cursor_ = -1;
  if (!VIS_CHECK(open_database(db_name) == 0)) {
    Clear();
    return;
  }
  const std::pair<CRead_db*, const char*> tables[] = {
      {&files_, "files"},       {&vars_, "vars"},           {&routines_, "routines"}, {&dims_, "dims"},
      {&expressions_, "expressions"}, {&dummies_, "dummies"}, {&atr_, "atr"},         {&comid_, "comid"},
      {&comvars_, "comvars"},   {&comdecl_, "comdecl"},     {&classizes_, "classizes"}, {&depends_, "depends"},
      {&dep_redop_, "dep_redop"}, {&pdir_, "pdir"},         {&classes_, "classes"},   {&pvers_, "pvers"}};
  for (const auto& t : tables) t.first->ReadTable(t.second);
  VIS_CHECK(close_database() == 0);
}

void CReadVars::Clear() {
  for (CRead_db* t : {&files_, &vars_, &routines_, &dims_, &expressions_, &dummies_, &atr_, &comid_, &comvars_,
                      &comdecl_, &classizes_, &depends_, &dep_redop_, &pdir_, &classes_, &pvers_})
    t->Clear();
}

int CReadVars::SetCurrentPU(int routine_id) {
  int row = routines_.FindRow("id", routine_id);
  if (row < 0) return -1;
  current_pu_ = routine_id;
  return routines_.Int("line", row);
}

std::string CReadVars::expression_text(int expr_id) const {
  return expressions_.Text("T_text", expressions_.FindRow("id", expr_id));
}

std::string CReadVars::GetNextVar() {
  int row = vars_.FindRow("routine", current_pu_, cursor_ + 1);
  // At the end cursor_ and var_id_ stay on the last variable, so its columns can still be read.
  if (row < 0) return std::string();
  std::string text = vars_.Text("T_ident", row);
  const int n = vars_.Int("dims", row, 0);
  // Set before the dimensions are built, since the dims search below uses it.
  var_id_ = vars_.Int("id", row);
  if (n > 0) {
    text += "(";
    for (int d = 1; d <= n; ++d) {
      int dim = -1;
      // Dimensions count from 1 and are found by number, whatever the order of their rows.
      for (int r = dims_.FindRow("array", var_id_); r >= 0; r = dims_.FindRow("array", var_id_, r + 1))
        if (dims_.Int("dim", r) == d) {
          dim = r;
          break;
        }
      if (dim < 0) continue;  // nothing, not even the separator
      // An allocatable array has no bounds: its dimensions stay empty.
      const int low = dims_.Int("low", dim);
      if (low != -1 && expressions_.FindRow("id", low) >= 0) {
        const std::string low_text = expression_text(low);
        // A lower bound of 1 is Fortran's default and is left out. Bounds 0 to n and 1 to m
        // therefore give a(0:n,m), while two dimensions without bounds give a(,).
        if (low_text != "1") text += low_text + ":";
      }
      const int high = dims_.Int("high", dim);
      if (high != -1) text += expression_text(high);
      if (d < n) text += ",";
    }
    text += ")";
  }
  cursor_ = row;
  return text;
}

// Kinds 3 and 9 read the vars row at cursor_; the others search their tables by var_id_, some
// together with the current unit.
std::string CReadVars::GetColumnText(int kind) const {
  const int row = cursor_;
  switch (kind) {
    case 3: return vars_.Text("T_type", row);
    case 4: {
      std::string text;
      // Each attribute is followed by a space, the last one included.
      for (int r = atr_.FindRow("var", var_id_); r >= 0; r = atr_.FindRow("var", var_id_, r + 1))
        text += atr_.Text("T_mode", r) + " ";
      return text;
    }
    case 5:
      for (int r = dummies_.FindRow("routine", current_pu_); r >= 0;
           r = dummies_.FindRow("routine", current_pu_, r + 1))
        if (dummies_.Int("var", r) == var_id_) return std::to_string(dummies_.Int("pos", r));
      return std::string();
    case 6: return common_text();
    case 7: return variants_text();
    case 8: return dependences_text();
    case 9: return distribution_text();
    default: VIS_CHECK(false); return std::string();
  }
}

// A variable leads to its COMMON block through the definition number shared by comvars and the
// current unit's comdecl rows. The text is assigned, not appended, so the last match wins; a
// variable in no block gives an empty text.
std::string CReadVars::common_text() const {
  std::string text;
  for (int v = comvars_.FindRow("var", var_id_); v >= 0; v = comvars_.FindRow("var", var_id_, v + 1)) {
    const int def = comvars_.Int("def", v);
    for (int d = comdecl_.FindRow("pe", current_pu_); d >= 0; d = comdecl_.FindRow("pe", current_pu_, d + 1))
      if (comdecl_.Int("def", d) == def) text = comid_.Text("T_ident", comid_.FindRow("id", comdecl_.Int("com", d)));
  }
  return text;
}

std::string CReadVars::variants_text() const {
  std::string text;
  for (int r = classizes_.FindRow("var", var_id_); r >= 0; r = classizes_.FindRow("var", var_id_, r + 1)) {
    int c = classes_.FindRow("id", classizes_.Int("class", r));
    if (!VIS_CHECK(c >= 0)) continue;
    // Each entry joins a task variant's name and the variable's value in it, such as
    // "default-100"; commas separate the entries.
    text += classes_.Text("T_ident", c) + "-" + std::to_string(classizes_.Int("value", r)) + ",";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string CReadVars::dependences_text() const {
  std::string text;
  for (int r = depends_.FindRow("var", var_id_); r >= 0; r = depends_.FindRow("var", var_id_, r + 1)) {
    std::string entry = depends_.Text("T_type", r);
    // Only a reduction carries an operator, found through the id of its depends row: RED with
    // operator sum becomes "RED sum".
    if (entry == "RED")
      entry += " " + dep_redop_.Text("T_redop", dep_redop_.FindRow("depend_id", depends_.Int("id", r)));
    append_item(text, entry, "; ");
  }
  return text;
}

std::string CReadVars::distribution_text() const {
  const int unit_row = routines_.FindRow("id", current_pu_);
  // Scalars have no distribution and stop here.
  if (unit_row < 0 || vars_.Int("dims", cursor_, 0) == 0) return std::string();
  const int file = routines_.Int("file", unit_row);
  const std::string name = vars_.Text("T_ident", cursor_);
  const std::string distribution = ":: " + name;
  const std::string alignment = "ALIGN " + name + "(";
  std::string text;
  // Directives are stored by file and version, so the unit's file selects them and each entry
  // starts with the version's name.
  for (int r = pdir_.FindRow("file", file); r >= 0; r = pdir_.FindRow("file", file, r + 1)) {
    const std::string dir = pdir_.Text("T_dir", r);
    int version = pvers_.FindRow("id", pdir_.Int("pver", r));
    if (!VIS_CHECK(version >= 0)) continue;
    const std::string prefix = pvers_.Text("T_ident", version) + "-";
    // Whole names only: the pattern of A does not pick up :: AB.
    if (dir.find("DISTRIBUTE") != std::string::npos && find_whole(dir, distribution, true) != std::string::npos) {
      size_t open = dir.find('(');
      size_t colons = dir.find("::");
      // The text from the parenthesis up to the character before the colons is taken. In
      // "DISTRIBUTE (BLOCK) :: A" open is 11 and colons is 19, so 7 characters, "(BLOCK)", are
      // copied. Requiring colons > open + 1 keeps that length from being zero or wrapping around.
      if (open != std::string::npos && colons != std::string::npos && colons > open + 1)
        text += prefix + dir.substr(open, colons - 1 - open) + ",";
    }
    if (find_whole(dir, alignment, false) != std::string::npos) {
      // The 5 skips "WITH " itself: "ALIGN B(I) WITH A(I)" yields "A(I)" for B.
      size_t with = dir.find("WITH ");
      if (with != std::string::npos) text += prefix + dir.substr(with + 5) + ",";
    }
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace txm::viscore
