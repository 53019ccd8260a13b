// outputrecord.cpp - the record of the files that generation wrote.
//
// A record is a text file in ASCII: its header (a first line naming the
// format, the mapping, the language and the table), then one line per file
// written: the class, the size, the hash of the bytes and the path,
// separated by tabs. The hash is XXH3 (64 bits), written "xxh3:" and 16
// hexadecimal digits; lines that earlier versions wrote hold FNV-1a (64
// bits) as 16 hexadecimal digits alone, and are still read and checked as
// such. A record's file is named by the FNV-1a hash of its header, as it
// always was. Names are written with every byte outside the printable
// ASCII characters, the blank and "%" as "%" and two hexadecimal digits,
// so that no name can break a line or bring a control character into the
// file. A line that does not parse is dropped. Writers hold a lock on the
// record folder while they read a record and write its next text, so that
// generations running at once into one folder keep each other's lines; the
// next text goes into a new file that is renamed over the record.
//
// A record is read back from the disk, where anyone who could write the
// folder (or ship it in an archive) may have written it: nothing it says
// is taken on trust. Its lines only ever narrow what a generation removes:
// a file goes when its path stays inside the generation folder, names a
// file that the class could have generated, is reached through no link,
// still holds the recorded bytes, and no other record of the folder holds
// it too.
#include "core/codegen/outputrecord.hpp"

#include "core/model/generatedsuffixes.hpp"
#include "core/model/kivmessages.hpp"
#include "trellis/filegate.hpp"
#include "trellis/replacedfile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// The hash is compiled in from the header alone: no library to load.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr std::string_view firstLine = "kiv generated files 1\n";

// A hash as records write it: 16 lower-case hexadecimal digits, appended.
// Written by hand rather than through printf, which costs as much as
// hashing a small file.
void appendHex(std::string& text, std::uint64_t value) {
  static constexpr char digits[] = "0123456789abcdef";
  char out[16];
  for (int i = 15; i >= 0; --i) {
    out[i] = digits[value & 0xF];
    value >>= 4;
  }
  text.append(out, sizeof out);
}

class Fnv {
public:
  void add(std::string_view bytes) {
    for (char c : bytes) value_ = (value_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  }
  std::string hex() const {
    std::string text;
    appendHex(text, value_);
    return text;
  }

private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

std::string hashOf(std::string_view bytes) {
  Fnv hash;
  hash.add(bytes);
  return hash.hex();
}

constexpr std::string_view xxh3Mark = "xxh3:";

// The hash that records hold of a file's bytes. FNV-1a takes a byte at a
// time, a quarter of a large generation's work; XXH3 takes them in wide
// words.
std::string contentHashOf(std::string_view bytes) {
  std::string text;
  text.reserve(xxh3Mark.size() + 16);
  text.append(xxh3Mark);
  appendHex(text, XXH3_64bits(bytes.data(), bytes.size()));
  return text;
}

// Whether bytes have the hash that a record holds, in either form.
bool hasHash(std::string_view bytes, std::string_view hash) {
  return hash.starts_with(xxh3Mark) ? contentHashOf(bytes) == hash : hashOf(bytes) == hash;
}

struct Entry {
  std::string className;
  std::string_view size;
  std::string_view hash;
  std::string path;
};

std::string encoded(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(text.size());
  // The bytes kept as they are go in runs: most names have none to encode.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte > ' ' && byte < 0x7F && byte != '%') continue;
    result.append(text.substr(run, i - run));
    result += '%';
    result += hex[byte >> 4];
    result += hex[byte & 0xF];
    run = i + 1;
  }
  result.append(text.substr(run));
  return result;
}

// The name that encoded wrote; false for a text it cannot have written.
bool decoded(std::string_view text, std::string& name) {
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  name.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = digit(text[i + 1]), low = digit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    name += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return !name.empty();
}

// The entries of a record's text after its header.
std::vector<Entry> entriesOf(std::string_view text) {
  std::vector<Entry> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // a cut last line
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::string_view field[4];
    std::size_t count = 0;
    for (; count < 3; ++count) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string_view::npos) break;
      field[count] = line.substr(0, tab);
      line.remove_prefix(tab + 1);
    }
    field[3] = line;
    const std::string_view hash = field[2];
    if (count < 3 || hash.substr(hash.starts_with(xxh3Mark) ? xxh3Mark.size() : 0).size() != 16) continue;
    if (field[1].empty() || field[1].find_first_not_of("0123456789") != std::string_view::npos) continue;
    Entry entry{{}, field[1], field[2], {}};
    if (!decoded(field[0], entry.className) || !decoded(field[3], entry.path)) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Reads all of fd from its start. A read of a plain file that gets less
// than it asked for has met the file's end, which spares the read that
// would only say so.
bool readAll(int fd, std::string& text) {
  text.clear();
  char buffer[16384];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < sizeof buffer) return true;
    offset += got;
  }
}

// Message numbers of what the record has to tell.
enum : unsigned long {
  msgRecordNotKept = 595,   // %1 the record folder or record, %2 the reason
  msgFilesKept = 596,       // %1 the kept files, relative to the generation folder
  msgOwnedByAnother = 597,  // the reason when another user owns the record
  msgNoPlainFile = 601,     // the reason when the record is a FIFO, a link or the like
  msgOtherNames = 602       // the reason when the record is a hard link of a file with other names
};

// In place of an errno, reasons of the record's own: it is another user's,
// no plain file, or a file with other names as well.
constexpr int ownedByAnother = -1;
constexpr int noPlainFile = -2;
constexpr int otherNames = -3;

// A new record is written as "<record>.kivtmp" and random digits, as
// generated files are, and renamed over the record.
constexpr std::string_view temporaryMark = ".kivtmp";

// What writing had to tell, gathered from whatever thread wrote until a
// caller takes it. Each thing is told once.
struct Notices {
  std::mutex lock;
  std::vector<std::pair<std::string, int>> notKept;  // absolute folder or record, errno or ownedByAnother
  std::vector<std::string> kept;                     // relative to the generation folder
  std::vector<IString> told;                         // addNotice's texts
};

Notices& notices() {
  static Notices gathered;
  return gathered;
}

void noteNotKept(const std::string& name, int error) {
  char cwd[PATH_MAX];
  const std::string where = ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + name : name;
  Notices& all = notices();
  std::lock_guard<std::mutex> hold(all.lock);
  for (const auto& [known, reason] : all.notKept)
    if (known == where) return;
  all.notKept.emplace_back(where, error);
}

void noteKept(std::string path) {
  // A Java class without package is recorded as "./Emp.java".
  if (path.starts_with("./")) path.erase(0, 2);
  Notices& all = notices();
  std::lock_guard<std::mutex> hold(all.lock);
  if (std::find(all.kept.begin(), all.kept.end(), path) == all.kept.end()) all.kept.push_back(path);
}

// How a record's file was found.
enum class Found {
  missing,   // no record yet
  usable,    // text holds it
  refused,   // no plain file with one link (a FIFO, a link, a hard link), or unreadable: not read
  another    // another user's: neither read nor replaced
};

// Reads the record name in the record folder dirFd. The file is opened
// without blocking (a FIFO would wait for a writer forever) and read only
// when it is a plain file of this user with no other name: a hard link to
// a file elsewhere is no record. A record refused says why in reason (an
// errno, noPlainFile or otherNames).
Found readRecord(int dirFd, const char* name, std::string& text, int& reason) {
  text.clear();
  struct stat named {};
  if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
    reason = errno;
    return errno == ENOENT ? Found::missing : Found::refused;
  }
  if (named.st_uid != ::geteuid()) return Found::another;
  reason = !S_ISREG(named.st_mode) ? noPlainFile : named.st_nlink != 1 ? otherNames : 0;
  if (reason != 0) return Found::refused;
  const int fd = fileGate::openForReadingAt(dirFd, name, false);
  if (fd < 0) {
    reason = errno == fileGate::notPlainFile || errno == EISDIR ? noPlainFile : errno;
    return Found::refused;
  }
  struct stat opened {};
  // The file read is the one looked at, not one put in its place since.
  const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
                    opened.st_nlink == 1;
  if (!same) reason = S_ISREG(opened.st_mode) ? otherNames : noPlainFile;
  const bool read = same && readAll(fd, text);
  if (same && !read) reason = errno;
  ::close(fd);
  return read ? Found::usable : Found::refused;
}

Found readRecord(int dirFd, const char* name, std::string& text) {
  int reason = 0;
  return readRecord(dirFd, name, text, reason);
}

// Opens the record folder without following a link; makes it first when
// create is set. -1 with error set (errno, or ownedByAnother) when there is
// no folder of this user's to use.
int openRecordFolder(bool create, int& error) {
  int fd = fileGate::openFolderAt(AT_FDCWD, outputRecord::folder);
  if (fd < 0 && errno == ENOENT && create && (fileGate::makeFolder(outputRecord::folder) || errno == EEXIST))
    fd = fileGate::openFolderAt(AT_FDCWD, outputRecord::folder);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()) {
    error = ownedByAnother;
    ::close(fd);
    return -1;
  }
  return fd;
}

// The record's file name inside the record folder.
const char* nameInFolder(const std::string& file) { return file.c_str() + std::strlen(outputRecord::folder) + 1; }

// A descriptor closed as it goes out of scope.
struct Descriptor {
  explicit Descriptor(int opened) : fd(opened) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  const int fd;
};

// The next text of the record name in dirFd, written into a new file
// beside it and renamed over it, so the record is never seen half written
// and whatever was at the name (another name of some file elsewhere
// included) is replaced, never written into. The new file is made before
// anything is removed, so that a record that cannot be kept removes
// nothing: the files it would then no longer hold could never go.
class NextRecord {
public:
  NextRecord(int dirFd, const char* name) : dirFd_(dirFd), name_(name) {}
  ~NextRecord() {
    if (fd_ < 0) return;
    fileGate::removeFileAt(dirFd_, temporary_.c_str());
    ::close(fd_);
  }
  NextRecord(const NextRecord&) = delete;
  NextRecord& operator=(const NextRecord&) = delete;

  // Makes the new file; false with error set when it cannot be made.
  bool prepare(int& error) {
    if (fd_ >= 0) return true;
    static const char digits[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::uint64_t bits = 0;
      if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) bits ^= std::random_device{}();
      std::string temporary = std::string(name_) + std::string(temporaryMark);
      for (int i = 0; i < 16; ++i, bits >>= 4) temporary += digits[bits & 0xF];
      const int fd = fileGate::createExclusiveAt(dirFd_, temporary.c_str(), 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) {
        error = errno;
        return false;
      }
      // Held locked until renamed, as every temporary file of generation
      // is, so that another run's sweep leaves it; one swept before the
      // lock was taken is given up for a new one. Another user who may
      // read the file could take the lock first and keep it: the file is
      // then given up, never waited on without end.
      if (!fileGate::lockDescriptor(fd)) {
        error = errno;
        fileGate::removeFileAt(dirFd_, temporary.c_str());
        ::close(fd);
        return false;
      }
      struct stat status {};
      if (::fstat(fd, &status) == 0 && status.st_nlink == 0) {
        ::close(fd);
        continue;
      }
      fd_ = fd;
      temporary_ = std::move(temporary);
      return true;
    }
    error = EEXIST;
    return false;
  }

  // Writes text and puts it in the record's place; false with error set
  // when that fails, the record then as it was.
  bool replace(std::string_view text, int& error) {
    if (!prepare(error)) return false;
    if (!replacedFile::writeAndSync(fd_, text, false) ||
        !fileGate::renameFileAt(dirFd_, temporary_.c_str(), dirFd_, name_)) {
      error = errno;
      return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
  }

private:
  int dirFd_;
  const char* name_;
  int fd_ = -1;
  std::string temporary_;
};

// The endings of the files that a class generates, after its name (Java)
// or its file name (C++).
std::vector<std::string> javaEndings() {
  std::vector<std::string> endings{".java"};
  // The last two suffixes name classes inside other files, no files.
  for (std::size_t i = 0; i + 2 < generatedSuffixes::count; ++i)
    endings.push_back(std::string(generatedSuffixes::java[i]) + ".java");
  return endings;
}
constexpr std::string_view cppEndings[] = {".vbf", ".hpp", ".icc", ".sqx", ".cpp"};

// The parts of a recorded path, when it stays inside the generation folder
// and names a file that the class className generates or could have
// generated: relative, no empty, "." or ".." part (but the "." of a Java
// class without package: "./Emp.java"), no control character; a Java file
// is named by the class and a known ending, in any package's folder; a C++
// file is a file name (any file name the class had) with a known ending,
// directly in the generation folder.
bool isGeneratedPath(const std::string& path, const std::string& className, bool java,
                     std::vector<std::string>& parts) {
  parts.clear();
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, end - start);
    const bool packageless = java && start == 0 && part == "." && end < path.size();
    if (part.empty() || ((part == "." || part == "..") && !packageless)) return false;
    if (!packageless) parts.push_back(std::move(part));
    if (end == path.size()) break;
    start = end + 1;
  }
  const std::string& name = parts.back();
  if (java) {
    static const std::vector<std::string> endings = javaEndings();
    for (const std::string& ending : endings)
      if (name.size() == className.size() + ending.size() && name.starts_with(className) && name.ends_with(ending))
        return true;
    return false;
  }
  if (parts.size() != 1) return false;
  for (std::string_view ending : cppEndings)
    if (name.size() > ending.size() && name.ends_with(ending)) return true;
  return false;
}

// What became of a recorded file that generation no longer writes.
enum class Outcome {
  removed,
  changed,  // a plain file with other bytes than those recorded: kept
  absent,   // nothing of generation's there (gone, no plain file, a link on the way, empty): kept
  failed    // it holds the recorded bytes, but the system refused the removal
};

}  // namespace

namespace outputRecord {
void (*beforeRemovalForTests)(const std::string& name) = nullptr;
}

namespace {

// Removes the file at parts under the generation folder top when it holds
// exactly the bytes recorded. The path is walked a folder at a time from
// top, never through a link, and the file is checked and removed through
// the descriptor of its own folder, so that a folder replaced by a link
// meanwhile cannot lead the removal elsewhere.
Outcome removeRecorded(int top, const std::vector<std::string>& parts, std::string_view size, std::string_view hash) {
  int folder = ::dup(top);
  if (folder < 0) return Outcome::failed;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = fileGate::openFolderAt(folder, parts[i].c_str());
    ::close(folder);
    if (next < 0) return Outcome::absent;
    folder = next;
  }
  const char* name = parts.back().c_str();
  Outcome outcome = Outcome::absent;
  const int fd = fileGate::openForReadingAt(folder, name, false);
  struct stat status {};
  if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    std::string text;
    if (std::to_string(status.st_size) != size || !readAll(fd, text) || !hasHash(text, hash)) {
      outcome = Outcome::changed;
    } else if (!text.empty()) {
      // An empty file proves nothing: every empty file has the hash.
      if (outputRecord::beforeRemovalForTests != nullptr) outputRecord::beforeRemovalForTests(parts.back());
      struct stat named {};
      // The name still leads to the file that was read.
      if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == status.st_dev &&
          named.st_ino == status.st_ino)
        outcome = fileGate::removeFileAt(folder, name) ? Outcome::removed : Outcome::failed;
    }
  }
  if (fd >= 0) ::close(fd);
  ::close(folder);
  return outcome;
}

// The paths that the records of a record folder hold, but for the one
// being rewritten. A run that moves every class to another package asks
// once per class, so the records read are kept and read again only once
// they were replaced. A replaced record is a new file, but the file system
// may give it the inode number of the one it replaced: a record is known
// by its inode together with its change time and size, which a
// replacement changes, and one that this process replaces is read again.
// Used under its lock, by one generation at a time.
class OtherRecords {
public:
  static OtherRecords& instance() {
    static OtherRecords records;
    return records;
  }
  std::mutex lock;

  // Brings the paths up to the records in the folder dirFd other than name.
  void refresh(int dirFd, const char* name) {
    struct stat folder {};
    if (::fstat(dirFd, &folder) != 0) return;
    if (folder.st_dev != device_ || folder.st_ino != inode_) {
      records_.clear();
      held_.clear();
      device_ = folder.st_dev;
      inode_ = folder.st_ino;
    }
    forget(name);
    const int listFd = fileGate::openFolderAt(dirFd, ".");
    if (listFd < 0) return;
    DIR* list = ::fdopendir(listFd);
    if (list == nullptr) {
      ::close(listFd);
      return;
    }
    ++pass_;
    std::string text;
    while (const dirent* entry = ::readdir(list)) {
      const std::string_view other = entry->d_name;
      if (other == name || other.starts_with('.') || replacedFile::isTemporaryName(other, temporaryMark)) continue;
      struct stat status {};
      const bool stated = ::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0;
      auto found = records_.find(entry->d_name);
      if (stated && found != records_.end() && found->second.isFile(status)) {
        found->second.pass = pass_;
        continue;
      }
      forget(entry->d_name);
      Known known{stated, status.st_ino, status.st_ctim, status.st_size, pass_, {}};
      if (readRecord(dirFd, entry->d_name, text) == Found::usable && std::string_view(text).starts_with(firstLine)) {
        // The header's three lines, then the entries.
        std::string_view rest = text;
        for (int line = 0; line < 3 && !rest.empty(); ++line) {
          const std::size_t end = rest.find('\n');
          rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        for (Entry& recorded : entriesOf(rest)) {
          ++held_[recorded.path];
          known.paths.push_back(std::move(recorded.path));
        }
      }
      records_.emplace(entry->d_name, std::move(known));
    }
    ::closedir(list);
    // Records that are gone.
    for (auto it = records_.begin(); it != records_.end();) {
      if (it->second.pass == pass_) {
        ++it;
        continue;
      }
      release(it->second);
      it = records_.erase(it);
    }
  }

  bool holds(const std::string& path) const { return held_.count(path) != 0; }

  // The record name was replaced by this process: it is read again.
  void forget(const char* name) {
    auto found = records_.find(name);
    if (found == records_.end()) return;
    release(found->second);
    records_.erase(found);
  }

private:
  struct Known {
    bool stated;  // false: its status was not known, and it is read again
    ino_t inode;
    timespec changed;
    off_t size;
    unsigned long pass;  // the last refresh that saw it
    std::vector<std::string> paths;

    bool isFile(const struct stat& status) const {
      return stated && status.st_ino == inode && status.st_ctim.tv_sec == changed.tv_sec &&
             status.st_ctim.tv_nsec == changed.tv_nsec && status.st_size == size;
    }
  };

  void release(const Known& known) {
    for (const std::string& path : known.paths) {
      auto counted = held_.find(path);
      if (counted != held_.end() && --counted->second == 0) held_.erase(counted);
    }
  }
  dev_t device_ = 0;
  ino_t inode_ = 0;
  unsigned long pass_ = 0;
  std::unordered_map<std::string, Known> records_;    // by record name
  std::unordered_map<std::string, std::size_t> held_;  // how many records hold each path
};

}  // namespace

namespace outputRecord {

void name(const IString& mapping, genLanguage language, const IString& columnSet, std::string& file,
          std::string& header) {
  header = std::string(firstLine) + "mapping " + encoded(mapping.view()) + "\nsource " +
           (language == langJava ? "Java " : "C++ ") + encoded(columnSet.view()) + "\n";
  file = std::string(folder) + "/" + hashOf(header);
}

std::vector<std::string> recordedClasses(const std::string& file, const std::string& header) {
  std::vector<std::string> names;
  int error = 0;
  const int dirFd = openRecordFolder(false, error);
  if (dirFd < 0) return names;
  std::string text;
  const Found found = readRecord(dirFd, nameInFolder(file), text);
  ::close(dirFd);
  if (found != Found::usable || !std::string_view(text).starts_with(header)) return names;
  for (const Entry& entry : entriesOf(std::string_view(text).substr(header.size())))
    if (std::find(names.begin(), names.end(), entry.className) == names.end()) names.emplace_back(entry.className);
  return names;
}

void update(const ClassOutputs& outputs) {
  const ClassOutputs::Record& record = outputs.record;
  if (record.file.empty() || record.className.empty()) return;
  // The folder is made when the first record goes into it. One that is
  // no folder of this user's, or may not be written, keeps no record:
  // generation goes on, and says that earlier names' files stay.
  int error = 0;
  const Descriptor held(openRecordFolder(true, error));
  const int dirFd = held.fd;
  if (dirFd < 0) {
    noteNotKept(folder, error);
    return;
  }
  // One generation at a time rewrites the records of a folder, so that
  // generations running at once keep each other's lines. A lock kept
  // longer than a generation takes (another program's, any user who may
  // read the folder can take one) leaves the records as they are:
  // generation goes on, and says that earlier names' files stay.
  if (!fileGate::lockDescriptor(dirFd)) {
    noteNotKept(folder, errno);
    return;
  }
  const char* recordName = nameInFolder(record.file);
  std::string text;
  int refusal = 0;
  const Found found = readRecord(dirFd, recordName, text, refusal);
  if (found == Found::another) {
    noteNotKept(record.file, ownedByAnother);
    return;
  }
  // A record that cannot be read has lost the files it held: they stay,
  // and the user is told why. A new record takes its place below.
  if (found == Found::refused) noteNotKept(record.file, refusal);
  if (found == Found::usable && !text.empty() && !std::string_view(text).starts_with(record.header)) return;
  if (found != Found::usable) text.clear();

  std::unordered_set<std::string_view> written;
  for (std::size_t i = 0; i < outputs.used; ++i) written.insert(outputs.files[i].fileName);
  auto isTheClass = [&](std::string_view name) {
    return name == record.className ||
           std::find(record.earlierNames.begin(), record.earlierNames.end(), name) != record.earlierNames.end();
  };
  std::string result = record.header;
  auto add = [&](std::string_view className, std::string_view size, std::string_view hash, std::string_view path) {
    const std::string name = encoded(className);
    for (std::string_view field : {std::string_view(name), size, hash}) result.append(field).append(1, '\t');
    result.append(encoded(path)).append(1, '\n');
  };
  NextRecord next(dirFd, recordName);
  bool keptNot = false;  // the record cannot be kept: nothing is removed
  // Looked up only when a file is to go: most generations remove nothing.
  OtherRecords& others = OtherRecords::instance();
  std::unique_lock<std::mutex> othersKnown(others.lock, std::defer_lock);
  int top = -1;
  std::vector<std::string> parts;
  for (const Entry& entry : entriesOf(std::string_view(text).substr(text.empty() ? 0 : record.header.size()))) {
    if (written.count(entry.path) != 0) continue;  // recorded again below
    if (!record.removeEarlier || !isTheClass(entry.className) || keptNot) {
      add(entry.className, entry.size, entry.hash, entry.path);
      continue;
    }
    // An entry that names no file the class could have written is no
    // generation's: dropped, its file left alone. So is a file that
    // another record of the folder holds as well (the same class of
    // another mapping wrote it too).
    if (!isGeneratedPath(entry.path, entry.className, record.java, parts)) continue;
    if (!othersKnown.owns_lock()) {
      othersKnown.lock();
      others.refresh(dirFd, recordName);
    }
    if (others.holds(entry.path)) continue;
    if (!next.prepare(error)) {
      noteNotKept(folder, error);
      keptNot = true;
      add(entry.className, entry.size, entry.hash, entry.path);
      continue;
    }
    if (top < 0) top = fileGate::openFolder(".");
    const Outcome outcome = top < 0 ? Outcome::failed : removeRecorded(top, parts, entry.size, entry.hash);
    // A file changed since it was written is the user's now: it stays,
    // and the user learns that it does.
    if (outcome == Outcome::changed) noteKept(entry.path);
    // One that the system would not let go is tried again next time.
    if (outcome == Outcome::failed) add(entry.className, entry.size, entry.hash, entry.path);
  }
  if (top >= 0) ::close(top);
  for (std::size_t i = 0; i < outputs.used; ++i) {
    const ClassOutputs::File& file = outputs.files[i];
    add(record.className, std::to_string(file.text.size()), contentHashOf(file.text), file.fileName);
  }

  if (!keptNot && (result != text || found != Found::usable)) {
    replacedFile::removeAbandonedOnce(folder, temporaryMark);
    if (next.replace(result, error)) {
      // What this record holds is read afresh when another record is
      // rewritten: the new file may have the inode of the one it replaced.
      if (!othersKnown.owns_lock()) othersKnown.lock();
      others.forget(recordName);
    } else if (found != Found::refused) {
      // A record refused above was named already.
      noteNotKept(folder, error);
    }
  }
}

void addNotice(const IString& text) {
  Notices& all = notices();
  std::lock_guard<std::mutex> hold(all.lock);
  all.told.push_back(text);
}

std::vector<IString> takeNotices() {
  std::vector<std::pair<std::string, int>> notKept;
  std::vector<std::string> kept;
  std::vector<IString> texts;
  {
    Notices& all = notices();
    std::lock_guard<std::mutex> hold(all.lock);
    notKept.swap(all.notKept);
    kept.swap(all.kept);
    texts.swap(all.told);
  }
  KivMessages* messages = KivMessages::instance();
  for (const auto& [where, reason] : notKept) {
    const IString why = reason == ownedByAnother ? messages->loadString(msgOwnedByAnother)
                        : reason == noPlainFile  ? messages->loadString(msgNoPlainFile)
                        : reason == otherNames   ? messages->loadString(msgOtherNames)
                                                 : IString(std::strerror(reason));
    texts.push_back(messages->loadString(msgRecordNotKept, IString(where), why));
  }
  if (!kept.empty()) {
    std::string list;
    for (const std::string& path : kept) list += (list.empty() ? "" : ", ") + path;
    texts.push_back(messages->loadString(msgFilesKept, IString(list)));
  }
  return texts;
}

}  // namespace outputRecord
