// The dialog "Save user special comment in data base": the user records a
// property of the selected loop (a private, reduction or independent
// variable, or an iteration count) as dependence rows marked as the user's,
// or as a loop_iter row.
#pragma once

#include <functional>
#include <string>

#include "visualizer/core/read_loops.h"
#include "visualizer/models/combo_field.h"

namespace txm::vismodels {

class CUserComment {
 public:
  static const char* title() { return "Save user special comment in data base"; }

  // db_name: the database the lists were read from. comment_saved runs
  // after every save (Insert comments becomes available).
  CUserComment(std::string db_name, std::function<void()> comment_saved)
      : db_name_(std::move(db_name)), comment_saved_(std::move(comment_saved)) {}

  // From the list bar's single selected row: its loop or unit id and the
  // tab letter; pu_mode is the characteristics sheet's. A unit's row stands
  // for the unit's root loop.
  void OnInitDialog(int id, char letter, int pu_mode);

  ComboField comment, variable, reduction, loc_array;
  std::string loc_number = "1";        // the digits-only edit fields
  std::string iteration_number = "1";
  bool loc_number_enabled = false;
  bool iteration_number_enabled = false;

  void OnSelchangeComment(int pos);
  void OnSelchangeReduction(int pos);
  // The rows are written, or a message says why not; true when saved.
  bool OnSave();
  int loop() const { return m_loop; }

 private:
  void enable_fields();

  std::string db_name_;
  std::function<void()> comment_saved_;
  int m_loop = -1;
};

}  // namespace txm::vismodels
