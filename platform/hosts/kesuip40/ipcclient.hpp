// IPCClient: the tool's end of the connection to the C++ IDE host, a TCP
// connection to the IDE's port on 127.0.0.1. The connection is made in the
// constructor, which sends the tool's first line, "hello" with the token
// the IDE handed over (ipcwire.hpp); a port that is no number, or one where
// nothing listens, raises IAccessError. Destroying the client ends the
// connection.
#pragma once

#include "trellis/istring.hpp"

#include <memory>

class IPCSocket;

class IPCClient {
public:
  IPCClient(const IString& port, const IString& token);
  ~IPCClient();
  IPCClient(const IPCClient&) = delete;
  IPCClient& operator=(const IPCClient&) = delete;

  const IString& port() const { return port_; }
  // The connection, shared with the message channel that reads it.
  std::shared_ptr<IPCSocket> socket() const { return socket_; }

private:
  IString port_;
  std::shared_ptr<IPCSocket> socket_;
};
