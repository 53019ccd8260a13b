// kiv under Xvfb: the session window appears (empty, or with the sample
// mapping loading into it), and a Close from the window system ends the
// program cleanly.
#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

std::string windowName(Display* display, Window window) {
  XTextProperty property;
  if (!XGetWMName(display, window, &property) || !property.value) return std::string();
  std::string name(reinterpret_cast<char*>(property.value), property.nitems);
  XFree(property.value);
  return name;
}

// A viewable top-level window of that name, or of a title that names a
// file before it ("orders.kiv - kiv"), searched depth first.
Window findWindow(Display* display, Window under, const std::string& name) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    const std::string shown = windowName(display, children[i]);
    const bool named = shown == name || shown.ends_with(" - " + name);
    if (named && XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      found = children[i];
    else
      found = findWindow(display, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

// The Close of the window system: WM_DELETE_WINDOW to the window.
void sendClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Sends the Close from a process of its own, over a connection of its own:
// once kiv has ended, xvfb-run stops the display, and Xlib ends a process
// whose server went away in the middle of a call. A Close sent after the
// window went is an error passed over.
void sendCloseFromChild(const std::string& displayName, Window window) {
  pid_t child = fork();
  if (child == 0) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (Display* display = XOpenDisplay(displayName.c_str())) {
      sendClose(display, window);
      XCloseDisplay(display);
    }
    _exit(0);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

struct Run {
  std::string name;
  std::string argument;  // a mapping file, or nothing
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

class KivUnderXvfb : public ::testing::TestWithParam<Run> {};

TEST_P(KivUnderXvfb, ShowsTheSessionWindowAndEndsCleanlyWhenClosed) {
  const char* stage = std::getenv("KIV_STAGE_DIR");
  const char* source = std::getenv("KIV_SOURCE_DIR");
  ASSERT_TRUE(stage && source);
  // Removed also when an assertion ends the test early.
  kiv::testing::ScopedScratchDir scratchDir("kiv-e2e-");
  const fs::path& scratch = scratchDir.path();
  fs::path displayFile = scratch / "display";
  std::string argument = GetParam().argument.empty() ? "" : std::string(source) + "/" + GetParam().argument;
  // xvfb-run gives the program a display and an authority file of its own;
  // the shell tells the test both before it starts kiv.
  // The sample's classes are Java classes; their templates come from the
  // source tree, as a user's ZORASNIP names the installed ones. The window
  // goes to the X display whatever platform the caller's environment names
  // (the other GUI tests run offscreen).
  // xvfb-run keeps its authority file in a folder under TMPDIR, which a
  // killed xvfb-run leaves behind: that folder goes into the scratch folder.
  std::string command = "cd '" + scratch.string() + "' && TMPDIR='" + scratch.string() +
                        "' QT_QPA_PLATFORM=xcb ZORASNIP='" + source + "/templates/java' exec xvfb-run -a -s '-screen 0 1024x768x24' sh -c '" +
                        "echo \"$DISPLAY\" > display.tmp; echo \"$XAUTHORITY\" >> display.tmp; " +
                        "mv display.tmp display; exec \"$0\" $1' '" + std::string(stage) + "/bin/kiv' '" +
                        argument + "' > kiv.log 2>&1";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto log = [&] {
    std::ifstream in(scratch / "kiv.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto stop = [&] { kill(-pid, SIGKILL), waitpid(pid, nullptr, 0); };

  ASSERT_TRUE(waitFor([&] { return fs::exists(displayFile); }, 30s)) << log();
  std::string displayName, authority;
  {
    std::ifstream in(displayFile);
    std::getline(in, displayName);
    std::getline(in, authority);
  }
  setenv("XAUTHORITY", authority.c_str(), 1);
  Display* display = nullptr;
  waitFor([&] { return (display = XOpenDisplay(displayName.c_str())) != nullptr; }, 20s);
  if (!display) stop();
  ASSERT_NE(display, nullptr) << displayName;

  Window window = 0;
  bool shown = waitFor([&] { return (window = findWindow(display, DefaultRootWindow(display), "kiv")) != 0; }, 60s);
  if (!shown) stop();
  ASSERT_TRUE(shown) << log();
  XCloseDisplay(display);

  // The window refuses a Close while a background load runs, as it would a
  // user's, so the Close is sent again every second until kiv ends.
  int status = -1;
  bool ended = waitFor(
      [&] {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        sendCloseFromChild(displayName, window);
        std::this_thread::sleep_for(900ms);
        return false;
      },
      60s);
  if (!ended) stop();
  ASSERT_TRUE(ended) << "kiv did not end after the window was closed\n" << log();
  ASSERT_TRUE(WIFEXITED(status)) << log();
  EXPECT_EQ(WEXITSTATUS(status), 0) << log();
}

INSTANTIATE_TEST_SUITE_P(Kiv, KivUnderXvfb,
                         ::testing::Values(Run{"EmptySession", ""}, Run{"SampleMapping", "samples/orders.kiv"}),
                         [](const ::testing::TestParamInfo<Run>& info) { return info.param.name; });

}  // namespace
