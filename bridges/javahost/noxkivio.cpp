// NOXKivIO: saving and importing under the Java IDE host.
#include "javahost/noxkivio.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/restoredirectory.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/guithread.hpp"
#include "framework/viewlist.hpp"
#include "javahost/noxcodamodel.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <memory>
#include <vector>

namespace {

// The windows are switched on the GUI thread; a save runs on the worker.
void enableAllViews(bool enable) {
  GuiThreadGate::post([enable] { ViewList::instance()->enableAllViews(enable); });
}

// The text after the last separator of a path, either kind.
IString baseName(const IString& path) {
  std::size_t at = path.lastIndexOfAnyOf("/\\");
  return at == 0 ? path : path.subString(at + 1);
}

noxClient* hostClient() {
  auto* model = dynamic_cast<NOXcodaModel*>(codaModel::instance());
  return model ? model->hostClient() : nullptr;
}

codeGenerator* resolvedGenerator(ClassInfo* cls) {
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  KIV_ASSERT(generator != nullptr);
  generator->resolve(cls);
  return generator;
}

// The C strings of a list of names, for the client's calls.
std::vector<const char*> cStrings(const std::vector<IString>& names) {
  std::vector<const char*> pointers;
  pointers.reserve(names.size());
  for (const IString& name : names) pointers.push_back(name.c_str());
  return pointers;
}

}  // namespace

NOXKivIO::NOXKivIO(const IString& path, const IString& targetDirectory, const IString& packageName)
    : FileKivIO(path), packageName_(packageName) {
  FileKivIO::setGenerateDirectory(targetDirectory);
}

NOXKivIO::~NOXKivIO() { ITrace::write("NOXKivIO::~NOXKivIO()"); }

unsigned char NOXKivIO::kivLoad(const IString& file) { return FileKivIO::kivLoad(file); }

void NOXKivIO::kivExport(const IString& file) { KivIO::kivExport(file); }

void NOXKivIO::setGenerateDirectory(const IString&) {}

void NOXKivIO::kivSave(const IString& file) {
  ITraceScope scope("NOXKivIO::kivSave(const IString&)", __LINE__);
  enableAllViews(false);
  codaModel* model = codaModel::instance();
  if (!model->isDirty()) return;
  // Whatever happens from here on, the windows come back on; the save
  // action's observer reports the end.
  struct EnableViews {
    ~EnableViews() { enableAllViews(true); }
  } enableAtEnd;
  // Without the IDE nothing can be reported: nothing is written either,
  // unless the IDE has gone during the session, whose last save writes
  // the files for the IDE to find when it comes back.
  auto* nox = dynamic_cast<NOXcodaModel*>(model);
  bool hostGone = nox && nox->isHostGone();
  noxClient* client = hostGone ? nullptr : hostClient();
  if (!client && !hostGone)
    throw IException(KivMessages::instance()->loadString(kMsgNoHostConnection), kMsgNoHostConnection);

  // A mapping file another session saved since this one read it is
  // refused before the IDE hears of anything or a class file is written.
  refuseChangedOnDisk(file);
  if (client) cleanupNOX();

  // Every written file by its base name, in the order written; the
  // mapping file comes last. The list handed to the IDE is exactly this.
  std::vector<IString> written;
  std::vector<ClassInfo*> dirty;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    ITrace::write("Class :" + name + (cls->isDirty() ? " is dirty" : " is clean"));
    if (cls->isDirty()) dirty.push_back(cls);
  }
  {
    RestoreDirectory restore;
    codaEnv::setCWD(getGenerateDirectory());
    for (ClassInfo* cls : dirty) {
      cls->setPackagePath(model->getPackagePath());
      codeGenerator* generator = resolvedGenerator(cls);
      ISequence<IString> names;
      generator->fileNames(names, true);
      for (const IString& name : names) written.push_back(baseName(name));
      generator->generateFiles(codeGenerator::noPartFiles);
    }
  }
  IString kivName = baseName(file);
  ITrace::write(".kiv fname=" + kivName);
  written.push_back(kivName);

  model->setStatus(kMsgSavingMapping);
  FileKivIO::kivSave(file);
  if (client) {
    std::vector<const char*> names = cStrings(written);
    client->saveFile(names.data(), names.size());
  }
  model->setStatus(kMsgReady);
}

void NOXKivIO::cleanupNOX() {
  ITraceScope scope("NOXKivIO::cleanupNOX()", __LINE__);
  noxClient* client = hostClient();
  if (!client) throw IException(KivMessages::instance()->loadString(kMsgNoHostConnection), kMsgNoHostConnection);
  toDelete_.removeAll();
  {
    std::unique_ptr<ISequence<IString>> held(client->queryFiles());
    ITrace::write(IString("Num of NoxClasses : ") + IString(held->numberOfElements()));
    for (const IString& name : *held) toDelete_.add(name);
  }
  IBag<IString> current;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) resolvedGenerator(cls)->classNames(current);
  ITrace::write(IString("Num of currentClasses : ") + IString(current.numberOfElements()));
  for (const IString& name : current) {
    ITrace::write(name);
    toDelete_.removeAllOccurrences(name);
  }
  ITrace::write(IString("Num of differences : ") + IString(toDelete_.numberOfElements()));
  if (toDelete_.isEmpty()) return;
  std::vector<IString> gone;
  for (const IString& name : toDelete_) {
    ITrace::write("class name=" + name);
    gone.push_back(name);
  }
  ITrace::write("Calling NOX to delete files.");
  std::vector<const char*> names = cStrings(gone);
  client->deleteFile(names.data(), names.size());
}

unsigned char NOXKivIO::kivImport(const IString& file) {
  ITraceScope scope("NOXKivIO::kivImport(const IString&)", __LINE__);
  codaModel* model = codaModel::instance();
  IString directory = model->getGenDirectory();
  unsigned char result = KivIO::kivImport(file);
  model->setGenToCWD(false);
  model->setGenDirectory(directory);
  model->setDirty(true);
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->setDirty(true);
  return result;
}
