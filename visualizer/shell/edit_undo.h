// Undo of a source window's editor as the Windows edit control has it: one
// level, the last run of typing or of deleting, and an undo undoes itself.
// GTK's text control keeps no undo of its own. What comes back is always
// a text the editor held.
#pragma once

#include <wx/string.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace txm::visualizer {

class EditUndo {
 public:
  // Follows the editor's keys and changes from now on.
  explicit EditUndo(wxTextCtrl* text);
  ~EditUndo();
  EditUndo(const EditUndo&) = delete;
  EditUndo& operator=(const EditUndo&) = delete;

  // The text as it was before the last run of edits comes back; the text
  // before the undo is kept for the next one. False when there is nothing
  // to undo.
  bool Undo();
  bool CanUndo() const { return can_undo_; }
  // Forgets what there is to undo (a file loaded into the editor).
  void Reset();

 private:
  enum class Kind { none, insert, erase_back, erase_forward, other };
  static Kind kind_of(const wxKeyEvent& e);
  void begin_edit(Kind kind);
  void OnChar(wxKeyEvent& e);
  void OnText(wxCommandEvent& e);
  void OnClipboard(wxClipboardTextEvent& e);

  wxWeakRef<wxTextCtrl> text_;
  wxString before_;            // the text before the run
  bool can_undo_ = false;
  Kind pending_ = Kind::none;  // the kind of the last key, whose change is on its way
  Kind last_ = Kind::none;     // the kind of the run's edits
  long run_end_ = -1;          // the caret after the run's last change
  long run_length_ = -1;       // the text's length after it
  bool applying_ = false;
};

}  // namespace txm::visualizer
