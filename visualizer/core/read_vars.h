// The variables of one program unit with their declaration texts and the
// optional columns of the Variables list.
#pragma once

#include <string>

#include "visualizer/core/read_db.h"

namespace txm::viscore {

class CReadVars {
 public:
  // Loads <db_name>.db; no unit and no variable are current afterwards.
  void Read(const std::string& db_name);
  void Clear();

  // The unit's line; -1, nothing changed, for an unknown unit.
  int SetCurrentPU(int routine_id);
  void SetCheckStyle(int style) { check_style_ = style; }
  // The declaration text of the unit's next variable, such as a(0:n,m);
  // empty when none remains.
  std::string GetNextVar();
  // 3 type, 4 attributes, 5 dummy position, 6 COMMON block, 7 task-variant
  // values, 8 dependences, 9 distribution in each version.
  std::string GetColumnText(int kind) const;

  int current_var() const { return var_id_; }
  int check_style() const { return check_style_; }

 private:
  std::string expression_text(int expr_id) const;
  std::string common_text() const;
  std::string variants_text() const;
  std::string dependences_text() const;
  std::string distribution_text() const;

  CRead_db files_, vars_, routines_, dims_, expressions_, dummies_, atr_, comid_, comvars_, comdecl_, classizes_,
      depends_, dep_redop_, pdir_, classes_, pvers_;
  int current_pu_ = -1;
  int cursor_ = -1;
  int var_id_ = -1;
  int check_style_ = 0;
};

}  // namespace txm::viscore
