// One open source file (CFilesDoc) and its window: the child frame
// (CChildFrame) holding a plain text editor (CFilesView).
#pragma once

#include <memory>

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/textctrl.h>

#include "visualizer/shell/edit_undo.h"
#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

class CFilesView;

class CFilesDoc : public wxDocument {
 public:
  CFilesView* view() const;
  wxTextCtrl* text() const;
  bool IsModified() const override;
  void Modify(bool mod) override;
  // Forgets the edits, so the document closes without asking.
  void DiscardEdits();

 protected:
  bool DoOpenDocument(const wxString& file) override;
  bool DoSaveDocument(const wxString& file) override;

 private:
  SourceForm form_;
  wxDECLARE_DYNAMIC_CLASS(CFilesDoc);
};

class CChildFrame : public wxDocMDIChildFrame {
 public:
  CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);
};

class CFilesView : public wxView {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  bool OnClose(bool delete_window) override;
  wxTextCtrl* text() const { return text_; }
  // The editor's undo (Ctrl+Z, Alt+Backspace); null once the view closed.
  EditUndo* undo() const { return undo_.get(); }
  // The caret's line counted from 1.
  int CaretLine() const;
  // Caret at the start of the line (from 1), nothing selected, scrolled to.
  void GoToLine(int line);

 private:
  wxTextCtrl* text_ = nullptr;
  std::unique_ptr<EditUndo> undo_;
  wxDECLARE_DYNAMIC_CLASS(CFilesView);
};

}  // namespace txm::visualizer
