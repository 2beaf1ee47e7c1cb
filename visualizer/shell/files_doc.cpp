#include "visualizer/shell/files_doc.h"

#include <fstream>

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "progdb/pending_file.h"
#include "visualizer/core/messages.h"

namespace txm::visualizer {

wxIMPLEMENT_DYNAMIC_CLASS(CFilesDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CFilesView, wxView);

CFilesView* CFilesDoc::view() const { return dynamic_cast<CFilesView*>(GetFirstView()); }

wxTextCtrl* CFilesDoc::text() const {
  CFilesView* v = view();
  return v ? v->text() : nullptr;
}

bool CFilesDoc::IsModified() const {
  wxTextCtrl* t = text();
  return wxDocument::IsModified() || (t && t->IsModified());
}

void CFilesDoc::Modify(bool mod) {
  wxDocument::Modify(mod);
  if (!mod && text()) text()->DiscardEdits();
}

void CFilesDoc::DiscardEdits() { Modify(false); }

// The file's bytes are read whole; what the editor shows is their decoded
// text, and the form is kept to write the same bytes back. The control must
// hold the whole text, or a save would write back less than was read.
bool CFilesDoc::DoOpenDocument(const wxString& file) {
  const std::string path = file.utf8_string();
  LoadedSource s = load_source(path);
  if (!s.problem.empty()) {
    viscore::show_message(s.problem);
    return false;
  }
  form_ = s.text.form;
  wxTextCtrl* t = text();
  if (!t) return false;
  const wxString shown = wxString::FromUTF8(s.text.shown);
  t->ChangeValue(shown);
  if (t->GetValue() != shown) {
    t->ChangeValue(wxString());
    viscore::show_message("Cannot open " + path + ": the editor cannot hold its text whole");
    return false;
  }
  t->SetInsertionPoint(0);
  t->DiscardEdits();
  if (view()->undo()) view()->undo()->Reset();
  return true;
}

// Written beside the file and renamed over it when complete: a write that
// fails leaves the file as it was.
bool CFilesDoc::DoSaveDocument(const wxString& file) {
  wxTextCtrl* t = text();
  if (!t) return false;
  const std::string path = file.utf8_string();
  const std::string bytes = encode_source(t->GetValue().utf8_string(), form_);
  progdb::PendingFile pending;
  bool written = pending.create(path);
  if (written) {
    std::ofstream out(pending.temporary_path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    written = !out.fail() && pending.commit();
  }
  if (!written) {
    viscore::show_message("Cannot write file " + path);
    return false;
  }
  t->DiscardEdits();
  return true;
}

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxSize(600, 400)) {}

bool CFilesView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxMDIParentFrame);
  if (!parent) return false;
  auto* frame = new CChildFrame(doc, this, parent);
  text_ = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
  // The system's fixed-pitch font, at the height of the Windows editor's.
  wxFont font(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE));
  text_->SetFont(font);
  undo_ = std::make_unique<EditUndo>(text_);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text_, 1, wxEXPAND);
  frame->SetSizer(sizer);
  // The editor takes the frame's size before it is first drawn.
  frame->Layout();
  SetFrame(frame);
  frame->Show();
  return true;
}

bool CFilesView::OnClose(bool delete_window) {
  if (!wxView::OnClose(delete_window)) return false;
  Activate(false);
  undo_.reset();
  if (delete_window) {
    GetFrame()->Destroy();
    SetFrame(nullptr);
  }
  return true;
}

int CFilesView::CaretLine() const {
  long x = 0, y = 0;
  if (!text_ || !text_->PositionToXY(text_->GetInsertionPoint(), &x, &y)) return 1;
  return static_cast<int>(y) + 1;
}

// A line past the end puts the caret at the end of the text.
void CFilesView::GoToLine(int line) {
  if (!text_ || line < 1) return;
  long pos = text_->XYToPosition(0, line - 1);
  if (pos < 0) pos = text_->GetLastPosition();
  text_->SetSelection(pos, pos);
  text_->SetInsertionPoint(pos);
  text_->ShowPosition(pos);
}

}  // namespace txm::visualizer
