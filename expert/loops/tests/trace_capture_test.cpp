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
