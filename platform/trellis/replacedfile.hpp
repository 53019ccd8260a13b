// replacedfile.hpp - replacing a file by renaming a temporary one over it:
// which file writing to a path changes, and the temporary file beside it.
//
// Saving a mapping and generating a class follow one rule for symbolic
// links. A link is written through: it stays, and the file at the end of
// its chain of links gets the new text. A link that leads nowhere (its
// chain ends at a name that does not exist) or into a loop is refused, so a
// write never makes a file at a place nobody named and never replaces a
// link with a file.
//
// A link is followed only where the kernel follows one in a shared folder
// (its protected_symlinks rule, applied whatever the system's setting): in
// a folder that is sticky and writable by all, a link that neither this
// user nor the folder's owner made is left alone, since following it would
// let another user point a write at any file this user may change. The
// folders of the path are held to the same rule as its last name.
//
// A replaced file keeps its group and its permissions: the temporary file
// takes them (the group where the writer may give it).
//
// The temporary file is created exclusively and never through a link
// (O_CREAT | O_EXCL | O_NOFOLLOW), under a name with 64 random bits: a
// process of another user can neither foresee the name nor have put a
// file or a link there first.
//
// The process that writes a temporary file holds a lock on it (flock) from
// its creation until it has been renamed over its target or removed. A
// process that is killed loses its locks, so a temporary file that nobody
// holds locked is one that a run which has ended left behind; later runs
// remove those (removeIfAbandoned, removeAbandonedOnce). Saving a mapping
// and generating a class both name, make and sweep their temporary files
// here, each with a mark of its own.
#ifndef TRELLIS_REPLACEDFILE_HPP
#define TRELLIS_REPLACEDFILE_HPP

#include <string>
#include <string_view>

#include <sys/stat.h>

namespace replacedFile {

// What lies at a path that is to be written.
struct Target {
  std::string path;      // the file that changes: the path itself or the end of its links
  bool exists = false;   // something is at path; status describes it
  bool refused = false;  // a link that leads nowhere, into a loop, or cannot be read
  bool foreign = false;  // refused: a link of another user in a shared folder
  struct stat status {};
};

// Follows the links at path, those among its folders included. One lstat
// per name answers both questions: where the chain ends and what is there.
Target follow(const std::string& path);

// follow(path) for a path whose folder, path's first nameStart bytes ("" for
// the current folder), was followed already: folder is what follow gave for
// that folder, so that the files of one folder look it up once. Costs one
// lstat where the name is no link; anything else follows the whole path.
Target followInFolder(const std::string& path, std::size_t nameStart, const std::string& folderText,
                      const Target& folder);

// Whether the target is a file that its permissions make read-only: no
// write permission for anyone (0444). The permission bits decide, not
// access(): the rename that replaces the file needs only its folder, and a
// superuser may write anything.
bool isReadOnly(const Target& target);

// The start of the names of target's temporary files: target itself
// followed by mark, its file name cut (at a character's start) where the
// whole temporary name would pass the 255 bytes a name may have.
std::string temporaryPrefix(const std::string& target, std::string_view mark);

// Creates a new empty file, opened for writing, locked and closed on exec,
// named temporaryPrefix(target.path, mark) followed by 16 random
// hexadecimal digits, with the group and the permissions of the file it
// is to replace where there is one. Returns its descriptor and sets temporary; -1 (errno
// set) when no such file can be made. The lock lasts until the descriptor
// is closed: close it only after the rename or the removal.
int createTemporary(const Target& target, std::string_view mark, std::string& temporary);

// Creates a file with no name in folder ("" for the current one), opened
// for writing and closed on exec, for a target that does not exist yet:
// placeUnnamed gives it its name once it is written, so nobody sees it
// half written, and it vanishes with the process if it never gets one,
// leaving nothing to sweep. Costs fewer system calls than a temporary file
// renamed into place. -1 (errno set) where the file system makes no such
// files or the folder refuses; the caller then uses createTemporary.
int createUnnamed(const std::string& folder);

// Gives the unnamed file fd (createUnnamed) the name path. Never replaces
// anything: false (errno set) when something is at path by now or the
// name cannot be given; the file stays open and unnamed.
bool placeUnnamed(int fd, const std::string& path);

// Whether name, a file name without folder, is one that createTemporary
// makes with mark: anything, the mark and the random digits.
bool isTemporaryName(std::string_view name, std::string_view mark);

// Whether name, a file name without folder, is one that createTemporary
// makes for a target whose temporaryPrefix has the file name prefixName:
// prefixName and the random digits.
bool isTemporaryOf(std::string_view name, std::string_view prefixName);

// Removes the file at path when it is a regular file (not a link) that no
// process holds locked: the temporary file of a run that has ended. True
// when it was removed.
bool removeIfAbandoned(const std::string& path);

// Removes the temporary files made with mark in folder ("" for the current
// one) that no process holds locked (removeIfAbandoned): what runs that
// were killed while they wrote left there. Each folder is swept once per
// process and mark, known by its identity on the disk rather than by its
// name, which another current folder changes.
void removeAbandonedOnce(const std::string& folder, std::string_view mark);

// Writes all of text to fd; false when that fails, with errno set.
bool writeAll(int fd, std::string_view text);

// Writes all of text to fd and flushes it to the disk when sync is set,
// leaving fd open; false when anything of that fails, with errno set.
bool writeAndSync(int fd, std::string_view text, bool sync);

// writeAndSync, then closes fd; false when anything of that fails.
bool writeAndClose(int fd, std::string_view text, bool sync);

}  // namespace replacedFile

#endif
