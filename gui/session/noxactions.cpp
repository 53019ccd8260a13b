// The Java IDE host's File menu actions: save, import, export and exit, and
// Generate All under that host.
#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "session/actiontexts.hpp"
#include "session/actkivload.hpp"
#include "session/hostactions.hpp"
#include "session/sessionview.hpp"
#include "trellis/itrace.hpp"

#include <cstdio>
#include <cstdlib>

// Serves the host's File menu for one session window, with most failures ending in an error box on
// it. Import and export receive a chosen file name through their dialog classes and pass it on,
// while the saves run through ActKivSave. Exit may take two stages: performAction starts the
// model's save and returns, and windowNotification finishes or abandons the exit when the save's
// end is reported. The member waiting_ marks the time between the two. An exit that runs through
// completeAction ends in endProcess, which does not return.
void endProcess(int exitCode) {
  ITrace::write(IString("The session ends with exit code ") + IString(exitCode));
  std::fflush(nullptr);
  // _Exit runs no static destructors or atexit handlers, and need not write out buffered stdio
  // data, hence the flush before it. Whatever must be kept has to be saved before this call.
  std::_Exit(exitCode);
}

ActNoxSave::ActNoxSave(SessionView* view) : KivAction(kCmdSaveToProject, view->actions(), true), view_(view) {
  setActionTexts(*this, kTextSaveToProject, kTextSaveToProjectHint);
}

bool ActNoxSave::performAction() {
  BusyCursor busy;
  IString name = codaModel::instance()->getSessionName();
  try {
    ITrace::write("Saving NOX session");
    ActKivSave save(view_, name);
    save.performAction();
  } catch (const IException& e) {
    KivMessageBox(view_, e, name, kivErrorStyle, 0);
  }
  return true;
}

ActNoxImport::ActNoxImport(SessionView* view) : KivFileOpen(kCmdImport, view, actionText(kTextImportTitle), true) {
  setActionTexts(*this, kTextImport, kTextImportHint);
}

void ActNoxImport::open(const IString& fileName) { importIntoNewSession(view(), fileName); }

ActNoxExport::ActNoxExport(SessionView* view) : KivFileSaveAs(kCmdExport, view, actionText(kTextExportTitle), false) {
  setActionTexts(*this, kTextExport, kTextExportHint);
}

void ActNoxExport::save(const IString& fileName) { exportSession(view(), fileName); }

bool noxGenerateAll(SessionView* view) {
  try {
    codaModel* model = codaModel::instance();
    // Generation goes through the save, so the model and every class in the dictionary are marked
    // changed first; classes untouched since the last save are then included too.
    model->setDirty(true);
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->setDirty(true);
    // The save disables the windows and arms its observer, which enables
    // them again and shows a failure.
    ActKivSave save(view, model->getKivIO()->getName());
    save.performAction();
  } catch (const IException& e) {
    KivMessageBox(view, e, IString(), kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
  return true;
}

// ---- ActNoxExit

ActNoxExit::ActNoxExit(SessionView* view) : KivAction(kCmdExit, view->actions(), true), view_(view) {
  setActionTexts(*this, kTextExit, kTextExitHint);
}

ActNoxExit::~ActNoxExit() { stopWaiting(); }

// Can be called at any time: without a pending save it does nothing. The static pointer is tested
// because the destructor may run when the model is already gone.
void ActNoxExit::stopWaiting() {
  if (!waiting_) return;
  waiting_ = false;
  if (codaModel::pCodaModel) stopHandlingNotificationsFor(*codaModel::pCodaModel);
}

// A clean model, or the answer No, goes straight to completeAction. Cancel changes nothing, and
// Yes returns with the exit still pending.
bool ActNoxExit::performAction() {
  IString title = SchemaRes::instance()->loadString(kTextExitTitle);
  BusyCursor busy;
  try {
    codaModel* model = codaModel::instance();
    if (model->isDirty()) {
      ITrace::write("Model needs to be saved");
      KivWarningBox question(view_, kMsgSaveBeforeLeaving, title, IMessageBox::yesNoCancelButton | IMessageBox::queryIcon, 0);
      if (question.isCancel()) {
        ITrace::write("Cancel, do not save the session, do not exit");
        return true;
      }
      if (question.isYes()) {
        ITrace::write("Yes, save the session and exit");
        ViewList::instance()->enableAllViews(false);
        // Armed before the save starts, since concernsWindows turns every event away while
        // waiting_ is false and an early end would be lost.
        waiting_ = true;
        handleNotificationsFor(*model);
        model->kivSave(model->getSessionName(), true);
        return true;
      }
    }
    completeAction();
  } catch (const IException& e) {
    // Disarmed before the box opens, so that a late notification cannot complete the exit while
    // the user reads the error.
    stopWaiting();
    KivMessageBox(view_, e, title, kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
  return true;
}

void ActNoxExit::completeAction() {
  codaModel* model = codaModel::instance();
  // The IDE's user exit ends the process itself.
  if (model->isExitRequested()) return;
  // The window's place must be in the settings before they are saved, and both must happen before
  // the model is cleaned and the process ends.
  KivSettings::instance()->setSchemaCoordinates(view_->rectangle());
  saveSettingsOnExit(view_, SchemaRes::instance()->loadString(kTextExitTitle));
  model->cleanForExit();
  ITrace::write("Got the the exit call.");
  endProcess(8);
}

bool ActNoxExit::concernsWindows(const INotificationEvent& event) const {
  // Status texts come from the worker; only the save's end, delivered on
  // the GUI thread, concerns the exit.
  INotificationId id = event.notificationId();
  return waiting_ && (id == codaModel::kivSaveId || id == IDAOnThread::iExceptionOccurredId);
}

void ActNoxExit::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  ITrace::write(IString(id));
  if (!waiting_) return;
  if (id == codaModel::kivSaveId) {
    // Enabled first because completeAction returns without ending the process when an exit was
    // already requested; the windows would otherwise stay disabled.
    ViewList::instance()->enableAllViews(true);
    stopWaiting();
    completeAction();
  } else if (id == IDAOnThread::iExceptionOccurredId) {
    stopWaiting();
    if (auto* failure = event.eventData().asPointer<IDAException>())
      KivMessageBox(view_, *failure, IString(), kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
}
