// Loading the mapping wizard, and the GUI library's C entry points.
#include "session/wizardentry.hpp"

#include "framework/schemares.hpp"
#include "kivwfio.hpp"
#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"
#include "wfbuilder.hpp"

namespace {

const IModuleIdentity thisModule = IModuleIdentity::containing(&thisModule);

[[noreturn]] void assertionFailed(const char* expression, const char* source) {
  IString text = IString("The following expression must be true, but evaluated to false: ") + expression;
  ITrace::write(text + " (" + source + ")");
  throw IAssertionFailure(text.c_str());
}

}  // namespace

KivWayfarerBuilder* wizardBuilder(const char* source) {
  // The guide books and sessions outlive every call: the library stays.
  static IDynamicLinkLibrary* wfDll = nullptr;
  if (!wfDll) {
    try {
      wfDll = new IDynamicLinkLibrary(thisModule.siblingName("WF"), thisModule);
    } catch (IException& failure) {
      ITrace::write(IString("wizard library: ") + failure.text());
      assertionFailed("wfDll.isOpen()", source);
    }
  }
  using Entry = KivWayfarerBuilder* (*)();
  KivWayfarerBuilder* wfBuilder = nullptr;
  try {
    wfBuilder = wfDll->procAddressAs<Entry>("KivWayfarerBuilderInstance")();
  } catch (IException&) {
  }
  if (!wfBuilder) assertionFailed("wfBuilder", source);
  return wfBuilder;
}

void* kivCtor() {
  ITraceScope scope("kivCtor()", __LINE__);
  return wizardBuilder("kivbldc");
}

void* kivModelCtor(void* builder, char*, char* fileName) {
  ITraceScope scope("kivModelCtor(void*,char*,char*)", __LINE__);
  return static_cast<KivWayfarerBuilder*>(builder)->kivWfModel(fileName);
}

void kivUIRun(void* builder, void* session) {
  ITraceScope scope("kivUIRun(void*,void*)", __LINE__);
  static_cast<KivWayfarerBuilder*>(builder)->openWayfarer(static_cast<KivWfIO*>(session));
}

void kivModelCommit(void* session) {
  ITraceScope scope("kivModelCommit(void*)", __LINE__);
  static_cast<KivWfIO*>(session)->createMapping();
}

const char* kivModelSummary(void* session) {
  ITraceScope scope("kivModelSummary(void*)", __LINE__);
  return static_cast<KivWfIO*>(session)->summaryText().c_str();
}

const char* kivGetName(void* session) {
  ITraceScope scope("kivGetName(void*)", __LINE__);
  return static_cast<KivWfIO*>(session)->nameText().c_str();
}

void kivModelDelete(void* session) {
  ITraceScope scope("kivModelDelete(void*)", __LINE__);
  delete static_cast<KivWfIO*>(session);
}
