/*
 * Checks the wrapper around one child process. Start launches a program with a list of arguments
 * in a given directory, Poll tells without waiting whether it still runs, and Result says how it
 * ended. Stub scripts write down what they received, and the tests compare that with what was
 * passed in.
 */
#include "visualizer/core/tool_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "stub_tools.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

namespace {

using txm::testsupport::read_file;
using txm::testsupport::ScratchDir;
using txm::testsupport::write_file;
using txm::viscore::ToolProcess;
using txm::viscore::ToolResult;

// Poll does not block, so the pause keeps this loop from using a whole processor. Result is read
// only after Poll has returned false.
ToolResult run_to_end(ToolProcess& p) {
  while (p.Poll()) usleep(1000);
  return p.Result();
}

class ToolProcessTest : public ::testing::Test {
 protected:
  // Neither directory is entered, so the working directory in the log can only come from the one
  // given to Start.
  ScratchDir tools;
  ScratchDir project;
};

TEST_F(ToolProcessTest, ArgumentsStayWholeInTheProjectDirectoryWithStandardHandlesOnDevNull) {
  // Inside $( ) the variable $$ is still the script's own process id, so the links show the
  // handles it was started with and not the pipe of the substitution.
  txm::viscore::tests::write_stub(tools.path(), "tool",
                                  "if read line; then echo \"stdin has data\" >> tools.log; else echo \"stdin empty\" >> tools.log; fi\n"
                                  "echo \"out $(readlink /proc/$$/fd/1) err $(readlink /proc/$$/fd/2)\" >> tools.log\n");
  ToolProcess p;
  // The empty argument and the single quote are the hard cases: each must arrive as one argument,
  // the empty one as [].
  ASSERT_TRUE(p.Start(tools.file("tool"), {"my prog.proj", "v1 -d /tmp", "", "a'b"}, project.path()));
  ToolResult r = run_to_end(p);
  EXPECT_TRUE(r.exited_with(0));
  EXPECT_EQ(read_file(project.file("tools.log")),
            "run tool\n[my prog.proj]\n[v1 -d /tmp]\n[]\n[a'b]\ncwd " + project.path() +
                "\nstdin empty\nout /dev/null err /dev/null\n");
}

// The status byte is read as signed: 255 becomes 255 - 256 = -1 and 128 becomes -128.
TEST_F(ToolProcessTest, ExitStatusesAreSignedEightBitAndASignalIsNoExit) {
  struct Case {
    const char* code;
    ToolResult::Kind kind;
    int exit_code;
  } cases[] = {{"0", ToolResult::exited, 0},   {"1", ToolResult::exited, 1},        {"2", ToolResult::exited, 2},
               {"255", ToolResult::exited, -1}, {"128", ToolResult::exited, -128}, {"kill", ToolResult::signalled, -1}};
  txm::viscore::tests::write_stub(tools.path(), "tool");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    write_file(project.file("tool.code"), c.code);
    ToolProcess p;
    ASSERT_TRUE(p.Start(tools.file("tool"), {}, project.path()));
    ToolResult r = run_to_end(p);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.exit_code, c.exit_code);
    // A signalled tool also has exit_code -1, just like one that exits with 255, so the kind must
    // be looked at as well.
    EXPECT_EQ(r.exited_with(0), c.exit_code == 0 && c.kind == ToolResult::exited);
    if (c.kind == ToolResult::signalled) {
      EXPECT_EQ(r.signal, SIGKILL);
    }
  }
}

TEST_F(ToolProcessTest, FailedStartsAreReportedAtOnce) {
  txm::viscore::tests::write_stub(tools.path(), "tool");
  write_file(tools.file("plain"), "#!/bin/sh\nexit 0\n");  // not executable
  struct Case {
    std::string executable;
    std::string dir;
  } cases[] = {{tools.file("missing"), project.path()},
               {tools.file("plain"), project.path()},
               {tools.file("tool"), project.file("no such dir")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable + " in " + c.dir);
    ToolProcess p;
    // Start itself reports the failure, even for a bad working directory, so a caller need not
    // poll to learn of it.
    EXPECT_FALSE(p.Start(c.executable, {}, c.dir));
    EXPECT_FALSE(p.Running());
    EXPECT_EQ(p.Result().kind, ToolResult::not_started);
    EXPECT_FALSE(p.Result().error.empty());
    EXPECT_FALSE(p.Poll());
  }
  // The empty log shows that the stub did not run somewhere else when its directory was missing.
  EXPECT_FALSE(txm::testsupport::read_file(project.file("tools.log")).size());
}

TEST_F(ToolProcessTest, PollNeverWaitsForARunningTool) {
  // The tool runs until the test lets it go.
  txm::viscore::tests::write_stub(tools.path(), "tool", "while [ ! -f go ]; do sleep 0.01; done\n");
  ToolProcess p;
  ASSERT_TRUE(p.Start(tools.file("tool"), {}, project.path()));
  // The tool cannot end before the file go exists, so every one of these calls has to find it
  // running.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.Poll());
  EXPECT_TRUE(p.Running());
  EXPECT_FALSE(p.Start(tools.file("tool"), {}, project.path()));  // one tool at a time
  write_file(project.file("go"), "");
  // The refused second start did not disturb the first tool, which still ends normally.
  EXPECT_TRUE(run_to_end(p).exited_with(0));
}

TEST_F(ToolProcessTest, ARunningToolDoesNotOutliveItsProcessObject) {
  txm::viscore::tests::write_stub(tools.path(), "tool", "echo $$ > pid\nwhile :; do sleep 0.01; done\n");
  pid_t pid = 0;
  {
    ToolProcess p;
    ASSERT_TRUE(p.Start(tools.file("tool"), {}, project.path()));
    while (read_file(project.file("pid")).empty()) usleep(1000);
    // The id has to be read while the process object lives, since leaving this block destroys it.
    pid = std::stoi(read_file(project.file("pid")));
  }
  // Signal 0 only asks whether the process exists. An ended child that was not waited for would
  // still be found, so the destructor must both end the tool and collect it.
  EXPECT_NE(kill(pid, 0), 0);
}

TEST(ToolCommandLine, ShowsTheExecutableQuotedAndWholeArguments) {
  EXPECT_EQ(txm::viscore::display_command_line("/opt/t/parse", {"-lgstd", "-a", "p.proj", "p.for"}),
            "\"/opt/t/parse\" -lgstd -a p.proj p.for");
  // Arguments with a blank are quoted, and the plain ones above are not; the executable is quoted
  // in both cases.
  EXPECT_EQ(txm::viscore::display_command_line("/t/Tolvane", {"my p.db", "v1 -d /tmp"}),
            "\"/t/Tolvane\" \"my p.db\" \"v1 -d /tmp\"");
  std::string dir = txm::viscore::own_executable_directory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Looks for the test program by its file name, so renaming that program means changing this
  // line.
  EXPECT_EQ(access((dir + "viscontrol_tests").c_str(), X_OK), 0);
}

}  // namespace
