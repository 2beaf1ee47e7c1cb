#include "expert/loops/trace_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

namespace {

using txm::expert::loops::TraceCapture;
namespace ts = txm::testsupport;

TEST(TraceCapture, TakesWhatIsWrittenAndGivesStandardOutputBack) {
  if (!TraceCapture::available()) GTEST_SKIP() << "no capture here";
  testing::internal::CaptureStdout();
  std::printf("before\n");
  TraceCapture c;
  ASSERT_TRUE(c.begin());
  std::printf("inside %d\n", 1);
  const std::string taken = c.take();
  std::printf("after\n");
  txm::expert::loops::write_trace(taken);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "before\nafter\ninside 1\n");
  EXPECT_EQ(taken, "inside 1\n");
}

// Captures one after another take only their own bytes: a long one, a short
// one, an empty one, one beyond the first's room.
TEST(TraceCapture, EachCaptureTakesOnlyItsOwnBytes) {
  if (!TraceCapture::available()) GTEST_SKIP() << "no capture here";
  testing::internal::CaptureStdout();
  const std::string longer(20000, 'x');
  for (const std::string& text : {std::string("a long line of trace\n"), std::string("b\n"), std::string(), longer,
                                  std::string("c\n")}) {
    TraceCapture c;
    ASSERT_TRUE(c.begin());
    std::fputs(text.c_str(), stdout);
    EXPECT_EQ(c.take(), text);
  }
  std::printf("out\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "out\n");
}

// A run that stops inside the capture (a fatal error) loses none of its
// trace.
TEST(TraceCaptureDeath, ExitInsideTheCaptureWritesWhatWasTaken) {
  if (!TraceCapture::available()) GTEST_SKIP() << "no capture here";
  ts::ScratchDir dir{ts::ScratchDir::enter};
  EXPECT_EXIT(
      {
        if (!std::freopen("out.txt", "w", stdout)) std::exit(2);
        std::printf("first\n");
        TraceCapture c;
        if (!c.begin()) std::exit(3);
        std::printf("taken\n");
        std::exit(1);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(ts::read_file("out.txt"), "first\ntaken\n");
}

}  // namespace
