#include "visualizer/shell/edit_undo.h"

#include <algorithm>

namespace txm::visualizer {

EditUndo::EditUndo(wxTextCtrl* text) : text_(text) {
  text->Bind(wxEVT_CHAR, &EditUndo::OnChar, this);
  text->Bind(wxEVT_TEXT, &EditUndo::OnText, this);
  text->Bind(wxEVT_TEXT_PASTE, &EditUndo::OnClipboard, this);
  text->Bind(wxEVT_TEXT_CUT, &EditUndo::OnClipboard, this);
}

EditUndo::~EditUndo() {
  if (!text_) return;
  text_->Unbind(wxEVT_CHAR, &EditUndo::OnChar, this);
  text_->Unbind(wxEVT_TEXT, &EditUndo::OnText, this);
  text_->Unbind(wxEVT_TEXT_PASTE, &EditUndo::OnClipboard, this);
  text_->Unbind(wxEVT_TEXT_CUT, &EditUndo::OnClipboard, this);
}

void EditUndo::Reset() {
  before_.clear();
  can_undo_ = false;
  pending_ = last_ = Kind::none;
  run_end_ = run_length_ = -1;
}

EditUndo::Kind EditUndo::kind_of(const wxKeyEvent& e) {
  const int code = e.GetKeyCode();
  if (e.AltDown() || e.MetaDown()) return Kind::none;
  if (e.ControlDown()) {
    switch (code) {
      case WXK_CONTROL_V:
      case WXK_CONTROL_X:
      case 'V':
      case 'X':
      case WXK_BACK:
      case WXK_DELETE:
        return Kind::other;  // a paste, a cut, a word deleted
      default:
        return Kind::none;
    }
  }
  switch (code) {
    case WXK_BACK:
      return Kind::erase_back;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
      return e.ShiftDown() ? Kind::other : Kind::erase_forward;  // Shift+Delete cuts
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
      return e.ShiftDown() ? Kind::other : Kind::none;  // Shift+Insert pastes
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_TAB:
      return Kind::insert;
    default:
      break;
  }
  const wxChar c = e.GetUnicodeKey();
  return c != WXK_NONE && c >= 32 && c != 127 ? Kind::insert : Kind::none;
}

// A run goes on while the same kind of edit continues where the last one
// left the caret, nothing selected and nothing else changed in between.
void EditUndo::begin_edit(Kind kind) {
  long from = 0, to = 0;
  text_->GetSelection(&from, &to);
  const bool continues = kind != Kind::other && kind == last_ && from == to && from == run_end_ &&
                         text_->GetLastPosition() == run_length_;
  if (!continues) {
    before_ = text_->GetValue();
    can_undo_ = true;
  }
  pending_ = kind;
}

void EditUndo::OnChar(wxKeyEvent& e) {
  e.Skip();
  const Kind kind = kind_of(e);
  pending_ = Kind::none;
  if (kind != Kind::none && text_) begin_edit(kind);
}

void EditUndo::OnClipboard(wxClipboardTextEvent& e) {
  e.Skip();
  if (text_) begin_edit(Kind::other);
}

// A change without a key before it (a drop, a middle-button paste) joins
// the run: an undo goes back past it to a text the editor held.
void EditUndo::OnText(wxCommandEvent& e) {
  e.Skip();
  if (applying_ || !text_) return;
  last_ = pending_ == Kind::none ? Kind::other : pending_;
  run_end_ = text_->GetInsertionPoint();
  run_length_ = text_->GetLastPosition();
}

bool EditUndo::Undo() {
  if (!can_undo_ || !text_) return false;
  const wxString now = text_->GetValue();
  // Only the part that differs is replaced, so the view keeps its place.
  const size_t shorter = std::min(now.length(), before_.length());
  size_t head = 0;
  while (head < shorter && now[head] == before_[head]) ++head;
  size_t tail = 0;
  while (tail < shorter - head && now[now.length() - 1 - tail] == before_[before_.length() - 1 - tail]) ++tail;
  const wxString middle = before_.Mid(head, before_.length() - tail - head);
  applying_ = true;
  text_->Replace(static_cast<long>(head), static_cast<long>(now.length() - tail), middle);
  applying_ = false;
  text_->MarkDirty();
  const long caret = static_cast<long>(head + middle.length());
  text_->SetSelection(caret, caret);
  text_->ShowPosition(caret);
  before_ = now;
  pending_ = last_ = Kind::none;
  run_end_ = run_length_ = -1;
  return true;
}

}  // namespace txm::visualizer
