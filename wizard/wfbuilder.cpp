// KivWayfarerBuilder, its two host-session factories and the wizard
// library's C entry points.
#include "wfentry.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/wizardgate.hpp"
#include "guidebook.hpp"
#include "kivwfio.hpp"
#include "resources/guiids.hpp"
#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"
#include "wizardtext.hpp"

#include <cstdlib>
#include <memory>

namespace {

// Only the object's own address is used here, so naming it inside its initializer is valid before
// it is constructed. The address identifies the binary holding this code, from which loadBridge
// derives the bridge's name.
const IModuleIdentity thisModule = IModuleIdentity::containing(&thisModule);

using kivwizard::errorStyle;

// The bridges stay loaded for as long as the process runs: their session
// root is the process's.
codaModel* loadBridge(const IString& code, const char* entry, IString* path) {
  IString module = thisModule.siblingName(code);
  IDynamicLinkLibrary* bridge = nullptr;
  // Only the load itself is translated into the library-not-loaded message. An exception from the
  // entry lookup or from the entry itself leaves loadBridge unchanged.
  try {
    bridge = new IDynamicLinkLibrary(module, thisModule);
  } catch (IException&) {
    // The message names the file that was looked for.
    throw IException(KivMessages::instance()->loadString(kMsgLibraryNotLoaded, IDynamicLinkLibrary::fileNameFor(module)),
                     kMsgLibraryNotLoaded);
  }
  codaModel* model;
  // The path pointer selects the signature the entry is cast to, and nothing checks that cast:
  // pass a path only for an entry that takes an IString&, and null only for one without
  // parameters.
  if (path)
    model = bridge->procAddressAs<codaModel* (*)(IString&)>(entry)(*path);
  else
    model = bridge->procAddressAs<codaModel* (*)()>(entry)();
  ITrace::write(module + " loaded sucessfully");
  return model;
}

// A failed load: the box with the reason, then the failed assertion.
[[noreturn]] void factoryFailed(const IException& failure) {
  // The box comes first because the assertion ends this function. It must not return, since
  // callers go on to use their model variable with no return of their own after this call.
  KivMessageBox(IWindow::desktopWindow(), failure, IString(), errorStyle, 0);
  ITrace::write(IString("IException text= ") + failure.text());
  KIV_ASSERT_FAILED("the model library loaded");
}

}  // namespace

// The builder's four open operations.
class KivWfBuilderImp {
public:
  void openWayfarer(KivWfIO* session) { KivGuideBook::open(session->model()); }
  void openWayfarer(IWindow* owner, KivWfIO* session) { KivGuideBook::open(owner, session->model()); }
  void openWayfarer(Wayfarer& parent, KivWfIO* session) { KivGuideBook::open(parent, session->model()); }
  // The one form without a session: the guide gets an owner but no model. The other three read
  // session->model() at once, so their session must not be null.
  void openWayfarer(IWindow* owner) { KivGuideBook::open(owner); }
};

KivWayfarerBuilder* KivWayfarerBuilder::fWfBuilder = nullptr;

KivWayfarerBuilder* KivWayfarerBuilder::instance() {
  if (!fWfBuilder) {
    ITrace::write("KivWayfarerBuilder::instance: create singleton");
    fWfBuilder = new KivWayfarerBuilder;
  }
  return fWfBuilder;
}

KivWayfarerBuilder::KivWayfarerBuilder() : imp_(std::make_unique<KivWfBuilderImp>()) {}

// Clearing the pointer makes the next instance() build a new builder instead of handing out the
// deleted one.
KivWayfarerBuilder::~KivWayfarerBuilder() { fWfBuilder = nullptr; }

void KivWayfarerBuilder::openWayfarer(KivWfIO* session) { imp_->openWayfarer(session); }
void KivWayfarerBuilder::openWayfarer(IWindow* owner, KivWfIO* session) { imp_->openWayfarer(owner, session); }
void KivWayfarerBuilder::openWayfarer(Wayfarer& parent, KivWfIO* session) { imp_->openWayfarer(parent, session); }

void KivWayfarerBuilder::openWayfarer(IWindow* owner) {
  // The desktop window is accepted without a validity check. For any other owner the null test
  // comes before isValid(), so a null owner ends in the same exception as an invalid one.
  if (owner != IWindow::desktopWindow() && !(owner && owner->isValid()))
    throw IAssertionFailure("The following expression must be true, but evaluated to false: owner->isValid() (wfbld)");
  imp_->openWayfarer(owner);
}

KivWfIO* KivWayfarerBuilder::kivWfModel(char*) {
  codaModel* model = nullptr;
  try {
    // Only the presence of a non-empty value counts; the value is not used further. The exception
    // thrown below is caught in this same function, so an unset variable ends in the same box and
    // assertion as a failed load.
    const char* variable = std::getenv("BLDRMODEL");
    if (!variable || !*variable) {
      ITrace::write("Environment variable BLDRMODEL not defined.");
      throw IException("Environment variable BLDRMODEL not defined.");
    }
    model = loadBridge("NB", "NOXcodaModelInstance", nullptr);
  } catch (IException& failure) {
    factoryFailed(failure);
  }
  // The model pointer serves only as the sign of success; the session is constructed without it.
  return model ? new KivWfIO() : nullptr;
}

IString mappingFilePath(const IString& directory, const IString& fileName) {
  // A directory may come with or without its closing separator.
  std::string dir = directory.c_str();
  // An empty directory gets no separator, so the result stays relative: "" and "a.kiv" give
  // "a.kiv", while "/tmp" gives "/tmp/a.kiv". Adding one to an empty directory would point at the
  // root.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return IString(dir) + fileName;
}

// Returns the name unchanged if no such file exists in the directory, otherwise the first free
// numbered variant. With orders.kiv and orders1.kiv present, orders.kiv becomes orders2.kiv.
IString chooseMappingFileName(const IString& directory, const IString& fileName) {
  IString name = fileName;
  if (!KivIO::doesFileExist(mappingFilePath(directory, name))) return name;
  ITrace::write(name + " already exists ");
  IString base;
  std::string text = name.c_str();
  if (std::size_t at = text.rfind(".kiv"); at != std::string::npos) base = IString(text.substr(0, at));
  // Outside brisk mode the base is cut to six characters before the number is added: customers.kiv
  // becomes custom1.kiv. Numbers up to 99 thus keep the part before the extension within eight
  // characters.
  if (!codaEnv::isBrisk() && base.length() > 6) base = IString(std::string(base.c_str()).substr(0, 6));
  for (unsigned long n = 1;; ++n) {
    IString candidate = base + IString(n) + ".kiv";
    if (!KivIO::doesFileExist(mappingFilePath(directory, candidate))) return candidate;
  }
}

KivWfIO* KivWayfarerBuilder::kivWfModelKst(char* directory, char* fileName) {
  IString dir = directory ? directory : "";
  // The name is settled before the bridge loads, because the bridge's entry receives the full
  // path. Null arguments count as empty strings.
  IString name = chooseMappingFileName(dir, fileName ? fileName : "");
  ITrace::write("File name to use as kiv file = " + name);
  codaModel* model = nullptr;
  try {
    IString path = mappingFilePath(dir, name);
    model = loadBridge("KB", "KestrelcodaModelInstanceWF", &path);
  } catch (IException& failure) {
    factoryFailed(failure);
  }
  if (!model) return nullptr;
  // The session takes the bare name without its directory, through a writable char pointer, hence
  // the copy. That buffer lasts only until this function returns.
  std::string chosen = name.c_str();
  return new KivWfIO(chosen.data());
}

// ---- what a host does with a builder and a session

// One body each, reached through the C entry points below and through the
// GUI library's gate, which forwards the GUI library's entry points here.
namespace {

void* theBuilder() { return KivWayfarerBuilder::instance(); }

// Both handles are cast back unchecked, so they must be the very pointers that theBuilder and a
// session-creating call gave out.
void runGuide(void* builder, void* session) {
  static_cast<KivWayfarerBuilder*>(builder)->openWayfarer(static_cast<KivWfIO*>(session));
}

void commitSession(void* session) { static_cast<KivWfIO*>(session)->createMapping(); }

const char* sessionSummary(void* session) { return static_cast<KivWfIO*>(session)->summaryText().c_str(); }

const char* sessionName(void* session) { return static_cast<KivWfIO*>(session)->nameText().c_str(); }

// The host owns the session and ends it here; afterwards its handle must not reach any other entry
// point. A null handle is harmless, as deleting null does nothing.
void endSession(void* session) { delete static_cast<KivWfIO*>(session); }

}  // namespace

// ---- C entry points

KivWayfarerBuilder* KivWayfarerBuilderInstance() { return KivWayfarerBuilder::instance(); }

// A host starts here: the builder handle goes to kivModelCtor and kivUIRun, and the session handle
// from kivModelCtor serves the remaining calls until kivModelDelete.
void* kivCtor() {
  ITraceScope scope("kivCtor()", __LINE__);
  return theBuilder();
}

void* kivModelCtor(void* builder, char* directory, char* fileName) {
  ITraceScope scope("kivModelCtor(void*,char*,char*)", __LINE__);
  return static_cast<KivWayfarerBuilder*>(builder)->kivWfModelKst(directory, fileName);
}

void kivUIRun(void* builder, void* session) {
  ITraceScope scope("kivUIRun(void*,void*)", __LINE__);
  runGuide(builder, session);
}

void kivModelCommit(void* session) {
  ITraceScope scope("kivModelCommit(void*)", __LINE__);
  commitSession(session);
}

const char* kivModelSummary(void* session) {
  ITraceScope scope("kivModelSummary(void*)", __LINE__);
  return sessionSummary(session);
}

// The flag is read from the live session, so a host has to ask before kivModelDelete.
int kivModelUserExit(void* session) {
  ITraceScope scope("kivModelUserExit(void*)", __LINE__);
  return static_cast<KivWfIO*>(session)->getExitOnDone();
}

void kivModelDelete(void* session) {
  ITraceScope scope("kivModelDelete(void*)", __LINE__);
  endSession(session);
}

const char* kivGetName(void* session) {
  ITraceScope scope("kivGetName(void*)", __LINE__);
  return sessionName(session);
}

// The table through which the GUI library reaches the wizard (see
// framework/wizardgate.hpp). Its callers trace their own entry points. A
// new session is the Java IDE host's, not the C++ host's of kivModelCtor.
KIV_WIZARD_API const WizardGate* kivWizardGate() {
  // The entries are matched to WizardGate's members by position, so a change of order there must
  // be repeated here. Being static, the table outlives the call and its address can be handed out.
  static const WizardGate gate = {
      [](IWindow* owner) { KivWayfarerBuilder::instance()->openWayfarer(owner); },
      theBuilder,
      [](void* builder, char* fileName) -> void* {
        // This route depends on BLDRMODEL being set, and the file name passed along is ignored by
        // kivWfModel.
        return static_cast<KivWayfarerBuilder*>(builder)->kivWfModel(fileName);
      },
      runGuide,
      commitSession,
      sessionSummary,
      sessionName,
      endSession,
  };
  return &gate;
}
