// benchwire.hpp - counts the round trips between programs and the private
// PostgreSQL server: a relay on a loopback port that passes every byte on
// to the server and back, and counts a round trip each time a client
// sends after the server has answered it (or sends its first bytes). The
// count is the same for any client (the ODBC driver, libpq, psql) and
// needs nothing of the server's configuration. Connections through the
// relay are counted together; a bench points its programs at port().
#ifndef BENCH_BENCHWIRE_HPP
#define BENCH_BENCHWIRE_HPP

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class WireCounter {
public:
  WireCounter(const std::string& serverHost, int serverPort) : serverHost_(serverHost), serverPort_(serverPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot open the relay's port");
    port_ = ntohs(address.sin_port);
    if (::pipe(wake_) != 0) throw std::runtime_error("cannot make the relay's pipe");
    relay_ = std::thread([this] { run(); });
  }
  ~WireCounter() {
    (void)!::write(wake_[1], "x", 1);
    relay_.join();
    for (const Link& link : links_) {
      ::close(link.client);
      ::close(link.server);
    }
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }
  WireCounter(const WireCounter&) = delete;
  WireCounter& operator=(const WireCounter&) = delete;

  int port() const { return port_; }
  // Round trips since the last take.
  long take() { return trips_.exchange(0); }

private:
  struct Link {
    int client;
    int server;
    bool answered;  // the server spoke last
  };

  int connectServer() const {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(serverPort_));
    ::inet_pton(AF_INET, serverHost_.c_str(), &address.sin_addr);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(socket);
      return -1;
    }
    return socket;
  }

  static void noDelay(int socket) {
    int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }

  // Passes what one side has on to the other; false when it closed.
  static bool pass(int from, int to) {
    char chunk[65536];
    const ssize_t got = ::read(from, chunk, sizeof chunk);
    if (got <= 0) return false;
    for (ssize_t sent = 0; sent < got;) {
      const ssize_t wrote = ::write(to, chunk + sent, static_cast<std::size_t>(got - sent));
      if (wrote <= 0) return false;
      sent += wrote;
    }
    return true;
  }

  void run() {
    for (;;) {
      std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const Link& link : links_) {
        watched.push_back({link.client, POLLIN, 0});
        watched.push_back({link.server, POLLIN, 0});
      }
      if (::poll(watched.data(), watched.size(), -1) < 0) continue;
      if (watched[0].revents != 0) return;
      // A link accepted below was not polled: it waits for the next round.
      const std::size_t polled = links_.size();
      if (watched[1].revents & POLLIN) {
        const int client = ::accept(listener_, nullptr, nullptr);
        const int server = client < 0 ? -1 : connectServer();
        if (server < 0) {
          if (client >= 0) ::close(client);
        } else {
          noDelay(client);
          noDelay(server);
          links_.push_back({client, server, true});
        }
      }
      std::vector<Link> open;
      for (std::size_t at = 0; at < links_.size(); ++at) {
        Link link = links_[at];
        if (at >= polled) {
          open.push_back(link);
          continue;
        }
        const short fromClient = watched[2 + 2 * at].revents, fromServer = watched[3 + 2 * at].revents;
        bool alive = true;
        if (fromClient != 0) {
          if (link.answered) ++trips_;
          link.answered = false;
          alive = pass(link.client, link.server);
        }
        if (alive && fromServer != 0) {
          link.answered = true;
          alive = pass(link.server, link.client);
        }
        if (alive) {
          open.push_back(link);
        } else {
          ::close(link.client);
          ::close(link.server);
        }
      }
      links_ = std::move(open);
    }
  }

  std::string serverHost_;
  int serverPort_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::vector<Link> links_;
  std::atomic<long> trips_{0};
  std::thread relay_;
};

}  // namespace bench

#endif
