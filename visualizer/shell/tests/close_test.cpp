// The program closed as a window manager closes it: a WM_DELETE_WINDOW
// message to its main window ends it with 0.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

// Starts the built program with a home directory of its own, finds its main window on the display
// by title and process id, posts it the window manager's close message and checks the exit code.
// find_window walks the window tree depth first and asks window_pid about a window whose title
// matches. Both waits are bounded polls of 200 tries, 50 ms apart, so about ten seconds each; a
// child that outlasts one is killed before the test fails.
extern char** environ;

namespace txm::visualizer::tests {
namespace {

long window_pid(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &n,
                         &after, &data) == Success && data) {
    // Xlib returns items of format 32 as an array of long, also where long has 64 bits, so the
    // value is read through long*.
    if (n == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// The window of the process whose name is the title, 0 when none (this
// process's own main window has the same title).
Window find_window(Display* d, Window w, const std::string& title, pid_t pid) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    XWindowAttributes attrs{};
    // IsViewable needs the window and all its ancestors mapped, so one still being built is passed
    // over and a later poll finds it.
    const bool match = title == name && window_pid(d, w) == pid && XGetWindowAttributes(d, w, &attrs) &&
                       attrs.map_state == IsViewable;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = find_window(d, children[i], title, pid);
  if (children) XFree(children);
  return found;
}

TEST(Close, DeleteWindowMessageEndsTheProgramWithZero) {
  testsupport::ScratchDir home;
  const std::string program = testsupport::bin_dir() + "/Visualizer";
  std::vector<std::string> env_text{"HOME=" + home.path()};
  // The inherited HOME is dropped, since the scratch one is already in the list; DISPLAY and the
  // rest pass through.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("HOME=", 0) != 0) env_text.push_back(*e);
  // envp points into the strings of env_text, so it is filled only once that vector has stopped
  // growing.
  std::vector<char*> envp;
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  Window w = 0;
  for (int i = 0; i < 200 && !w; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w = find_window(d, DefaultRootWindow(d), "Visualizer", pid);
  }
  if (!w) kill(pid, SIGKILL);
  ASSERT_NE(w, 0u) << "the main window did not appear";

  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);

  int status = -1;
  pid_t done = 0;
  for (int i = 0; i < 200 && done == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = waitpid(pid, &status, WNOHANG);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program did not end on WM_DELETE_WINDOW";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace txm::visualizer::tests
