// Locating the private PostgreSQL test server through the environment that
// testing/pg-server.sh exports.
#include "kiv/testing/pg_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "kiv/testing/scoped_env.h"

namespace kiv::testing {

namespace {

// Whether something accepts TCP connections on host:port within a second.
bool accepts(const std::string& host, int port) {
  addrinfo hints{};
  // Both IPv4 and IPv6 addresses come back, and the loop tries them in turn until one connects.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    return false;
  }
  bool ok = false;
  for (addrinfo* a = found; a != nullptr && !ok; a = a->ai_next) {
    // Non-blocking, so that connect returns at once and the poll below bounds the wait.
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int error = 0;
      socklen_t length = sizeof error;
      // A refused connection makes the socket writable too, so only SO_ERROR being 0 proves
      // success; a timeout makes poll return 0.
      ok = ::poll(&p, 1, 1000) == 1 &&
           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return ok;
}

}  // namespace

// Nothing is cached: each call reads the environment and connects anew. A missing password counts
// as empty, while any other missing variable means no server.
std::optional<PgServer> pgServer() {
  auto host = envValue("KIV_PG_HOST");
  auto port = envValue("KIV_PG_PORT");
  auto database = envValue("KIV_PG_DB");
  auto user = envValue("KIV_PG_USER");
  if (!host || !port || !database || !user) return std::nullopt;

  PgServer server{*host, 0, *database, *user, envValue("KIV_PG_PASSWORD").value_or("")};
  auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), server.port);
  // The whole text must be a number: "5432x" parses as 5432 but leaves end at the x, so it is
  // rejected, as "0" is.
  if (error != std::errc() || end != port->data() + port->size() || server.port <= 0) {
    return std::nullopt;
  }
  if (!accepts(server.host, server.port)) return std::nullopt;
  return server;
}

// The match is exact, so "False" counts as a CI run.
bool inCi() {
  auto ci = envValue("CI");
  return ci && !ci->empty() && *ci != "0" && *ci != "false";
}

}  // namespace kiv::testing
