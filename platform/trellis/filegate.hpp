// filegate.hpp - the one road by which the system opens, makes, renames
// and removes files: mappings, templates, settings, the JDBC sources list,
// generated outputs, their records and every temporary file.
//
// The rules it keeps, so that no caller has to remember them:
// - Only plain files are opened. A file is opened without waiting
//   (O_NONBLOCK) and looked at through its descriptor before anything is
//   read: a FIFO, a socket or a device is refused at once, never waited
//   on, and what was looked at is what is read.
// - A new file is made exclusively and never through a link (O_CREAT |
//   O_EXCL | O_NOFOLLOW): nobody can have put a file or a link there first.
// - A file is replaced by renaming a complete temporary file over it
//   (replacedfile.hpp), which takes the permissions of the file it
//   replaces; a target that is no plain file is refused, not replaced.
// - Paths are checked whole before anything is written (checkPath): a
//   name longer than a folder entry may be, or a path longer than the
//   system takes, fails before the first folder is made.
//
// Functions answer like the system calls they stand for: -1 or false with
// errno set. A file refused for being no plain file sets errno to
// notPlainFile (or EISDIR for a folder); reason() turns either into words.
#ifndef TRELLIS_FILEGATE_HPP
#define TRELLIS_FILEGATE_HPP

#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

namespace fileGate {

// errno for a file that is there but is no plain file or folder: a FIFO,
// a socket or a device. Outside the range the system uses.
inline constexpr int notPlainFile = 4096;
// errno for a path that checkPath refuses: a name or the whole path too long.
inline constexpr int pathTooLong = ENAMETOOLONG;

// The system's words for error, and words of our own for notPlainFile.
std::string reason(int error);

// Whether status is that of a plain file.
inline bool isPlain(const struct stat& status) { return S_ISREG(status.st_mode); }

// Opens a plain file for reading, closed on exec, following links. -1
// with errno set where it cannot be opened or is no plain file; never
// waits for a writer at a FIFO.
int openForReading(const std::string& path);

// openForReading(name) in the folder dirFd; a link as the last name is
// refused (ELOOP) unless followLinks is set.
int openForReadingAt(int dirFd, const char* name, bool followLinks);

// Reads the whole plain file at path into text. 0, or the errno of what
// failed; ENOENT when there is no file.
int readFile(const std::string& path, std::string& text);

// A plain file read as a stream, a block at a time, opened as
// openForReading opens it. A file that did not open reads as empty and
// says why in error().
class ReadStream : public std::istream {
public:
  explicit ReadStream(const std::string& path);
  ~ReadStream() override;
  ReadStream(const ReadStream&) = delete;
  ReadStream& operator=(const ReadStream&) = delete;

  bool isOpen() const { return buffer_.fd >= 0; }
  // 0, or the errno of the open or of the read that failed.
  int error() const { return buffer_.error; }

private:
  struct Buffer : std::streambuf {
    int fd = -1;
    int error = 0;
    char block[16384];
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override;
  } buffer_;
};

// Makes a private temporary file in $TMPDIR (or /tmp), exclusively, named
// from prefix and random characters; path gets its name. -1 with errno.
int createPrivateTemporary(std::string_view prefix, std::string& path);

// Opens the folder at path (following links), or the folder name in dirFd
// (never through a link), for reading its entries or as a base for the
// *At functions. -1 with errno set.
int openFolder(const std::string& path);
int openFolderAt(int dirFd, const char* name);

// Makes one folder; false with errno set (EEXIST when something is there).
bool makeFolder(const std::string& path, mode_t mode = 0777);
bool makeFolderAt(int dirFd, const char* name, mode_t mode = 0777);

// Makes the folders of path that are missing, each level in turn. false
// with errno set at the first level that could not be made.
bool makeFolders(const std::string& path, mode_t mode = 0777);

// Makes a new empty file, opened for writing and closed on exec, never
// through a link and never over something that is there. -1 with errno.
int createExclusive(const std::string& path, mode_t mode);
int createExclusiveAt(int dirFd, const char* name, mode_t mode);

// Opens a plain file for appending, making it where there is none. -1
// with errno set where it is no plain file or cannot be opened. A link is
// followed to a file that is there; a link that leads nowhere or into a
// loop, or another user's link in a shared folder, is refused (ELOOP)
// rather than written through, so no file is made where nobody named one.
int openForAppending(const std::string& path, mode_t mode = 0666);

// Takes an exclusive lock (flock) on the plain file at path, the end of
// its links, and returns the descriptor that holds it: closing it lets the
// lock go. Two processes that each check a file and then rename another
// over it take turns this way, each seeing what the other one left. A lock
// that another process or descriptor holds is tried for again for about
// lockPatience, never waited on without end: any user who may read the
// file may lock it and keep it. The record locks of other programs (fcntl,
// lockf), shared or exclusive, are waited for in the same patience, and a
// record lock over the whole file is held as well, so that such programs
// wait in turn (it lasts while the process keeps every descriptor of the
// file open, as record locks do). A file that may be written but not read
// is locked all the same. -1 with errno set where there is no plain file
// there or it cannot be opened, and EWOULDBLOCK where a lock stayed taken.
inline constexpr int lockPatienceMilliseconds = 2000;
int lockFile(const std::string& path);
// Takes an exclusive lock (flock) on the open file or folder fd, tried for
// again for about lockPatience as lockFile does. false with errno set
// (EWOULDBLOCK where the lock stayed taken).
bool lockDescriptor(int fd);

// Removes the name of a file (not a folder). false with errno set.
bool removeFile(const std::string& path);
bool removeFileAt(int dirFd, const char* name);

// Renames from over to, replacing what is at to. false with errno set.
bool renameFile(const std::string& from, const std::string& to);
// Renames from to to where nothing is at to, never replacing what is
// there: false with errno EEXIST when something is, even a file that
// appeared an instant before. Where the file system cannot rename without
// replacing, the file is linked under the new name and the old one
// removed; where it has no links either, the name is taken by an empty
// file made exclusively, which from then replaces while it is still that
// file: another save to the name as a new one fails at that step.
bool renameToNewName(const std::string& from, const std::string& to);
bool renameFileAt(int fromDir, const char* from, int toDir, const char* to);

// Flushes a folder's entries to the disk (after a rename into it).
bool syncFolder(const std::string& path);

// Replaces the file at path (through its links, as replacedfile.hpp
// follows them) with text, atomically and on the disk before the rename,
// keeping its permissions; a new file gets newMode. The temporary file is
// named from path and mark. Refuses a target that is no plain file, a
// link that leads nowhere, and another user's link in a shared folder.
// 0, or the errno of what failed (notPlainFile, ELOOP for a refused link).
int replaceFile(const std::string& path, std::string_view text, std::string_view mark, mode_t newMode = 0666);

// Checks a path that is to be made before anything of it is: every name
// at most 255 bytes and the whole at most PATH_MAX - 1. 0, or
// ENAMETOOLONG with part set to the name (or the whole path) that is too
// long.
int checkPath(std::string_view path, std::string* part = nullptr);

}  // namespace fileGate

#endif
