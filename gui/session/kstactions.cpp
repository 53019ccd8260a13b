// The C++ IDE host's File menu actions: save, import, export, generate and
// exit.
#include "core/services/codamodel.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "session/actiontexts.hpp"
#include "session/actkivload.hpp"
#include "session/hostactions.hpp"
#include "session/sessionview.hpp"
#include "trellis/itrace.hpp"

// A view is required here, as its action list is read without a test; ActKstExit is the one that
// accepts null.
ActKstSave::ActKstSave(SessionView* view) : KivAction(kCmdSaveToProject, view->actions(), true), view_(view) {
  setActionTexts(*this, kTextSave, kTextSaveToProjectHint);
}

// The session name is read outside the try block because it is also the title of the error box.
bool ActKstSave::performAction() {
  BusyCursor busy;
  IString name = codaModel::instance()->getSessionName();
  try {
    ITrace::write("Saving Kestrel session");
    ActKivSave(view_, name).performAction();
  } catch (const IException& e) {
    KivMessageBox(view_, e, name, kivErrorStyle, 0);
  }
  return true;
}

ActKstImport::ActKstImport(SessionView* view) : KivFileOpen(kCmdImport, view, actionText(kTextImportTitle), true) {
  setActionTexts(*this, kTextImport, kTextImportHint);
}

void ActKstImport::open(const IString& fileName) { importIntoNewSession(view(), fileName); }

ActKstExport::ActKstExport(SessionView* view) : KivFileSaveAs(kCmdExport, view, actionText(kTextExportTitle), false) {
  setActionTexts(*this, kTextExport, kTextExportHint);
}

void ActKstExport::save(const IString& fileName) { exportSession(view(), fileName); }

// Only the texts differ from ActGenerateAll; the work is inherited.
ActKstGenerate::ActKstGenerate(SessionView* view) : ActGenerateAll(view) {
  setActionTexts(*this, kTextGenerate, kTextGenerateHint);
}

// Without a view the action joins no list, and the later steps skip the window's coordinates and
// its closing.
ActKstExit::ActKstExit(SessionView* view) : KivAction(kCmdExit, view ? view->actions() : nullptr, true), view_(view) {
  setActionTexts(*this, kTextExit, kTextExitHint);
}

ActKstExit::~ActKstExit() { stopObserving(); }

// Reads the static pointer, so nothing happens when there is no model. The registration test makes
// repeated calls harmless: the destructor, the error path and both notification branches come
// here.
void ActKstExit::stopObserving() {
  if (codaModel::pCodaModel && isHandlingNotificationsFor(*codaModel::pCodaModel))
    stopHandlingNotificationsFor(*codaModel::pCodaModel);
}

// False comes only from completeAction(), when the exit is finished. True means it is not: the
// user cancelled, a background save has started or something failed.
bool ActKstExit::performAction() {
  IString title = actionText(kTextExitTitle);
  BusyCursor busy;
  try {
    codaModel* model = codaModel::instance();
    if (model->isDirty()) {
      ITrace::write("Model needs to be saved");
      KivWarningBox question(view_, kMsgSaveBeforeLeaving, title,
                             IMessageBox::yesNoCancelButton | IMessageBox::queryIcon | IMessageBox::moveable, 0);
      if (question.isCancel()) {
        ITrace::write("Cancel, do not save the session, do not exit");
        return true;
      }
      if (question.isYes()) {
        ITrace::write("Yes, save the session and exit");
        if (saveInForeground_) {
          // The front disables and enables the windows around the save.
          model->kivSave(model->getSessionName(), false);
          return completeAction();
        }
        // The windows are disabled before the save starts, and the action registers before it too,
        // so that the end of the save cannot be missed. windowNotification() then finishes the
        // exit.
        ViewList::instance()->enableAllViews(false);
        handleNotificationsFor(*model);
        model->kivSave(model->getSessionName(), true);
        return true;
      }
    }
    // Reached with a clean model or after the answer No, which drops the unsaved changes.
    return completeAction();
  } catch (const IException& e) {
    // The failure may come after registering and disabling, so both are undone here.
    stopObserving();
    KivMessageBox(view_, e, title, kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
    return true;
  }
}

// The coordinates go into the settings before these are saved; the other order would lose them.
bool ActKstExit::completeAction() {
  if (view_) KivSettings::instance()->setSchemaCoordinates(view_->rectangle());
  saveSettingsOnExit(view_, actionText(kTextExitTitle));
  return false;
}

bool ActKstExit::concernsWindows(const INotificationEvent& event) const {
  INotificationId id = event.notificationId();
  return id == codaModel::kivSaveId || id == IDAOnThread::iExceptionOccurredId;
}

void ActKstExit::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  ITrace::write(IString(id));
  if (id == codaModel::kivSaveId) {
    ViewList::instance()->enableAllViews(true);
    stopObserving();
    completeAction();
    // The window closes last, since completeAction() still reads its rectangle.
    if (view_) view_->close();
  } else if (id == IDAOnThread::iExceptionOccurredId) {
    // The session stays open after a failed save, and a later exit can register anew.
    stopObserving();
    if (auto* failure = event.eventData().asPointer<IDAException>())
      KivMessageBox(view_, *failure, IString(), kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
}
