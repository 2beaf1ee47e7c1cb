// The dialog "Read and write variables": the variables the selected loop or
// unit reads and writes, each with its source lines, and the steps through
// those lines.
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/read_loops.h"
#include "visualizer/models/combo_field.h"

namespace txm::vismodels {

// One side: combo entries whose data is where their lines begin in lines.
struct UsageSide {
  ComboField combo;
  std::vector<unsigned> lines;
  int step_item = -1;
  size_t step_index = 0;
  // The lines of combo entry i.
  std::vector<unsigned> LinesOf(int i) const;
};

struct UsageStep {
  bool open = false;  // open file at line
  std::string file;   // the list bar's selected row's file, filled by the caller
  int line = -1;
  std::string message;  // shown instead when not empty
};

class CUsageVariables {
 public:
  static const char* title() { return "Read and write variables"; }

  // From the list bar's single selected row (id and tab letter) and the
  // characteristics sheet's mode.
  void OnInitDialog(const std::string& db_name, int id, char letter, int pu_mode);
  UsageSide read_side, write_side;

  void OnSelchange(UsageSide& side, int pos);
  // "Go to read var" / "Go to write var".
  UsageStep OnGoTo(UsageSide& side);

};

// One usage into a side: a new text becomes the last entry; a known one
// gets the line among its own, ascending and without repeats.
void add_usage_line(UsageSide& side, const std::string& text, unsigned line);

}  // namespace txm::vismodels
