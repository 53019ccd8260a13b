// methodnotebook.cpp - the notebook client, frame and comment page that
// every method notebook shares.
#include "methods/methodnotebook.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/methodobject.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivhelp.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/parmeditcontrol.hpp"
#include "methods/statementview.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <QPointer>

#include <algorithm>
#include <vector>

// --------------------------------------------------- MethodNotebookControl

MethodNotebookControl::MethodNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls,
                                             MethodObject* method)
    : KivNotebookControl(parent, owner), class_(cls), addMode_(method == nullptr),
      frame_(dynamic_cast<IFrameWindow*>(parent)) {
  // Every tab shows its whole label: the notebook is never narrower than
  // its tab row, instead of hiding tabs behind scroll arrows.
  setUsesScrollButtons(false);
  // With the scroll buttons gone, the labels could still be shortened to fit; this rules that out,
  // so the tab row asks for the full width of its labels.
  setElideMode(Qt::ElideNone);
  // These two announce the coming deletion of a class and the coming reset of the model. The
  // method passed to the constructor only decides the add mode; holding and observing it is the
  // work of setMethod.
  handleNotificationsFor(*GlobClass::instance());
  handleNotificationsFor(*codaModel::instance());
}

MethodNotebookControl::~MethodNotebookControl() {
  // The pages go first, the held object after them, unobserved, as the
  // members they are.
  if (method_) stopHandlingNotificationsFor(*method_);
}

IString MethodNotebookControl::guiTextOf(unsigned long id) { return SchemaRes::instance()->loadString(id); }

// Replaces the held object. The old one is unsubscribed from and let go without being destroyed,
// so whoever owns it now keeps it; passing null just lets go.
void MethodNotebookControl::setMethod(MethodObject* method) {
  if (method_) {
    stopHandlingNotificationsFor(*method_);
    (void)method_.release();
  }
  method_.reset(method);
  if (method_) handleNotificationsFor(*method_);
}

namespace {

// Walks the tree of clients depth first. A parameter editor ends its branch: its pending edit is
// applied and its own children are not visited.
void applyEditsUnder(KivClient& client) {
  for (KivClient* child : client.children()) {
    if (auto* editor = dynamic_cast<ParmEditControl*>(child))
      editor->applyPendingEdit();
    else
      applyEditsUnder(*child);
  }
}

}  // namespace

void MethodNotebookControl::applyParameterEdits() { applyEditsUnder(*this); }

void MethodNotebookControl::handedOver() {
  // The class owns the method from here on, so it must be let go before the close; otherwise the
  // notebook's end could destroy an object the class is using.
  setMethod(nullptr);
  ITrace::write("the class took the new method; the add notebook closes");
  if (frame_) frame_->close();
}

bool MethodNotebookControl::concernsWindows(const INotificationEvent& event) const {
  INotificationId id = event.notificationId();
  // These are the ids windowNotification reacts to. A new reaction there needs its id here too, or
  // the event is dropped on the sender's thread.
  return id == IStandardNotifier::deleteId || id == codaModel::modelResetPendingId ||
         id == GlobClass::deleteClassPendingId;
}

void MethodNotebookControl::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == IStandardNotifier::deleteId) {
    // The object is already being destroyed, so it is released rather than deleted a second time.
    // Deletions of other notifiers are ignored.
    if (method_ && &event.notifier() == static_cast<INotifier*>(method_.get())) (void)method_.release();
    return;
  }
  // A model reset takes every class with it, whereas a pending class deletion matters only when
  // the event names this notebook's class.
  bool classGoes = id == codaModel::modelResetPendingId ||
                   (id == GlobClass::deleteClassPendingId && event.eventData().asPointer<ClassInfo>() == class_);
  if (classGoes && frame_) {
    // The class is still whole: the frame, its pages and the held object go
    // now, before anything of the class is freed. Nothing of this object
    // may be used after the delete.
    ITrace::write("the class of the method goes: the notebook closes");
    // The member is cleared before the delete, so that a notification arriving during the
    // destruction finds no frame to delete again.
    IFrameWindow* frame = frame_;
    frame_ = nullptr;
    delete frame;
  }
}

// ----------------------------------------------------- MethodNotebookFrame

MethodNotebookFrame::MethodNotebookFrame(const IString& title, const IString& subTitle, IWindow* owner,
                                         ClassInfo* cls, MethodObject* method)
    : KivDialog(title, subTitle, helpTable, IResourceId(frameResource), owner), class_(cls), owner_(owner),
      method_(method) {
  setIcon(SchemaRes::instance()->loadIcon(kIconApplication));
  helpHandler_ = std::make_unique<NbHelpHandler>(this);
}

MethodNotebookFrame::~MethodNotebookFrame() {
  // Only a frame that went through registerAddMode is in the list by this class's doing, so only
  // such a frame takes itself out.
  if (inViewList_) ViewList::instance()->removeView(this);
}

void MethodNotebookFrame::registerAddMode() {
  ViewList::instance()->addView(this);
  inViewList_ = true;
}

KivButtonBar* MethodNotebookFrame::createButtonBar() { return new KivPropertyButtons(this, this); }

void MethodNotebookFrame::closeDialog() {
  // Changes OK can take are asked about by the dialog itself.
  if (!isChanged() && notebook_ && notebook_->hasUntakenTyping()) {
    // Reached when something was typed that OK cannot take yet. Yes keeps the frame open and
    // points to the gap, No drops the typing and closes, and Cancel keeps the frame as it is.
    KivWarningBox box(this, kMsgApplyChanges, "", IMessageBox::yesNoCancelButton, 0);
    if (box.isYes()) {
      // Nothing can be applied yet: the frame stays, saying why.
      notebook_->showWhatIsMissing();
      return;
    }
    // Only an explicit No goes on to the close; any other answer leaves the frame open.
    if (!box.isNo()) return;
  }
  KivDialog::closeDialog();
}

void MethodNotebookFrame::performAction() {
  // A refusal throws past the note: the typing is still untaken. A new
  // method handed to its class closes the frame on the way.
  QPointer<QWidget> alive(this);
  KivDialog::performAction();
  // The frame may have been destroyed during the action, so the guard is tested before any member
  // is read.
  if (alive && notebook_) notebook_->noteApplied();
}

// ------------------------------------------------------ validated params

void ValidatedParams::releaseTaken(const std::vector<SqlParamInfo*>& taken) {
  // Compares addresses, not contents. With a, b and c held and only b taken, a and c are deleted
  // and b lives on with its new owner; with an empty taken list all of them are deleted.
  for (SqlParamInfo* param : params_)
    if (std::find(taken.begin(), taken.end(), param) == taken.end()) delete param;
  // The list is emptied as well, so that no later pass can delete or hand out these pointers
  // again.
  params_.removeAll();
}

// ---------------------------------------------------------- statement page

MethodStatementPage::MethodStatementPage(KivClient* owner, IWindow* parent, MethodNotebookControl* notebook)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parent), KivClient(owner), notebook_(notebook) {}

SqlStatementBasedMethodObject* MethodStatementPage::method() const {
  // The cast is unchecked: a notebook with a statement page must hold a statement-based method.
  // The holder is read afresh on each call, so the result is null once the method has been handed
  // over.
  return static_cast<SqlStatementBasedMethodObject*>(notebook_->heldMethod());
}

void MethodStatementPage::createNameFields(unsigned long nameTextId) {
  nameField_ = std::make_unique<ItemNamePV>(this, this, method(), nameTextId, false);
  nameField_->populateView();
  // The baseline is read back from the control rather than from the method, so that a difference
  // in how the control presents the text does not pass for typing.
  takenName_ = nameField_->controlValue();
  displayNameField_ = std::make_unique<DisplayNamePV>(this, this, method(), true);
  displayNameField_->populateView();
}

void MethodStatementPage::createStatementView(bool predefinedQuery) {
  statementView_ =
      std::make_unique<MethodStatementView>(this, this, notebook_, columns_, params_, method(), predefinedQuery);
  statementView_->populateView();
  takenStatement_ = statementView_->controlValue();
}

bool MethodStatementPage::hasTypedEdits() {
  // Compares with the texts last taken: "find" changed to "findAll" counts as an edit, and changed
  // back to "find" it no longer does. The display name is not looked at, and a field not yet made
  // counts as untouched.
  return (nameField_ && nameField_->controlValue() != takenName_) ||
         (statementView_ && statementView_->controlValue() != takenStatement_);
}

void MethodStatementPage::showWhatIsMissing() {
  // One gap at a time, the statement first: an empty name is pointed out only when the statement
  // is valid or there is no statement view. If nothing is missing, nothing happens.
  if (statementView_ && !statementView_->isSqlValid()) {
    KivMessageBox(this, KivMessages::instance()->loadString(kMsgValidateClause), IString(), IMessageBox::okButton, 0);
    statementView_->editControl()->setFocus();
  } else if (nameField_ && nameField_->entryField()->isEmpty()) {
    nameField_->entryField()->setFocus();
  }
}

void MethodStatementPage::performAction() {
  KivClient::performAction();
  // Reached only when the base action did not throw; after a refusal the old baseline stays and
  // the typing still counts as untaken.
  noteTaken();
}

void MethodStatementPage::resetControls() {
  KivClient::resetControls();
  // Must follow the base call: taken earlier, the baseline would be the discarded typing, and the
  // restored texts would then look like edits.
  noteTaken();
}

void MethodStatementPage::noteTaken() {
  if (nameField_) takenName_ = nameField_->controlValue();
  if (statementView_) takenStatement_ = statementView_->controlValue();
}

// A page without a statement view counts as not valid, which keeps the change disabled.
bool MethodStatementPage::isSqlValid() const { return statementView_ && statementView_->isSqlValid(); }

// Needs createNameFields to have run first.
bool MethodStatementPage::isMethodNameEmpty() const { return nameField_->entryField()->isEmpty(); }

void StatementNotebookControl::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    return;
  }
  // A request to enable that fails these tests is ignored, not turned into a disable: the present
  // state stays. Disabling goes through without conditions.
  if (statementPage_ && statementPage_->isSqlValid() && !statementPage_->isMethodNameEmpty())
    KivClient::enableChange(true);
}

void StatementNotebookControl::noteApplied() {
  if (statementPage_) statementPage_->noteTaken();
}

// Without a statement page there is no typing to lose, so closing asks nothing on its account.
bool StatementNotebookControl::hasUntakenTyping() { return statementPage_ && statementPage_->hasTypedEdits(); }

void StatementNotebookControl::showWhatIsMissing() {
  if (!statementPage_) return;
  // The statement page is where the typing waits.
  if (auto* page = dynamic_cast<IWindow*>(statementPage_); page && page->widget())
    setCurrentWidget(page->widget());
  // Called after the tab has been brought forward, so that the field receiving the focus is in
  // view.
  statementPage_->showWhatIsMissing();
}

// This accessor and the two after it go straight to the statement page, so they may be called only
// once it exists.
MngColInfoSeq& StatementNotebookControl::getMngColInfoSeq() { return statementPage_->getMngColInfoSeq(); }

SqlParamInfoPtrSeq& StatementNotebookControl::getSqlParamInfoPtrSeq() {
  return statementPage_->getSqlParamInfoPtrSeq();
}

ValidatedParams& StatementNotebookControl::validatedParams() { return statementPage_->validatedParams(); }

// ------------------------------------------------------------ comment page

MethodCommentFieldBase::MethodCommentFieldBase(KivClient* owner, IWindow* parentControl, MethodObject* method)
    : PropertyLabeledMle(owner, parentControl, SchemaRes::instance()->loadString(kTextComment)), method_(method) {}

// Read from the method on each call and not cached, so the method must outlive the field.
IString MethodCommentFieldBase::property() const { return method_->getComment(); }

void MethodCommentFieldBase::setProperty(const IString& comment) {
  ITrace::write(".... new property... " + comment);
  method_->setComment(comment);
}

MethodCommentPageBase::MethodCommentPageBase(KivClient* owner, IWindow* parentControl, MethodObject* method)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parentControl), KivClient(owner), method_(method) {}

MethodCommentPageBase::~MethodCommentPageBase() = default;

IWindow* MethodCommentPageBase::createClientControls() {
  // The field is made here, not in the constructor, and stays with the page; the page is itself
  // the canvas that carries the controls, hence the return of this.
  field_ = std::make_unique<MethodCommentFieldBase>(this, this, method_);
  field_->populateView();
  // The label covers columns 2 to 26 and rows 2 to 5, the edit field the same columns and rows 7
  // to 12; row 6 is left as a gap.
  addToCell(field_->labelControl(), 2, 2, 25, 4);
  addToCell(field_->editControl(), 2, 7, 25, 6);
  // The 25 columns under both controls share any extra width, while column 27 stays fixed as the
  // right margin.
  for (unsigned long column = 2; column <= 26; ++column) setColumnWidth(column, 0, true);
  setColumnWidth(27, 0, false);
  // Only the edit field's rows grow, so extra height goes to the comment and not to its label.
  for (unsigned long row = 7; row <= 12; ++row) setRowHeight(row, 0, true);
  return this;
}

// This and the other typed fields only narrow the kind of method accepted; reading and writing the
// comment is left to the base.
PdqCommentField::PdqCommentField(KivClient* owner, IWindow* parent, PreDefinedQuery* query)
    : MethodCommentFieldBase(owner, parent, query) {}
MethodCommentField::MethodCommentField(KivClient* owner, IWindow* parent, UserDefinedMethod* method)
    : MethodCommentFieldBase(owner, parent, method) {}
SpCommentField::SpCommentField(KivClient* owner, IWindow* parent, StoredProcedureCall* call)
    : MethodCommentFieldBase(owner, parent, call) {}
// The typed pages likewise add only the method's type to the constructor; the layout comes from
// MethodCommentPageBase.
PdqCommentPage::PdqCommentPage(KivClient* owner, IWindow* parent, PreDefinedQuery* query)
    : MethodCommentPageBase(owner, parent, query) {}
MethodCommentPage::MethodCommentPage(KivClient* owner, IWindow* parent, UserDefinedMethod* method)
    : MethodCommentPageBase(owner, parent, method) {}
SpCommentPage::SpCommentPage(KivClient* owner, IWindow* parent, StoredProcedureCall* call)
    : MethodCommentPageBase(owner, parent, call) {}
