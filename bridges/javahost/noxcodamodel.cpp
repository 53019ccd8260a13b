// NOXcodaModel: the command line, the connection to the Java IDE and its
// callbacks.
#include "javahost/noxcodamodel.hpp"

#include "core/model/kivmessages.hpp"
#include "framework/guithread.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "javahost/noxkivio.hpp"
#include "resources/guiids.hpp"
#include "session/hostactions.hpp"
#include "session/kivaction.hpp"
#include "session/sessionview.hpp"
#include "session/tablewright.hpp"
#include "trellis-gui/iapplication.hpp"
#include "trellis/ienvironment.hpp"
#include "trellis/itrace.hpp"
#include "zorucl10/noxwire.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

extern "C" codaModel* NOXcodaModelInstance() { return NOXcodaModel::instance(); }

codaModel* NOXcodaModel::instance() {
  if (!codaModel::pCodaModel) codaModel::pCodaModel = new NOXcodaModel;
  return codaModel::pCodaModel;
}

namespace {

// How long a session waits for the IDE to take its connection and answer
// its hello: KIV_IDE_WAIT seconds (1 to 3600) where it is set, for a slow
// machine, else the client's own limit.
std::chrono::seconds firstAnswerWait() {
  const char* text = std::getenv("KIV_IDE_WAIT");
  char* end = nullptr;
  const long seconds = text && *text ? std::strtol(text, &end, 10) : 0;
  if (end && *end == '\0' && seconds >= 1 && seconds <= 3600) return std::chrono::seconds(seconds);
  return std::chrono::duration_cast<std::chrono::seconds>(noxClient::defaultFirstAnswer);
}

}  // namespace

NOXcodaModel::NOXcodaModel() {
  ITraceScope scope("NOXcodaModel::NOXcodaModel()", __LINE__);
  unsigned long count = IApplication::argumentCount();
  port_ = IApplication::argument(1);
  context_ = IApplication::argument(2);
  targetDir_ = IApplication::argument(3);
  kivFile_ = IApplication::argument(4);
  if (count > 5) packageName_ = IApplication::argument(5);
  if (count > 6) className_ = IApplication::argument(6);
  // The launcher has checked the arguments; the directory loses one
  // trailing separator, either kind.
  if (targetDir_.endsWith("/") || targetDir_.endsWith("\\")) targetDir_.remove(targetDir_.length());

  ITrace::write("Parms : part        : " + port_);
  ITrace::write("        context     : " + context_);
  ITrace::write("        targetDir   : " + targetDir_);
  ITrace::write("        kivFile     : " + kivFile_);
  ITrace::write("        packageName : " + packageName_);
  ITrace::write("        className   : " + className_);

  // A mapping file named by an absolute path is that file; a relative one
  // lies in the target directory.
  const bool absolute = kivFile_.startsWith("/");
  setKivIO(new NOXKivIO(absolute ? kivFile_ : targetDir_ + "/" + kivFile_, targetDir_, packageName_));

  // The token proves to the IDE that this is the session it started; it
  // is taken out of the environment so that no program started later
  // sees it.
  IString token = IEnvironment::takeSecret(noxwire::tokenVariable);
  const std::chrono::seconds wait = firstAnswerWait();
  try {
    callbacks_ = std::make_unique<registerNOX>();
    client_ = std::make_unique<noxClient>(callbacks_.get(), port_.c_str(), context_.c_str(), targetDir_.c_str(),
                                          token.c_str(), wait);
  } catch (const IException& e) {
    ITrace::write(IString("construction of noxClient class failed: ") + e.text());
    // Without the IDE the session cannot report its files: the user is
    // told, and the application ends once its event loop runs. An IDE that
    // never answered is named as such, with how long the session waited.
    const bool silent = e.errorId() == noxClient::noAnswer;
    GuiThreadGate gate;
    gate.run([&] {
      if (silent)
        KivMessageBox(nullptr, IException(KivMessages::instance()->loadString(kMsgHostSilent, IString(wait.count())),
                                          kMsgHostSilent),
                      IString(), kivErrorStyle, 0);
      else
        KivMessageBox(nullptr, kMsgNoHostConnection, IString(), kivErrorStyle, 0);
    });
    if (IApplication* application = IApplication::current()) {
      try {
        application->dispatcher().post([] {
          if (IApplication::current()) IApplication::current()->exit();
        });
      } catch (const IException&) {
        // the GUI thread is shutting down already
      }
    }
  }
}

NOXcodaModel::~NOXcodaModel() {
  ITraceScope scope("NOXcodaModel::~NOXcodaModel()", __LINE__);
  cleanForExit();
}

void NOXcodaModel::generateAll(const IString& directory, bool background) {
  ITrace::write("NOXcodaModel::generateAll " + directory);
  codaModel::generateAll(directory, background);
}

void NOXcodaModel::cleanForExit() {
  ITraceScope scope("NOXcodaModel::cleanForExit()", __LINE__);
  client_.reset();
  callbacks_.reset();
}

// ---- registerNOX

void registerNOX::refocus() {
  ITrace::write("registerNOX::refocus");
  // The window opens or comes up on the GUI thread.
  GuiThreadGate::post([] { TablewrightInstance()->openSchemaView(nullptr, IString()); });
}

namespace {

// Waits while the session's executor runs an action, so that a save under
// way is never cut off halfway.
void waitForTheRunningAction() {
  for (;;) {
    IDAOnThread* executor = codaModel::instance()->getExecutor();
    if (!executor || !executor->isBusy()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

void registerNOX::connectionEnded() {
  ITrace::write("registerNOX::connectionEnded");
  // The session's end runs where the windows live, after the running
  // action.
  waitForTheRunningAction();
  GuiThreadGate::post([] {
    if (auto* model = dynamic_cast<NOXcodaModel*>(codaModel::pCodaModel)) model->hostGone();
  });
}

void registerNOX::userExit() {
  ITrace::write("registerNOX::userExit");
  codaModel::instance()->setExitRequested(true);
  // The session's end runs where the windows live, after the running
  // action. This thread reads the IDE's answers, which a running save may
  // be waiting for, so another thread waits for that action.
  std::thread([] {
    waitForTheRunningAction();
    GuiThreadGate::post([] {
      if (auto* model = dynamic_cast<NOXcodaModel*>(codaModel::pCodaModel)) model->userExit();
    });
  }).detach();
}

void NOXcodaModel::hostGone() {
  ITrace::write("The IDE has gone");
  hostGone_ = true;
  offerToSaveAndEnd(kMsgHostGone);
}

void NOXcodaModel::userExit() {
  ITrace::write("The IDE asks the session to end");
  offerToSaveAndEnd(kMsgSaveBeforeLeaving);
}

void NOXcodaModel::offerToSaveAndEnd(unsigned long question) {
  if (ending_) return;
  ending_ = true;
  SessionView* view = SessionView::getView();
  bool shown = view && ViewList::isUp() && view->isVisible();
  // While the IDE is there the user may keep the session: its question has
  // Cancel, which Escape and closing the box give too, so that only an
  // explicit No drops the changes. Without the IDE the session must end.
  const bool mayStay = !hostGone_;
  const IMessageBox::Style buttons = mayStay ? IMessageBox::yesNoCancelButton : IMessageBox::yesNoButton;
  // Changes the user sees in an open window are offered for saving; the
  // save runs in the foreground, so the files are whole when the process
  // goes. A failed save is shown and the question comes again.
  while (shown && isDirty()) {
    KivWarningBox asked(view, question, IString(), buttons | IMessageBox::queryIcon, 0);
    if (mayStay && !asked.isYes() && !asked.isNo()) {
      ITrace::write("The user keeps the session and its changes");
      ending_ = false;
      setExitRequested(false);
      // The IDE went while the question was open: its own end comes now.
      if (hostGone_) offerToSaveAndEnd(kMsgHostGone);
      return;
    }
    if (!asked.isYes()) break;
    try {
      kivSave(getSessionName(), false);
    } catch (const IException& e) {
      KivMessageBox(view, e, IString(), kivErrorStyle, 0);
    }
  }
  ITrace::write(hostGone_ ? "The session ends without its IDE" : "The session ends at the IDE's request");
  endProcess(8);
}
