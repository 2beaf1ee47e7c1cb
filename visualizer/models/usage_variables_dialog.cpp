/*
 * Gathers what a loop or unit reads and writes, with the source lines of each usage, and steps
 * through those lines one request at a time. OnInitDialog walks the reader once per side and hands
 * each usage to add_usage_line. A side keeps all its lines in one flat vector, where an entry's
 * data is the offset of its first line and the next entry's offset, or the vector's end, closes
 * its range. LinesOf cuts that range out for OnGoTo, whose position is kept in the side between
 * calls.
 */
#include "visualizer/models/usage_variables_dialog.h"

#include <algorithm>

#include "visualizer/models/list_kinds.h"

namespace txm::vismodels {

// With offsets 0, 3 and 5 over seven lines, entry 1 owns lines[3] and lines[4], and entry 2 the
// last two. An index outside the entries gives an empty list.
std::vector<unsigned> UsageSide::LinesOf(int i) const {
  if (i < 0 || i >= static_cast<int>(combo.entries.size())) return {};
  const size_t begin = static_cast<size_t>(combo.entries[static_cast<size_t>(i)].data);
  const size_t end = i + 1 < static_cast<int>(combo.entries.size())
                         ? static_cast<size_t>(combo.entries[static_cast<size_t>(i) + 1].data)
                         : lines.size();
  return {lines.begin() + static_cast<long>(begin), lines.begin() + static_cast<long>(end)};
}

void add_usage_line(UsageSide& side, const std::string& text, unsigned line) {
  const int item = side.combo.Find(text);
  if (item < 0) {
    side.combo.Add(text, static_cast<int>(side.lines.size()));
    side.lines.push_back(line);
    return;
  }
  const size_t begin = static_cast<size_t>(side.combo.entries[static_cast<size_t>(item)].data);
  const size_t end = item + 1 < static_cast<int>(side.combo.entries.size())
                         ? static_cast<size_t>(side.combo.entries[static_cast<size_t>(item) + 1].data)
                         : side.lines.size();
  auto first = side.lines.begin() + static_cast<long>(begin), last = side.lines.begin() + static_cast<long>(end);
  // at is the place after the last line not above the new one, so a repeat sits just before it:
  // among 4 and 9, a second 9 is dropped and a 7 goes between them.
  auto at = std::upper_bound(first, last, line);
  if (at != first && *(at - 1) == line) return;
  side.lines.insert(at, line);
  // The later ranges now begin one place further on; without this shift each would take in a line
  // of its neighbour.
  for (size_t j = static_cast<size_t>(item) + 1; j < side.combo.entries.size(); ++j) side.combo.entries[j].data += 1;
}

void CUsageVariables::OnInitDialog(const std::string& db_name, int id, char letter, int pu_mode) {
  viscore::CReadLoops loops;
  loops.Read(db_name);
  const ListKind* k = list_kind(letter);
  const RowUsages usages = k != nullptr ? k->usages : RowUsages::none;
  bool made = false;
  if (usages != RowUsages::none)
    made = row_is_unit(k, pu_mode) ? loops.SetCurrentPU(id) != 0 : loops.SetCurrentLoop(id) != 0;
  for (UsageSide* side : {&read_side, &write_side}) {
    side->combo.Clear();
    side->lines.clear();
    // No entry has been stepped yet, so the first OnGoTo starts at index 0.
    side->step_item = -1;
    if (!made || loops.current_loop() == -1) continue;
    const int kind = side == &read_side ? 14 : 15;
    int var = -1, line = -1, pos = 0, usage_pos = 0;
    std::string text;
    for (;;) {
      const int more = usages == RowUsages::program ? loops.GetNextUsage(kind, var, text, line, pos, usage_pos)
                                                    : loops.GetNextLoopInfoUsage(kind, var, text, line, pos, usage_pos);
      if (!more) break;
      add_usage_line(*side, text, static_cast<unsigned>(line));
    }
    if (!side->lines.empty()) side->combo.Select(0);
  }
  loops.Clear();
}

void CUsageVariables::OnSelchange(UsageSide& side, int pos) {
  // Choosing an entry, even the same one again, restarts its steps at the first line.
  side.step_item = -1;
  side.combo.Select(pos);
}

UsageStep CUsageVariables::OnGoTo(UsageSide& side) {
  UsageStep step;
  const int item = side.combo.selected;
  if (item < 0) return step;
  const std::vector<unsigned> lines = side.LinesOf(item);
  if (item == side.step_item) {
    ++side.step_index;
  } else {
    side.step_item = item;
    side.step_index = 0;
  }
  if (side.step_index < lines.size()) {
    step.open = true;
    step.line = static_cast<int>(lines[side.step_index]);
  } else {
    step.message = "Variable " + side.combo.text + " is not in use any more";
  }
  return step;
}

}  // namespace txm::vismodels
