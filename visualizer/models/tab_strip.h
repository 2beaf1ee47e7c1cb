// What the list bar and the tree bar share of their tabs: each tab is a
// key character, and the close button hides the bar with its last tab.
#pragma once

#include <string>
#include <vector>

namespace txm::vismodels {

// The index of the key's tab; the tab count (and false) without one.
bool find_tab(const std::vector<char>& tabs, char key, int& index);

// The close button after a tab closed (count_before tabs were open): the
// bar takes the caption of the tab now focused, or hides with none left.
// False when the bar hides.
bool after_close_tab(int count_before, const std::string& caption, std::string& bar_caption, bool& visible);

}  // namespace txm::vismodels
