// kivio.cpp - the mapping-file front: choosing the reader, writing safely,
// importing and exporting around the session's name and dirty state.
#include "core/services/kivio.hpp"

#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/moduleidentity.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/iexception.hpp"
#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

IDynamicLinkLibrary* KivIO::kivFileDll = nullptr;

namespace {

const char version3Magic[] = "KIV103";
constexpr std::streamsize magicLength = 6;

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
  std::ifstream in(file.c_str());
  return in.is_open();
}

unsigned char KivIO::kivImport(const IString& file) {
  ITraceScope scope("KivIO::kivImport(const IString&)", __LINE__);
  // A file that is no mapping file at all is refused before the session
  // changes.
  if (!looksLikeMappingFile(file)) throwKivMessage(315);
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
  std::ifstream in(file.c_str(), std::ios::in | std::ios::binary);
  char head[4] = {};
  return in.read(head, 4) && std::memcmp(head, "KIV1", 4) == 0;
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

FileKivIO::FileKivIO(const IString& sessionName) : KivIO(sessionName) {}

FileKivIO::~FileKivIO() = default;

unsigned char FileKivIO::kivLoad(const IString& file) {
  ITraceScope scope("FileKivIO::kivLoad(const IString&)", __LINE__);
  setName(file);
  std::ifstream in(file.c_str(), std::ios::in | std::ios::binary);
  char head[magicLength] = {};
  if (in.is_open()) in.read(head, magicLength);
  if (in.is_open() && in.gcount() == magicLength && std::memcmp(head, version3Magic, magicLength) == 0) {
    in.clear();
    in.seekg(0);
    return kivLoadFromStream(in);
  }
  // Anything else is taken for an old binary file; the converter reports
  // a file that is none. Observers see the conversion as one batch.
  in.close();
  codaModel* model = codaModel::instance();
  model->notifyObservers(codaModel::batchUpdateStartId);
  unsigned char result = getKivFileDLL()->procAddressAs<KivLoad2Entry>("kivLoad2")(file);
  // A plain session loaded from an old file must be saved under a new name.
  model->resetSessionName();
  model->notifyObservers(codaModel::batchUpdateStopId);
  return result;
}

void FileKivIO::kivSave(const IString& file) {
  ITraceScope scope("FileKivIO::kivSave(const IString&)", __LINE__);
  setName(file);
  IException failure(KivMessages::instance()->loadString(313), 313);

  namespace fs = std::filesystem;
  const fs::path target(file.str());
  fs::path temporary = target;
  temporary += ".~" + std::to_string(::getpid());
  std::error_code ignored;
  try {
    std::ofstream out(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) {
      ITrace::write("Can't open " + file);
      throwLocated(failure);
    }
    ITrace::write("Saved file open:" + file);
    kivSaveToStream(out);
    out.close();
    if (out.fail()) {
      ITrace::write("Can't write " + file);
      throwLocated(failure);
    }
    // The replaced file keeps its permissions.
    fs::file_status old = fs::status(target, ignored);
    if (fs::exists(old)) fs::permissions(temporary, old.permissions(), ignored);
    std::error_code renamed;
    fs::rename(temporary, target, renamed);
    if (renamed) {
      ITrace::write("Can't replace " + file + ": " + IString(renamed.message()));
      throwLocated(failure);
    }
  } catch (...) {
    fs::remove(temporary, ignored);
    throw;
  }
  codaModel::instance()->resetDirty();
}

bool FileKivIO::doesNameExist(const IString& name) const { return doesFileExist(name); }

void FileKivIO::setGenerateDirectory(const IString& directory) {
  ITrace::write("FileKivIO::setGenerateDirectory " + directory);
  generateDirectory_ = directory;
}
