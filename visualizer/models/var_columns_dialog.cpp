/*
 * Keeps the column boxes in two copies: Show loads the accepted flags into a working copy,
 * SetCheck changes only that copy, and OK stores it back. GetColumnFlag and Chosen read the
 * accepted copy, so unconfirmed changes never reach the list.
 */
#include "visualizer/models/var_columns_dialog.h"

#include "visualizer/core/messages.h"

namespace txm::vismodels {

void CVarColumns::Show(bool expert_done) {
  work_ = flags_;
  distribute_available_ = expert_done;
}

void CVarColumns::SetCheck(int column, bool on) {
  if (column < 3 || column > 9) return;
  if (column == 9 && !distribute_available_) return;  // the box is disabled
  work_[static_cast<size_t>(column)] = on ? 1 : 0;
}

bool CVarColumns::GetCheck(int column) const {
  return column >= 0 && column <= 9 && work_[static_cast<size_t>(column)] != 0;
}

int CVarColumns::GetColumnFlag(int index) const {
  if (!VIS_CHECK(index >= 0 && index <= 9)) return 0;
  // The stored flag is left alone and only masked here, so it counts again once the expert has
  // run.
  if (index == 9 && !distribute_available_) return 0;
  return flags_[static_cast<size_t>(index)];
}

VariableColumns CVarColumns::Chosen() const {
  VariableColumns c{};
  for (int i = 3; i <= 9; ++i) c[static_cast<size_t>(i)] = GetColumnFlag(i) != 0;
  return c;
}

}  // namespace txm::vismodels
