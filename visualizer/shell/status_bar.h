// The main frame's status bar. A field's new text is painted in the window's
// next paint, after GTK has laid out what changed; the library's own bar
// paints the whole window at once, drawing tabs and scroll bars that have
// no size yet. A field can be made wide enough for a text.
#pragma once

#include <wx/statusbr.h>

namespace txm::visualizer {

class CStatusBar : public wxStatusBar {
 public:
  CStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

  // The width field i must be given to show text whole in the bar's font:
  // the text, the margins the bar keeps beside it and, in the last field,
  // the size grip.
  int WidthFor(int field, const wxString& text) const;
  // The width field i draws its text in now.
  int TextRoom(int field) const;

 protected:
  void DoUpdateStatusText(int field) override;

 private:
  bool has_grip(int field) const;
};

}  // namespace txm::visualizer
