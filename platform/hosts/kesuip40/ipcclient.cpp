// IPCClient: connects to the IDE on 127.0.0.1.
#include "kesuip40/ipcclient.hpp"

#include "kesuip40/ipcwire.hpp"
#include "trellis/iexception.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

IPCClient::IPCClient(const IString& port, const IString& token) : port_(port) {
  // Digits alone: strtoul would also take a sign or leading blanks, and a
  // negative number wraps round to a port.
  std::string text(port_.view());
  char* end = nullptr;
  errno = 0;
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  unsigned long number = digits ? std::strtoul(text.c_str(), &end, 10) : 0;
  if (!digits || *end != '\0' || errno != 0 || number == 0 || number > 65535)
    throw IAccessError(IString("The IDE's port is not a port number: ") + port_);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw IAccessError(IString("No socket for the IDE connection: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    int error = errno;
    ::close(fd);
    throw IAccessError(IString("Cannot connect to the IDE on port ") + port_ + ": " + std::strerror(error));
  }
  socket_ = std::make_shared<IPCSocket>(fd);
  if (!socket_->writeLine(ipcwire::encode({"hello", std::string(token.view())})))
    throw IAccessError(IString("The IDE on port ") + port_ + " closed the connection");
}

IPCClient::~IPCClient() {
  // A reader still blocked on the connection sees its end, while an answer
  // on its way still goes out; the descriptor goes with the last owner.
  socket_->shutdownRead();
}
