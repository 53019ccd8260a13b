// WFModel, GuideMapAll and GuideMapAllObserver.
#include "wfmodel.hpp"

#include "core/model/changednames.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/viewlist.hpp"
#include "guidebook.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"
#include "wizardtext.hpp"

#include <QEventLoop>

namespace {

// The error of a connect that ended with the no-data return; the user has
// been told by the driver's own prompt, so no box follows.
constexpr unsigned long connectNoData = 1272;
// The core's messages for one changed name: a table's, a column's.
constexpr unsigned long kMsgTableNameChanged = 654;
constexpr unsigned long kMsgColumnNameChanged = 655;
constexpr unsigned long kMsgQueryNameChanged = 659;

using kivwizard::errorStyle;
using kivwizard::noticeStyle;

// With no executor yet, the answer is "not busy". GuideMapAll::performAction compares this before
// and after its request to tell whether a mapping started.
bool executorBusy() {
  IDAOnThread* executor = codaModel::instance()->getExecutor();
  return executor != nullptr && executor->isBusy();
}

}  // namespace

const INotificationId WFModel::refreshDbTypesId = "refreshDbTypesId";
const INotificationId WFModel::refreshDbNamesId = "refreshDbNamesId";
const INotificationId WFModel::allAccessMethodsId = "allAccessMethodsId";
const INotificationId WFModel::odbcAccessOnlyId = "odbcAccessOnlyId";
const INotificationId WFModel::dbSelectedId = "dbSelectedId";
const INotificationId WFModel::connectingToDbId = "connectingToDbId";
const INotificationId WFModel::refreshTblNamesId = "refreshTblNamesId";
const INotificationId WFModel::filterChangedId = "filterChangedId";
const INotificationId WFModel::tblSelectChangedId = "tblSelectChangedId";
const INotificationId WFModel::validateOKId = "validateOKId";
const INotificationId WFModel::validateOKEmptyId = "validateOKEmptyId";
const INotificationId WFModel::validateFailedId = "validateFailedId";
const INotificationId WFModel::sameDbSelectedId = "sameDbSelectedId";

// The model listens to three sources: creator_ reports that table names have arrived,
// GetTablesObserver that fetching them failed, and the session root reports events that are only
// passed on. All three arrive in dispatchNotificationEvent.
WFModel::WFModel() {
  enableNotification();
  handleNotificationsFor(creator_);
  handleNotificationsFor(*GetTablesObserver::instance());
  handleNotificationsFor(*codaModel::instance());
  setupModel();
}

WFModel::~WFModel() {
  stopHandlingNotificationsFor(creator_);
  stopHandlingNotificationsFor(*GetTablesObserver::instance());
  stopHandlingNotificationsFor(*codaModel::instance());
}

void WFModel::setupModel() {
  genLanguage language;
  genDataAPI api;
  // Both arguments are filled by the call. Only the access type is used here, as the starting
  // access method.
  creator_.langAndAccessTypes(language, api);
  creator_.setAccessMethod(api);
}

void WFModel::allDbProducts() {
  products_ = creator_.allDbProducts();
  send(refreshDbTypesId);
}

// Everything read under the previous product is dropped first. Clearing dbName_ also matters to
// setDbName, which ignores an unchanged name: without it, choosing a database of the same name
// under the new product would send no dbSelectedId. creator_ must be given the product before it
// is asked for names or type.
void WFModel::setDbType(const IString& product) {
  product_ = product;
  dbNames_.removeAll();
  tblNames_.removeAll();
  dbName_ = IString();
  connectedDb_ = IString();
  creator_.setDbType(product_);
  creator_.allDataBaseNames(dbNames_);
  // Tells the pages which access methods to offer, before they refresh the names. Other types send
  // nothing here.
  switch (creator_.getDbType()) {
    case dbSkarn12:
    case dbSkarn: send(allAccessMethodsId); break;
    case dbODBC: send(odbcAccessOnlyId); break;
    default: break;
  }
  send(refreshDbNamesId);
}

void WFModel::setDbName(const IString& name) {
  if (name == dbName_) return;
  dbName_ = name;
  send(dbSelectedId);
}

void WFModel::connectDb() {
  // Kept apart from dbName_ because the user may choose another database before a failure is
  // reported; the error box then still names the one that was tried.
  connectedDb_ = dbName_;
  creator_.connectDb(connectedDb_);
}

void WFModel::setFltOwner(const IString& owner) {
  fltOwner_ = owner;
  // creator_ gets the filter before observers hear of it. Changing a filter does not fetch tables
  // again; that takes a call of queryTableNames.
  creator_.setFltOwner(owner);
  send(filterChangedId);
}

void WFModel::setFltName(const IString& name) {
  fltName_ = name;
  creator_.setFltName(name);
  send(filterChangedId);
}

void WFModel::setFltType(const IString& type) {
  fltType_ = type;
  creator_.setFltType(type);
  send(filterChangedId);
}

// The reference is to a member that the next call empties and refills, so a caller that needs the
// list for longer must copy it.
const ISequence<IString>& WFModel::availTableTypes() {
  tableTypes_.removeAll();
  creator_.availTableTypes(tableTypes_);
  return tableTypes_;
}

// Only starts the request: the names are picked up in dispatchNotificationEvent when creator_
// reports them, and a failure comes through GetTablesObserver. The filters are copied first, so
// the qry members keep what this query asked for even if the user edits the filters meanwhile.
void WFModel::queryTableNames() {
  tblNames_.removeAll();
  connectedDb_ = dbName_;
  send(connectingToDbId);
  qryOwner_ = fltOwner_;
  qryName_ = fltName_;
  qryType_ = fltType_;
  creator_.queryTableNames(dbName_, qryOwner_, qryName_, qryType_);
}

void WFModel::selectTable(SelectOption option) {
  selected_.removeAll();
  tableSelected_ = option == selectNone ? 0 : 1;
  if (option == selectAll) selected_ = allTables_;
  send(tblSelectChangedId);
}

void WFModel::selectTable(ISequence<unsigned int> positions) {
  selected_.removeAll();
  selectedNames_.removeAll();
  tableSelected_ = 1;
  if (positions.isEmpty() || allTables_.isEmpty()) return;
  for (unsigned int position : positions) {
    ITrace::write("index = " + IString(position));
    // Positions count from 0 but elementAtPosition counts from 1. With five tables listed,
    // position 4 reads element 5, and position 5 is skipped.
    if (position >= allTables_.numberOfElements()) continue;
    const QualName& table = allTables_.elementAtPosition(position + 1);
    selected_.addAsLast(table);
    selectedNames_.addAsLast(table.getQualName());
  }
  send(tblSelectChangedId);
}

// The clause is stored before it is checked, so vo_ keeps it even when validation fails. An
// exception is announced as a failed validation and then passed on, so that observers get a result
// and the caller still gets the error.
void WFModel::validateVO(const IString& clause) {
  vo_.setClause(clause);
  int result;
  try {
    result = creator_.validateVo(vo_);
  } catch (...) {
    send(validateFailedId);
    throw;
  }
  send(result == KivCreateClass::voValid       ? validateOKId
       : result == KivCreateClass::voValidEmpty ? validateOKEmptyId
                                                : validateFailedId);
}

void WFModel::applyVo() {
  // The guide makes one query class; leaving its page again replaces it.
  applied_.removeAll();
  applied_.addAsLast(vo_);
}

// Changes the model as well as reading it: the name that comes out of the uniqueness check is
// stored in vo_, so the next call starts from it.
IString WFModel::getVoName() {
  IString name = vo_.getName();
  creator_.getUniqueVoName(name, qnTableList());
  vo_.setName(name);
  return name;
}

// When tableSelected_ is 1 the result is every listed table, not just the chosen ones: with two of
// five selected, it still holds five.
QualNameSeq WFModel::qnTableList() {
  if (tableSelected_ == 1) return allTables_;
  // Without a selection the query stands for the chosen database alone.
  queryTables_.removeAll();
  queryTables_.addAsLast(QualName(IString(), IString(), dbName_, getDbType(), IString(), fltType_, IString(), false));
  return queryTables_;
}

IString WFModel::getClassComment() const { return creator_.getClassComment(); }

genDataAPI WFModel::accessMethod() const {
  genDataAPI api;
  creator_.getAccessMethod(api);
  return api;
}

void WFModel::skipOverview(IBoolean on) {
  ITrace::write("skipOverview request = " + IString(on ? 1 : 0));
  overview_ = on ? 1 : 0;
}

void WFModel::createPO() {
  // performAction returns once the mapping is started or refused, not when it ends. Use
  // GuideMapAllObserver::waitForEnd to wait for the end.
  GuideMapAll action(book_, creator_, selected_);
  action.performAction();
}

void WFModel::createVO() {
  // Names changed by mappings before this one were told then, or not at all.
  ChangedNames::take();
  // Creates from applied_, not vo_, so a query that was validated but never handed over by applyVo
  // is not made.
  creator_.createVO(applied_, qnTableList());
  IWindow* owner = book_ ? book_->owner() : nullptr;
  GuideMapAllObserver::sayWhichNamesChanged(owner ? owner : IWindow::desktopWindow(), kMsgQueryNameChanged);
}

IObserver& WFModel::dispatchNotificationEvent(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == KivCreateClass::tableNamesAvailId) {
    tblNames_.removeAll();
    // Two overloads fill two lists: the texts for display, and the qualified names that
    // selectTable looks up by position. Both calls come before the notification because observers
    // read the lists when they get it.
    creator_.getAllTableNames(tblNames_);
    creator_.getAllTableNames(allTables_);
    send(refreshTblNamesId);
  } else if (id == GetTablesObserver::iExceptionOccurredId) {
    auto* failure = event.eventData().asPointer<IException>();
    if (failure && failure->errorId() != connectNoData)
      KivMessageBox(IWindow::desktopWindow(), *failure, connectedDb_, errorStyle, 0);
    // Sent even when no box was shown, so that observers learn that the request has ended.
    send(id);
  } else if (id == codaModel::mapCreateClassId || id == codaModel::batchUpdateStopId) {
    // Passed on under the same id, so the pages need to observe only the model.
    send(id);
  }
  return *this;
}

// ---- GuideMapAll

GuideMapAll::GuideMapAll(IWindow* book, KivCreateClass& creator, const QualNameSeq& tables)
    : owner_(book ? book->owner() : nullptr), creator_(creator), tables_(tables) {}

// Disables the windows, arms the observer and starts the mapping. Every way out must leave either
// an armed observer, which enables the windows later, or enabled windows. The result is true even
// after a failure, so it does not tell success.
IBoolean GuideMapAll::performAction() {
  GuideMapAllObserver* observer = GuideMapAllObserver::instance();
  try {
    ViewList::instance()->enableAllViews(false);
    // The executor takes one action at a time: busy before the start, it
    // refuses ours, so busy after it means ours runs.
    bool busyBefore = executorBusy();
    // Must come before createPO: the observer ignores an end that is reported while it is not
    // armed.
    observer->observe(owner_);
    creator_.createPO(tables_);
    // Idle before and busy after means our mapping runs, so the observer stays armed. Busy before
    // means ours was refused; idle both times means nothing started. If the end was already
    // reported, the observer has disarmed itself and enabled the windows.
    if (observer->isArmed() && (busyBefore || !executorBusy())) {
      // Nothing was started (no database module to map from): no end will
      // be reported, so the windows come back now.
      observer->disarm();
      ViewList::instance()->enableAllViews(true);
    }
  } catch (IException& failure) {
    observer->disarm();
    KivMessageBox(owner_ ? owner_ : IWindow::desktopWindow(), failure, IString(), errorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
  return true;
}

// ---- GuideMapAllObserver

GuideMapAllObserver* GuideMapAllObserver::instance() {
  // Made on first use and never deleted, so the session root can notify it for the rest of the
  // run.
  static GuideMapAllObserver* theObserver = [] {
    ITrace::write("GuideMapAllObserver::instance: create singleton");
    auto* observer = new GuideMapAllObserver;
    observer->handleNotificationsFor(*codaModel::instance());
    return observer;
  }();
  return theObserver;
}

void GuideMapAllObserver::observe(IWindow* owner) {
  // The session root may have been replaced since the last mapping.
  handleNotificationsFor(*codaModel::instance());
  // Names changed by mappings before this one were told then, or not at all.
  ChangedNames::take();
  owner_ = owner;
  armed_ = 1;
}

void GuideMapAllObserver::disarm() {
  // Cleared before the loop is told to quit, so the waiter finds the mapping ended. waiting_ is
  // set only while waitForEnd is running its loop.
  armed_ = 0;
  if (waiting_) waiting_->quit();
}

void GuideMapAllObserver::waitForEnd() {
  // A second call made from inside the running loop returns at once, so waiting_ always points to
  // the one loop on the stack.
  if (!armed_ || waiting_) return;
  QEventLoop loop;
  waiting_ = &loop;
  loop.exec();
  waiting_ = nullptr;
}

// One line for each name the mapping changed, so that the user can find
// the class made of a table whose name was no identifier.
void GuideMapAllObserver::sayWhichNamesChanged(IWindow* owner, unsigned long classMessage) {
  // Taking the names also empties the store, so each change is told once. Two changed tables and
  // one changed column give the heading and three lines; an empty ofClass marks a class name
  // rather than a column.
  const std::vector<ChangedNames::Name> changed = ChangedNames::take();
  if (changed.empty()) return;
  KivMessages* messages = KivMessages::instance();
  IString text = kivMessageText(kMsgNamesChanged);
  for (const ChangedNames::Name& name : changed)
    text += "\n" + (name.ofClass.isEmpty() ? messages->loadString(classMessage, name.given, name.made)
                                           : messages->loadString(kMsgColumnNameChanged, name.given, name.made,
                                                                  name.ofClass));
  IMessageBox box(owner);
  box.setMessageSource(kMsgNamesChanged);
  box.show(text, noticeStyle | KivMessageBox::fixedStyle, 0);
}

void GuideMapAllObserver::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  ITrace::write(IString(id));
  // The session root also reports mappings that were not started here; those must not touch the
  // windows.
  if (!armed_) return;
  IWindow* owner = owner_ ? owner_ : IWindow::desktopWindow();
  if (id == codaModel::mapCompleteId) {
    // Disarming first makes any further report ignored while a box is open. A waiting loop is only
    // told to quit, so waitForEnd returns after this handler has finished with the windows and the
    // box.
    disarm();
    ViewList::instance()->enableAllViews(true);
    sayWhichNamesChanged(owner, kMsgTableNameChanged);
  } else if (id == IDAOnThread::iExceptionOccurredId) {
    // Here the box comes first and the windows are enabled after it; after a completed mapping it
    // is the other way round.
    disarm();
    if (auto* failure = event.eventData().asPointer<IException>())
      KivMessageBox(owner, *failure, IString(), errorStyle, 0);
    ViewList::instance()->enableAllViews(true);
  }
}
