// Test side of fakejavaide: starts the program, reads what it records and
// hands it commands. The program's path comes from the build
// (KIV_FAKEJAVAIDE, a compile definition of the tests that use it).
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fakeide {

class FakeIde {
public:
  FakeIde() {
    // Commands to an IDE that was killed must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) < 0 || ::pipe2(fromChild, O_CLOEXEC) < 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(toChild[0], STDIN_FILENO);
      ::dup2(fromChild[1], STDOUT_FILENO);
      ::execl(KIV_FAKEJAVAIDE, KIV_FAKEJAVAIDE, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    if (!waitFor([](const std::string& l) { return l.rfind("listening\t", 0) == 0; }))
      throw std::runtime_error("fakejavaide did not start");
    std::string listening = lines_.back().substr(10);
    port_ = listening.substr(0, listening.find('\t'));
    token_ = listening.substr(listening.find('\t') + 1);
  }
  ~FakeIde() {
    command("quit");
    ::close(in_);
    ::close(out_);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  FakeIde(const FakeIde&) = delete;
  FakeIde& operator=(const FakeIde&) = delete;

  const std::string& port() const { return port_; }
  // The token a session must say hello with.
  const std::string& token() const { return token_; }
  // Kills the IDE's process, as a crash would end it.
  void kill() { ::kill(pid_, SIGKILL); }
  void command(const std::string& line) {
    std::string text = line + "\n";
    (void)!::write(in_, text.data(), text.size());
  }
  // Every line recorded so far.
  const std::vector<std::string>& lines() {
    drain(std::chrono::milliseconds(0));
    return lines_;
  }
  // Reads until a line satisfies the test; false after the time limit.
  bool waitFor(const std::function<bool(const std::string&)>& test,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::size_t seen = 0;
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      for (; seen < lines_.size(); ++seen)
        if (test(lines_[seen])) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !drain(left)) return false;
    }
  }
  bool waitForLine(const std::string& line, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return waitFor([&](const std::string& l) { return l == line; }, limit);
  }
  // The recorded lines that begin with a message kind.
  std::vector<std::string> messages(const std::string& kind) {
    std::vector<std::string> found;
    for (const std::string& l : lines())
      if (l == kind || l.rfind(kind + "\t", 0) == 0) found.push_back(l);
    return found;
  }

private:
  // Reads what is there, waiting at most limit for the first bytes; false
  // when nothing came.
  bool drain(std::chrono::milliseconds limit) {
    pollfd fd{out_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(limit.count())) <= 0) return false;
    char buffer[4096];
    ssize_t got = ::read(out_, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(got));
    std::string::size_type end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      lines_.push_back(pending_.substr(0, end));
      pending_.erase(0, end + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string port_;
  std::string token_;
  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace fakeide
