// The mapping-file query interface over the C++ host's session model.
#include "cpphost/kivapi.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/kivio.hpp"
#include "cpphost/kstcodamodel.hpp"
#include "trellis/itrace.hpp"

namespace {

// Each class's generator, resolved for it, in dictionary order.
template <class Fn> void forEachResolvedClass(Fn fn) {
  // The generator comes from the class's language, so classes of one language can share it;
  // resolve() must run for each class before fn asks for names, and fn should finish with the
  // generator before the next turn.
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
    if (!generator) continue;
    generator->resolve(cls);
    fn(*generator);
  }
}

// The count is written unconditionally, while the entries are guarded so that a long list costs no
// string building when tracing is off.
void traceAnswer(const IBag<IString>& list, const char* counted, const char* entry) {
  ITrace::write(IString(list.numberOfElements()) + counted);
  if (ITrace::isEnabled())
    for (const IString& s : list) ITrace::write(IString(entry) + s);
}

// The C functions take const handles but refill the list. The cast is well defined because
// createKestrelKIVAPIInstance makes the object non-const.
getKivInfo* mutableOf(const getKivInfo* handle) { return const_cast<getKivInfo*>(handle); }

}  // namespace

getKivInfo::getKivInfo(IString& fileName) : IBag<IString>(100), name(fileName) {
  // The result is not needed here: the code stays in state, and the model is set up even for a
  // missing file, with no classes loaded. This runs before the try so that an exception's failed
  // replaces whatever it found.
  checkName();
  try {
    model = KestrelcodaModelInstanceWF(name);
  } catch (const IException& e) {
    ITrace::write(IString("KIV API returning due to an exception") + e.text());
    state = failed;
  } catch (...) {
    ITrace::write("KIV API returning due to an unknown exception");
    state = failed;
  }
}

// After a failed construction model is still null, and deleting null does nothing.
getKivInfo::~getKivInfo() { delete model; }

// Starts from ok, so a code left by an earlier query, such as noParts, is cleared. A folder under
// the name counts as missingFile, since only a regular file passes.
bool getKivInfo::checkName() {
  state = ok;
  if (name.isEmpty()) {
    ITrace::write(IString("KIV API returning as invalid KIV name passed as parameter : ") + name);
    state = emptyName;
  } else if (!KSTcodaModel::mappingFileExists(name)) {
    ITrace::write(IString("KIV API returning as KIV file : ") + name + " does not exist");
    state = missingFile;
  }
  return state == ok;
}

IBag<IString>* getKivInfo::parts() {
  // The object is itself the answer list, so the previous answer must go before the classes add
  // theirs.
  removeAll();
  // A bad state is only traced; the list is still built from whatever classes the model holds.
  if (state != ok) ITrace::write("KIV state not OK");
  forEachResolvedClass([this](codeGenerator& g) { g.vbFileNames(*this); });
  if (isEmpty()) {
    ITrace::write("No parts returned");
    state = noParts;
  } else {
    traceAnswer(*this, " parts returned", "getParts : ");
  }
  return this;
}

IBag<IString>* getKivInfo::classes() {
  removeAll();
  if (state != ok) ITrace::write("KIV state not OK");
  forEachResolvedClass([this](codeGenerator& g) { g.classNames(*this); });
  if (isEmpty()) {
    ITrace::write("No classes returned");
    state = noClasses;
  } else {
    traceAnswer(*this, " classes returned", "getClasses : ");
  }
  return this;
}

IBag<IString>* getKivInfo::generatedFiles() {
  removeAll();
  if (state != ok) ITrace::write("KIV state not OK");
  // fileNames() fills a sequence, so the names are gathered there and then copied into this bag.
  ISequence<IString> files;
  forEachResolvedClass([&files](codeGenerator& g) { g.fileNames(files, false); });
  for (const IString& f : files) add(f);
  if (isEmpty()) {
    ITrace::write("No generated files returned");
    state = noGeneratedFiles;
  } else {
    traceAnswer(*this, " files returned", "getGeneratedFiles : ");
  }
  return this;
}

int getKivInfo::load(IString& fileName) {
  name = fileName;
  if (checkName()) {
    // A file that cannot be read leaves the model as it was.
    model->reset();
    if (auto* kst = dynamic_cast<KSTcodaModel*>(model)) kst->setupKestrelWFEnvironment(name);
  }
  // Here the answer is ok, emptyName or missingFile, the codes checkName() sets.
  return state;
}

extern "C" {

getKivInfo* createKestrelKIVAPIInstance(IString& name) { return new getKivInfo(name); }

void deleteKestrelKIVAPIInstance(const getKivInfo* handle) { delete handle; }

IBag<IString>* getParts(const getKivInfo* handle) { return handle ? mutableOf(handle)->parts() : nullptr; }

IBag<IString>* getClasses(const getKivInfo* handle) { return handle ? mutableOf(handle)->classes() : nullptr; }

IBag<IString>* getGeneratedFiles(const getKivInfo* handle) {
  return handle ? mutableOf(handle)->generatedFiles() : nullptr;
}

IString getTitle(const getKivInfo* handle) { return handle ? handle->name : IString(); }

// A null handle reads as 100, the same code as a construction that threw.
int getState(const getKivInfo* handle) { return handle ? handle->state : getKivInfo::failed; }

int load(const getKivInfo* handle, IString& name) { return handle ? mutableOf(handle)->load(name) : getKivInfo::failed; }
}
