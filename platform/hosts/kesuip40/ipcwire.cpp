// The line format and the socket end of the C++ IDE host's connection.
#include "kesuip40/ipcwire.hpp"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace ipcwire {

std::string encode(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    for (char c : fields[i]) {
      switch (c) {
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\\': line += "\\\\"; break;
        default: line += c;
      }
    }
  }
  return line;
}

std::vector<std::string> decode(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      char e = line[++i];
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

void appendList(std::vector<std::string>& fields, const std::vector<std::string>& list) {
  fields.push_back(std::to_string(list.size()));
  fields.insert(fields.end(), list.begin(), list.end());
}

std::vector<std::string> readList(const std::vector<std::string>& fields, std::size_t& at) {
  std::vector<std::string> list;
  if (at >= fields.size()) return list;
  unsigned long count = 0;
  try {
    count = std::stoul(fields[at]);
  } catch (...) {
    ++at;
    return list;
  }
  ++at;
  while (count-- > 0 && at < fields.size()) list.push_back(fields[at++]);
  return list;
}

}  // namespace ipcwire

IPCSocket::IPCSocket(int fd) : fd_(fd) {}

IPCSocket::~IPCSocket() {
  if (fd_ >= 0) ::close(fd_);
}

bool IPCSocket::writeLine(const std::string& line) {
  std::lock_guard<std::mutex> hold(writeLock_);
  std::string data = line + '\n';
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool IPCSocket::readLine(std::string& line) {
  // A line longer than the limit ends the connection, whether its end has
  // arrived already or not: a peer that never ends its line is cut off as
  // soon as it passes the limit.
  auto cutOff = [this] {
    ::shutdown(fd_, SHUT_RDWR);
    pending_.clear();
    start_ = scanned_ = 0;
    return false;
  };
  for (;;) {
    std::size_t end = pending_.find('\n', scanned_);
    if (end != std::string::npos) {
      std::size_t length = end - start_;
      if (length > 0 && pending_[end - 1] == '\r') --length;
      if (length > ipcwire::maxLineLength) return cutOff();
      line.assign(pending_, start_, length);
      start_ = scanned_ = end + 1;
      return true;
    }
    scanned_ = pending_.size();
    // A "\r" last may begin the line end still to come.
    std::size_t held = pending_.size() - start_;
    if (held > 0 && pending_.back() == '\r') --held;
    if (held > ipcwire::maxLineLength) return cutOff();
    // Lines already taken go before more is read, so the buffer holds at
    // most one line and a read.
    if (start_ > 0) {
      pending_.erase(0, start_);
      scanned_ -= start_;
      start_ = 0;
    }
    char buffer[4096];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

void IPCSocket::shutdown() {
  shutDownHere_ = true;
  ::shutdown(fd_, SHUT_RDWR);
}

void IPCSocket::shutdownRead() {
  shutDownHere_ = true;
  ::shutdown(fd_, SHUT_RD);
}
