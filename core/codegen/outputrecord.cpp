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
// record while they read and rewrite it, so that generations running at
// once into one folder keep each other's lines.
#include "core/codegen/outputrecord.hpp"

#include "core/model/replacedfile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <unordered_set>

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

// Whether the file at the entry's path is a plain file (not a link) that
// holds exactly the bytes recorded: their size and hash.
bool holdsRecorded(const Entry& entry) {
  struct stat status;
  if (::lstat(entry.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (std::to_string(status.st_size) != entry.size) return false;
  const int fd = ::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::string text;
  const bool read = readAll(fd, text);
  ::close(fd);
  return read && hasHash(text, entry.hash);
}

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
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return names;
  std::string text;
  const bool read = readAll(fd, text);
  ::close(fd);
  if (!read || !std::string_view(text).starts_with(header)) return names;
  for (const Entry& entry : entriesOf(std::string_view(text).substr(header.size())))
    if (std::find(names.begin(), names.end(), entry.className) == names.end()) names.emplace_back(entry.className);
  return names;
}

void update(const ClassOutputs& outputs) {
  const ClassOutputs::Record& record = outputs.record;
  if (record.file.empty() || record.className.empty()) return;
  // The record is kept only where writing it follows no link: one that
  // another user planted could point it anywhere. The folder is made when
  // the first record goes into it.
  // A record refused for its links is no missing folder: errno says none.
  auto openRecord = [&] {
    const replacedFile::Target target = replacedFile::follow(record.file);
    if (target.refused || target.path != record.file) {
      errno = 0;
      return -1;
    }
    return ::open(record.file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  };
  int fd = openRecord();
  if (fd < 0 && errno == ENOENT && ::mkdir(folder, 0777) == 0) fd = openRecord();
  if (fd < 0) return;
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::string text;
  if (!readAll(fd, text) || (!text.empty() && !std::string_view(text).starts_with(record.header))) {
    ::close(fd);
    return;
  }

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
  for (const Entry& entry : entriesOf(std::string_view(text).substr(text.empty() ? 0 : record.header.size()))) {
    if (written.count(entry.path) != 0) continue;  // recorded again below
    if (record.removeEarlier && isTheClass(entry.className)) {
      // A file that is gone or was changed since is no longer generation's.
      if (!holdsRecorded(entry)) continue;
      if (!replacedFile::follow(entry.path).foreign && ::unlink(entry.path.c_str()) == 0) continue;
    }
    add(entry.className, entry.size, entry.hash, entry.path);
  }
  for (std::size_t i = 0; i < outputs.used; ++i) {
    const ClassOutputs::File& file = outputs.files[i];
    add(record.className, std::to_string(file.text.size()), contentHashOf(file.text), file.fileName);
  }

  if (result != text && ::ftruncate(fd, 0) == 0) {
    std::size_t done = 0;
    while (done < result.size()) {
      const ssize_t put = ::pwrite(fd, result.data() + done, result.size() - done, static_cast<off_t>(done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
  }
  ::close(fd);
}

}  // namespace outputRecord
