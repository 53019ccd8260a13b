// fakejavaide: plays the Java IDE for tests. It listens on 127.0.0.1 (an
// ephemeral port), takes one session at a time, records on standard output
// what the session tells it and sends what its standard input asks for.
//
// Standard output, one line each, flushed at once:
//   listening <port> <token>  first, once the port is open; the token is
//                           the one a session must say hello with
//   connected               a session connected
//   <message>               every line the session sent, as it came
//   closed                  the session's connection ended
// Standard input, one command a line:
//   files <name>...         the answer to the next queryFiles (default: none)
//   fail                    answer the next queryFiles with "failed"
//   refuse                  refuse the next hello (one without the token is
//                           always refused)
//   silent                  leave the next hello unanswered, as a hung IDE
//                           would; said back as "silent" once taken
//   refocus | userExit      sent to the connected session
//   close                   drop the session's connection
//   quit                    end (also at the end of standard input)
#include "zorucl10/noxwire.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void sendLine(int fd, const std::vector<std::string>& fields) {
  if (fd < 0) {
    say("error\tno session");
    return;
  }
  std::string line = noxwire::encode(fields);
  ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

// A fresh token: 16 random bytes as hex digits.
std::string makeToken() {
  unsigned char bytes[16] = {};
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::read(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) {
    std::fprintf(stderr, "fakejavaide: no random token\n");
    std::exit(1);
  }
  ::close(fd);
  std::string token;
  for (unsigned char b : bytes) {
    token += "0123456789abcdef"[b >> 4];
    token += "0123456789abcdef"[b & 15];
  }
  return token;
}

}  // namespace

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
      ::listen(listener, 4) < 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) < 0) {
    std::fprintf(stderr, "fakejavaide: %s\n", std::strerror(errno));
    return 1;
  }
  std::string token = makeToken();
  say("listening\t" + std::to_string(ntohs(address.sin_port)) + "\t" + token);

  std::vector<std::string> files;
  bool refuse = false;
  bool silent = false;
  bool fail = false;
  int session = -1;
  noxwire::LineReader fromSession;
  bool greeted = false;
  std::string fromTest;
  bool inputOpen = true;
  for (;;) {
    pollfd fds[3] = {{listener, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {session, POLLIN, 0}};
    int count = session >= 0 ? 3 : 2;
    if (!inputOpen) fds[1].fd = -1;
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & POLLIN) {
      int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted >= 0) {
        if (session >= 0) ::close(session);
        session = accepted;
        fromSession = noxwire::LineReader();
        greeted = false;
        say("connected");
      }
    }
    // The test's commands go first: a command written before the action that
    // makes the session send must be taken before that message is answered,
    // even when one wake-up finds both waiting.
    if (inputOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
      char buffer[1024];
      ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) {
        inputOpen = false;
        break;
      }
      fromTest.append(buffer, static_cast<std::size_t>(got));
      std::string::size_type end;
      while ((end = fromTest.find('\n')) != std::string::npos) {
        std::vector<std::string> command = noxwire::decode(fromTest.substr(0, end));
        fromTest.erase(0, end + 1);
        const std::string& what = command.front();
        if (what == "files") {
          files.assign(command.begin() + 1, command.end());
        } else if (what == "fail") {
          fail = true;
        } else if (what == "refuse") {
          refuse = true;
        } else if (what == "silent") {
          silent = true;
          say("silent");
        } else if (what == "refocus" || what == "userExit") {
          sendLine(session, {what});
        } else if (what == "close") {
          if (session >= 0) ::close(session), session = -1, say("closed");
        } else if (what == "quit") {
          return 0;
        } else if (!what.empty()) {
          say("error\tunknown command " + what);
        }
      }
    }
    if (session >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      ssize_t got = ::recv(session, buffer, sizeof buffer, 0);
      if (got <= 0) {
        ::close(session);
        session = -1;
        say("closed");
      } else {
        fromSession.add(buffer, static_cast<std::size_t>(got));
        std::string line;
        bool drop = false;
        while (!drop && fromSession.next(line)) {
          say(line);
          std::vector<std::string> fields = noxwire::decode(line);
          if (!greeted && silent) {
            silent = false;
            greeted = true;
          } else if (!greeted) {
            // Nothing but a hello with the token opens a session.
            bool known = !refuse && fields.front() == "hello" && fields.size() > 1 && fields[1] == token;
            refuse = false;
            sendLine(session, {known ? "welcome" : "refused"});
            greeted = known;
            drop = !known;
          } else if (fields.front() == "queryFiles") {
            std::vector<std::string> answer{fail ? "failed" : "files", fields.size() > 1 ? fields[1] : ""};
            if (!fail) answer.insert(answer.end(), files.begin(), files.end());
            sendLine(session, answer);
            fail = false;
          }
        }
        if (drop || fromSession.overlong()) {
          ::close(session);
          session = -1;
          say("closed");
        }
      }
    }
  }
  if (session >= 0) ::close(session);
  return 0;
}
