// KSTKivIO: the C++ IDE host's mapping-file front.
#include "cpphost/kstkivio.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/restoredirectory.hpp"
#include "core/model/globclass.hpp"
#include "cpphost/kstcodamodel.hpp"
#include "framework/guithread.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <sys/stat.h>

namespace {

bool fileExists(const IString& path) {
  struct stat status;
  return ::stat(std::string(path.view()).c_str(), &status) == 0;
}

// Window work from the worker goes to the GUI thread, in order with the
// save's completion that follows it there.
void enableViews(bool enable) {
  GuiThreadGate::post([enable] {
    if (ViewList::isUp()) ViewList::instance()->enableAllViews(enable);
  });
}

// Writes the part files of every class that is dirty or misses one of
// them; the process stands in the generation directory, so the names are
// taken as they are.
void writePartFiles() {
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
    if (!generator) continue;
    generator->resolve(cls);
    bool write = cls->isDirty();
    if (!write) {
      IBag<IString> parts(100);
      generator->vbFileNames(parts);
      for (const IString& part : parts)
        if (!fileExists(part)) {
          write = true;
          break;
        }
    }
    if (write) generator->generateFiles(codeGenerator::partFilesOnly);
  }
}

}  // namespace

KSTKivIO::KSTKivIO(const IString& path, const IString& generateDirectory, kstClient* client)
    : FileKivIO(path), client_(client) {
  FileKivIO::setGenerateDirectory(generateDirectory);
}

KSTKivIO::~KSTKivIO() { ITrace::write("KSTKivIO::~KSTKivIO()"); }

unsigned char KSTKivIO::kivLoad(const IString& file) { return FileKivIO::kivLoad(file); }

void KSTKivIO::kivSave(const IString& file) {
  ITraceScope scope("KSTKivIO::kivSave(const IString&)", __LINE__);
  codaModel* model = codaModel::instance();
  KSTcodaModel* kst = KSTcodaModel::current();
  IDAOnThread* executor = model->getExecutor();
  bool foreground = !(executor && executor->isBackground());
  bool disabled = false;
  if (kst && !kst->isHostAbsent() && ViewList::isUp()) {
    enableViews(false);
    disabled = true;
  }
  if (ViewList::isUp()) model->setStatus(kMsgSavingMapping);
  try {
    // A mapping file another session saved since this one read it is
    // refused before any part file is written.
    if (model->isDirty()) refuseChangedOnDisk(file);
    {
      RestoreDirectory restore;
      codaEnv::setCWD(getGenerateDirectory());
      writePartFiles();
    }
    if (model->isDirty()) FileKivIO::kivSave(file);
  } catch (...) {
    // A background save's observer enables the windows; a foreground save
    // has none, so it does that itself, on failure as on success.
    if (disabled && foreground) enableViews(true);
    throw;
  }
  if (disabled && foreground) enableViews(true);
}

unsigned char KSTKivIO::kivImport(const IString& file) {
  codaModel* model = codaModel::instance();
  IString directory = model->getGenDirectory();
  unsigned char result = KivIO::kivImport(file);
  model->setGenToCWD(false);
  model->setGenDirectory(directory);
  model->setDirty(true);
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->setDirty(true);
  return result;
}

void KSTKivIO::kivExport(const IString& file) { FileKivIO::kivExport(file); }

void KSTKivIO::setGenerateDirectory(const IString&) {}
