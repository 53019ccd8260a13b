// codegenerator.cpp - making the generators, finding and parsing their
// templates, and writing the output files of a resolved class.
#include "core/codegen/codegenerator.hpp"

#include "core/codegen/generationrefusal.hpp"
#include "core/codegen/outputescapes.hpp"
#include "core/codegen/outputrecord.hpp"
#include "core/codegen/predefinedudm.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"
#include "trellis/filegate.hpp"
#include "trellis/replacedfile.hpp"
#include "trellis/iexception.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"
#include "zoragn/generator.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

// Written under the lock below; read without it by exists().
std::atomic<codeGenerator*> javaInstance = nullptr;
std::atomic<codeGenerator*> cppInstance = nullptr;
// Guards making a generator: parsing takes long, and a second caller must
// wait for the first one's result rather than parse again.
IPrivateResource parseResource;

[[noreturn]] void throwMessage(unsigned long number, const IString& arg1 = IString(), const IString& arg2 = IString()) {
  IString text = KivMessages::instance()->loadString(number, arg1, arg2);
  throwLocated(IException(text, 0));
}

// A failure of the templates rather than of the mapping or the disk.
[[noreturn]] void throwTemplateFailure(unsigned long number, const IString& arg1, const IString& arg2 = IString(),
                                       const IString& arg3 = IString(), const IString& arg4 = IString()) {
  IString text = KivMessages::instance()->loadString(number, arg1, arg2, arg3, arg4);
  throwLocated(KivTemplateFailure(text, 0));
}

// A generated file that replaces another is written as "<file>.kivtmp" and
// random digits (replacedFile::createTemporary) first and renamed over it;
// a new file is written with no name and then given its own.
constexpr std::string_view temporaryMark = ".kivtmp";

const char* const javaTemplates[] = {"aobject.java",    "adataid.java",    "acommon.java",
                                     "amanager.java",   "adatastore.java", "abeaninfo.java"};
const char* const cppTemplates[] = {"acpp.vbe", "acpp.vbf", "acommon.cpp", "acpp.hpp",
                                    "aesqlv2.sqx", "ardb.cpp", "acpp.icc"};

// Each part of an output path must stay below the current directory: no
// empty part (an absolute path or "a//b"), no "." or "..", and no
// separator of either kind inside a part.
bool isSafeRelativePath(const IString& path) {
  std::string text = path.str();
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('/', start);
    std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) {
      // "./Emp.java" is how a class without a package is named.
      if (!(start == 0 && part == "." && end != std::string::npos)) return false;
    }
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Creates the directories of a relative path one level at a time. Failures
// are left for the file that is to go there to report; error keeps the
// system's reason of the last folder that could not be made (0 for none),
// which says more than the file's own "no such file". True when the file's
// own folder was made now: it holds nothing yet.
bool createParentDirectories(const std::string& fileName, int& error) {
  std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
  std::filesystem::path level;
  bool made = false;
  error = 0;
  for (const auto& part : parent) {
    level /= part;
    if (part == ".") continue;
    made = fileGate::makeFolder(level.string());
    if (!made && errno != EEXIST) error = errno;
  }
  return made;
}

// Whether the file target holds exactly text.
bool holdsExactly(const replacedFile::Target& target, std::string_view text) {
  if (!target.exists || !S_ISREG(target.status.st_mode)) return false;
  if (static_cast<std::size_t>(target.status.st_size) != text.size()) return false;
  int fd = fileGate::openForReading(target.path);
  if (fd < 0) return false;
  char buffer[16384];
  std::size_t offset = 0;
  bool same = true;
  // Each read asks for one byte more than the text still holds (up to the
  // buffer's size), so a file that grew meanwhile shows; a read that gets
  // less than it asked for has met the end of the file, which spares the
  // read that would only say so.
  while (same) {
    const std::size_t asked = std::min(sizeof buffer, text.size() - offset + 1);
    ssize_t got = ::read(fd, buffer, asked);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      same = got == 0 && offset == text.size();
      break;
    }
    std::size_t count = static_cast<std::size_t>(got);
    same = count <= text.size() - offset && text.compare(offset, count, std::string_view(buffer, count)) == 0;
    offset += count;
    if (same && count < asked && offset == text.size()) break;
  }
  ::close(fd);
  return same;
}

}  // namespace

// ------------------------------------------------------------ templates

namespace {

// Where nothing sets the template variables (no installer puts them into
// the environment here), the template set installed with the system is
// used: a set variable always wins.
IString installedSetFor(const IString& variable) {
  if (variable == "ZORASNIP") return codaEnv::getTemplateDir(langJava);
  if (variable == "KIVSNIP") return codaEnv::getTemplateDir(langCpp);
  return IString();
}

// The current directory first, then the path list of the variable, or the
// installed set when the variable is unset or empty.
IString searchTemplate(const IString& fileName, const IString& pathVariable) {
  if (!codaEnv::getEnv(pathVariable).isEmpty()) return codaEnv::searchenv(fileName, pathVariable);
  IString found = codaEnv::searchenv(fileName, "");
  IString installed = installedSetFor(pathVariable);
  if (found.isEmpty() && !installed.isEmpty()) {
    IString path = installed + "/" + fileName;
    if (::access(path.c_str(), R_OK) == 0) found = path;
  }
  return found;
}

}  // namespace

IString getFullPathName(const IString& fileName, const IString& pathVariable) {
  ITraceScope scope("getFullPathName(const IString&,const IString&)", __LINE__);
  if (!pathVariable.isEmpty()) {
    IString found = searchTemplate(fileName, pathVariable);
    // Name the variable here; the parser could only say that an empty
    // name does not open.
    if (found.isEmpty()) throwTemplateFailure(KIV_MSG_TEMPLATE_NOT_FOUND, fileName, pathVariable);
    return found;
  }
  IString variable = codaEnv::isJava() ? "ZORASNIP" : "KIVSNIP";
  IString directory = codaEnv::getEnv(variable);
  if (directory.isEmpty() && variable == "KIVSNIP" && !codaEnv::getEnv("LUCPPMAIN").isEmpty()) {
    variable = "LUCPPMAIN";
    ITrace::write("location :" + variable);
    directory = codaEnv::getEnv(variable) + "/template";
  }
  if (directory.isEmpty()) directory = installedSetFor(variable);
  // Without a folder there is nothing to look in: "/" + the file name
  // would look at the root.
  if (directory.isEmpty()) throwTemplateFailure(KIV_MSG_TEMPLATE_NOT_FOUND, fileName, variable);
  IString path = directory + "/" + fileName;
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) throwTemplateFailure(KIV_MSG_TEMPLATE_NOT_FOUND, fileName, variable);
  return path;
}

codeGenerator* codeGenerator::instance(genLanguage language) {
  std::atomic<codeGenerator*>* slot =
      language == langJava ? &javaInstance : language == langCpp ? &cppInstance : nullptr;
  if (slot == nullptr) return nullptr;
  IResourceLock lock(parseResource);
  if (slot->load() == nullptr) slot->store(new codeGenerator(language));
  return slot->load();
}

bool codeGenerator::exists(genLanguage language) {
  if (language == langJava) return javaInstance.load() != nullptr;
  if (language == langCpp) return cppInstance.load() != nullptr;
  return false;
}

codeGenerator::codeGenerator(genLanguage language) : generator_(std::make_unique<Generator>()), language_(language) {
  ITraceScope scope("codeGenerator::codeGenerator(genLanguage)", __LINE__);
  std::vector<IString> paths;
  IString pathVariable;
  if (language == langJava) {
    ITrace::write("genL_JAVA");
    pathVariable = "ZORASNIP";
    // The optional part template joins the set when it is there.
    IString part = searchTemplate("apart.java", pathVariable);
    if (!part.isEmpty()) paths.push_back(part);
    for (const char* file : javaTemplates) paths.push_back(getFullPathName(file, pathVariable));
  } else if (language == langCpp) {
    ITrace::write("genL_CPP");
    for (const char* file : cppTemplates) {
      // The C++ IDE host builds its own makefiles.
      if (IString(file) == "acpp.icc" && ModelSession::current().isKstModel()) continue;
      paths.push_back(getFullPathName(file, pathVariable));
    }
  } else {
    ITrace::write("genL_None");
  }
  paths.push_back(getFullPathName("acommon.sql", pathVariable));

  std::vector<std::string> folders;
  for (const IString& path : paths) {
    if (!generator_->parse(path.c_str(), "")) throwTemplateFailure(KIV_MSG_TEMPLATE_NOT_PARSED, path, generator_->getErrors());
    std::string folder = std::filesystem::path(path.str()).parent_path().string();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  for (const std::string& folder : folders) templateFolders_ += (templateFolders_.isEmpty() ? "" : ", ") + IString(folder);
  partClass_ = language == langJava &&
               generator_->containsEntryPoint(generatedSuffixes::java[generatedSuffixes::javaPart]);
}

codeGenerator::~codeGenerator() = default;

// ------------------------------------------------------------ a class

void codeGenerator::resolve(const ClassInfo* cls) {
  ITraceScope scope("codeGenerator::resolve(const ClassInfo*)", __LINE__);
  // Making a default method resolves the class itself: done before this
  // resolve, never while its tree is read.
  PreDefinedUDM::buildDeferred(cls);
  resolveFiles(cls);
  buildTree(cls, false);
}

void codeGenerator::resolveForStatements(const ClassInfo* cls) {
  ITraceScope scope("codeGenerator::resolveForStatements(const ClassInfo*)", __LINE__);
  PreDefinedUDM::buildDeferred(cls);
  // No output files are decided, so none of an earlier class may be left.
  clearOutputFiles();
  buildTree(cls, true);
}

void codeGenerator::buildTree(const ClassInfo* cls, bool forStatements) {
  masterSet_ = std::make_unique<MasterSet>();
  ++resolutions_;
  className_ = cls->getName();
  forStatements_ = forStatements;
  try {
    addClassSubs(cls);
  } catch (...) {
    // A tree that could not be built is no tree: the generator counts as
    // unresolved until the next resolve succeeds.
    masterSet_.reset();
    throw;
  }
  // Binding ties every call of the templates to its snippet: a call of a
  // snippet that no template defines fails here.
  try {
    generator_->resolve(masterSet_.get());
  } catch (const IGeneratorError& failure) {
    throwTemplateFailure(templateFailedMessage(), className_, failure.text());
  }
}

template <class Text> void codeGenerator::runEntry(Text& text, const IString& entry, std::string_view what) {
  // An entry that no template defines is named with what it writes and
  // where the templates are: the engine knows neither.
  if (!generator_->containsEntryPoint(entry))
    throwTemplateFailure(KIV_MSG_TEMPLATE_NO_SNIPPET, entry, IString(what), className_, templateFolders_);
  try {
    generator_->generate(text, entry);
  } catch (const IGeneratorError& failure) {
    throwTemplateFailure(templateFailedMessage(), className_, failure.text());
  }
}

unsigned long codeGenerator::templateFailedMessage() const {
  return forStatements_ ? KIV_MSG_TEMPLATE_FAILED_IN_SQL : KIV_MSG_TEMPLATE_FAILED;
}

void codeGenerator::releaseTree(unsigned long resolution) {
  if (resolution != resolutions_) return;
  masterSet_.reset();
}

const IString& codeGenerator::literal(const char* text) {
  thread_local std::unordered_map<const char*, IString> made;
  auto it = made.find(text);
  if (it == made.end()) it = made.emplace(text, IString(text)).first;
  return it->second;
}

void codeGenerator::requireResolved(const char* what) const {
  if (masterSet_ == nullptr)
    throwLocated(IException(IString(what) + "::The codeGenerator has not been resolved yet", 0));
}

void codeGenerator::generateSQL(IString* text, const IString& entryName) {
  requireResolved("generate");
  runEntry(text, entryName, entryName.view());
}

void codeGenerator::fileNames(ISequence<IString>& names, bool withPartFiles) const {
  requireResolved("filesNames");
  for (const OutputFile& file : outputFiles_)
    if (withPartFiles || !isPartFile(file.fileName)) names.addAsLast(file.fileName);
}

void codeGenerator::vbFileNames(IBag<IString>& names) const {
  requireResolved("filesNames");
  for (const OutputFile& file : outputFiles_)
    if (isPartFile(file.fileName)) names.add(file.fileName);
}

void codeGenerator::classNames(IBag<IString>& names) const {
  requireResolved("filesNames");
  for (const IString& name : generatedClassNames_) names.add(name);
}

bool codeGenerator::isPartFile(const IString& fileName) {
  return fileName.endsWith(".vbe") || fileName.endsWith(".vbf");
}

// Writing happens in two rounds so that nothing of the previous outputs is
// lost on a failure: every selected file is made in memory (makeFiles) and,
// where its bytes differ from the file on disk, written to a temporary file
// beside its target (a file with no name yet where there is no target);
// only when all of them are complete are they renamed over the targets or
// given their names (writeFiles). An output whose bytes are already on disk
// is left alone, so its time stamp tells build tools that nothing changed
// (and no rename, which makes the file system flush the new file, is paid
// for it). An output that is a symbolic link is written through the link;
// one that leads nowhere or into a loop fails the class, as the mapping
// file's save refuses it.
// Outside the C++ IDE host the files that an earlier generation of the
// class wrote and this one does not are then removed, so the directory
// holds what the class generates now: the part files when they are left
// out, the files that the class generated under earlier settings only (its
// data-identifier classes once it has no data identifier, say) and those
// under its earlier name, package or file name. Only files that the record
// of the generation folder shows as written by the class, still holding
// those bytes, under a name the class could have generated, are removed
// (outputrecord.hpp); no file that generation did not write, whatever its
// name. Those that were changed since are kept and named to the user
// (outputRecord::takeNotices).
void codeGenerator::generateFiles(fileTypes kind) {
  ITraceScope scope("codeGenerator::generateFiles(codeGenerator::fileTypes)", __LINE__);
  ClassOutputs outputs;
  makeFiles(kind, outputs);
  throwIfFailed(outputs, writeFiles(outputs));
}

void codeGenerator::makeFiles(fileTypes kind, ClassOutputs& outputs) {
  requireResolved("generate");
  outputs.used = 0;
  outputs.record.file.clear();
  outputs.record.earlierNames.clear();
  outputs.record.removeEarlier = false;
  outputs.makeFolders = false;
  const ModelSession& session = ModelSession::current();
  ValueSet* classSet = masterSet_->elementWithKey("class");
  auto classValue = [&](const char* key) {
    ValueSet* value = classSet ? classSet->getChild(key) : nullptr;
    return value ? value->value() : IString();
  };

  // Nothing is made of a class whose mapping no output may come from.
  if (!refusal_.isEmpty()) throwLocated(generationRefusal::Refused(refusal_, 0));
  for (const OutputFile& file : outputFiles_)
    if (!isSafeRelativePath(file.fileName))
      throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_UNSAFE_FILE_NAME) + " " +
                                  KivMessages::instance()->loadString(KIV_MSG_NAME_OF_CLASS,
                                                                      shownInMessage(file.fileName), className_),
                              0));

  if (!session.isKstModel() && kind == noPartFiles && classValue("genNotifications") == "true") kind = allFiles;
  outputs.makeFolders = language_ == langJava && !session.isNoxModel();

  std::vector<const OutputFile*> selected;
  for (const OutputFile& file : outputFiles_) {
    ITrace::write(file.fileName);
    bool part = isPartFile(file.fileName);
    if ((kind == noPartFiles && part) || (kind == partFilesOnly && !part)) continue;
    selected.push_back(&file);
  }
  // A file name longer than a folder entry may be would fail at that file,
  // after the files before it were written: the class is refused before
  // anything of it is made instead.
  for (const OutputFile* file : selected) {
    const std::string_view path = file->fileName.view();
    const std::string_view name = path.substr(path.rfind('/') + 1);
    constexpr std::size_t kMaxFileNameBytes = 255;
    if (name.size() <= kMaxFileNameBytes) continue;
    const KivMessages* messages = KivMessages::instance();
    throwLocated(generationRefusal::Refused(
        messages->loadString(generatedNames::kNameNotGenerated, className_,
                             shownInMessage(language_ == langCpp ? classValue("cppFileName") : className_),
                             messages->loadString(KIV_MSG_WHY_FILE_NAME_TOO_LONG, shownInMessage(IString(name)))),
        0));
  }
  // The texts go into the buffers of an earlier class where there are
  // some, so a long run stops allocating once its largest class is made.
  if (outputs.files.size() < selected.size()) outputs.files.resize(selected.size());
  for (const OutputFile* file : selected) {
    ClassOutputs::File& made = outputs.files[outputs.used];
    made.fileName.assign(file->fileName.view());
    made.text.clear();
    runEntry(made.text, file->entryName, made.fileName);
    outputEscapes::escape(made.text, language_ == langJava);
    ++outputs.used;
  }

  for (const IString& notice : notices_) outputRecord::addNotice(notice);

  if (recordFile_.empty()) return;
  ClassOutputs::Record& record = outputs.record;
  record.file = recordFile_;
  record.header = recordHeader_;
  record.className.assign(className_.view());
  record.java = language_ == langJava;
  // Writing the part files alone leaves the other outputs as they are.
  // Otherwise the outputs of an earlier generation that the class no
  // longer makes (part files left out, data-identifier classes once it has
  // none, files under its earlier name, package or file name) go: they
  // would still be compiled with the rest, against classes that are gone.
  record.removeEarlier = kind != partFilesOnly;
  if (!record.removeEarlier) return;
  for (std::string& name : outputRecord::recordedClasses(record.file, record.header))
    if (name != record.className && !GlobClass::instance()->containsClass(IString(name), false, IString()))
      record.earlierNames.push_back(std::move(name));
}

// Uses no lock of the model, message or trace: a generation pipeline calls
// it on a thread of its own. A new file is written unnamed and linked into
// place, and leaves nothing behind if the run is killed. A file that
// replaces another goes through a temporary file, which stays open, and so
// locked, until it has been renamed or removed: a run killed meanwhile
// leaves files that the next run can tell from those of a run still
// writing.
std::size_t codeGenerator::writeFiles(ClassOutputs& outputs) {
  const std::size_t count = outputs.used;
  outputs.writeError = 0;

  struct Replacement {
    std::size_t file;
    std::string target;     // the file that changes, through any link
    std::string temporary;  // beside target; empty for an unnamed file
    int fd;                 // of the file written, holding a temporary's lock
  };
  std::vector<Replacement> replacements;  // only the outputs that changed
  auto closeAll = [&](std::size_t from, bool remove) {
    for (std::size_t j = from; j < replacements.size(); ++j) {
      if (remove && !replacements[j].temporary.empty()) fileGate::removeFile(replacements[j].temporary);
      ::close(replacements[j].fd);
    }
  };
  auto fail = [&](std::size_t file, int error) {
    outputs.writeError = error;
    closeAll(0, true);
    return file;
  };
  // A target that is refused, a directory in its place, or anything else
  // that is no plain file (a FIFO, a socket, a device, which renaming over
  // would replace) fails its file with no reason of the system's
  // (throwIfFailed names the cause).
  auto unwritable = [](const replacedFile::Target& target) {
    return target.refused || (target.exists && !S_ISREG(target.status.st_mode));
  };
  // The files of a class share a folder or a few: each folder's links are
  // followed once, the folder is made where it is missing, and the
  // temporary files that killed runs left in it are looked for once.
  std::optional<std::string> folderKey;  // the folder part of the names looked up last
  std::string folderText;                // what follow was given for it
  replacedFile::Target folder;
  std::optional<std::string> swept;
  bool madeNow = false;  // the folder was made now, where no link led
  int folderError = 0;   // why the folder could not be made, as the system said
  for (std::size_t i = 0; i < count; ++i) {
    const ClassOutputs::File& file = outputs.files[i];
    const std::size_t nameStart = file.fileName.rfind('/') + 1;
    const std::string_view key = std::string_view(file.fileName).substr(0, nameStart);
    if (!folderKey || *folderKey != key) {
      folderKey.emplace(key);
      folderText = key.empty() ? std::string(".") : std::string(key);
      folder = replacedFile::follow(folderText);
      madeNow = false;
      folderError = 0;
      if (outputs.makeFolders && !folder.exists && !folder.refused) {
        // A folder made now holds no temporary file to look for.
        madeNow = createParentDirectories(file.fileName, folderError);
        if (madeNow) swept.emplace(key);
        folder = replacedFile::follow(folderText);
        madeNow = madeNow && folder.path == folderText;
      }
    }
    // A folder made now holds nothing but what this class wrote into it
    // already: its files are new without a look. Should another program
    // put a file there meanwhile, naming the new one fails rather than
    // replacing it, and the file then goes the ordinary way.
    replacedFile::Target target = madeNow ? replacedFile::Target{file.fileName}
                                          : replacedFile::followInFolder(file.fileName, nameStart, folderText, folder);
    // Both are found before any target changes: a directory would refuse
    // the rename halfway through.
    if (unwritable(target)) return fail(i, 0);
    if (holdsExactly(target, file.text)) continue;
    const std::string_view targetFolder = std::string_view(target.path).substr(0, target.path.rfind('/') + 1);
    if (!swept || *swept != targetFolder) {
      swept.emplace(targetFolder);
      replacedFile::removeAbandonedOnce(*swept, temporaryMark);
    }
    // A new file is written unnamed and gets its name below; a file that
    // replaces another is written beside it and renamed over it.
    std::string temporary;
    int fd = target.exists ? -1 : replacedFile::createUnnamed(std::string(targetFolder));
    if (fd < 0) fd = replacedFile::createTemporary(target, temporaryMark, temporary);
    // The system's reason tells a missing folder from one that may not be
    // written, or a read-only file system; for a folder that could not be
    // made, it is the reason it could not.
    if (fd < 0) return fail(i, errno == ENOENT && folderError != 0 ? folderError : errno);
    replacements.push_back({i, std::move(target.path), std::move(temporary), fd});
    if (!replacedFile::writeAndSync(fd, file.text, false)) return fail(i, errno);
  }

  // Something took the name of a new file since it was looked at, or the
  // system cannot name unnamed files: the file then replaces its target
  // through a temporary file, as any other does. False with errno set (0
  // for a target that is refused).
  auto replaceOrdinarily = [&](Replacement& replacement) {
    const ClassOutputs::File& file = outputs.files[replacement.file];
    const replacedFile::Target target = replacedFile::follow(file.fileName);
    if (unwritable(target)) {
      errno = 0;
      return false;
    }
    std::string temporary;
    const int fd = replacedFile::createTemporary(target, temporaryMark, temporary);
    if (fd < 0) return false;
    ::close(replacement.fd);
    replacement = {replacement.file, target.path, std::move(temporary), fd};
    return replacedFile::writeAndSync(fd, file.text, false) &&
           fileGate::renameFile(replacement.temporary, replacement.target);
  };
  for (std::size_t i = 0; i < replacements.size(); ++i) {
    Replacement& replacement = replacements[i];
    const bool placed = replacement.temporary.empty()
                            ? replacedFile::placeUnnamed(replacement.fd, replacement.target) ||
                                  replaceOrdinarily(replacement)
                            : fileGate::renameFile(replacement.temporary, replacement.target);
    if (!placed) {
      outputs.writeError = errno;
      closeAll(0, false);
      for (std::size_t j = i; j < replacements.size(); ++j)
        if (!replacements[j].temporary.empty()) fileGate::removeFile(replacements[j].temporary);
      return replacement.file;
    }
  }
  closeAll(0, false);
  outputRecord::update(outputs);
  return writtenAll;
}

void codeGenerator::throwIfFailed(const ClassOutputs& outputs, std::size_t failed) {
  if (failed == writtenAll) return;
  const std::string& file = outputs.files[failed].fileName;
  // A link that another user planted is named as such: the user can see
  // why the file was left as it is.
  const replacedFile::Target target = replacedFile::follow(file);
  if (target.foreign) throwMessage(KIV_MSG_FOREIGN_LINK, IString(file));
  if (target.exists && !S_ISREG(target.status.st_mode) && !S_ISDIR(target.status.st_mode))
    throwMessage(KIV_MSG_FILE_NOT_PLAIN, IString(file));
  // The system's reason, where it gave one, tells a full disk from a
  // folder that may not be written. Where writing refused the target
  // itself, the target says why: a link whose file vanished (no such
  // file), a link into a loop, a folder in the file's place.
  int error = outputs.writeError;
  struct stat status {};
  if (error == 0) error = ::stat(file.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (error != 0) throwMessage(KIV_MSG_FILE_NOT_WRITTEN_BECAUSE, IString(file), IString(fileGate::reason(error)));
  throwMessage(KIV_MSG_FILE_NOT_WRITTEN, IString(file));
}

void codeGenerator::clearOutputFiles() {
  outputFiles_.clear();
  recordFile_.clear();
  recordHeader_.clear();
  generatedClassNames_.clear();
  refusal_ = IString();
  notices_.clear();
}
