// filegate.cpp - the system calls behind the file gate: opening plain files
// without waiting, making files and folders exclusively, renaming,
// removing and replacing.
#include "trellis/filegate.hpp"

#include "trellis/replacedfile.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fileGate {

namespace {

constexpr std::size_t kMaxName = 255;

// Keeps fd when it is a plain file and clears its O_NONBLOCK, so that reads
// and writes behave as on any file; otherwise closes it and sets errno.
int keepIfPlain(int fd) {
  if (fd < 0) return -1;
  struct stat status {};
  int error = 0;
  if (::fstat(fd, &status) != 0)
    error = errno;
  else if (S_ISDIR(status.st_mode))
    error = EISDIR;
  else if (!S_ISREG(status.st_mode))
    error = notPlainFile;
  else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

std::string reason(int error) {
  if (error == notPlainFile) return "it is no plain file (a FIFO, a device or a socket)";
  if (error == EISDIR) return "it is a folder";
  return std::strerror(error);
}

int openForReading(const std::string& path) {
  return keepIfPlain(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

int openForReadingAt(int dirFd, const char* name, bool followLinks) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  return keepIfPlain(::openat(dirFd, name, flags));
}

int readFile(const std::string& path, std::string& text) {
  text.clear();
  const int fd = openForReading(path);
  if (fd < 0) return errno;
  char buffer[16384];
  int error = 0;
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
}

// The base is given the buffer before the buffer is built: it only keeps
// the pointer.
ReadStream::ReadStream(const std::string& path) : std::istream(&buffer_) {
  buffer_.fd = openForReading(path);
  if (buffer_.fd >= 0) return;
  buffer_.error = errno;
  setstate(std::ios::failbit);
}

ReadStream::~ReadStream() {
  if (buffer_.fd >= 0) ::close(buffer_.fd);
}

ReadStream::Buffer::int_type ReadStream::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd < 0) return traits_type::eof();
  while (true) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) return traits_type::eof();
    setg(block, block, block + got);
    return traits_type::to_int_type(*gptr());
  }
}

ReadStream::Buffer::pos_type ReadStream::Buffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                         std::ios_base::openmode) {
  if (fd < 0) return pos_type(off_type(-1));
  off_type at;
  if (dir == std::ios_base::cur) {
    // Where the reader stands: the descriptor's place less what the
    // block still holds.
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    if (here < 0) return pos_type(off_type(-1));
    at = here - (egptr() - gptr()) + offset;
  } else {
    const off_t end = dir == std::ios_base::end ? ::lseek(fd, 0, SEEK_END) : 0;
    if (end < 0) return pos_type(off_type(-1));
    at = end + offset;
  }
  const off_t placed = ::lseek(fd, at, SEEK_SET);
  setg(block, block, block);
  return placed < 0 ? pos_type(off_type(-1)) : pos_type(placed);
}

ReadStream::Buffer::pos_type ReadStream::Buffer::seekpos(pos_type position, std::ios_base::openmode mode) {
  return seekoff(off_type(position), std::ios_base::beg, mode);
}

int createPrivateTemporary(std::string_view prefix, std::string& path) {
  const char* folder = std::getenv("TMPDIR");
  path = std::string(folder && *folder ? folder : "/tmp") + "/" + std::string(prefix) + "XXXXXX";
  // mkostemp makes the file with O_CREAT | O_EXCL, which follows no link.
  return ::mkostemp(path.data(), O_CLOEXEC);
}

int openFolder(const std::string& path) {
  return ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int openFolderAt(int dirFd, const char* name) {
  return ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool makeFolder(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode) == 0; }

bool makeFolderAt(int dirFd, const char* name, mode_t mode) { return ::mkdirat(dirFd, name, mode) == 0; }

bool makeFolders(const std::string& path, mode_t mode) {
  for (std::size_t at = 0; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string level = path.substr(0, at);
    if (::mkdir(level.c_str(), mode) == 0) continue;
    if (errno != EEXIST) return false;
    struct stat status {};
    if (::stat(level.c_str(), &status) != 0) return false;
    if (!S_ISDIR(status.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

int createExclusive(const std::string& path, mode_t mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int createExclusiveAt(int dirFd, const char* name, mode_t mode) {
  return ::openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int openForAppending(const std::string& path, mode_t mode) {
  const replacedFile::Target target = replacedFile::follow(path);
  if (target.refused) {
    errno = ELOOP;
    return -1;
  }
  // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) rather than
  // waiting for one; one with a reader is refused by its type.
  constexpr int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A file that is there is opened through its links; a new one is made
  // exclusively, which never follows a link, so a link that came to lead
  // nowhere since it was followed is refused all the same. Each step is
  // tried again once where the other found the name changed under it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), flags);
    if (fd >= 0 || errno != ENOENT) return keepIfPlain(fd);
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return keepIfPlain(fd);
  }
  errno = ELOOP;
  return -1;
}

namespace {

// The lock that other programs take on a file through fcntl or lockf
// (POSIX record locks), which flock does not see: a lock over the whole
// file is taken, shared on a descriptor open for reading (another program's
// exclusive lock is then kept out), exclusive on one open for writing. A
// shared lock of another program does not keep out a shared one of ours, so
// the file is asked whether any other lock would stand in the way of an
// exclusive one. 0 when no other program holds a record lock on the file,
// EWOULDBLOCK while one does, or the errno of what failed.
int takeRecordLock(int fd) {
  const int mode = ::fcntl(fd, F_GETFL);
  if (mode < 0) return errno;
  struct flock wanted {};
  wanted.l_type = (mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
  wanted.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &wanted) != 0) return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
  struct flock other {};
  other.l_type = F_WRLCK;
  other.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &other) != 0) return errno;
  return other.l_type == F_UNLCK ? 0 : EWOULDBLOCK;
}

// Takes the flock on fd and, where records is set, the record lock, both
// tried for again within one patience: a lock let go within it is taken,
// one kept longer fails the call with EWOULDBLOCK.
bool takeLocks(int fd, bool records) {
  constexpr int pauseMilliseconds = 20;
  bool flocked = false;
  for (int waited = 0;; waited += pauseMilliseconds) {
    int error = 0;
    if (!flocked) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        flocked = true;
      else
        error = errno;
    }
    if (flocked && records) error = takeRecordLock(fd);
    if (flocked && error == 0) return true;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || waited >= lockPatienceMilliseconds) {
      errno = error;
      return false;
    }
    ::usleep(pauseMilliseconds * 1000);
  }
}

}  // namespace

int lockFile(const std::string& path) {
  constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = keepIfPlain(::open(path.c_str(), O_RDONLY | flags));
  // A file that may be written but not read (mode 0200) is locked through
  // a descriptor for writing; opening it so changes nothing in it.
  if (fd < 0 && errno == EACCES) fd = keepIfPlain(::open(path.c_str(), O_WRONLY | flags));
  if (fd < 0) return -1;
  if (takeLocks(fd, true)) return fd;
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

bool lockDescriptor(int fd) { return takeLocks(fd, false); }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool removeFileAt(int dirFd, const char* name) { return ::unlinkat(dirFd, name, 0) == 0; }

bool renameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

namespace {

// The last road of renameToNewName, on a file system that has neither a
// rename that never replaces nor links.
bool renameOverReservedName(const std::string& from, const std::string& to) {
  // The name is taken first by an empty file made exclusively, which only
  // one of any number of such saves gets; the written file then replaces
  // that empty file, once it is seen to be still the one made here.
  const int reserved = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (reserved < 0) return false;
  struct stat made {};
  auto stillReserved = [&] {
    struct stat there {};
    return ::lstat(to.c_str(), &there) == 0 && there.st_dev == made.st_dev && there.st_ino == made.st_ino &&
           there.st_size == 0;
  };
  int error = 0;
  if (::fstat(reserved, &made) != 0)
    error = errno;
  else if (!stillReserved())
    error = EEXIST;
  else if (::rename(from.c_str(), to.c_str()) != 0)
    error = errno;
  // A failed rename leaves the empty file, which is taken away again while
  // it is still the one made here.
  if (error != 0 && error != EEXIST && stillReserved()) ::unlink(to.c_str());
  ::close(reserved);
  errno = error;
  return error == 0;
}

}  // namespace

bool renameToNewName(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A link never replaces what is at its name either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return false;
  return renameOverReservedName(from, to);
}

bool renameFileAt(int fromDir, const char* from, int toDir, const char* to) {
  return ::renameat(fromDir, from, toDir, to) == 0;
}

bool syncFolder(const std::string& path) {
  const int fd = openFolder(path);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

int replaceFile(const std::string& path, std::string_view text, std::string_view mark, mode_t newMode) {
  const replacedFile::Target target = replacedFile::follow(path);
  if (target.refused) return ELOOP;
  if (target.exists && S_ISDIR(target.status.st_mode)) return EISDIR;
  if (target.exists && !S_ISREG(target.status.st_mode)) return notPlainFile;
  std::string temporary;
  const int fd = replacedFile::createTemporary(target, mark, temporary);
  if (fd < 0) return errno;
  // A new file gets no more than newMode of what the umask left.
  struct stat made {};
  if (!target.exists && ::fstat(fd, &made) == 0) ::fchmod(fd, made.st_mode & newMode & 07777);
  int error = 0;
  if (!replacedFile::writeAndSync(fd, text, true) || !renameFile(temporary, target.path)) {
    error = errno;
    ::unlink(temporary.c_str());
  }
  // The lock on the temporary file lasts until it was renamed or removed.
  ::close(fd);
  if (error != 0) return error;
  const std::size_t slash = target.path.rfind('/');
  syncFolder(slash == std::string::npos ? std::string(".") : target.path.substr(0, slash == 0 ? 1 : slash));
  return 0;
}

int checkPath(std::string_view path, std::string* part) {
  if (path.size() > PATH_MAX - 1) {
    if (part) part->assign(path);
    return pathTooLong;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end - start > kMaxName) {
      if (part) part->assign(path.substr(start, end - start));
      return pathTooLong;
    }
    start = end + 1;
  }
  return 0;
}

}  // namespace fileGate
