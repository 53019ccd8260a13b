// kivio.hpp - the session's link to its mapping file.
//
// KivIO is named after the session's mapping file and offers loading,
// saving, importing and exporting the whole session, and the generation
// settings stored with it. The file format belongs to the mapping-file
// library, which is loaded on first use by module name (the core's own base
// name with "KV" over characters 5 and 6: zorakv10 beside zoracm10) and
// called through three entry points looked up by name:
//
//   extern "C" void kivSave3(std::ostream&);            writes version-3 text
//   extern "C" int kivLoad3(std::istream&);             reads version-3 text
//   extern "C" unsigned char kivLoad2(const IString&);  converts a version 1
//                                                       or 2 file and loads it
//
// The library reports failures with the platform's or the core's exception
// classes only: it is unloaded whenever a front goes, which can happen while
// its exception is on the way to the caller.
//
// The environment variable KIV_LIB_<NAME> (KIV_LIB_ZORAKV10) names another
// file for the library, the way the platform's own libraries are replaced.
//
// FileKivIO works on plain files; the host bridges derive their fronts from
// it to tell their IDE about the files they load and save.
#ifndef CORE_SERVICES_KIVIO_HPP
#define CORE_SERVICES_KIVIO_HPP

#include "core/model/infoitem.hpp"
#include "trellis/istring.hpp"

#include <iosfwd>
#include <string>

class IDynamicLinkLibrary;

using KivSave3Entry = void (*)(std::ostream&);
using KivLoad3Entry = int (*)(std::istream&);
using KivLoad2Entry = unsigned char (*)(const IString&);

class KivIO : public InfoItem {
public:
  // What loading or importing a file gave, as the mapping-file library
  // reports it.
  enum LoadResult : unsigned char {
    LoadOk = 0,                  // a version-3 file
    LoadConverted = 2,           // a version 1 or 2 file, converted
    LoadUnsupportedLanguage = 3  // classes of a language this variant lacks were left out
  };

  // The mapping-file library once loaded, shared by every front.
  static IDynamicLinkLibrary* kivFileDll;

  explicit KivIO(const IString& sessionName);
  // Unloads the mapping-file library; the next use loads it again.
  ~KivIO() override;

  virtual unsigned char kivLoad(const IString& file) = 0;
  virtual void kivSave(const IString& file) = 0;
  // kivSave to a name the user chose as a new one (nothing was there when
  // the name was chosen): a file that appeared under it since is never
  // replaced, the save is refused (749) instead.
  void kivSaveToNewName(const IString& file);
  // Adds a file's content to the session and marks the session dirty; the
  // session keeps its name. A file that does not begin like a mapping file
  // is refused (message 315) and a file that fails halfway is taken back:
  // a failed import leaves the session as it was.
  virtual unsigned char kivImport(const IString& file);
  // Writes the session to a file; the session keeps its name and reads
  // dirty afterwards exactly when it did before.
  virtual void kivExport(const IString& file);
  virtual bool doesNameExist(const IString& name) const = 0;
  virtual IString getGenerateDirectory() const = 0;
  virtual void setGenerateDirectory(const IString& directory) = 0;
  virtual void setGenToCWD(bool toCurrentDirectory) = 0;
  virtual bool isGenToCWD() const = 0;
  virtual IString getPackagePath() const = 0;
  // The session was emptied for a new mapping (File > New): whatever file
  // the front read or wrote last is no longer the session's own.
  virtual void forgetFile() {}

  // Loads the library on first use; IAccessError when it is missing.
  static IDynamicLinkLibrary* getKivFileDLL();
  static void kivSaveToStream(std::ostream& out);
  // The stream must stand at the start of the file.
  static unsigned char kivLoadFromStream(std::istream& in);
  // False only when there is nothing under the name (no such file, or a
  // part of its folder that is no folder); a file that may not be read is
  // there. Opens nothing.
  static bool doesFileExist(const IString& file);
  // Refuses, naming the file and the reason (error 313, in the words of a
  // read), a mapping file
  // that is there but cannot be read: one that may not be read, a folder,
  // a FIFO, a device or a socket. A name with nothing under it passes.
  static void refuseUnreadable(const IString& file);

protected:
  // Set while kivSaveToNewName runs kivSave.
  bool toNewName_ = false;

private:
  static IString kivFileDllName();
  // Begins with "KIV1", after a UTF-8 byte-order mark too: version 3 text
  // or a version 1 or 2 file.
  static bool looksLikeMappingFile(const IString& file);
};

class FileKivIO : public KivIO {
public:
  explicit FileKivIO(const IString& sessionName);
  ~FileKivIO() override;

  // Names the session after the file, then reads it: a file that begins
  // with "KIV103" (after a UTF-8 byte-order mark too) through the version-3
  // reader, anything else (a missing or
  // short file too) through the version 1/2 converter, inside batch-update
  // notifications. A file that cannot be read, or is none, is refused with
  // error 313 (in the words of a read) or 315 naming it, an old binary file
  // with the byte where reading stopped and why; so is damaged content that trips an
  // assertion or a check of the class library inside a reader, while a
  // reader's own messages about a record pass as they are.
  unsigned char kivLoad(const IString& file) override;
  // Writes the session to the file and names the session after it; a save
  // that fails or is refused, at any step, leaves the name as it was. The
  // text goes to a new temporary file beside the target, which replaces
  // the target only when everything was written, so a failed save leaves
  // the previous file as it was; the session is clean only after success.
  // A symbolic link is written through to the file it names; one that
  // leads nowhere or into a loop is refused. Any failure to create or
  // write the file is message 313. A file that changed on the disk since
  // this front read or wrote it (another session saved it, under its own
  // name or through a link) is refused naming it (744) and left as it is.
  // Saves of one file by two processes take turns from that check to the
  // rename (a lock on the file), so that of two at the same instant the
  // second is refused; a lock that another program keeps for longer than a
  // moment, a flock or a record lock, refuses the save (748), and so does a
  // file that cannot be locked at all (750). A file under a name that was
  // free when the save looked, or when the user chose it
  // (kivSaveToNewName), is never replaced: one that appeared meanwhile
  // refuses the save (749).
  void kivSave(const IString& file) override;
  bool doesNameExist(const IString& name) const override;
  IString getGenerateDirectory() const override { return generateDirectory_; }
  void setGenerateDirectory(const IString& directory) override;
  void setGenToCWD(bool toCurrentDirectory) override { genToCWD_ = toCurrentDirectory; }
  bool isGenToCWD() const override { return genToCWD_; }
  IString getPackagePath() const override { return IString(); }
  void forgetFile() override;
  // Refuses (744, naming the file) a save onto the file this front last
  // read or wrote, reached by that name, a link or another name of it,
  // when it changed on the disk since: another session saved it. A front
  // that saves more than the mapping file calls this before it writes
  // anything, so a refused save leaves every file as it was.
  void refuseChangedOnDisk(const IString& file) const;

  // What the file the front last read or wrote was on the disk: its
  // device, file number, size and time of change. A save replaces the
  // file by a new one, so another session's save changes the file number
  // even where size and time come out the same.
  struct DiskStamp {
    bool known = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const DiskStamp&) const = default;
  };

private:
  IString generateDirectory_;
  bool genToCWD_ = true;
  DiskStamp stamp_;
  std::string stampPath_;  // the file stamp_ is of, links followed
};

#endif
