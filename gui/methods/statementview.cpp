// statementview.cpp - the statement view, the multiple-row check box and
// the stored-procedure chooser of the method notebooks.
#include "methods/statementview.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/methodobject.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "framework/guitext.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/methodnotebook.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/spsummary.hpp"
#include "methods/sqlparmviews.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using kivgui::guiText;

// Line feeds as the edit control keeps them (carriage return, line feed);
// a tab as one blank.
IString forEditing(const IString& text) {
  std::string out;
  for (char c : text.str()) {
    if (c == '\n')
      out += "\r\n";
    else if (c == '\t')
      out += ' ';
    else
      out += c;
  }
  return IString(out);
}

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The statement as a saved mapping file gives it back: without white space
// at either end, and with neither carriage returns nor blanks before a line
// feed (a text that ends in ":" and starts with no white space keeps all but
// the carriage returns). The session takes the validated text in this form,
// so that it generates what a reload of the saved file generates.
IString asStored(const IString& typed) {
  std::string_view t = typed.view();
  if (t.empty()) return IString();
  std::string r;
  r.reserve(t.size());
  if (t.back() == ':' && !isWhite(t.front())) {
    for (char c : t) {
      if (c == '\n')
        while (!r.empty() && r.back() == '\r') r.pop_back();
      r += c;
    }
    return IString(std::move(r));
  }
  std::size_t first = 0, last = t.size();
  while (first < last && isWhite(t[first])) ++first;
  while (last > first && isWhite(t[last - 1])) --last;
  for (std::size_t i = first; i < last; ++i) {
    if (t[i] == '\n')
      while (!r.empty() && (r.back() == '\r' || r.back() == ' ')) r.pop_back();
    r += t[i];
  }
  return IString(std::move(r));
}

}  // namespace

// ----------------------------------------------------- MethodStatementView

MethodStatementView::MethodStatementView(KivClient* owner, IWindow* parentControl, MethodNotebookControl* notebook,
                                         MngColInfoSeq& columns, ValidatedParams& params,
                                         SqlStatementBasedMethodObject* method, bool predefinedQuery)
    : PropertyLabeledMle(owner, parentControl, guiText(predefinedQuery ? kTextSqlStatement : kTextMethodStatement),
                         defaultStyle()),
      owner_(owner),
      parentControl_(parentControl),
      class_(method->getClassInfo()),
      method_(method),
      predefinedQuery_(predefinedQuery),
      columns_(columns),
      params_(params),
      notebook_(notebook) {
  // The text reaches the method through validation only.
  setImmediateAction(false);
  handleEventsFor(parentControl_);
  handleNotificationsFor(*codaModel::instance());
}

MethodStatementView::~MethodStatementView() {
  stopHandlingEventsFor(parentControl_);
  stopHandlingNotificationsFor(*codaModel::instance());
}

IString MethodStatementView::property() const {
  SqlStatementInfo* statement = method_->getSqlStatementInfo();
  if (!statement) return IString();
  // A user-defined method's clauses joined by one blank; no blank after a
  // statement without a where clause, so the text does not grow with every
  // validation.
  IString text = statement->getWhereClause();
  if (!predefinedQuery_)
    text = text.isEmpty() ? statement->getStatementClause() : statement->getStatementClause() + " " + text;
  return forEditing(text);
}

IWindow* MethodStatementView::createClientControls() {
  IWindow* edit = PropertyLabeledMle::createClientControls();
  // A statement needs no tab characters: Tab leads on to Validate and the
  // fields after it, as from every other field of the page.
  editControl()->setTabChangesFocus(true);
  validateButton_ = new KivPushButton(parentControl_, parentControl_, validateCommand - 1, validateCommand);
  validateButton_->disable();
  validateButton_->enableTabStop();
  validated_ = !controlValue().isEmpty();
  return edit;
}

void MethodStatementView::fieldEdited() {
  validateButton_->enable();
  validated_ = false;
  disableChange();
}

void MethodStatementView::fieldEmptied() {
  validateButton_->disable();
  validated_ = false;
  disableChange();
}

bool MethodStatementView::command(ICommandEvent& event) {
  if (event.commandId() != validateCommand) return false;
  performAction();
  return true;
}

void MethodStatementView::performAction() {
  ViewList::instance()->enableAllViews(false);
  try {
    validating_ = true;
    IString sql = predefinedQuery_ ? class_->getFixedPdqPart() + controlValue() : controlValue();
    columns_.removeAll();
    // What is left here came from a validation that failed on the way;
    // no statement took it.
    params_.discard();
    codaModel::instance()->validatePO(class_, sql, columns_, params_.sequence());
  } catch (const IException& failure) {
    validating_ = false;
    ViewList::instance()->enableAllViews(true);
    KivMessageBox(nullptr, failure, IString(), IMessageBox::okButton | IMessageBox::errorIcon, 0);
  }
}

bool MethodStatementView::concernsWindows(const INotificationEvent& event) const {
  return event.notificationId() == codaModel::validatedId || event.notificationId() == IDAOnThread::iExceptionOccurredId;
}

void MethodStatementView::windowNotification(const INotificationEvent& event) {
  if (!validating_) return;
  if (event.notificationId() == codaModel::validatedId) {
    validated(event.eventData().asUnsignedLong() != 0);
  } else if (event.notificationId() == IDAOnThread::iExceptionOccurredId) {
    auto* failure = event.eventData().asPointer<IException>();
    failed(failure ? *failure : IException("unknown failure"));
  }
}

void MethodStatementView::validated(bool accepted) {
  ITrace::write(IString("statement validated: ") + (accepted ? "accepted" : "rejected"));
  if (!accepted)
    KivMessageBox(nullptr, guiText(kTextStatementRefused), guiText(kTextSqlStatement), IMessageBox::okButton, 0);
  validating_ = false;
  ViewList::instance()->enableAllViews(true);
  validated_ = true;
  resetFieldChanged();

  SqlStatementInfo* old = method_->getSqlStatementInfo();
  auto* statement = new SqlStatementInfo(old ? old->getName() : IString(), IString(), IString());
  if (predefinedQuery_) {
    // A query's statement is the class's fixed part and the typed where
    // clause, the same fixed part that a reload gives it: a new query has
    // no statement clause of its own to keep.
    statement->setStatementClause(class_->getFixedPdqPart());
    statement->setWhereClause(asStored(controlValue()));
  } else {
    statement->setStatementClause(asStored(controlValue()));
  }
  method_->setSqlStatementInfo(statement);
  notebook_->refreshAfterValidate();
  // The notebook's statement owns the parameters now.
  params_.release();

  validateButton_->disable();
  KivClient::enableChange(true);
}

void MethodStatementView::failed(const IException& failure) {
  validating_ = false;
  ViewList::instance()->enableAllViews(true);
  KivMessageBox(nullptr, guiText(kTextStatementNotChecked) + "\n" + IString(failure.text()), guiText(kTextSqlStatement),
                IMessageBox::okButton, 0);
}

// ------------------------------------------------ UDMMultiRowsPropertyView

UDMMultiRowsPropertyView::UDMMultiRowsPropertyView(IWindow* parentControl, KivClient* owner,
                                                   UserDefinedMethod* method)
    : PropertyCheckBox(owner, parentControl, guiText(kTextReturnsManyRows)), method_(method) {}

IString UDMMultiRowsPropertyView::property() const {
  return method_->isMultipleRowModificationAllowed() ? "0" : "1";
}

void UDMMultiRowsPropertyView::setProperty(const IString& text) {
  method_->setMultipleRowModificationAllowed(std::strtol(text.str().c_str(), nullptr, 10) == 0);
}

// -------------------------------------------------- SPNameListPropertyView

SPNameListPropertyView::SPNameListPropertyView(KivClient* owner, IWindow* parentControl, DbInfo* db,
                                               StoredProcedureCall* call, AddInSQLChanged* listener)
    : PropertyLabeledCombo(owner, parentControl, guiText(kTextProcedure), IComboBox::dropDownList), call_(call),
      parentControl_(parentControl), db_(db), listener_(listener) {
  if (db_) handleNotificationsFor(*db_);
  if (call_) handleNotificationsFor(*call_);
}

SPNameListPropertyView::~SPNameListPropertyView() {
  if (call_) stopHandlingNotificationsFor(*call_);
  if (db_) stopHandlingNotificationsFor(*db_);
  if (summaryButton_) stopHandlingEventsFor(parentControl_);
}

IString SPNameListPropertyView::property() const {
  return call_ && call_->getSP() ? call_->getSP()->getName() : IString();
}

ISequence<IString>& SPNameListPropertyView::propertySequence() {
  choices_.removeAll();
  if (db_)
    for (StoredProcedureInfo* procedure : db_->getSPs()) choices_.addAsLast(procedure->getName());
  return choices_;
}

void SPNameListPropertyView::setProperty(const IString& name) {
  if (!call_) return;
  StoredProcedureInfo* procedure = db_ ? db_->getSP(name) : nullptr;
  if (procedure == call_->getSP()) return;
  call_->setSP(procedure);
  if (listener_) listener_->SQLChanged();
}

void SPNameListPropertyView::fieldEdited() {
  resetFieldChanged();
  performAction();
  enableChange(true);
}

IWindow* SPNameListPropertyView::createClientControls() {
  PropertyLabeledCombo::createClientControls();
  setMinimumWidthForText(comboBox(), "012345678901234567");
  summaryButton_ = new KivPushButton(parentControl_, parentControl_, kTextProcedures, summaryCommand);
  summaryButton_->enableTabStop();
  handleEventsFor(parentControl_);
  return summaryButton_;
}

bool SPNameListPropertyView::command(ICommandEvent& event) {
  if (event.commandId() != summaryCommand) return false;
  SPSummaryDlg::open(IWindow::desktopWindow(), db_);
  return true;
}

void SPNameListPropertyView::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == DbInfo::spAddedId || id == DbInfo::spDeletedId || id == DbInfo::spModifiedId) {
    if (call_ && comboBox()) updateComboList();
  } else if (id == IStandardNotifier::deleteId) {
    if (call_ && &event.notifier() == static_cast<INotifier*>(call_)) call_ = nullptr;
    if (db_ && &event.notifier() == static_cast<INotifier*>(db_)) db_ = nullptr;
  }
}
