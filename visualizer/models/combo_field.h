// A combo box with an edit field, without its window: entries with their
// item data, the selected position and the text the field holds.
#pragma once

#include <string>
#include <vector>

namespace txm::vismodels {

struct ComboEntry {
  std::string text;
  int data = 0;
};

struct ComboField {
  std::vector<ComboEntry> entries;
  int selected = -1;
  std::string text;
  bool enabled = true;

  void Clear() {
    entries.clear();
    selected = -1;
    text.clear();
  }
  void Add(const std::string& t, int data) { entries.push_back({t, data}); }
  // Selects a position and shows its text; false for none.
  bool Select(int pos) {
    if (pos < 0 || pos >= static_cast<int>(entries.size())) return false;
    selected = pos;
    text = entries[static_cast<size_t>(pos)].text;
    return true;
  }
  // The user typed into the field: no entry is selected any more.
  void Type(const std::string& t) {
    text = t;
    selected = -1;
  }
  // The entry that the field's text names: the selected one, else the
  // first with exactly that text; -1 for none.
  int Resolve() const {
    if (selected >= 0 && selected < static_cast<int>(entries.size()) &&
        entries[static_cast<size_t>(selected)].text == text)
      return selected;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].text == text) return static_cast<int>(i);
    return -1;
  }
  int Find(const std::string& t) const {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].text == t) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace txm::vismodels
