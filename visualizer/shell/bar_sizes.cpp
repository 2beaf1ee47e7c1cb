/*
 * Derives the smallest sizes of pages and bars from the system's scroll bar widths.
 */
#include "visualizer/shell/bar_sizes.h"

#include <algorithm>

#include <wx/settings.h>

namespace txm::visualizer {

wxSize bar_page_min_size() {
  const int bar = std::max(wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y), wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
  // GetMetric gives -1 for a metric the platform does not know; the floor of 15 then makes the
  // page 60 by 60.
  const int side = 4 * std::max(bar, 15);
  return wxSize(side, side);
}

wxSize bar_min_size(const wxAuiNotebook* book) {
  const wxSize page = bar_page_min_size();
  // The book's border around the page.
  constexpr int border = 2;
  return wxSize(std::max(40, page.x + border), std::max(40, page.y + book->GetTabCtrlHeight() + border));
}

}  // namespace txm::visualizer
