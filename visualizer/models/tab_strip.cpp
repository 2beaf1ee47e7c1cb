/*
 * Works on tab keys by position: with count_before 2 the caption is replaced and the bar stays,
 * with 1 the caption is untouched and visible becomes false.
 */
#include "visualizer/models/tab_strip.h"

namespace txm::vismodels {

bool find_tab(const std::vector<char>& tabs, char key, int& index) {
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i] == key) {
      index = static_cast<int>(i);
      return true;
    }
  index = static_cast<int>(tabs.size());
  return false;
}

bool after_close_tab(int count_before, const std::string& caption, std::string& bar_caption, bool& visible) {
  if (count_before > 1) {
    bar_caption = caption;
    return true;
  }
  visible = false;
  return false;
}

}  // namespace txm::vismodels
