#include "visualizer/shell/status_bar.h"

namespace txm::visualizer {

namespace {

// The bar leaves this much on each side of a field's text.
constexpr int text_margin = 2;

}  // namespace

CStatusBar::CStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {}

bool CStatusBar::has_grip(int field) const {
  return HasFlag(wxSTB_SIZEGRIP) && field == GetFieldsCount() - 1;
}

int CStatusBar::WidthFor(int field, const wxString& text) const {
  // The grip is as wide as the bar is high, less 2.
  const int grip = has_grip(field) ? GetBestSize().y - 2 : 0;
  return GetTextExtent(text).x + 2 * text_margin + 2 * GetBorderX() + grip;
}

int CStatusBar::TextRoom(int field) const {
  wxRect r;
  if (!GetFieldRect(field, r)) return 0;
  return r.width - 2 * text_margin - (has_grip(field) && ShowsSizeGrip() ? GetSizeGripRect().width : 0);
}

void CStatusBar::DoUpdateStatusText(int field) {
  wxRect r;
  if (GetFieldRect(field, r)) RefreshRect(r);
}

}  // namespace txm::visualizer
