// The background mapping-file actions and their two observers.
#include "session/actkivload.hpp"

#include "core/model/codadebug.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "core/services/loadreport.hpp"
#include "core/model/kivmessages.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "session/kivaction.hpp"
#include "session/sessionview.hpp"
#include "trellis/itrace.hpp"

namespace {

// Starts one operation: every window off, the observer armed, the model's
// operation queued on its executor. A start that is refused (the executor
// is busy with another action) is shown at once; the observer is disarmed,
// so that the completion of that other action is not taken for this one.
void startInBackground(SessionView* view, const IString& file, ActKivObserver* observer,
                       void (*operation)(codaModel*, const IString&)) {
  try {
    ViewList::instance()->enableAllViews(false);
    observer->observe(view, file);
    operation(codaModel::instance(), file);
  } catch (const IException& e) {
    observer->disarm();
    KivMessageBox(view, e, IString(), kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
}

}  // namespace

bool executorIsIdle(SessionView* view, const IString& title) {
  try {
    if (IDAOnThread* executor = codaModel::instance()->getExecutor()) executor->exceptIfBusy(false);
    return true;
  } catch (const IException& e) {
    KivMessageBox(view, e, title, kivErrorStyle, 0);
    return false;
  }
}

void importIntoNewSession(SessionView* view, const IString& fileName) {
  BusyCursor busy;
  try {
    codaModel* model = codaModel::instance();
    // The reset below cannot be taken back: a busy executor, which would
    // refuse the import, refuses it before anything changes.
    if (!executorIsIdle(view, model->getSessionName())) return;
    if (model->isDirty()) {
      ITrace::write("Model has been changed, overwrite ?");
      KivWarningBox question(view, kMsgImportOverChanges, fileName, IMessageBox::okCancelButton | IMessageBox::queryIcon, 0);
      if (question.isCancel()) {
        ITrace::write("Cancel, do not save, do not create new a class");
        return;
      }
    }
    ITrace::write("Reset model and import file");
    model->reset();
    ActKivImport(view, fileName).performAction();
    view->setFocus();
  } catch (const IException& e) {
    KivMessageBox(view, e, codaModel::instance()->getSessionName(), kivErrorStyle, 0);
  }
}

void exportSession(SessionView* view, const IString& fileName) {
  BusyCursor busy;
  try {
    ITrace::write("Save to a non-existing file");
    ActKivExport(view, fileName).performAction();
  } catch (const IException& e) {
    KivMessageBox(view, e, codaModel::instance()->getSessionName(), kivErrorStyle, 0);
  }
}

ActKivLoad::ActKivLoad(SessionView* view, const IString& fileName) : view_(view), file_(fileName) {}
ActKivLoad::~ActKivLoad() = default;
bool ActKivLoad::performAction() {
  startInBackground(view_, file_, ActKivLoadObserver::instance(),
                    [](codaModel* m, const IString& f) { m->kivLoad(f, true); });
  return true;
}

ActKivImport::ActKivImport(SessionView* view, const IString& fileName) : view_(view), file_(fileName) {}
ActKivImport::~ActKivImport() = default;
bool ActKivImport::performAction() {
  startInBackground(view_, file_, ActKivLoadObserver::instance(),
                    [](codaModel* m, const IString& f) { m->kivImport(f, true); });
  return true;
}

ActKivSave::ActKivSave(SessionView* view, const IString& fileName) : view_(view), file_(fileName) {}
ActKivSave::~ActKivSave() = default;
bool ActKivSave::performAction() {
  startInBackground(view_, file_, ActKivSaveObserver::instance(),
                    [](codaModel* m, const IString& f) { m->kivSave(f, true); });
  return true;
}

ActKivExport::ActKivExport(SessionView* view, const IString& fileName) : view_(view), file_(fileName) {}
ActKivExport::~ActKivExport() = default;
bool ActKivExport::performAction() {
  startInBackground(view_, file_, ActKivSaveObserver::instance(),
                    [](codaModel* m, const IString& f) { m->kivExport(f, true); });
  return true;
}

// ---- observers

ActKivObserver::ActKivObserver(INotificationId completionId) : completionId_(completionId) {}

ActKivObserver::~ActKivObserver() {
  if (codaModel::pCodaModel) stopHandlingNotificationsFor(*codaModel::pCodaModel);
}

void ActKivObserver::observe(SessionView* owner, const IString& fileName) {
  // The model is observed from the first arming on, so that no
  // notification ever finds the observer without an owner (and again
  // when a new session root replaced the one observed).
  codaModel* model = codaModel::instance();
  if (!isHandlingNotificationsFor(*model)) handleNotificationsFor(*model);
  fOwner = owner;
  file_ = fileName;
  pending_ = true;
}

bool ActKivObserver::concernsWindows(const INotificationEvent& event) const {
  // Status texts and batch updates come from the worker thread; only the
  // completion and the failure, delivered on the GUI thread, concern this.
  INotificationId id = event.notificationId();
  return pending_ && (id == completionId_ || id == IDAOnThread::iExceptionOccurredId);
}

void ActKivObserver::windowNotification(const INotificationEvent& event) {
  KIV_ASSERT(fOwner);
  INotificationId id = event.notificationId();
  ITrace::write(IString(id));
  if (!pending_) return;
  pending_ = false;
  if (id == completionId_) {
    ViewList::instance()->enableAllViews(true);
    completed(event);
  } else {
    if (auto* failure = event.eventData().asPointer<IDAException>())
      KivMessageBox(fOwner, *failure, IString(), kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
}

ActKivLoadObserver::ActKivLoadObserver() : ActKivObserver(codaModel::kivLoadId) {}

ActKivLoadObserver* ActKivLoadObserver::instance() {
  static ActKivLoadObserver* observer = nullptr;
  if (!observer) {
    ITrace::write("ActKivLoadObserver::instance: create singleton");
    observer = new ActKivLoadObserver;
  }
  return observer;
}

void ActKivLoadObserver::completed(const INotificationEvent& event) {
  unsigned long rc = event.eventData().asUnsignedLong() & 0xff;
  ITrace::write(IString("load result: ") + IString(rc));
  KIV_ASSERT(rc != 1);
  // A converted old file's classes are all C++: a Java run leaves them out
  // as it does those of a current file.
  if (rc == KivIO::LoadUnsupportedLanguage || !loadReport::leftOutClasses().empty())
    sayWhichClassesWereLeftOut();
  else if (rc == 2 && !loadReport::notices().empty())
    sayWhatConversionLeftOut();
  else if (rc == 2)
    KivMessageBox(fOwner, kMsgMappingConverted, fileName(), kivInfoStyle, 0);
}

// The box names the classes left out and the KIVLANG that generates them,
// as zoracmd does, and why the session has no name: a save under the
// file's name would drop them from it. The status line says the load left
// classes out.
void ActKivLoadObserver::sayWhichClassesWereLeftOut() {
  KivMessages* messages = KivMessages::instance();
  IString text = kivMessageText(kMsgLanguagesLeftOut);
  for (const IString& line : loadReport::leftOutLines()) text += "\n" + line;
  text += "\n" + messages->loadString(kMsgUnnamedToKeepLeftOut, fileName());
  codaModel::instance()->setStatus(kMsgLoadedWithLeftOut,
                                   IString(static_cast<unsigned long>(loadReport::leftOutClasses().size())));
  IMessageBox box(fOwner);
  box.setMessageSource(kMsgLanguagesLeftOut);
  box.setTitle(fileName());
  box.show(text, kivInfoStyle | KivMessageBox::fixedStyle, 0);
}

// The converted file's box names each class and column the conversion
// could not keep and why; the status line says the load left some out.
void ActKivLoadObserver::sayWhatConversionLeftOut() {
  IString text = kivMessageText(kMsgMappingConverted);
  for (const IString& notice : loadReport::notices()) text += "\n" + notice;
  codaModel::instance()->setStatus(kMsgConvertedWithLeftOut);
  IMessageBox box(fOwner);
  box.setMessageSource(kMsgMappingConverted);
  box.setTitle(fileName());
  box.show(text, kivInfoStyle | KivMessageBox::fixedStyle, 0);
}

ActKivSaveObserver::ActKivSaveObserver() : ActKivObserver(codaModel::kivSaveId) {}

ActKivSaveObserver* ActKivSaveObserver::instance() {
  static ActKivSaveObserver* observer = nullptr;
  if (!observer) {
    ITrace::write("ActKivSaveObserver::instance: create singleton");
    observer = new ActKivSaveObserver;
  }
  return observer;
}
