// replacedfile.cpp - following links to the file a write changes, and
// creating the temporary file that replaces it.
#include "trellis/replacedfile.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

namespace replacedFile {

namespace {

// The most links a chain may have, as the kernel counts them.
constexpr int kMaxLinks = 40;
// The longest name a folder entry may have on the file systems in use.
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kRandomDigits = 16;

// Random bits from the system, taken a few dozen names' worth at a time: a
// generation writes thousands of files, and a system call for each name
// would be a fifth of the calls it makes.
std::uint64_t randomBits() {
  thread_local std::uint64_t pool[64];
  thread_local std::size_t left = 0;
  if (left == 0) {
    if (::getrandom(pool, sizeof pool, 0) != static_cast<ssize_t>(sizeof pool)) {
      std::random_device device;
      for (std::uint64_t& bits : pool) bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    left = std::size(pool);
  }
  return pool[--left];
}

// The kernel's rule for a link in a shared folder: it is followed when this
// user made it, when the folder is not both sticky and writable by all, or
// when the folder's owner made it.
bool mayFollow(const struct stat& link, const struct stat& folder) {
  if (link.st_uid == ::geteuid()) return true;
  constexpr mode_t shared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & shared) != shared) return true;
  return folder.st_uid == link.st_uid;
}

std::string joined(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

}  // namespace

Target follow(const std::string& path) {
  Target target{path};
  // The path is walked a name at a time, as the kernel walks it, so that
  // each link met, in a folder or at the end, is checked before it is
  // followed. walked holds no link; rest is what is still to walk.
  std::string walked = path.starts_with('/') ? "/" : "";
  std::string rest = path;
  std::size_t pos = 0;
  int links = 0;
  bool followed = false;      // some link was followed: the path changes
  bool lastFollowed = false;  // the last name was a link that was followed
  for (;;) {
    while (pos < rest.size() && rest[pos] == '/') ++pos;
    if (pos == rest.size()) {
      // The path ends at a folder ("/", or a link to one).
      if (followed) target.path = walked;
      target.exists = ::lstat(walked.empty() ? "." : walked.c_str(), &target.status) == 0;
      return target;
    }
    const std::size_t end = std::min(rest.find('/', pos), rest.size());
    const std::string name = joined(walked, std::string_view(rest).substr(pos, end - pos));
    std::size_t next = end;
    while (next < rest.size() && rest[next] == '/') ++next;
    const bool last = next == rest.size();
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
      // A missing name is a new file, or a folder still to be made; reached
      // through a link at the end, it is a link that leads nowhere.
      if (followed) target.path = last ? name : name + "/" + rest.substr(next);
      target.refused = lastFollowed;
      return target;
    }
    if (!S_ISLNK(status.st_mode)) {
      walked = name;
      pos = next;
      if (!last) continue;
      if (followed) target.path = walked;
      target.exists = true;
      target.status = status;
      return target;
    }
    struct stat folder {};
    if (++links > kMaxLinks || ::stat(walked.empty() ? "." : walked.c_str(), &folder) != 0) break;
    if (!mayFollow(status, folder)) {
      target.foreign = true;
      break;
    }
    std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    ssize_t length = ::readlink(name.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) break;
    link.resize(static_cast<std::size_t>(length));
    if (link.front() == '/') walked = "/";
    rest = last ? link : link + "/" + rest.substr(next);
    pos = 0;
    followed = true;
    lastFollowed = lastFollowed || last;
  }
  // A loop, a chain too long to follow, a link that cannot be read, or one
  // that another user planted in a shared folder.
  target.refused = true;
  target.exists = false;
  return target;
}

Target followInFolder(const std::string& path, std::size_t nameStart, const std::string& folderText,
                      const Target& folder) {
  if (folder.refused || !folder.exists || !S_ISDIR(folder.status.st_mode)) return follow(path);
  // Where no link led elsewhere, the path is named as it was given.
  std::string name = folder.path == folderText ? path : joined(folder.path, std::string_view(path).substr(nameStart));
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) return Target{std::move(name)};
  if (S_ISLNK(status.st_mode)) return follow(path);
  Target target{std::move(name)};
  target.exists = true;
  target.status = status;
  return target;
}

bool isReadOnly(const Target& target) {
  return target.exists && S_ISREG(target.status.st_mode) && (target.status.st_mode & 0222) == 0;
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

int createTemporary(const Target& target, std::string_view mark, std::string& temporary) {
  static const char digits[] = "0123456789abcdef";
  const std::string prefix = temporaryPrefix(target.path, mark);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t bits = randomBits();
    std::string name = prefix;
    for (std::size_t i = 0; i < kRandomDigits; ++i, bits >>= 4) name += digits[bits & 0xF];
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Between the open and the lock another run may take the file for
      // abandoned and remove it: waiting for the lock lets that removal
      // finish, and a file with no name left is given up for a new one.
      struct stat status {};
      while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
      if (::fstat(fd, &status) == 0 && status.st_nlink == 0) {
        ::close(fd);
        continue;
      }
      // The replaced file keeps its group and its permissions: a file of a
      // shared project's group stays that group's, a private file stays
      // private, a read-only one read-only. The group goes first, since
      // changing it clears a set-group-id bit. A group the writer may not
      // give (one it is no member of) leaves the new file the writer's
      // own, which gets no group permissions: those were the other
      // group's.
      if (target.exists && S_ISREG(target.status.st_mode)) {
        mode_t mode = target.status.st_mode & 07777;
        if (::fstat(fd, &status) == 0 && status.st_gid != target.status.st_gid &&
            ::fchown(fd, static_cast<uid_t>(-1), target.status.st_gid) != 0)
          mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
        ::fchmod(fd, mode);
      }
      temporary = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

namespace {
// Cleared once the system shows that it cannot make or name unnamed files
// (a file system without them, no /proc to name them through), so that
// later files do not pay a failing call each.
std::atomic<bool> unnamedFilesWork = true;
}  // namespace

int createUnnamed(const std::string& folder) {
  if (!unnamedFilesWork.load(std::memory_order_relaxed)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  // Kernels and file systems without unnamed files answer with one of
  // these; anything else is the folder's own answer.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    unnamedFilesWork.store(false, std::memory_order_relaxed);
  return fd;
}

bool placeUnnamed(int fd, const std::string& path) {
  // The file is named through its descriptor's entry under /proc, the one
  // way an unprivileged process can link a file that has no name; linkat
  // never replaces what is at the new name, nor follows a link there.
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  const int error = errno;
  if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) unnamedFilesWork.store(false, std::memory_order_relaxed);
  errno = error;
  return false;
}

bool isTemporaryName(std::string_view name, std::string_view mark) {
  if (name.size() < mark.size() + kRandomDigits) return false;
  const std::string_view digits = name.substr(name.size() - kRandomDigits);
  return name.substr(name.size() - kRandomDigits - mark.size(), mark.size()) == mark &&
         digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool isTemporaryOf(std::string_view name, std::string_view prefixName) {
  return name.size() == prefixName.size() + kRandomDigits && name.starts_with(prefixName) &&
         name.substr(prefixName.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool removeIfAbandoned(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool removed = false;
  // The lock is held while the name goes, so the run that writes the file
  // can tell that it lost it (createTemporary).
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

void removeAbandonedOnce(const std::string& folder, std::string_view mark) {
  static std::mutex lock;
  static std::set<std::tuple<dev_t, ino_t, std::string>> swept;
  const std::string where = folder.empty() ? "." : folder;
  struct stat status {};
  if (::stat(where.c_str(), &status) != 0) return;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!swept.emplace(status.st_dev, status.st_ino, std::string(mark)).second) return;
  }
  std::error_code error;
  for (std::filesystem::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    if (isTemporaryName(it->path().filename().string(), mark)) removeIfAbandoned(it->path().string());
  }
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

bool writeAndSync(int fd, std::string_view text, bool sync) {
  errno = 0;
  if (!writeAll(fd, text)) {
    // A write that took nothing and gave no reason is a device that is full.
    if (errno == 0) errno = ENOSPC;
    return false;
  }
  return !sync || ::fsync(fd) == 0;
}

bool writeAndClose(int fd, std::string_view text, bool sync) {
  bool written = writeAndSync(fd, text, sync);
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = error;
  return closed && written;
}

}  // namespace replacedFile
