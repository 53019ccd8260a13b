// benchwrite.hpp - how the benches' floors write a file whole: the least a
// program must do so that no reader ever sees the file half written, as
// the generator promises of its outputs. A file that is new is written
// with no name and linked to its name when complete (O_TMPFILE); one that
// replaces a file is written under a temporary name and renamed over it.
#ifndef BENCH_BENCHWRITE_HPP
#define BENCH_BENCHWRITE_HPP

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace bench {

inline bool writeOut(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t done = ::write(fd, text.data(), text.size());
    if (done <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// Writes text whole at target: unnamed and linked where nothing is there,
// else through a temporary file renamed over it.
inline bool writeWhole(const std::string& target, std::string_view text) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd >= 0) {
      char self[32];
      std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
      const bool done =
          writeOut(fd, text) && ::linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
      ::close(fd);
      if (done) return true;
    }
  }
  const std::string temporary = target + ".~";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = writeOut(fd, text);
  ::close(fd);
  return written && ::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace bench

#endif
