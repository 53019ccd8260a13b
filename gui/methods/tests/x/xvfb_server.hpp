// xvfb_server.hpp - an Xvfb of the test program's own, for the tests that
// drive windows through a real X server's input.
#pragma once

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace xtest {

// An Xvfb on a display number it chooses itself (-displayfd), so that
// parallel tests never race for one; DISPLAY names it while the object
// lives, and the server ends (removing its lock files) when it goes.
class XvfbServer {
public:
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes the number and its newline in two writes and dies
    // if the pipe is closed between them, so read up to the newline.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (c == '\n' && !number.empty()) {
      display_ = ":" + number;
      setenv("DISPLAY", display_.c_str(), 1);
      // The application made after this shows its windows on this server.
      setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

inline XvfbServer& server() {
  // Up before the application connects to it, down when the program ends.
  static XvfbServer xvfb;
  return xvfb;
}

}  // namespace xtest
