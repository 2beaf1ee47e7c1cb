// Source windows: a Windows-1251 text shown decoded, saved back byte for
// byte, the line pane, one window per file, edits offered for saving.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include "gui_harness.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"
#include "visualizer/shell/files_doc.h"

namespace txm::visualizer::tests {
namespace {

const std::string cp1251_source = "C \xcf\xf0\xe8\xe2\xe5\xf2\r\n      PROGRAM P\r\n      X = 1\r\n      END\r\n";

TEST(SourceWindow, Cp1251TextShownDecodedAndSavedBackByteForByte) {
  testsupport::ScratchDir dir;
  ASSERT_TRUE(testsupport::write_file(dir.file("p.for"), cp1251_source));
  CMainFrame& f = frame();
  CFilesView* view = f.OpenSourceAtLine(dir.file("p.for"), 3);
  ASSERT_NE(view, nullptr);
  pump(100);
  EXPECT_EQ(view->text()->GetLineText(0).utf8_string(), "C \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
  EXPECT_EQ(view->CaretLine(), 3);
  EXPECT_EQ(f.GetStatusBar()->GetStatusText(2), "Ln 3");

  // Opening it again activates the same window.
  EXPECT_EQ(f.OpenSourceAtLine(dir.file("p.for"), 2), view);
  EXPECT_EQ(f.GetDocumentManager()->GetDocumentsVector().size(), 1u);
  EXPECT_EQ(view->CaretLine(), 2);

  // Unedited, the file is written back as it was.
  ASSERT_TRUE(view->GetDocument()->Save() || !view->GetDocument()->IsModified());
  view->GetDocument()->OnSaveDocument(dir.file("p.for"));
  EXPECT_EQ(testsupport::read_file(dir.file("p.for")), cp1251_source);

  // An edit keeps the code page and the line ends of the rest.
  view->text()->SetInsertionPoint(view->text()->GetLastPosition());
  view->text()->WriteText(wxString::FromUTF8("C \xd0\x94\n"));
  view->text()->MarkDirty();  // as typing does; a program's write does not
  EXPECT_TRUE(view->GetDocument()->IsModified());
  choices().saves.push_back(SaveAnswer::save);
  EXPECT_TRUE(f.OfferToSaveSources());
  EXPECT_EQ(testsupport::read_file(dir.file("p.for")), cp1251_source + "C \xc4\r\n");
  EXPECT_FALSE(view->GetDocument()->IsModified());

  // Cancel keeps the edit and stops the command; discard drops it.
  view->text()->WriteText("C more\n");
  view->text()->MarkDirty();
  choices().saves.push_back(SaveAnswer::cancel);
  EXPECT_FALSE(f.OfferToSaveSources());
  EXPECT_TRUE(view->GetDocument()->IsModified());
  choices().saves.push_back(SaveAnswer::discard);
  EXPECT_TRUE(f.OfferToSaveSources());
  EXPECT_EQ(testsupport::read_file(dir.file("p.for")), cp1251_source + "C \xc4\r\n");

  f.CloseSourceDocuments();
  pump(100);
  EXPECT_TRUE(f.GetDocumentManager()->GetDocumentsVector().empty());
  EXPECT_EQ(f.GetStatusBar()->GetStatusText(2), "");
}

// Keys as the keyboard gives them, to the control under the pointer.
void type_into(wxWindow* w, const std::function<void(wxUIActionSimulator&)>& keys) {
  wxUIActionSimulator sim;
  sim.MouseMove(w->GetScreenPosition() + wxPoint(w->GetSize().x / 2, w->GetSize().y / 2));
  pump(50);
  w->SetFocus();
  pump(50);
  keys(sim);
  pump(150);
}

// A NUL byte shows as U+2400 in the control; an edit and a save keep every
// other byte of the file.
TEST(SourceWindow, NulBytesSurviveAnEditAndASave) {
  testsupport::ScratchDir dir;
  using namespace std::string_literals;
  const std::string bytes = "C NUL AT THE END OF THIS LINE \0\n      PROGRAM P\n      X = 1\nC TWO MORE \0\0 HERE\n      END\n"s;
  ASSERT_TRUE(testsupport::write_file(dir.file("nul.for"), bytes));
  CMainFrame& f = frame();
  const size_t messages = choices().messages.size();
  CFilesView* view = f.OpenSourceAtLine(dir.file("nul.for"), 2);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(choices().messages.size(), messages);
  pump(100);
  wxTextCtrl* t = view->text();
  EXPECT_EQ(t->GetLineText(0).utf8_string(), "C NUL AT THE END OF THIS LINE \xE2\x90\x80");
  EXPECT_EQ(t->GetLineText(3).utf8_string(), "C TWO MORE \xE2\x90\x80\xE2\x90\x80 HERE");

  type_into(t, [](wxUIActionSimulator& sim) { sim.Char('y'); });
  EXPECT_EQ(t->GetLineText(1).utf8_string(), "y      PROGRAM P");
  EXPECT_TRUE(view->GetDocument()->IsModified());
  type_into(t, [](wxUIActionSimulator& sim) { sim.Char('s', wxMOD_CONTROL); });
  EXPECT_FALSE(view->GetDocument()->IsModified());
  std::string edited = bytes;
  edited.insert(edited.find("      PROGRAM"), "y");
  EXPECT_EQ(testsupport::read_file(dir.file("nul.for")), edited);

  f.CloseSourceDocuments();
  pump(100);
}

// The frame's keys: Ctrl+Z and Alt+Backspace undo the last run of typing
// and then the undo itself; Ctrl+C and Ctrl+Insert copy; Ctrl+N, F6 and
// Shift+F6 are there and do nothing.
TEST(SourceWindow, TheFramesKeysUndoAndCopy) {
  CMainFrame& f = frame();
  const struct {
    int flags;
    int key;
    int command;
  } keys[] = {{wxMOD_CONTROL, 'C', ID_KEY_EDIT_COPY},   {wxMOD_CONTROL, WXK_INSERT, ID_KEY_EDIT_COPY},
              {wxMOD_ALT, WXK_BACK, ID_KEY_EDIT_UNDO},  {wxMOD_CONTROL, 'Z', ID_KEY_EDIT_UNDO},
              {wxMOD_CONTROL, 'N', ID_KEY_FILE_NEW},    {wxMOD_CONTROL, 'O', command_of(32601)},
              {wxMOD_CONTROL, 'S', command_of(32603)},  {wxMOD_NONE, WXK_F6, ID_KEY_NEXT_PANE},
              {wxMOD_SHIFT, WXK_F6, ID_KEY_PREV_PANE}};
  for (const auto& k : keys) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = k.key;
    e.m_controlDown = (k.flags & wxMOD_CONTROL) != 0;
    e.m_altDown = (k.flags & wxMOD_ALT) != 0;
    e.m_shiftDown = (k.flags & wxMOD_SHIFT) != 0;
    EXPECT_EQ(f.GetAcceleratorTable()->GetCommand(e), k.command) << k.key;
  }

  testsupport::ScratchDir dir;
  const std::string source = "      PROGRAM P\n      X = 1\n      END\n";
  ASSERT_TRUE(testsupport::write_file(dir.file("keys.for"), source));
  CFilesView* view = f.OpenSourceAtLine(dir.file("keys.for"), 2);
  ASSERT_NE(view, nullptr);
  pump(100);
  wxTextCtrl* t = view->text();
  EXPECT_FALSE(view->undo()->CanUndo());
  type_into(t, [](wxUIActionSimulator& sim) { sim.Text("ab"); });
  EXPECT_EQ(t->GetLineText(1).utf8_string(), "ab      X = 1");
  type_into(t, [](wxUIActionSimulator& sim) { sim.Char('z', wxMOD_CONTROL); });
  EXPECT_EQ(t->GetValue().utf8_string(), source) << "the run of typing is undone";
  EXPECT_TRUE(view->GetDocument()->IsModified());
  type_into(t, [](wxUIActionSimulator& sim) { sim.Char(WXK_BACK, wxMOD_ALT); });
  EXPECT_EQ(t->GetLineText(1).utf8_string(), "ab      X = 1") << "an undo undoes itself";
  // Deleting is a run of its own; Ctrl+N and F6 change nothing.
  type_into(t, [](wxUIActionSimulator& sim) {
    sim.Char(WXK_BACK);
    sim.Char(WXK_BACK);
    sim.Char(WXK_BACK);
    sim.Char('n', wxMOD_CONTROL);
    sim.Char(WXK_F6);
    sim.Char(WXK_F6, wxMOD_SHIFT);
  });
  EXPECT_EQ(t->GetLineText(0).utf8_string(), "      PROGRAM P      X = 1");
  EXPECT_EQ(f.GetDocumentManager()->GetDocumentsVector().size(), 1u);
  type_into(t, [](wxUIActionSimulator& sim) { sim.Char('z', wxMOD_CONTROL); });
  EXPECT_EQ(t->GetLineText(1).utf8_string(), "ab      X = 1");

  // Ctrl+C copies the selection.
  t->SetSelection(6, 13);
  type_into(t, [](wxUIActionSimulator& sim) { sim.Char('c', wxMOD_CONTROL); });
  wxString copied;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) copied = data.GetText();
    wxTheClipboard->Close();
  }
  EXPECT_EQ(copied, "PROGRAM");
  EXPECT_EQ(testsupport::read_file(dir.file("keys.for")), source);
  f.CloseSourceDocuments();
  pump(100);
}

// A file that holds the placeholder itself is refused with a message.
TEST(SourceWindow, AFileHoldingThePlaceholderIsRefused) {
  testsupport::ScratchDir dir;
  ASSERT_TRUE(testsupport::write_file(dir.file("sym.for"), "C \xE2\x90\x80\n      END\n"));
  const size_t before = choices().messages.size();
  EXPECT_EQ(frame().OpenSourceAtLine(dir.file("sym.for"), 1), nullptr);
  pump(100);
  ASSERT_EQ(choices().messages.size(), before + 1);
  EXPECT_NE(choices().messages.back().find(dir.file("sym.for")), std::string::npos) << choices().messages.back();
  EXPECT_TRUE(frame().GetDocumentManager()->GetDocumentsVector().empty());
  EXPECT_EQ(testsupport::read_file(dir.file("sym.for")), "C \xE2\x90\x80\n      END\n");
}

TEST(SourceWindow, AMissingFileOpensNothing) {
  const size_t before = choices().messages.size();
  EXPECT_EQ(frame().OpenSourceAtLine("/nonexistent/x.for", 1), nullptr);
  EXPECT_EQ(choices().messages.size(), before + 1);
}

// What is no regular file, or too large to hold, is refused with its reason.
TEST(SourceWindow, ADeviceAFifoOrAHugeFileOpensNothing) {
  testsupport::ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo.for").c_str(), 0600), 0);
  ASSERT_TRUE(testsupport::write_file(dir.file("big.for"), ""));
  ASSERT_EQ(truncate(dir.file("big.for").c_str(), (off_t{64} << 20) + 1), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "Cannot open file /dev/zero: not a regular file"},
      {dir.file("fifo.for"), "Cannot open file " + dir.file("fifo.for") + ": not a regular file"},
      {dir.file("big.for"), "Cannot open file " + dir.file("big.for") + ": larger than 64 MB"},
  };
  for (const auto& c : cases) {
    const size_t before = choices().messages.size();
    EXPECT_EQ(frame().OpenSourceAtLine(c.first, 1), nullptr) << c.first;
    ASSERT_EQ(choices().messages.size(), before + 1);
    EXPECT_EQ(choices().messages.back(), c.second);
  }
  EXPECT_TRUE(frame().GetDocumentManager()->GetDocumentsVector().empty());
}

}  // namespace
}  // namespace txm::visualizer::tests
