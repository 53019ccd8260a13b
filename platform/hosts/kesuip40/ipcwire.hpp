// The line format shared by the C++ IDE host and its tools.
//
// A message is one line of fields separated by tabs; a tab, a line end or a
// backslash inside a field is written as \t, \n, \r or \\. The first field
// names the message. A list travels as its number of entries followed by
// the entries. IPCSocket is one end of the TCP connection, shared by the
// objects that read and write it; writes of whole lines never interleave.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ipcwire {

std::string encode(const std::vector<std::string>& fields);
std::vector<std::string> decode(const std::string& line);

// Appends a list as its count and its entries.
void appendList(std::vector<std::string>& fields, const std::vector<std::string>& list);
// Reads a list that begins at fields[at]; at moves past it. A short or
// malformed list gives what could be read.
std::vector<std::string> readList(const std::vector<std::string>& fields, std::size_t& at);

}  // namespace ipcwire

class IPCSocket {
public:
  explicit IPCSocket(int fd);
  // Closes the descriptor.
  ~IPCSocket();
  IPCSocket(const IPCSocket&) = delete;
  IPCSocket& operator=(const IPCSocket&) = delete;

  // Writes one line (the line end is added); false once the connection is
  // gone.
  bool writeLine(const std::string& line);
  // Blocks for the next line, without its line end; false at the end of
  // the connection.
  bool readLine(std::string& line);
  // Ends both directions: a blocked reader sees the end of the connection.
  void shutdown();
  // Ends reading only: a blocked reader sees the end, while a line being
  // answered can still be written.
  void shutdownRead();

private:
  int fd_;
  std::mutex writeLock_;
  std::string pending_;
};
