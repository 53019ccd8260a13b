// replacedfile.cpp - following links to the file a write changes, and
// creating the temporary file that replaces it.
#include "core/model/replacedfile.hpp"

#include <cerrno>
#include <cstdint>
#include <random>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace replacedFile {

namespace {

// The most links a chain may have, as the kernel counts them.
constexpr int kMaxLinks = 40;
// The longest name a folder entry may have on the file systems in use.
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kRandomDigits = 16;

std::uint64_t randomBits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) == static_cast<ssize_t>(sizeof bits)) return bits;
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Target follow(const std::string& path) {
  Target target{path};
  for (int depth = 0; depth <= kMaxLinks; ++depth) {
    if (::lstat(target.path.c_str(), &target.status) != 0) {
      // A missing name is a new file; reached through a link, it is a
      // link that leads nowhere.
      target.refused = depth > 0;
      return target;
    }
    if (!S_ISLNK(target.status.st_mode)) {
      target.exists = true;
      return target;
    }
    std::string link(static_cast<std::size_t>(target.status.st_size > 0 ? target.status.st_size : 255) + 1, '\0');
    ssize_t length = ::readlink(target.path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) break;
    link.resize(static_cast<std::size_t>(length));
    if (link.front() == '/') {
      target.path = link;
    } else {
      std::size_t slash = target.path.rfind('/');
      target.path = slash == std::string::npos ? link : target.path.substr(0, slash + 1) + link;
    }
  }
  // A loop, a chain too long to follow, or a link that cannot be read.
  target.refused = true;
  target.exists = false;
  return target;
}

std::string temporaryPrefix(const std::string& target, std::string_view mark) {
  std::size_t slash = target.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t room = kMaxName - mark.size() - kRandomDigits;
  std::size_t nameEnd = target.size();
  if (nameEnd - nameStart > room) {
    nameEnd = nameStart + room;
    while (nameEnd > nameStart && (static_cast<unsigned char>(target[nameEnd]) & 0xC0) == 0x80) --nameEnd;
  }
  return target.substr(0, nameEnd) + std::string(mark);
}

int createTemporary(const std::string& target, std::string_view mark, std::string& temporary) {
  static const char digits[] = "0123456789abcdef";
  const std::string prefix = temporaryPrefix(target, mark);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t bits = randomBits();
    std::string name = prefix;
    for (std::size_t i = 0; i < kRandomDigits; ++i, bits >>= 4) name += digits[bits & 0xF];
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t done = ::write(fd, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

bool writeAndClose(int fd, std::string_view text, bool sync) {
  bool written = writeAll(fd, text);
  if (written && sync) written = ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

}  // namespace replacedFile
