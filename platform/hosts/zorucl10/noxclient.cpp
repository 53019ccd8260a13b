// noxClient over a TCP socket: one reading thread splits the IDE's lines
// into answers, which wake the waiting request, and requests, which call the
// registered methods.
#include "zorucl10/noxclient.hpp"

#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"
#include "zorucl10/noxwire.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

noxClient::registeredMethods::~registeredMethods() = default;
void noxClient::registeredMethods::connectionEnded() {}

struct noxClient::Connection {
  int fd = -1;
  registeredMethods* callbacks = nullptr;
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  std::mutex lock;  // what follows up to the closed flag
  std::condition_variable answered;
  // The request waiting for its answer: "hello" for the first line, else
  // its number; empty when none waits. Only the answer it names is kept:
  // late or unasked lines are dropped, so nothing piles up.
  std::string awaited;
  std::optional<std::vector<std::string>> answer;
  unsigned long lastNumber = 0;
  bool closed = false;
  bool welcomed = false;  // written by the reader only
  std::atomic<bool> closedHere{false};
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

  // Sends a request and waits for its answer, as long as wait. The caller
  // holds `requesting`.
  std::vector<std::string> ask(const std::string& awaiting, const std::vector<std::string>& request,
                               std::chrono::milliseconds wait) {
    {
      std::lock_guard<std::mutex> hold(lock);
      awaited = awaiting;
      answer.reset();
    }
    try {
      send(request);
    } catch (...) {
      std::lock_guard<std::mutex> hold(lock);
      awaited.clear();
      throw;
    }
    std::unique_lock<std::mutex> hold(lock);
    bool came = answered.wait_for(hold, wait, [&] { return answer.has_value() || closed; });
    awaited.clear();
    if (answer) {
      std::vector<std::string> taken = std::move(*answer);
      answer.reset();
      return taken;
    }
    if (!came) throw IAccessError("The Java IDE did not answer", noAnswer);
    throw IAccessError("The Java IDE closed the connection");
  }

  void dispatch(std::vector<std::string> fields) {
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
    bool expected = !awaited.empty() && !answer &&
                    (awaited == "hello" ? (kind == "welcome" || kind == "refused")
                                        : (fields.size() > 1 && fields[1] == awaited));
    if (!expected) {
      ITrace::write(IString("noxClient: dropped a line nobody asked for: ") + IString(kind));
      return;
    }
    // Only a session the IDE welcomed can lose its IDE.
    if (awaited == "hello" && kind == "welcome") welcomed = true;
    answer = std::move(fields);
    answered.notify_all();
  }

  void readLines() {
    noxwire::LineReader lines;
    std::string line;
    char buffer[4096];
    for (;;) {
      ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      lines.add(buffer, static_cast<std::size_t>(got));
      while (lines.next(line))
        if (!line.empty()) dispatch(noxwire::decode(line));
      if (lines.overlong()) {
        ITrace::write("noxClient: the IDE sent a line longer than allowed; the connection ends");
        ::shutdown(fd, SHUT_RDWR);
        break;
      }
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      closed = true;
      answered.notify_all();
    }
    if (closedHere || !welcomed) return;
    try {
      callbacks->connectionEnded();
    } catch (const IException& e) {
      ITrace::write(IString("noxClient: the end of the connection failed: ") + e.text());
    } catch (const std::exception& e) {
      ITrace::write(IString("noxClient: the end of the connection failed: ") + e.what());
    }
  }

  // Ends the connection from this side: no end is reported.
  void shutDown() {
    closedHere = true;
    ::shutdown(fd, SHUT_RDWR);
  }
};

noxClient::noxClient(registeredMethods* callbacks, const char* port, const char* context, const char* directory,
                     const char* token, std::chrono::milliseconds firstAnswer)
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
  // A listener that takes no more connections leaves connect waiting for
  // minutes; the send time-out bounds it (and later sends, which a live
  // IDE takes at once).
  const auto seconds = std::chrono::duration_cast<std::chrono::microseconds>(firstAnswer);
  timeval limit{static_cast<time_t>(seconds.count() / 1000000), static_cast<suseconds_t>(seconds.count() % 1000000)};
  ::setsockopt(c.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int rc;
  do rc = ::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  while (rc < 0 && errno == EINTR);
  if (rc < 0 && (errno == EINPROGRESS || errno == EAGAIN))
    throw IAccessError(IString("The Java IDE at 127.0.0.1:") + IString(number) + " took no connection", noAnswer);
  if (rc < 0)
    throw IAccessError(IString("Cannot connect to the Java IDE at 127.0.0.1:") + IString(number) + ": " +
                       std::strerror(errno));
  ITrace::write(IString("noxClient: connected to 127.0.0.1:") + IString(number));

  std::shared_ptr<Connection> shared = connection_;
  c.reader = std::thread([shared] { shared->readLines(); });
  try {
    std::lock_guard<std::mutex> one(c.requesting);
    std::vector<std::string> answer =
        c.ask("hello", {"hello", token ? token : "", context ? context : "", directory ? directory : ""}, firstAnswer);
    if (answer.front() != "welcome") throw IAccessError("The Java IDE refused the session");
  } catch (...) {
    c.shutDown();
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
  c.shutDown();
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
  std::string number = std::to_string(++c.lastNumber);
  std::vector<std::string> answer = c.ask(number, {"queryFiles", number}, c.timeout);
  if (answer.front() != "files") throw IAccessError(IString("The Java IDE could not list the files: ") + answer.front());
  auto* names = new ISequence<IString>(answer.size());
  for (std::size_t i = 2; i < answer.size(); ++i) names->addAsLast(IString(answer[i]));
  return names;
}

void noxClient::setAnswerTimeout(std::chrono::milliseconds timeout) { connection_->timeout = timeout; }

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
