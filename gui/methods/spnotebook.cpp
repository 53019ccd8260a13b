// spnotebook.cpp - the stored-procedure-call notebooks.
#include "methods/spnotebook.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/statementview.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

namespace {

// Opens and runs the notebooks in which a stored procedure call is created or changed. A static
// open() goes through openIn(), which shows the notebook already registered for the call or builds
// a frame, whose SpNbCtrl client holds the edited call and the name, parameter and comment pages.
// The pages reach that call through getSpc(), and choosing a procedure on the name page runs
// SpcChangedHandler, which replaces the parameters. performAction() finally gives a new call to
// the class or commits the edits of an existing one. Calls of the manager and of the persistent
// object have separate frame registries.
ObjectViewObserver& managerFrames() {
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

// Like managerFrames(), the registry is allocated on first use and never deleted, so a frame
// destroyed late in program shutdown can still remove itself from it.
ObjectViewObserver& objectFrames() {
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

}  // namespace

// ------------------------------------------------------------- the frames

SpNotebookFrame::SpNotebookFrame(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                                 StoredProcedureCall* call, bool objectMethod)
    : MethodNotebookFrame(title, subTitle, owner, cls, call), objectMethod_(objectMethod) {}

// The flag must select the registry that the frame was opened in: SpmNotebook passes false and
// opens through managerFrames(), SpcNotebook passes true and opens through objectFrames(). If a
// pairing changed on one side only, a registry would keep a pointer to a deleted frame.
SpNotebookFrame::~SpNotebookFrame() {
  // An add notebook is registered under the call it holds, which goes with
  // its client: the registry forgets the frame before that.
  (objectMethod_ ? objectFrames() : managerFrames()).removeView(this);
}

// A null method_ is passed on as it is and puts the control in add mode. The cast relies on the
// constructor, which accepts only a StoredProcedureCall for the base class to keep.
IWindow* SpNotebookFrame::createClientControls() {
  notebook_ = new SpNbCtrl(this, this, class_, static_cast<StoredProcedureCall*>(method_), objectMethod_);
  notebook_->populateView();
  return notebook_;
}

template <class Frame>
Frame* SpNotebookFrame::openIn(ObjectViewObserver& frames, IWindow* owner, ClassInfo* cls, const IString& subTitle,
                               const IString& title, StoredProcedureCall* call) {
  // A null call skips the lookup, so several add notebooks can be open at once. For an existing
  // call that is already shown the result is null, which callers must not take for a failure.
  if (call && frames.showViews(call)) return nullptr;
  auto* frame = new Frame(owner, cls, subTitle, title, call);
  frame->populateView();
  // In modify mode the key is the caller's own call, not the ModifiedStoredProcedureCall that
  // getSpc() returns, because the next open() asks for the caller's call. In add mode the key
  // exists only once the client control has been built, so this has to follow populateView().
  frames.addView(call ? call : static_cast<SpNbCtrl*>(frame->notebook())->getSpc(), frame);
  return frame;
}

SpmNotebook* SpmNotebook::open(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                               StoredProcedureCall* call) {
  KIV_ASSERT(cls != nullptr);
  return openIn<SpmNotebook>(managerFrames(), owner, cls, subTitle, title, call);
}

SpmNotebook::SpmNotebook(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                         StoredProcedureCall* call)
    : SpNotebookFrame(owner, cls, generatedSuffixes::managerOf(subTitle), title, call, false) {}

SpcNotebook* SpcNotebook::open(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                               StoredProcedureCall* call) {
  KIV_ASSERT(cls != nullptr);
  return openIn<SpcNotebook>(objectFrames(), owner, cls, subTitle, title, call);
}

SpcNotebook::SpcNotebook(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                         StoredProcedureCall* call)
    : SpNotebookFrame(owner, cls, subTitle, title, call, true) {}

// ------------------------------------------------------ notebook client

SpNbCtrl::SpNbCtrl(IWindow* parent, KivClient* owner, ClassInfo* cls, StoredProcedureCall* call, bool objectMethod)
    : MethodNotebookControl(parent, owner, cls, call) {
  // An existing call is edited through a ModifiedStoredProcedureCall, and performAction() commits
  // it; leaving the notebook without that step never calls commitChanges().
  if (call) {
    setMethod(new ModifiedStoredProcedureCall(call));
  } else {
    // The constructor is given a name, but it is cleared at once so that the user has to enter
    // one; enableChange() reports no change while the name field is empty.
    auto* created = new StoredProcedureCall("NEWSPC", cls, nullptr, objectMethod);
    created->clearName();
    setMethod(created);
  }
}

// The cast holds because the constructor passes setMethod() either a StoredProcedureCall or its
// modified form.
StoredProcedureCall* SpNbCtrl::getSpc() const { return static_cast<StoredProcedureCall*>(heldMethod()); }

IWindow* SpNbCtrl::createClientControls() {
  namePage_ = addPage(new SpcNamePage(this, this, this, classInfo(), getSpc()), kTextCallPage);
  parameterPage_ = addPage(new SpcParameterPage(this, this, this, classInfo()), kTextParametersPage);
  commentPage_ = addPage(new SpCommentPage(this, this, getSpc()), kTextCommentPage);
  return this;
}

// The name page is created before the parameter page and can choose a procedure while it is being
// built, so parameterPage_ may still be null here; the request is then dropped.
void SpNbCtrl::resetParamContent(StoredProcedureInfo* procedure) {
  if (parameterPage_) parameterPage_->resetParamContent(procedure);
}

// Pending edits of the parameters and the comment are moved into the call first, since both
// branches below store the call as it stands at that moment.
void SpNbCtrl::performAction() {
  applyParameterEdits();
  // The comment as the page shows it, though the focus never left it
  // (OK by its letter takes no focus).
  if (commentPage_) commentPage_->commentField()->performAction();
  StoredProcedureCall* call = getSpc();
  if (!call) return;
  // Only a new call has its name checked here, and the check comes before the class receives the
  // call.
  if (isAddMode()) {
    generatedNames::refuseIf(call->getName(), generatedNames::methodNameFault(*classInfo(), call->getName(),
                                                                            call->getMethodType(), nullptr));
    if (call->getMethodType() == MethodObject::persistentObjectCall)
      classInfo()->addSPCPO(call);
    else
      classInfo()->addSPCManager(call);
    // This comes after the class has taken the call, so a name refused above never reaches it.
    handedOver();
  } else {
    call->commitChanges();
  }
  disableChange();
}

// A change counts only with a method name and, where the procedure can be chosen, a procedure.
// With a name entered but no procedure chosen, enable turns false and disableChange() runs. An
// existing call with a fixed procedure has no list, so only its name matters. Requests that arrive
// before namePage_ is set are ignored.
void SpNbCtrl::enableChange(bool enable) {
  if (!namePage_) return;
  if (namePage_->prProcName() && namePage_->isPrProcNameEmpty()) enable = false;
  if (enable && !namePage_->isMethodNameEmpty())
    KivClient::enableChange(true);
  else
    disableChange();
}

// The old parameters go even when the call has no procedure now; the call is then left without
// parameters and the parameter page is not reset.
void SpcChangedHandler::SQLChanged() {
  StoredProcedureCall* call = notebook_->getSpc();
  if (!call) return;
  StoredProcedureInfo* procedure = call->getSP();
  call->delAllParameters();
  if (procedure) notebook_->resetParamContent(procedure);
}

// -------------------------------------------------------------- name page

SpcNamePage::SpcNamePage(KivClient* owner, IWindow* parent, SpNbCtrl* notebook, ClassInfo* cls, StoredProcedureCall*)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parent), KivClient(owner), notebook_(notebook), class_(cls),
      changedHandler_(std::make_unique<SpcChangedHandler>(notebook)) {}

// Defined here because the header only forward-declares the field types, and unique_ptr needs them
// complete to delete them.
SpcNamePage::~SpcNamePage() = default;

IWindow* SpcNamePage::createClientControls() {
  StoredProcedureCall* call = notebook_->getSpc();
  nameField_ = std::make_unique<ItemNamePV>(this, this, call, kTextMethodName, false);
  nameField_->populateView();
  addToCell(nameField_->labelControl(), 2, 2);
  addToCell(nameField_->entryField(), 4, 2, 9, 1);
  if (call->getSP()) {
    // The procedure of an existing call stays.
    procedureName_ = std::make_unique<ItemNamePV>(this, this, call->getSP(), kTextProcedure, true);
    procedureName_->populateView();
    addToCell(procedureName_->labelControl(), 2, 4);
    addToCell(procedureName_->entryField(), 4, 4, 9, 1);
  } else {
    procedureList_ =
        std::make_unique<SPNameListPropertyView>(this, this, class_->getDbInfo(), call, changedHandler_.get());
    procedureList_->populateView();
    // A new call starts with the database's first procedure, as one begun
    // before the database had any takes the first procedure registered;
    // the box and the call agree from the start.
    IComboBox* procedures = procedureList_->comboBox();
    // Selecting the row only moves the box; performAction() carries the choice into the call, as a
    // choice by the user would.
    if (procedures->count() > 0) {
      procedures->select(0);
      procedureList_->performAction();
    } else {
      procedures->setCurrentIndex(-1);
    }
    addToCell(procedureList_->labelControl(), 2, 4);
    addToCell(procedureList_->comboBox(), 4, 4, 5, 1);
    addToCell(procedureList_->summaryButton(), 10, 4, 3, 1);
  }
  displayNameField_ = std::make_unique<DisplayNamePV>(this, this, call, true);
  displayNameField_->populateView();
  addToCell(displayNameField_->labelControl(), 2, 6);
  addToCell(displayNameField_->entryField(), 4, 6, 9, 1);
  // The fields start in column 4 and span nine columns, so they end in column 12; column 13 behind
  // them takes no spare width.
  setColumnWidth(13, 0, false);
  // The fields stay together from the top; the spare space goes below them.
  setRowHeight(7, 0, true);
  // Columns 4 and 8 both lie under the procedure box (columns 4 to 8), so extra width goes to the
  // box and not to the summary button in columns 10 to 12.
  setColumnWidth(4, 0, true);
  setColumnWidth(8, 0, true);
  return this;
}

// Without a list the procedure is fixed, which counts as not empty.
bool SpcNamePage::isPrProcNameEmpty() const { return procedureList_ && procedureList_->property().isEmpty(); }

// Trimming comes first so that a name of blanks counts as empty. Although const, this changes the
// field, and it needs the nameField_ made by createClientControls().
bool SpcNamePage::isMethodNameEmpty() const {
  nameField_->trimProperty();
  return nameField_->entryField()->isEmpty();
}

// --------------------------------------------------------- parameter page

SpcParameterPage::SpcParameterPage(SpNbCtrl* notebook, KivClient* owner, IWindow* parent, ClassInfo*)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parent), KivClient(owner), notebook_(notebook) {}

// The kind of call picks the editor: a persistent object's call gets SpcParmEditControl, any other
// SpcSetParmEditControl. Both are kept as an SpcParmEditControl, so resetParamContent() need not
// tell them apart.
IWindow* SpcParameterPage::createClientControls() {
  StoredProcedureCall* call = notebook_->getSpc();
  if (call->getMethodType() == MethodObject::persistentObjectCall)
    editor_ = new SpcParmEditControl(this, this, call);
  else
    editor_ = new SpcSetParmEditControl(this, this, call);
  editor_->populateView();
  addToCell(editor_, 1, 1, 40, 1);
  setRowHeight(1, 0, true);
  setColumnWidth(41, 0, false);
  setColumnWidth(13, 0, true);
  return this;
}

// Needs the editor made by createClientControls().
void SpcParameterPage::resetParamContent(StoredProcedureInfo* procedure) { editor_->resetContents(procedure); }
