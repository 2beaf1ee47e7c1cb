// Source windows: a Windows-1251 text shown decoded, saved back byte for
// byte, the line pane, one window per file, edits offered for saving.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui_harness.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"
#include "visualizer/shell/files_doc.h"

namespace txm::visualizer::guitest {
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
}  // namespace txm::visualizer::guitest
