// The dialog "Set variable's characteristics": the optional columns of the
// Variables list and the units it shows. The check boxes are staged until
// OK; "Distribute" is offered only once the expert has run.
#pragma once

#include <array>
#include <string>

#include "visualizer/models/variables_list.h"

namespace txm::vismodels {

class CVarColumns {
 public:
  static const char* title() { return "Set variable's characteristics"; }

  // Opening: the boxes show the flags; "Distribute" is enabled exactly when
  // the expert has run.
  void Show(bool expert_done);
  bool DistributeEnabled() const { return distribute_available_; }
  // Box of column i (3 "Type" .. 9 "Distribute") while the dialog shows.
  void SetCheck(int column, bool on);
  bool GetCheck(int column) const;
  void OnOK() { flags_ = work_; }
  void OnCancel() {}

  void SetPUName(const std::string& text) { units_ = text; }
  std::string GetPUName() const { return units_; }
  // 0 for "Distribute" while it is not available; an index above 9 is a
  // failed check and reads 0.
  int GetColumnFlag(int index) const;
  // The chosen columns for the list.
  VariableColumns Chosen() const;

 private:
  std::string units_;
  std::array<int, 10> flags_{0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
  std::array<int, 10> work_ = flags_;
  bool distribute_available_ = false;  // not yet opened: not available
};

}  // namespace txm::vismodels
