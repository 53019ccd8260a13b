// The generate actions and their observers.
#include "session/generateactions.hpp"

#include "core/codegen/outputrecord.hpp"
#include "core/model/attributemethods.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/methodobject.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "session/actiontexts.hpp"
#include "session/hostactions.hpp"
#include "session/sessionview.hpp"
#include "trellis/isequence.hpp"
#include "trellis/itrace.hpp"

#include <set>

// ---- ActGenerate

ActGenerate::ActGenerate(ClassInfo* cls, SessionView* view)
    : KivAction(kCmdGenerateClass, view ? view->actions() : nullptr, false), class_(cls), view_(view) {
  KIV_ASSERT(cls);
  setActionTexts(*this, kTextGenerate, kTextGenerateHint);
}

bool ActGenerate::performAction() {
  ViewList::instance()->setBusyCursor(true);
  IString title = class_->getName() + " - " + SchemaRes::instance()->loadString(kTextGenerateCode);
  ActGenerateObserver* observer = ActGenerateObserver::instance();
  try {
    if (!class_->checkDataId()) {
      KivWarningBox box(view_, kMsgLongKeyType, title, kivQuestionStyle, 0);
      if (box.isNo()) {
        ITrace::write("No, do not generate code");
        ViewList::instance()->setBusyCursor(false);
        return true;
      }
    }
    // A class whose outputs will be refused is refused before the user is
    // asked whether to replace them.
    if (const IString refusal = codaModel::instance()->outputRefusal(class_); !refusal.isEmpty()) {
      KivMessageBox(view_, refusal, title, kivErrorStyle, 0);
      ViewList::instance()->setBusyCursor(false);
      return true;
    }
    ISequence<IString> existing(100);
    if (codaModel::instance()->filesExist(existing, class_)) {
      KivWarningBox box(view_, kMsgReplaceOutputFiles, title, kivQuestionStyle, 0);
      if (box.isNo()) {
        ITrace::write("No, do not replace the file, do not generate code");
        ViewList::instance()->setBusyCursor(false);
        return true;
      }
    }
    // Code that calls a method left out stops compiling: each is named.
    for (const MethodObject* method : methodsLeftOut(*class_))
      KivMessageBox(view_, KivMessages::instance()->loadString(kMethodLeftOutNotice, method->getName(), class_->getName()),
                    title, kivInfoStyle, 0);
    ITrace::write("Invoke codegenerator::generate(ClassInfo)");
    ViewList::instance()->enableAllViews(false);
    observer->observe(view_);
    codaModel::instance()->generate(class_, true);
  } catch (const IException& e) {
    // A start that was refused (the executor is busy) never reports back:
    // the observer must not take another action's completion for it.
    observer->disarm();
    KivMessageBox(view_, e, title, kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
  return true;
}

// ---- ActGenerateAll

ActGenerateAll::ActGenerateAll(SessionView* view) : KivAction(kCmdGenerateAll, view->actions(), true), view_(view) {
  setActionTexts(*this, codaModel::instance()->isNoxModel() ? kTextGenerateAllToProject : kTextGenerateAll,
                 kTextGenerateAllHint);
}

bool ActGenerateAll::performAction() {
  codaModel* model = codaModel::instance();
  ActGenerateAllObserver* observer = ActGenerateAllObserver::instance();
  // The Java IDE host learns of generated files through a save of the
  // whole mapping instead.
  if (model->isNoxModel()) return noxGenerateAll(view_);
  try {
    // Each class whose output files exist is asked about as Generate asks
    // about one class: No keeps its files (edited ones too) and passes the
    // class over, Cancel keeps every file. A class whose outputs will be
    // refused is not asked about; the run names it.
    std::set<const ClassInfo*> kept;
    for (const auto& entry : GlobClass::instance()->getClsDict()) {
      ClassInfo* cls = entry.second;
      if (!model->outputRefusal(cls).isEmpty()) continue;
      ISequence<IString> existing(100);
      if (!model->filesExist(existing, cls)) continue;
      const IString title = cls->getName() + " - " + SchemaRes::instance()->loadString(kTextGenerateCode);
      KivWarningBox box(view_, kMsgReplaceOutputFiles, title, kivQuestion3Style, 0);
      if (box.isCancel()) {
        ITrace::write("Cancel, do not generate any class");
        return true;
      }
      if (box.isNo()) {
        ITrace::write("No, do not replace the files of " + cls->getName());
        kept.insert(cls);
      }
    }
    ViewList::instance()->enableAllViews(false);
    observer->observe(view_);
    model->generateAllExcept(kept);
  } catch (const IException& e) {
    observer->disarm();
    KivMessageBox(view_, e, IString(), kivErrorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
  return true;
}

// ---- observers

ActGenerateObserverBase::~ActGenerateObserverBase() {
  if (codaModel::pCodaModel) stopHandlingNotificationsFor(*codaModel::pCodaModel);
}

void ActGenerateObserverBase::observe(SessionView* owner) {
  // Observing starts with the first arming, so that no notification finds
  // the observer without an owner (and again under a new session root).
  codaModel* model = codaModel::instance();
  if (!isHandlingNotificationsFor(*model)) handleNotificationsFor(*model);
  fOwner = owner;
  armed_ = true;
}

bool ActGenerateObserverBase::concernsWindows(const INotificationEvent& event) const {
  if (!armed_) return false;
  INotificationId id = event.notificationId();
  return id == codaModel::codeGeneratedId || id == codaModel::codeGeneratedAllId ||
         id == IDAOnThread::iExceptionOccurredId;
}

GuiThreadGate& ActGenerateObserverBase::gate() { return fOwner ? fOwner->gate() : KivWindowObserver::gate(); }

void ActGenerateObserverBase::checkOwner(const INotificationEvent& event) const {
  KIV_ASSERT(fOwner);
  ITrace::write(IString(event.notificationId()));
}

bool ActGenerateObserverBase::handleFailure(const INotificationEvent& event) {
  if (event.notificationId() != IDAOnThread::iExceptionOccurredId || !armed_) return false;
  armed_ = false;
  if (auto* failure = event.eventData().asPointer<IDAException>())
    KivMessageBox(fOwner, *failure, IString(), kivErrorStyle, 0);
  ViewList::instance()->enableAllViews(true);
  return true;
}

void ActGenerateObserverBase::showGenerated(bool ended) const {
  IString text = KivMessages::instance()->loadString(kMsgCodeGenerated, codaModel::instance()->getGenToDirectory());
  if (fOwner->infoArea()) fOwner->infoArea()->setText(text);
  // Taken once the whole generation is written, so that every class's
  // kept files are named together. A list of paths does not fit a status
  // line, so it is shown in a box of its own, under the same first line.
  if (!ended) return;
  IString notices;
  for (const IString& notice : outputRecord::takeNotices()) notices += (notices.length() ? "\n" : "") + notice;
  if (notices.length()) KivMessageBox(fOwner, text + "\n" + notices, IString(), kivInfoStyle, 0);
}

ActGenerateObserver* ActGenerateObserver::instance() {
  static ActGenerateObserver* observer = nullptr;
  if (!observer) {
    ITrace::write("ActGenerateObserver::instance: create singleton");
    observer = new ActGenerateObserver;
  }
  return observer;
}

void ActGenerateObserver::windowNotification(const INotificationEvent& event) {
  checkOwner(event);
  if (event.notificationId() == codaModel::codeGeneratedId) {
    if (!armed_) return;
    armed_ = false;
    ViewList::instance()->enableAllViews(true);
    showGenerated(true);
  } else {
    handleFailure(event);
  }
}

ActGenerateAllObserver* ActGenerateAllObserver::instance() {
  static ActGenerateAllObserver* observer = nullptr;
  if (!observer) {
    ITrace::write("ActGenerateAllObserver::instance: create singleton");
    observer = new ActGenerateAllObserver;
  }
  return observer;
}

void ActGenerateAllObserver::windowNotification(const INotificationEvent& event) {
  checkOwner(event);
  INotificationId id = event.notificationId();
  if (id == codaModel::codeGeneratedId) {
    // One class done; the run goes on with the windows disabled.
    if (armed_) showGenerated(false);
  } else if (id == codaModel::codeGeneratedAllId) {
    if (!armed_) return;
    armed_ = false;
    ViewList::instance()->enableAllViews(true);
    showGenerated(true);
  } else {
    handleFailure(event);
  }
}
