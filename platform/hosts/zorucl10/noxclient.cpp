// noxClient over a TCP socket: one reading thread splits the IDE's lines
// into answers, which wake the waiting request, and requests, which call the
// registered methods.
#include "zorucl10/noxclient.hpp"

#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"
#include "zorucl10/noxwire.hpp"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// How long a request waits for the IDE's answer.
constexpr std::chrono::seconds answerTimeout{30};
}  // namespace

noxClient::registeredMethods::~registeredMethods() = default;

struct noxClient::Connection {
  int fd = -1;
  registeredMethods* callbacks = nullptr;
  std::mutex lock;  // the answers and the closed flag
  std::condition_variable answered;
  std::deque<std::vector<std::string>> answers;
  bool closed = false;
  std::mutex writing;     // one line at a time on the socket
  std::mutex requesting;  // one request waiting for its answer at a time
  std::thread reader;

  ~Connection() {
    if (fd >= 0) ::close(fd);
  }

  void send(const std::vector<std::string>& fields) {
    std::string line = noxwire::encode(fields);
    std::lock_guard<std::mutex> hold(writing);
    const char* at = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      ssize_t sent = ::send(fd, at, left, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) throw IAccessError(IString("The connection to the Java IDE is broken: ") + std::strerror(errno));
      at += sent;
      left -= static_cast<std::size_t>(sent);
    }
  }

  // The next answer, which must be one of the expected kinds.
  std::vector<std::string> awaitAnswer() {
    std::unique_lock<std::mutex> hold(lock);
    if (!answered.wait_for(hold, answerTimeout, [&] { return !answers.empty() || closed; }))
      throw IAccessError("The Java IDE did not answer");
    if (answers.empty()) throw IAccessError("The Java IDE closed the connection");
    std::vector<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }

  void dispatch(const std::vector<std::string>& fields) {
    const std::string& kind = fields.front();
    if (kind == "refocus" || kind == "userExit") {
      ITrace::write(IString("noxClient: the IDE asks ") + IString(kind));
      try {
        if (kind == "refocus")
          callbacks->refocus();
        else
          callbacks->userExit();
      } catch (const IException& e) {
        ITrace::write(IString("noxClient: ") + IString(kind) + " failed: " + e.text());
      } catch (const std::exception& e) {
        ITrace::write(IString("noxClient: ") + IString(kind) + " failed: " + e.what());
      }
      return;
    }
    std::lock_guard<std::mutex> hold(lock);
    answers.push_back(fields);
    answered.notify_all();
  }

  void readLines() {
    std::string pending;
    char buffer[4096];
    for (;;) {
      ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      std::string::size_type end;
      while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) dispatch(noxwire::decode(line));
      }
    }
    std::lock_guard<std::mutex> hold(lock);
    closed = true;
    answered.notify_all();
  }
};

noxClient::noxClient(registeredMethods* callbacks, const char* port, const char* context, const char* directory)
    : connection_(std::make_shared<Connection>()) {
  if (!callbacks) throw IInvalidParameter("noxClient needs its callbacks object");
  char* end = nullptr;
  errno = 0;
  unsigned long number = port ? std::strtoul(port, &end, 10) : 0;
  if (!port || !*port || *end || errno || number == 0 || number > 65535)
    throw IInvalidParameter(IString("No port number: ") + (port ? port : ""));

  Connection& c = *connection_;
  c.callbacks = callbacks;
  c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c.fd < 0) throw IAccessError(IString("No socket for the Java IDE: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int rc;
  do rc = ::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  while (rc < 0 && errno == EINTR);
  if (rc < 0)
    throw IAccessError(IString("Cannot connect to the Java IDE at 127.0.0.1:") + IString(number) + ": " +
                       std::strerror(errno));
  ITrace::write(IString("noxClient: connected to 127.0.0.1:") + IString(number));

  std::shared_ptr<Connection> shared = connection_;
  c.reader = std::thread([shared] { shared->readLines(); });
  try {
    c.send({"hello", context ? context : "", directory ? directory : ""});
    std::vector<std::string> answer = c.awaitAnswer();
    if (answer.front() != "welcome") throw IAccessError("The Java IDE refused the session");
  } catch (...) {
    ::shutdown(c.fd, SHUT_RDWR);
    c.reader.join();
    throw;
  }
}

noxClient::~noxClient() {
  Connection& c = *connection_;
  try {
    c.send({"bye"});
  } catch (const IException&) {
    // the IDE has gone already
  }
  ::shutdown(c.fd, SHUT_RDWR);
  // The IDE's request may be what ends the client; its thread cannot wait
  // for itself and finishes on its own, keeping the connection alive.
  if (c.reader.get_id() == std::this_thread::get_id())
    c.reader.detach();
  else if (c.reader.joinable())
    c.reader.join();
  ITrace::write("noxClient: connection closed");
}

ISequence<IString>* noxClient::queryFiles() {
  Connection& c = *connection_;
  std::lock_guard<std::mutex> one(c.requesting);
  c.send({"queryFiles"});
  std::vector<std::string> answer = c.awaitAnswer();
  if (answer.front() != "files") throw IAccessError(IString("Unexpected answer of the Java IDE: ") + answer.front());
  auto* names = new ISequence<IString>(answer.size());
  for (std::size_t i = 1; i < answer.size(); ++i) names->addAsLast(IString(answer[i]));
  return names;
}

namespace {
std::vector<std::string> message(const char* kind, const char** names, unsigned long count) {
  std::vector<std::string> fields{kind};
  for (unsigned long i = 0; i < count; ++i) fields.emplace_back(names[i] ? names[i] : "");
  return fields;
}
}  // namespace

void noxClient::saveFile(const char** names, unsigned long count) { connection_->send(message("saveFile", names, count)); }

void noxClient::deleteFile(const char** names, unsigned long count) {
  connection_->send(message("deleteFile", names, count));
}
