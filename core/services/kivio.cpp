// kivio.cpp - the mapping-file front: choosing the reader, writing safely,
// importing and exporting around the session's name and dirty state.
#include "core/services/kivio.hpp"

#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/moduleidentity.hpp"
#include "trellis/filegate.hpp"
#include "trellis/replacedfile.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/loadreport.hpp"
#include "trellis/iexception.hpp"
#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IDynamicLinkLibrary* KivIO::kivFileDll = nullptr;

namespace {

// Sentences added to a mapping file's failure: what the file turns out to
// be (no such file, %1 its full name; a folder, %1; not to be opened, %1
// the system's reason; empty; of another kind; another format's header, %1
// its first line), the line where reading stopped (%1), and the file (%1).
enum : unsigned long {
  msgNoSuchFile = 317,
  msgFileIsFolder = 318,
  msgFileNotOpened = 319,
  msgFileEmpty = 320,
  msgOtherKindOfFile = 321,
  msgUnknownFormat = 322,
  msgStoppedAtLine = 332,
  msgInMappingFile = 333,
  msgNotRead = 751,       // a mapping file that a load or an import could not read, %1 the file
  msgStoppedAtByte = 752, // %1 bytes into an old binary file, %2 why reading stopped there
  msgNoPlainFile = 601  // the reason of 319 for a FIFO, a device or the like, as the record of generated files says it
};

const char version3Magic[] = "KIV103";
constexpr std::streamsize magicLength = 6;
// An editor may put the UTF-8 byte-order mark before it; the reader of
// version-3 text reads past it.
const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::streamsize markLength = 3;

// The length of the byte-order mark that the first got bytes of a file,
// head, begin with: markLength or 0.
std::streamsize markAtStart(const char* head, std::streamsize got) {
  return got >= markLength && std::memcmp(head, utf8ByteOrderMark, markLength) == 0 ? markLength : 0;
}

// A save writes "<file>.~" and random digits (replacedFile::createTemporary)
// first and renames it over the file.
const char temporaryMark[] = ".~";

// When this library was loaded: a temporary file of an earlier release
// last written before then belongs to a save that no longer runs.
const std::filesystem::file_time_type loadTime = std::filesystem::file_time_type::clock::now();

// Removes what killed saves of this same file left: the temporary names of
// replacedFile::createTemporary that no process holds locked (a
// save holds its file locked until it is renamed), and regular files
// named by the mark and the decimal process id that earlier releases
// wrote there, older than this process, since those were never locked.
void removeStaleTemporaries(const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path prefixPath(replacedFile::temporaryPrefix(target, temporaryMark));
  const std::string prefix = prefixPath.filename().string();
  const fs::path folder = prefixPath.parent_path().empty() ? fs::path(".") : prefixPath.parent_path();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (replacedFile::isTemporaryOf(name, prefix)) {
      if (replacedFile::removeIfAbandoned(it->path().string()))
        ITrace::write("Removed the temporary file of an ended save " + IString(it->path().string()));
      continue;
    }
    if (std::string_view(name).substr(prefix.size()).find_first_not_of("0123456789") != std::string_view::npos) continue;
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    auto written = it->last_write_time(ignored);
    if (ignored || written >= loadTime) continue;
    if (fileGate::removeFile(it->path().string())) ITrace::write("Removed stale temporary file " + IString(it->path().string()));
  }
}

// The stream a save writes through: what the writer makes goes on into the
// temporary file a block at a time. The text of a large mapping is never
// held whole: fresh memory for megabytes of text, and copying it as it
// grows, would cost more than making the text.
class DescriptorBuffer : public std::streambuf {
public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
  int overflow(int c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  // A block larger than what room is left goes to the file as it is.
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    if (size <= epptr() - pptr()) {
      std::memcpy(pptr(), text, static_cast<std::size_t>(size));
      pbump(static_cast<int>(size));
      return size;
    }
    if (!drain() || !written(std::string_view(text, static_cast<std::size_t>(size)))) return 0;
    return size;
  }
  int sync() override { return drain() ? 0 : -1; }

public:
  // Why the first failed write failed (errno), or 0.
  int error() const { return error_; }

private:
  bool drain() {
    const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return written(held);
  }
  bool written(std::string_view text) {
    errno = 0;
    if (replacedFile::writeAll(fd_, text)) return true;
    // A write that took nothing and gave no reason is a device that is full.
    if (error_ == 0) error_ = errno != 0 ? errno : ENOSPC;
    return false;
  }

  int fd_;
  int error_ = 0;
  char buffer_[8192];
};

// The texts of a file that cannot be read or written (313) and of a file
// that is no mapping file (315), as the mapping-file library throws them:
// without the file's name, which only the front knows.
bool isUnnamedFileText(const IException& failure) {
  const std::string_view text = failure.text();
  for (unsigned long message : {KIV_MSG_MAPPING_FILE_IO, KIV_MSG_NOT_A_MAPPING_FILE})
    if (text == KivMessages::instance()->loadString(message).view()) return true;
  return false;
}

// What the file that a reader could not take turns out to be, when the
// file itself shows it: not there, a folder, not to be opened, empty, or
// no mapping file by its first bytes. Empty for a file that begins as an
// old binary mapping file does, which is then damaged inside.
IString whatTheFileIs(const IString& file) {
  namespace fs = std::filesystem;
  KivMessages* messages = KivMessages::instance();
  const fs::path path(file.str());
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found)
    return messages->loadString(msgNoSuchFile, fs::absolute(path, error).lexically_normal().c_str());
  if (fs::is_directory(status)) return messages->loadString(msgFileIsFolder, file);
  fileGate::ReadStream in(path.string());
  if (!in.isOpen()) return messages->loadString(msgFileNotOpened, IString(fileGate::reason(in.error())));
  std::string head(80, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (head.empty()) return messages->loadString(msgFileEmpty);
  if (head.starts_with(utf8ByteOrderMark)) head.erase(0, markLength);
  // "KIV1" and a version of 1 or 2 in two bytes begin an old binary file.
  const bool oldBinary = head.size() >= 6 && head.starts_with("KIV1") && head[4] == '\0' && (head[5] == 1 || head[5] == 2);
  if (oldBinary) return IString();
  if (!head.starts_with("KIV")) return messages->loadString(msgOtherKindOfFile);
  const std::string firstLine = head.substr(0, head.find_first_of("\r\n"));
  return messages->loadString(msgUnknownFormat, IString(firstLine));
}

// The same failure of a read with the file's name in its text, and what
// the file turns out to be.
IException namingFile(const IException& failure, const IString& file) {
  IException named(failure.text(), failure.errorId(), failure.severity());
  const unsigned long message = std::string_view(failure.text()) ==
                                        KivMessages::instance()->loadString(KIV_MSG_MAPPING_FILE_IO).view()
                                    ? static_cast<unsigned long>(msgNotRead)
                                    : static_cast<unsigned long>(KIV_MSG_NOT_A_MAPPING_FILE);
  IString text = KivMessages::instance()->loadString(message, file);
  const IString what = whatTheFileIs(file);
  if (!what.isEmpty()) text += " " + what;
  named.setText(text);
  return named;
}

// A failure that says nothing to the user: a failed assertion, or a
// failure of the class library's own kinds (a position out of range, a
// bad parameter), met by a reader that damaged content led astray.
bool isInternal(const IException& failure) {
  return std::string_view(failure.name()) != "IException" ||
         std::string_view(failure.text()).starts_with("Assertion failed");
}

// Where reading of version-3 text stopped, or of an old binary file and
// why, as its reader reported it: a sentence to add to the failure's text,
// or empty.
IString whereReadingStopped(bool version3) {
  if (!version3) {
    if (loadReport::stoppedReason().isEmpty()) return IString();
    return " " + KivMessages::instance()->loadString(msgStoppedAtByte, IString(loadReport::stoppedAtByte()),
                                                     loadReport::stoppedReason());
  }
  const unsigned long line = loadReport::stoppedAtLine();
  if (line == 0) return IString();
  return " " + KivMessages::instance()->loadString(msgStoppedAtLine, IString(line));
}

// Refuses a mapping file that is no plain file nor folder (a FIFO, a device,
// a socket) before anything opens it: opening a FIFO to read waits for a
// writer without end. A folder is left to the reader, whose failure then
// says what it is. target is what replacedFile::follow gives for file.
void refuseNoPlainFile(const IString& file, const replacedFile::Target& target) {
  if (!target.exists || S_ISREG(target.status.st_mode) || S_ISDIR(target.status.st_mode)) return;
  KivMessages* messages = KivMessages::instance();
  throwLocated(IException(messages->loadString(msgNotRead, file) + " " +
                              messages->loadString(msgFileNotOpened, messages->loadString(msgNoPlainFile)),
                          KIV_MSG_MAPPING_FILE_IO));
}

// Runs a reader of file and tells its failures in terms of the file: its
// texts for an unreadable file or for no mapping file get the file's
// name and what the file is, and an internal failure becomes the
// damaged-file message `damaged` for the file (313, said as a read, for
// version-3 text, 315 for an old binary file). The reader's own numbered
// refusals, which say what is wrong, get the file's name after their
// text. They also tell the line where reading of version-3 text stopped,
// or the byte of an old file and why; an old file's converted text has
// lines the user never saw. Failures outside the class library pass as
// they are, and so do failures of the templates.
template <class Read>
unsigned char readNamingFile(const IString& file, unsigned long damaged, bool version3, Read&& read) {
  loadReport::clear();
  try {
    return read();
  } catch (const KivTemplateFailure&) {
    // Reading makes default methods from the templates; a template that
    // fails says so itself, and the file is not at fault.
    throw;
  } catch (IException& failure) {
    if (isUnnamedFileText(failure)) {
      IException named = namingFile(failure, file);
      if (!version3) named.appendText(whereReadingStopped(false));
      throwLocated(named);
    }
    if (!isInternal(failure)) {
      failure.appendText(whereReadingStopped(version3) + " " +
                         KivMessages::instance()->loadString(msgInMappingFile, file));
      throw;
    }
    ITrace::write("Damaged mapping file " + file + ": " + failure.name() + ": " + failure.text());
  }
  const unsigned long text = damaged == KIV_MSG_MAPPING_FILE_IO ? static_cast<unsigned long>(msgNotRead) : damaged;
  throwLocated(IException(KivMessages::instance()->loadString(text, file) + whereReadingStopped(version3), damaged));
}

}  // namespace

// --- KivIO

KivIO::KivIO(const IString& sessionName) : InfoItem(sessionName) {}

KivIO::~KivIO() {
  delete kivFileDll;
  kivFileDll = nullptr;
}

IString KivIO::kivFileDllName() {
  IString name = coreModule().siblingName("KV");
  IString variable = "KIV_LIB_" + name;
  const char* over = std::getenv(variable.c_str());
  return over && *over ? IString(over) : name;
}

IDynamicLinkLibrary* KivIO::getKivFileDLL() {
  if (kivFileDll == nullptr) {
    ITraceScope scope("KivIO::getKivFileDLL()", __LINE__);
    // The core library asks, so its own directory is searched first.
    kivFileDll = new IDynamicLinkLibrary(kivFileDllName(), coreModule());
  }
  return kivFileDll;
}

void KivIO::kivSaveToStream(std::ostream& out) {
  getKivFileDLL()->procAddressAs<KivSave3Entry>("kivSave3")(out);
}

unsigned char KivIO::kivLoadFromStream(std::istream& in) {
  return static_cast<unsigned char>(getKivFileDLL()->procAddressAs<KivLoad3Entry>("kivLoad3")(in));
}

bool KivIO::doesFileExist(const IString& file) {
  // Only "nothing there" counts as no file: a file that may not be read
  // (or whose folder may not be searched) is there all the same, and
  // taking it for a new one would let a save replace it. Nothing is
  // opened, so a FIFO does not wait for a writer.
  struct stat status;
  if (::stat(file.c_str(), &status) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

void KivIO::refuseUnreadable(const IString& file) {
  const replacedFile::Target target = replacedFile::follow(file.str());
  refuseNoPlainFile(file, target);
  KivMessages* messages = KivMessages::instance();
  if (target.exists && S_ISDIR(target.status.st_mode))
    throwLocated(IException(messages->loadString(msgNotRead, file) + " " +
                                messages->loadString(msgFileIsFolder, file),
                            KIV_MSG_MAPPING_FILE_IO));
  const int fd = fileGate::openForReading(file.str());
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) return;
  throwLocated(IException(messages->loadString(msgNotRead, file) + " " +
                              messages->loadString(msgFileNotOpened, IString(fileGate::reason(error))),
                          KIV_MSG_MAPPING_FILE_IO));
}

unsigned char KivIO::kivImport(const IString& file) {
  ITraceScope scope("KivIO::kivImport(const IString&)", __LINE__);
  // A file that is no mapping file at all is refused before the session
  // changes.
  refuseNoPlainFile(file, replacedFile::follow(file.str()));
  if (!looksLikeMappingFile(file)) throwKivMessage(KIV_MSG_NOT_A_MAPPING_FILE, file);
  // A file that breaks off halfway has added part of itself by then; the
  // session is put back from a copy taken first, under its own name and
  // with its dirty state.
  codaModel* model = codaModel::instance();
  std::stringstream before;
  kivSaveToStream(before);
  IString name = model->getSessionName();
  bool wasDirty = model->isDirty();
  unsigned char result;
  try {
    FileKivIO reader(file);
    result = reader.kivLoad(file);
  } catch (const IException&) {
    bool batch = model->isBatchUpdate();
    model->reset();
    model->setBatchUpdate(true);
    kivLoadFromStream(before);
    model->setBatchUpdate(batch);
    model->setSessionName(name);
    model->setDirty(wasDirty);
    throw;
  }
  model->setDirty(true);
  return result;
}

bool KivIO::looksLikeMappingFile(const IString& file) {
  fileGate::ReadStream in(file.str());
  char head[markLength + 4] = {};
  in.read(head, markLength + 4);
  const std::streamsize got = in.gcount();
  const std::streamsize mark = markAtStart(head, got);
  return got >= mark + 4 && std::memcmp(head + mark, "KIV1", 4) == 0;
}

void KivIO::kivSaveToNewName(const IString& file) {
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{toNewName_};
  toNewName_ = true;
  kivSave(file);
}

void KivIO::kivExport(const IString& file) {
  ITraceScope scope("KivIO::kivExport(const IString&)", __LINE__);
  codaModel* model = codaModel::instance();
  bool wasDirty = model->isDirty();
  {
    FileKivIO writer(file);
    writer.kivSave(file);
  }
  model->setDirty(wasDirty);
}

// --- FileKivIO

namespace {

// The stamp of what is at the path now (links followed); unknown when
// nothing is.
FileKivIO::DiskStamp stampOf(const std::string& path) {
  FileKivIO::DiskStamp stamp;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return stamp;
  stamp.known = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.seconds = status.st_mtim.tv_sec;
  stamp.nanoseconds = status.st_mtim.tv_nsec;
  return stamp;
}

// A path as one spelling of its file, so that a relative and an absolute
// name of it compare equal.
std::string spelledOnce(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

}  // namespace

FileKivIO::FileKivIO(const IString& sessionName) : KivIO(sessionName) {}

FileKivIO::~FileKivIO() = default;

unsigned char FileKivIO::kivLoad(const IString& file) {
  ITraceScope scope("FileKivIO::kivLoad(const IString&)", __LINE__);
  setName(file);
  // A save of this mapping that was killed left its temporary file beside
  // the file the save writes; the next run that opens the mapping clears
  // it away, as the next save would.
  const replacedFile::Target target = replacedFile::follow(file.str());
  refuseNoPlainFile(file, target);
  if (target.exists && !target.refused && !target.foreign) removeStaleTemporaries(target.path);
  stamp_ = stampOf(target.path);
  stampPath_ = spelledOnce(target.path);
  fileGate::ReadStream in(file.str());
  char head[markLength + magicLength] = {};
  if (in.isOpen()) in.read(head, markLength + magicLength);
  const std::streamsize got = in.isOpen() ? in.gcount() : 0;
  const std::streamsize mark = markAtStart(head, got);
  if (got >= mark + magicLength && std::memcmp(head + mark, version3Magic, magicLength) == 0) {
    in.clear();
    in.seekg(0);
    auto load3 = getKivFileDLL()->procAddressAs<KivLoad3Entry>("kivLoad3");
    return readNamingFile(file, KIV_MSG_MAPPING_FILE_IO, true,
                          [&] { return static_cast<unsigned char>(load3(in)); });
  }
  // Anything else is taken for an old binary file; the converter reports
  // a file that is none. Observers see the conversion as one batch.
  auto load2 = getKivFileDLL()->procAddressAs<KivLoad2Entry>("kivLoad2");
  codaModel* model = codaModel::instance();
  model->notifyObservers(codaModel::batchUpdateStartId);
  unsigned char result = readNamingFile(file, KIV_MSG_NOT_A_MAPPING_FILE, false, [&] { return load2(file); });
  // A plain session loaded from an old file must be saved under a new name;
  // the code generated from it still names the file.
  model->resetSessionName();
  model->setConvertedFrom(file);
  model->notifyObservers(codaModel::batchUpdateStopId);
  return result;
}

void FileKivIO::kivSave(const IString& file) {
  ITraceScope scope("FileKivIO::kivSave(const IString&)", __LINE__);
  IException failure(KivMessages::instance()->loadString(KIV_MSG_MAPPING_FILE_IO, file), 313);

  namespace fs = std::filesystem;
  // A link is written through to the file it names; one that leads nowhere
  // or into a loop is refused rather than replaced by a file.
  const replacedFile::Target target = replacedFile::follow(file.str());
  if (target.foreign) {
    ITrace::write("Can't save through " + file + ": a link of another user in a shared folder");
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_FOREIGN_LINK, file), KIV_MSG_FOREIGN_LINK));
  }
  if (target.refused) {
    ITrace::write("Can't save through " + file + ": a link that leads nowhere or into a loop");
    throwLocated(failure);
  }
  // A FIFO, a socket or a device, or a link to one, is never replaced by a
  // mapping file, as generation never replaces one by its output.
  if (target.exists && !S_ISREG(target.status.st_mode) && !S_ISDIR(target.status.st_mode))
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_FILE_NOT_PLAIN, file), KIV_MSG_FILE_NOT_PLAIN));
  // A file its owner made read-only is not replaced, though the rename
  // that would replace it needs only its folder.
  if (replacedFile::isReadOnly(target))
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_READ_ONLY_FILE, file), KIV_MSG_READ_ONLY_FILE));
  // Another session's save of the same file waits here until this one has
  // renamed its text into place (or failed), and then finds the file
  // changed: the check and the rename are never interleaved, so one of
  // two saves at the same instant is refused instead of lost. Another
  // program that keeps the file locked (any user who may read it may) is
  // waited for only briefly: the save is refused rather than hang.
  struct Lock {
    int fd = -1;
    ~Lock() {
      if (fd >= 0) ::close(fd);
    }
  } lock;
  // A name the user chose as a new one is never replaced: a file that
  // appeared there since is refused here, before anything is written.
  const bool newName = toNewName_;
  if (newName && target.exists) {
    ITrace::write("Can't save " + file + ": a file of that name appeared since it was chosen as a new one");
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_NAME_TAKEN, file), KIV_MSG_NAME_TAKEN));
  }
  if (target.exists) {
    lock.fd = fileGate::lockFile(target.path);
    const int error = errno;
    if (lock.fd < 0 && error == EWOULDBLOCK) {
      ITrace::write("Can't save " + file + ": another program holds it locked");
      throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_FILE_LOCKED, file), KIV_MSG_FILE_LOCKED));
    }
    // A file that cannot be locked at all is not replaced unseen: the
    // lock is what keeps another program's save from being lost. One that
    // went meanwhile holds nothing to lose.
    if (lock.fd < 0 && error != ENOENT) {
      ITrace::write("Can't lock " + file + ": " + IString(std::strerror(error)));
      throwLocated(IException(
          KivMessages::instance()->loadString(KIV_MSG_NOT_LOCKED, file, IString(fileGate::reason(error))),
          KIV_MSG_NOT_LOCKED));
    }
  }
  refuseChangedOnDisk(file);
  removeStaleTemporaries(target.path);

  // Where the system gave a reason (a full disk, a quota), the user is
  // told it; the previous file, or none, stays on the disk as it was.
  int writeError = 0;
  auto notWritten = [&]() {
    ITrace::write("Can't write " + file + (writeError ? ": " + IString(std::strerror(writeError)) : IString()));
    if (writeError == 0) return failure;
    return IException(KivMessages::instance()->loadString(KIV_MSG_MAPPING_NOT_WRITTEN, file, std::strerror(writeError)),
                      KIV_MSG_MAPPING_FILE_IO);
  };

  std::string temporary;
  int fd = replacedFile::createTemporary(target, temporaryMark, temporary);
  if (fd < 0) {
    // The system's reason tells a missing folder from one that may not be
    // written, or a read-only file system.
    writeError = errno;
    throwLocated(notWritten());
  }
  ITrace::write("Saved file open:" + file);
  // The temporary file stays open, and so locked, until it is renamed or
  // removed: a later save tells a killed save's file by its lock.
  struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
  } closing{fd};
  try {
    // The text goes into the temporary file as it is made; a writer that
    // fails halfway leaves only that file, which goes.
    bool written = false;
    {
      DescriptorBuffer buffer(fd);
      std::ostream text(&buffer);
      try {
        kivSaveToStream(text);
        written = !text.flush().fail();
      } catch (...) {
        writeError = buffer.error();
        throw;
      }
      writeError = buffer.error();
    }
    // On the disk before it replaces the target.
    if (written && !replacedFile::writeAndSync(fd, {}, true)) {
      writeError = errno;
      written = false;
    }
    if (!written) throwLocated(notWritten());
    // A name that was free when it was looked at is taken only while it is
    // still free: a file another session saved there meanwhile is kept and
    // this save refused, never one of the two replaced unseen.
    const bool placed = target.exists ? fileGate::renameFile(temporary, target.path)
                                      : fileGate::renameToNewName(temporary, target.path);
    if (!placed) {
      writeError = errno;
      ITrace::write("Can't replace " + file + ": " + IString(std::strerror(writeError)));
      if (!target.exists && writeError == EEXIST)
        throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_NAME_TAKEN, file), KIV_MSG_NAME_TAKEN));
      throwLocated(notWritten());
    }
    // The rename itself lives in the folder; a folder that cannot be
    // synced still holds the new file, so that is only traced.
    const fs::path folder = fs::path(target.path).parent_path();
    if (!fileGate::syncFolder(folder.empty() ? std::string(".") : folder.string())) ITrace::write("Can't sync the folder of " + file);
    stamp_ = stampOf(target.path);
    stampPath_ = spelledOnce(target.path);
    // Only a file that was written names the session: after any failure
    // Save goes on writing the session's own file.
    setName(file);
  } catch (const IException& failed) {
    fileGate::removeFile(temporary);
    // The library's own text for a stream that failed says nothing of the
    // file or of why; what the file holds is of no matter here, since it
    // was not touched.
    if (isUnnamedFileText(failed)) throwLocated(notWritten());
    throw;
  } catch (...) {
    fileGate::removeFile(temporary);
    throw;
  }
  codaModel::instance()->resetDirty();
}

void FileKivIO::forgetFile() {
  stamp_ = DiskStamp();
  stampPath_.clear();
}

void FileKivIO::refuseChangedOnDisk(const IString& file) const {
  if (!stamp_.known) return;
  const replacedFile::Target target = replacedFile::follow(file.str());
  if (target.refused) return;  // the save refuses the link itself
  // The file this front read or wrote last, reached by its name or through
  // a link, must still be what it was: another session's save would be lost.
  // Another name of that file (a hard link) counts when it is still the
  // file at the remembered name, not a new one that took a freed number.
  auto sameFile = [&](const DiskStamp& now) {
    if (stampPath_ == spelledOnce(target.path)) return true;
    const DiskStamp there = stampOf(stampPath_);
    return there.known && there.device == now.device && there.inode == now.inode && now.device == stamp_.device &&
           now.inode == stamp_.inode;
  };
  if (const DiskStamp now = stampOf(target.path); now.known && !(now == stamp_) && sameFile(now)) {
    ITrace::write("Can't save " + file + ": it changed on the disk since it was read or written");
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_CHANGED_ON_DISK, file), KIV_MSG_CHANGED_ON_DISK));
  }
}

bool FileKivIO::doesNameExist(const IString& name) const { return doesFileExist(name); }

void FileKivIO::setGenerateDirectory(const IString& directory) {
  ITrace::write("FileKivIO::setGenerateDirectory " + directory);
  generateDirectory_ = directory;
}
