// KSTcodaModel, its observers and the GUI's start and end under the C++
// IDE host.
#include "cpphost/kstcodamodel.hpp"

#include "core/model/classedits.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "cpphost/kstclient.hpp"
#include "cpphost/kstkivio.hpp"
#include "framework/guithread.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "kesuip40/ipcclient.hpp"
#include "kesuip40/ipcwire.hpp"
#include "resources/guiids.hpp"
#include "session/sessionview.hpp"
#include "session/tablewright.hpp"
#include "trellis-gui/iapplication.hpp"
#include "trellis/ienvironment.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const IMessageBox::Style errorStyle = IMessageBox::okButton | IMessageBox::errorIcon | IMessageBox::moveable;

// The thread that ends the session, made when the library is loaded.
IThread& stopThread() {
  static IThread* thread = new IThread;  // never destroyed: the process ends on it
  return *thread;
}

IWindow* boxOwner() {
  SessionView* view = SessionView::getView();
  return view ? static_cast<IWindow*>(view) : IWindow::desktopWindow();
}

void reenable() {
  if (ViewList::isUp()) ViewList::instance()->enableAllViews(true);
}

void showFailure(const INotificationEvent& event) {
  if (auto* failure = event.eventData().asPointer<IDAException>())
    KivMessageBox(boxOwner(), *failure, IString(), errorStyle, 0);
}

kstClient* replyClient() {
  KSTcodaModel* model = KSTcodaModel::current();
  return model ? model->client() : nullptr;
}

// The one-shot observers of the actions the IDE asks for, one per kind of
// action: armed when the action starts, with the notification that
// completes it, and disarmed by its first completion or failure. They
// observe the model from the first arming on (again when a new model
// replaced the observed one). Either end gives the windows back, answers
// the IDE and settles what the action leaves behind.
class KstReplyObserver : public IObserver {
public:
  using Answer = void (kstClient::*)(bool result);
  using Outcome = std::function<bool(const INotificationEvent&)>;
  using Settle = std::function<void(kstClient*)>;

  // answer tells the IDE how the action ended; outcome judges a completion
  // (a success unless told otherwise); settle runs after either end, once
  // the windows are back.
  KstReplyObserver(Answer answer, Settle settle, Outcome outcome = nullptr)
      : answer_(answer), settle_(std::move(settle)), outcome_(std::move(outcome)) {}

  void arm(codaModel& model, INotificationId completion) {
    if (!isHandlingNotificationsFor(model)) handleNotificationsFor(model);
    completion_ = completion;
    armed_ = true;
  }
  void disarm() { armed_ = false; }

  KstReplyObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    INotificationId id = event.notificationId();
    ITrace::write(IString(id));
    if (!armed_) return *this;
    kstClient* client = replyClient();
    if (id == completion_) {
      armed_ = false;
      reenable();
      settle_(client);
      bool ok = outcome_ ? outcome_(event) : true;
      if (client) (client->*answer_)(ok);
    } else if (id == IDAOnThread::iExceptionOccurredId) {
      armed_ = false;
      // The IDE hears at once; the box waits for the user.
      if (client) (client->*answer_)(false);
      showFailure(event);
      reenable();
      settle_(client);
    }
    return *this;
  }

private:
  Answer answer_;
  Settle settle_;
  Outcome outcome_;
  INotificationId completion_ = nullptr;
  bool armed_ = false;
};

void showReadyStatus(kstClient*) { codaModel::instance()->setStatus(kMsgReady); }

KstReplyObserver& saveObserver() {
  static auto* observer = new KstReplyObserver(&kstClient::saveDone, showReadyStatus);
  return *observer;
}

KstReplyObserver& generateObserver() {
  static auto* observer = new KstReplyObserver(&kstClient::generateDone, showReadyStatus);
  return *observer;
}

// A load starts the part-file list afresh however it ends; a file of an
// earlier format counts as loaded.
KstReplyObserver& loadObserver() {
  static auto* observer = new KstReplyObserver(
      &kstClient::loadDone,
      [](kstClient* client) {
        if (client) client->setInitialFilesList();
      },
      [](const INotificationEvent& event) {
        unsigned long rc = event.eventData().asUnsignedLong() & 0xff;
        if (rc == 2) ITrace::write("Old format KIV file loaded successfully");
        if (rc == 3) ITrace::write("Attempted to load an unsupported language");
        return rc == 0 || rc == 2;
      });
  return *observer;
}

// Answers every start and stop of the GUI.
class KstKivGUIObserver : public IObserver {
public:
  static KstKivGUIObserver* instance() {
    static KstKivGUIObserver* observer = new KstKivGUIObserver;
    return observer;
  }
  void observe(codaModel& model) {
    if (!isHandlingNotificationsFor(model)) handleNotificationsFor(model);
  }

  KstKivGUIObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    INotificationId id = event.notificationId();
    if (id != codaModel::kstStartGUIId && id != codaModel::kstStopGUIId) return *this;
    ITrace::write(IString(id));
    if (!ready_) return *this;
    ready_ = false;
    if (id == codaModel::kstStartGUIId) {
      if (ViewList::isUp())
        ViewList::instance()->enableAllViews(true);
      else
        GuiThreadGate::post([] { startGUI(0); });  // the process's one GUI thread opens it
    } else {
      if (ViewList::isUp()) ViewList::instance()->enableAllViews(false);
      IThread& thread = stopThread();
      if (!thread.isRunning()) {
        if (thread.isStarted()) thread.waitForThread();
        thread.start([] { stopGUI(0); });
      }
    }
    ready_ = true;
    return *this;
  }

private:
  bool ready_ = true;
};

}  // namespace

// ---- the GUI's start and end

void runOnGuiThread(const std::function<void()>& work) {
  IApplication* application = IApplication::current();
  if (!application || GuiThreadGate::onGuiThread())
    work();
  else
    application->dispatcher().invoke(work);
}

void startGUI(unsigned long) {
  try {
    TablewrightInstance()->openSchemaViewKST(nullptr);
  } catch (const IException& e) {
    ITrace::write(IString("GUI terminated due to an exception") + e.text());
  } catch (...) {
    ITrace::write("GUI terminated due to an unknown exception");
  }
}

void stopGUI(unsigned long) {
  try {
    // The exit road asks about a changed mapping and saves it before the
    // window goes.
    runOnGuiThread([] {
      if (ViewList::isUp() && Tablewright::isGUIup()) Tablewright::finished();
    });
    codaModel::instance()->cleanForExit();
    ITrace::write("trying to exit application");
  } catch (const IException& e) {
    ITrace::write(IString("GUI stop terminated due to an exception") + e.text());
  } catch (...) {
    ITrace::write("GUI stop terminated due to an unknown exception");
  }
  std::fflush(nullptr);
  // Other threads still run: the process ends without running static
  // destructors under them.
  ::_exit(8);
}

// ---- KSTcodaModel

extern "C" codaModel* KestrelcodaModelInstance() { return KSTcodaModel::instance(); }

extern "C" codaModel* KestrelcodaModelInstanceWF(IString& path) {
  codaModel* model = KSTcodaModel::instance();
  auto* kst = dynamic_cast<KSTcodaModel*>(model);
  if (!kst) throw IInvalidRequest("The session root is not the C++ IDE host's");
  kst->setupKestrelWFEnvironment(path);
  return model;
}

codaModel* KSTcodaModel::instance() {
  if (!pCodaModel) new KSTcodaModel;  // installs itself
  return pCodaModel;
}

KSTcodaModel* KSTcodaModel::current() { return dynamic_cast<KSTcodaModel*>(pCodaModel); }

bool KSTcodaModel::isLauncher(const IString& programPath) {
  std::string path(IString(programPath).upperCase().view());
  if (path.find("KESKSTKV.EXE") != std::string::npos || path.find("KSTKIV.EXE") != std::string::npos) return true;
  std::size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return base == "KSTKIV" || base == "KESKSTKV";
}

bool KSTcodaModel::mappingFileExists(const IString& path) {
  struct stat status;
  return ::stat(std::string(path.view()).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void KSTcodaModel::splitMappingPath(IString& path, IString& directory) {
  std::string text(path.view());
  std::size_t slash = text.find_last_of("/\\");
  if (slash == std::string::npos) {
    directory = "./";
    path = IString("./") + path;
  } else {
    directory = IString(text.substr(0, slash + 1));
  }
}

KSTcodaModel::KSTcodaModel() {
  ITraceScope scope("KSTcodaModel::KSTcodaModel()", __LINE__);
  // Installed before the background load below starts: its worker asks
  // for the model, and must find this one.
  if (!pCodaModel) pCodaModel = this;
  setKivIO(nullptr);
  if (!isLauncher(IApplication::argument(0))) {
    hostAbsent_ = true;
    return;
  }
  port_ = IApplication::argument(1);
  path_ = IApplication::argument(2);
  IString directory;
  splitMappingPath(path_, directory);
  target_ = IApplication::argument(3);
  ITrace::write(IString("Parms : port        : ") + port_);
  ITrace::write(IString("Parms : directory   : ") + directory);
  ITrace::write(IString("Parms : kiv file    : ") + path_);
  ITrace::write(IString("Parms : build target: ") + target_);
  // The token proves to the IDE that this is the tool it started; it is
  // taken out of the environment so that no program started later sees it.
  IString token = IEnvironment::takeSecret(ipcwire::tokenVariable);
  try {
    connection_ = std::make_unique<IPCClient>(port_, token);
    client_ = std::make_unique<kstClient>(path_);
    messages_ = std::make_unique<IPCMessages>(connection_.get(), client_.get());
  } catch (const IException& e) {
    ITrace::write(IString("No connection to the IDE: ") + e.text());
    KivMessageBox(IWindow::desktopWindow(), kMsgNoHostConnection, IString(), errorStyle, 0);
    std::fflush(nullptr);
    ::_exit(8);
  }
  setKivIO(new KSTKivIO(path_, directory, client_.get()));
  // The front keeps its directory; the model is not marked dirty for it,
  // which would race with the load below. The IDE waits for the load's
  // answer whatever happens: anything under the name is loaded, so that a
  // folder or a file that cannot be read is refused with the reader's
  // reason, and a name with nothing under it is answered as a failure at
  // once (the session starts empty, to be saved there).
  struct stat status;
  if (::stat(std::string(path_.view()).c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    ITrace::write("Kiv file does not exist, so its not loaded.");
    client_->setInitialFilesList();
    client_->loadDone(false);
  } else {
    try {
      kivLoad(path_, true);
    } catch (const IException& e) {
      // Refused before the load began.
      client_->setInitialFilesList();
      client_->loadDone(false);
      KivMessageBox(IWindow::desktopWindow(), e, IString(), errorStyle, 0);
    }
  }
  KstKivGUIObserver::instance()->observe(*this);
}

KSTcodaModel::~KSTcodaModel() {
  cleanForExit();
  reset();
  if (pCodaModel == this) pCodaModel = nullptr;
}

void KSTcodaModel::cleanForExit() {
  ITrace::write("deleted kst");
  connection_.reset();
  ITrace::write("deleted client");
  messages_.reset();
  ITrace::write("deleted messages");
  client_.reset();
}

unsigned char KSTcodaModel::kivLoad(const IString& file, bool notify) {
  if (notify) {
    loadObserver().arm(*this, kivLoadId);
  }
  try {
    return codaModel::kivLoad(file, notify);
  } catch (...) {
    loadObserver().disarm();
    throw;
  }
}

void KSTcodaModel::kivSave(const IString& file, bool background) {
  KstReplyObserver& observer = saveObserver();
  observer.arm(*this, kivSaveId);
  try {
    codaModel::kivSave(file, background);
  } catch (...) {
    // A save that did not start (a busy executor) sends no reply.
    observer.disarm();
    throw;
  }
}

bool KSTcodaModel::namesMappingFile(const IString& part) const {
  // The IDE names the mapping by its file, with or without a directory,
  // in any case; a part that merely contains ".kiv" is some other file.
  auto base = [](const IString& path) {
    std::string text(path.view());
    std::size_t slash = text.find_last_of("/\\");
    return IString(slash == std::string::npos ? text : text.substr(slash + 1)).lowerCase();
  };
  IString name = base(part);
  return !name.isEmpty() && name == base(path_);
}

void KSTcodaModel::generateOne(const IString& part, IBag<IString>&, const IString& libraryName,
                               const IString& targetType) {
  KstReplyObserver& observer = generateObserver();
  auto start = [&](const std::function<void()>& run, bool all) {
    // The windows stay off while the worker generates, as for a save.
    if (ViewList::isUp()) ViewList::instance()->enableAllViews(false);
    observer.arm(*this, all ? codeGeneratedAllId : codeGeneratedId);
    try {
      run();
    } catch (...) {
      observer.disarm();
      reenable();
      throw;
    }
  };
  if (namesMappingFile(part)) {
    // All classes, their generated lists cleared first.
    start([this] { generateAll(IString(), true); }, true);
    return;
  }
  ClassInfo* cls = kstClient::findClass(part);
  if (!cls) {
    ITrace::write(IString("part ") + part + " could not be found in any class");
    reenable();
    setStatus(kMsgReady);
    throw IException("Generated not done. Part not found in any class.");
  }
  // The target type is checked before anything is armed, so a refused
  // request is never answered later.
  IString type = IString(targetType).lowerCase();
  // So is the library name, which the class keeps as its own, by the check
  // the class's Source page makes: one a build cannot use ("", "..", "all",
  // "-rf") or that another class's library has leaves the class as it was.
  try {
    classEdits::checkDllName(cls, libraryName);
  } catch (const IException&) {
    ITrace::write("Refused library name " + libraryName);
    throw;
  }
  if (type == "executable") {
    cls->setUseDllName(false);
  } else if (type == "static library" || type == "dynamic load library") {
    cls->setUseDllName(true);
  } else {
    ITrace::write("Unsupported target type");
    throw IException("Generate not done. Target type is not supported by KIV");
  }
  classEdits::setDllName(cls, libraryName);
  ITrace::write("Starting generate thread");
  start([this, cls] { generate(cls, true); }, false);
}

void KSTcodaModel::hostGone() {
  ITrace::write("The IDE has gone");
  SessionView* view = SessionView::getView();
  bool shown = view && ViewList::isUp() && Tablewright::isGUIup() && view->isVisible();
  // Changes the user sees in an open window are offered for saving; the
  // save runs in the foreground, so the files are whole when the process
  // goes. A failed save is shown and the question comes again.
  while (shown && isDirty()) {
    KivWarningBox question(view, kMsgHostGone, IString(),
                           IMessageBox::yesNoButton | IMessageBox::queryIcon | IMessageBox::moveable, 0);
    if (!question.isYes()) break;
    try {
      codaModel::kivSave(path_, false);
    } catch (const IException& e) {
      KivMessageBox(view, e, IString(), errorStyle, 0);
    }
  }
  ITrace::write("The session ends without its IDE");
  std::fflush(nullptr);
  // Other threads still run: the process ends without running static
  // destructors under them.
  ::_exit(8);
}

void KSTcodaModel::setupKestrelWFEnvironment(IString& path) {
  path_ = path;
  IString directory;
  splitMappingPath(path_, directory);
  ITrace::write("Parms : port        : Undefined : WF invocation");
  ITrace::write(IString("Parms : directory   : ") + directory);
  ITrace::write(IString("Parms : kiv file    : ") + path_);
  setKivIO(new KSTKivIO(path_, directory, nullptr));
  if (mappingFileExists(path_))
    kivLoad(path_, false);
  else
    ITrace::write("Kiv file does not exist, so its not loaded.");
  IString dirName = directory.subString(1, directory.length() - 1);
  setGenDirectory(dirName);
  setKstDirName(dirName);
  std::string text(path_.view());
  std::size_t slash = text.find_last_of("/\\");
  setKstSessionName(IString(slash == std::string::npos ? text : text.substr(slash + 1)));
}
