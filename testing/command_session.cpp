// A program kept running between a test's requests; see command_session.h.
#include "kiv/testing/command_session.h"

#include <array>
#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace kiv::testing {

CommandSession::CommandSession(std::string command, std::string endLine)
    : command_(std::move(command)), endLine_(std::move(endLine)) {}

CommandSession::~CommandSession() {
  if (pid_ > 0) finish();
}

// One socket carries the program's input, output and errors: writing to a
// program that has ended then fails instead of raising SIGPIPE.
void CommandSession::start() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error("cannot make a socket for " + command_);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " + command_);
  if (pid_ == 0) {
    for (int fd = 0; fd < 3; ++fd) ::dup2(ends[1], fd);
    ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  socket_ = ends[0];
  read_.clear();
}

int CommandSession::finish() {
  ::close(socket_);
  socket_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CommandResult CommandSession::ask(const std::string& request) {
  if (pid_ <= 0) start();
  const std::string line = request + "\n";
  for (std::size_t sent = 0; sent < line.size();) {
    const ssize_t n = ::send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the program has ended: its output says why
    sent += static_cast<std::size_t>(n);
  }
  std::array<char, 4096> buffer;
  for (;;) {
    // The answer ends at a line that is endLine_ alone.
    for (std::size_t at = read_.find(endLine_); at != std::string::npos; at = read_.find(endLine_, at + 1)) {
      const std::size_t end = at + endLine_.size();
      if ((at == 0 || read_[at - 1] == '\n') && end < read_.size() && read_[end] == '\n') {
        CommandResult answer{0, read_.substr(0, at)};
        read_.erase(0, end + 1);
        return answer;
      }
    }
    const ssize_t n = ::read(socket_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    read_.append(buffer.data(), static_cast<std::size_t>(n));
  }
  CommandResult ended{0, std::move(read_)};
  read_.clear();
  ended.status = finish();
  // A program that ended with status 0 without answering still failed the
  // request.
  if (ended.status == 0) ended.status = -1;
  return ended;
}

}  // namespace kiv::testing
