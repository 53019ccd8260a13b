// The line format shared by the C++ IDE host and its tools.
//
// A message is one line of fields separated by tabs; a tab, a line end or a
// backslash inside a field is written as \t, \n, \r or \\. The first field
// names the message. A list travels as its number of entries followed by
// the entries. IPCSocket is one end of the TCP connection, shared by the
// objects that read and write it; writes of whole lines never interleave.
//
// Any local process can reach the IDE's port, so the IDE tells its own
// tool by a token: it makes a random one for each tool it starts and hands
// it over in the environment variable named by tokenVariable (never on
// the command line, which every user can read). The tool's first line is
// "hello <token>"; the IDE drops a connection that does not begin so.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ipcwire {

// The environment variable that carries the session's token to the tool.
inline constexpr const char* tokenVariable = "KIV_IDE_TOKEN";
// The longest line either end reads (its line end not counted): a longer
// one ends the connection instead of filling the memory.
inline constexpr std::size_t maxLineLength = std::size_t(1) << 20;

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
  // the connection, and for a line longer than maxLineLength, which ends
  // the connection. Each byte received is looked at once.
  bool readLine(std::string& line);
  // Whether this end shut the connection down (rather than the peer).
  bool isShutDownHere() const { return shutDownHere_; }
  // Ends both directions: a blocked reader sees the end of the connection.
  void shutdown();
  // Ends reading only: a blocked reader sees the end, while a line being
  // answered can still be written.
  void shutdownRead();

private:
  int fd_;
  std::mutex writeLock_;
  // Received bytes: a line begins at start_; up to scanned_ none is a line
  // end.
  std::string pending_;
  std::size_t start_ = 0;
  std::size_t scanned_ = 0;
  std::atomic<bool> shutDownHere_{false};
};
