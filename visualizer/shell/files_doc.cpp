#include "visualizer/shell/files_doc.h"

#include <fstream>

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "progdb/regular_file.h"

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

// The file's bytes are read whole, so only a regular file of a bounded
// size; what the editor shows is their decoded text, and the form is kept
// to write the same bytes back.
bool CFilesDoc::DoOpenDocument(const wxString& file) {
  std::string bytes;
  std::string why;
  if (!progdb::read_regular_file(file.utf8_string(), progdb::kMaxTextBytes, bytes, why)) return false;
  DecodedSource d = decode_source(bytes);
  form_ = d.form;
  if (wxTextCtrl* t = text()) {
    t->ChangeValue(wxString::FromUTF8(d.shown));
    t->SetInsertionPoint(0);
    t->DiscardEdits();
  }
  return true;
}

bool CFilesDoc::DoSaveDocument(const wxString& file) {
  wxTextCtrl* t = text();
  if (!t) return false;
  const std::string bytes = encode_source(t->GetValue().utf8_string(), form_);
  std::ofstream out(file.fn_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return false;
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
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text_, 1, wxEXPAND);
  frame->SetSizer(sizer);
  SetFrame(frame);
  frame->Show();
  return true;
}

bool CFilesView::OnClose(bool delete_window) {
  if (!wxView::OnClose(delete_window)) return false;
  Activate(false);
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
