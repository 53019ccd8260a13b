// spdialogs.cpp - the stored-procedure add and edit dialogs and their
// parameter editor.
#include "methods/spdialogs.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "framework/guitext.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/propertyfields.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/sqlparmviews.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

namespace {

using kivgui::guiText;

// Lets the user edit a stored procedure's name and parameter list, or register a new procedure
// with a database. Both dialogs use the same client, a name field above a parameter editor, and
// differ in what OK does: one commits a working copy and reports it to the database, the other
// hands over a new procedure. The parameter editor changes the procedure it was given at once, so
// its edits reach the database only through that commit or hand-over. The views keep plain
// pointers to the procedure, so teardown must destroy them before it.
ObjectViewObserver& openEditFrames() {
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

}  // namespace

// ------------------------------------------------------------- edit dialog

void StoredProcedureEditDlg::open(IWindow* owner, DbInfo* db, StoredProcedureInfo* procedure) {
  // The procedure is both the key of the open frame and the source of the copy, so it is checked
  // before either use. The database may be null; performAction then skips the report.
  if (procedure == nullptr) codaDebug::assertFailed("spData", __LINE__, __FILE__);
  if (openEditFrames().showViews(procedure)) return;
  auto* frame = new StoredProcedureEditDlg(owner, db, procedure);
  frame->populateView();
  // The key is the original procedure, not the frame's copy, so a second open with the same
  // procedure finds this frame.
  openEditFrames().addView(procedure, frame);
}

StoredProcedureEditDlg::StoredProcedureEditDlg(IWindow* owner, DbInfo* db, StoredProcedureInfo* procedure)
    : KivDialog(guiText(kTextStoredProcedure), procedure->getName(), helpTable, IResourceId(frameId), owner),
      db_(db),
      owner_(owner),
      copy_(std::make_unique<ModifiedStoredProcedureInfo>(procedure)) {
  setIcon(SchemaRes::instance()->loadIcon(kIconDatabase));
  // The frame observes the copy, not the original, and the destructor has to end this while the
  // copy still exists.
  handleNotificationsFor(*copy_);
}

StoredProcedureEditDlg::~StoredProcedureEditDlg() {
  // copy_ is destroyed only after this body has run, so the notifier is still valid here.
  stopHandlingNotificationsFor(*copy_);
  // The client and its views use the copy: they go first, not with the
  // window after the copy.
  delete client();
}

IWindow* StoredProcedureEditDlg::createClientControls() {
  // The control only borrows the copy; the frame keeps ownership.
  control_ = new StoredProcedureModifyDlgCtrl(this, this, db_, copy_.get());
  control_->populateView();
  return control_;
}

KivButtonBar* StoredProcedureEditDlg::createButtonBar() { return new KivBasicButtons(this, this); }

void StoredProcedureEditDlg::windowNotification(const INotificationEvent& event) {
  ITrace::write(IString("StoredProcedureEditDlg notification: ") + event.notificationId());
}

// -------------------------------------------------------------- add dialog

StoredProcedureAddDlg* StoredProcedureAddDlg::open(IWindow* owner, DbInfo* db) {
  if (db == nullptr) codaDebug::assertFailed("dbData", __LINE__, __FILE__);
  auto* frame = new StoredProcedureAddDlg(owner, db);
  frame->populateView();
  // The name comes first: the window opens with the keyboard in its field,
  // not on the button bar made before it.
  frame->control()->nameField()->entryField()->setFocus();
  // Paired with removeView in the destructor, so that the list keeps no pointer to a destroyed
  // frame.
  ViewList::instance()->addView(frame);
  return frame;
}

StoredProcedureAddDlg::StoredProcedureAddDlg(IWindow* owner, DbInfo* db)
    : KivDialog(guiText(kTextNewStoredProcedure), db->getName(), helpTable, IResourceId(frameId), owner),
      db_(db),
      owner_(owner) {
  setIcon(SchemaRes::instance()->loadIcon(kIconDatabase));
  // Needed to learn of the database's deletion, on which windowNotification closes the dialog.
  handleNotificationsFor(*db_);
}

StoredProcedureAddDlg::~StoredProcedureAddDlg() {
  // db_ is null when the dialog closes because its database goes; there is then nothing to detach
  // from.
  if (db_) stopHandlingNotificationsFor(*db_);
  ViewList::instance()->removeView(this);
}

IWindow* StoredProcedureAddDlg::createClientControls() {
  // The procedure starts without a name, and its ownership moves into the control.
  control_ = new StoredProcedureAddDlgCtrl(this, this, db_, std::make_unique<StoredProcedureInfo>(IString()));
  control_->populateView();
  return control_;
}

KivButtonBar* StoredProcedureAddDlg::createButtonBar() { return new KivBasicButtons(this, this); }

void StoredProcedureAddDlg::windowNotification(const INotificationEvent& event) {
  // Both the event and its sender are compared. The cast gives the database's INotifier address,
  // the one that the event's notifier can be compared with.
  if (event.notificationId() == IStandardNotifier::deleteId && db_ &&
      &event.notifier() == static_cast<INotifier*>(db_)) {
    // The new procedure belongs to no database and none of the controls
    // reads the database while it goes: the frame goes now, before
    // anything could apply to the freed database.
    ITrace::write("the database of the new procedure goes: the dialog closes");
    db_ = nullptr;
    // No member may be touched after this line, and the dialog must have been created with new, as
    // open does.
    delete this;
  }
}

// ----------------------------------------------------------- common client

StoredProcedureDlgCtrl::StoredProcedureDlgCtrl(IWindow* parent, KivClient* owner, DbInfo* db,
                                               StoredProcedureInfo* procedure)
    : IMultiCellCanvas(windowId, parent), KivClient(owner), db_(db), procedure_(procedure) {}

// Defaulted here because the unique_ptr members need complete types to delete. Members go in
// reverse order of declaration: name field, editor, then the new procedure that both use.
StoredProcedureDlgCtrl::~StoredProcedureDlgCtrl() = default;

IWindow* StoredProcedureDlgCtrl::createClientControls() {
  nameField_ = std::make_unique<ItemNamePV>(this, this, procedure_, kTextName, false);
  nameField_->populateView();
  editor_ = std::make_unique<SPParmEditControl>(this, this, db_, procedure_);
  editor_->populateView();
  // The field starts at column 3 and spans 5, so it ends at column 7; the editor starts at 2,
  // spans 7 and ends at 8. Row 3 and column 3 take up the spare room.
  addToCell(nameField_->labelControl(), 2, 2);
  addToCell(nameField_->entryField(), 3, 2, 5, 1);
  addToCell(editor_.get(), 2, 3, 7, 1);
  setRowHeight(3, 0, true);
  setColumnWidth(8, 0, false);
  setColumnWidth(3, 0, true);
  // Building the controls is not a change by the user, so the control starts in the unchanged
  // state.
  disableChange();
  return this;
}

void StoredProcedureDlgCtrl::enableChange(bool enable) {
  // Trimming comes before the test for an empty name, so a name made of blanks counts as empty.
  // The field may not exist yet when this is called.
  if (nameField_) nameField_->trimProperty();
  if (!enable) {
    disableChange();
    return;
  }
  if (nameField_ && !nameField_->entryField()->isEmpty()) KivClient::enableChange(true);
}

StoredProcedureModifyDlgCtrl::StoredProcedureModifyDlgCtrl(IWindow* parent, KivClient* owner, DbInfo* db,
                                                           ModifiedStoredProcedureInfo* copy)
    : StoredProcedureDlgCtrl(parent, owner, db, copy), copy_(copy) {}

void StoredProcedureModifyDlgCtrl::performAction() {
  // The commit comes first, so that the procedure reported to the database already carries the
  // edits.
  copy_->commitChanges();
  if (db_) db_->SPModified(copy_->getEditedProcedure());
  disableChange();
}

StoredProcedureAddDlgCtrl::StoredProcedureAddDlgCtrl(IWindow* parent, KivClient* owner, DbInfo* db,
                                                     std::unique_ptr<StoredProcedureInfo> procedure)
    : StoredProcedureDlgCtrl(parent, owner, db, procedure.get()) {
  // newProcedure_ belongs to the base class and cannot be set in this initializer list. Until this
  // move the argument owns the procedure, whose plain pointer the base has already stored.
  newProcedure_ = std::move(procedure);
}

void StoredProcedureAddDlgCtrl::performAction() {
  // A second OK after the database took the procedure adds nothing.
  if (registered_ || !db_) return;
  // A name the database already has throws: the dialog keeps the
  // procedure for another try.
  db_->addSP(newProcedure_.get());
  // Given up only after addSP has returned; releasing it earlier would leak the procedure if addSP
  // threw. procedure_ and the views still point to it.
  newProcedure_.release();
  registered_ = true;
  disableChange();
}

// ------------------------------------------------------- parameter editor

SPParmEditControl::SPParmEditControl(IWindow* parent, KivClient* owner, DbInfo* db, StoredProcedureInfo* procedure)
    : ParmEditControl(parent, owner), db_(db), procedure_(procedure) {}

SPParmEditControl::~SPParmEditControl() = default;

// createClientControls puts listButtons_ into a cell, so this bar must be made before the client
// controls.
KivButtonBar* SPParmEditControl::createButtonBar() {
  listButtons_ = new KivListEditButtons(this, this);
  return listButtons_;
}

IWindow* SPParmEditControl::createClientControls() {
  setParamContainer(new SqlOnlyParamCnrControl(this, this));
  // All six views edit the one working parameter, not the parameter of a list row; addAction
  // builds the new entry from it.
  directionView_ = std::make_unique<SqlParmDirectionPropertyView>(this, this, working_.get(), procedure_);
  sqlNameView_ = std::make_unique<SQLParmNamePropertyView>(this, this, working_.get());
  sqlTypeView_ = std::make_unique<SQLParmTypePropertyView>(this, this, db_, working_.get(), false);
  lengthView_ = std::make_unique<SQLParmLengthPropertyView>(this, this, working_.get(), false);
  precisionView_ = std::make_unique<SQLParmPrecisionPropertyView>(this, this, working_.get(), false);
  scaleView_ = std::make_unique<SQLParmScalePropertyView>(this, this, working_.get(), false);
  // The braced list needs a single element type. directionView_ is held by its own class and has
  // to be cast, while the others are held as PropertyView already.
  for (PropertyView* view : {static_cast<PropertyView*>(directionView_.get()), sqlNameView_.get(), sqlTypeView_.get(),
                             lengthView_.get(), precisionView_.get(), scaleView_.get()})
    view->populateView();
  auto* nameField = static_cast<PropertyLabeledField*>(sqlNameView_.get());
  editButtons_ = new StoredProcedureParamEditButtons(this, this, nameField, procedure_, working_.get());
  modifyButton_ = editButtons_;

  auto* group = new IGroupBox(0, this, guiText(kTextParameters));
  auto* box = new IGroupBox(0, this);
  // Both boxes cover cells that other controls occupy, so they go behind them.
  group->lower();
  box->lower();
  auto* direction = static_cast<PropertyLabeledCombo*>(directionView_.get());
  auto* type = static_cast<PropertyLabeledCombo*>(sqlTypeView_.get());
  auto* length = static_cast<PropertyLabeledField*>(lengthView_.get());
  auto* precision = static_cast<PropertyLabeledField*>(precisionView_.get());
  auto* scale = static_cast<PropertyLabeledField*>(scaleView_.get());
  addToCell(container_, 2, 2, 7, 1);
  addToCell(listButtons_, 2, 3, 7, 1);
  addToCell(direction->labelControl(), 3, 5);
  addToCell(nameField->labelControl(), 5, 5);
  addToCell(type->labelControl(), 7, 5);
  addToCell(direction->comboBox(), 3, 6);
  addToCell(nameField->entryField(), 5, 6);
  addToCell(type->comboBox(), 7, 6);
  addToCell(length->labelControl(), 3, 7);
  addToCell(precision->labelControl(), 5, 7);
  addToCell(scale->labelControl(), 7, 7);
  addToCell(length->entryField(), 3, 8);
  addToCell(precision->entryField(), 5, 8);
  addToCell(scale->entryField(), 7, 8);
  addToCell(editButtons_, 3, 9, 5, 1);
  // Starting at row 4 with span 6, this box covers rows 4 to 9, from the labels at row 5 to the
  // edit buttons at row 9. The outer group covers rows 1 to 10 and so encloses the list too.
  addToCell(box, 2, 4, 7, 6);
  addToCell(group, 1, 1, 9, 10);
  setRowHeight(1, 14, false);
  setRowHeight(2, 0, true);
  setColumnWidth(5, 0, true);
  setColumnWidth(7, 0, true);
  setColumnWidth(10, 0, false);

  // The sizes take the state that the type asks for.
  IString typeName = sqlTypeView_->controlValue();
  if (!typeName.isEmpty()) sqlTypeView_->setProperty(typeName);

  for (SqlParamInfo* param : procedure_->getParameterList())
    container_->addRow(new SqlOnlyParamCnrObject(param, nullptr));
  container_->refresh();
  // The list opens with no row selected, and the selection, move and copy states are brought in
  // line with the rows just added.
  listSelectionChanged(nullptr);
  updateMoveButtonState();
  updateCopyButtonState();
  return this;
}

void SPParmEditControl::addAction() {
  auto* nameField = static_cast<PropertyLabeledField*>(sqlNameView_.get())->entryField();
  // The name goes back to its field, selected, for the next parameter:
  // the keyboard leaves Add, so that Enter does not add the same name
  // again.
  auto backToName = [nameField] {
    nameField->setFocus();
    nameField->selectAll();
  };
  // Delete and the moves find a parameter by its name alone, so a second one of the same name is
  // refused before anything is allocated.
  if (procedure_->findParameter(working_->getName()) != nullptr) {
    // The refusal names the name, as the box's title.
    KivMessageBox(this, KIV_MSG_NAME_IN_USE, working_->getName(), IMessageBox::okButton | IMessageBox::errorIcon, 0);
    backToName();
    return;
  }
  const columnType& type = working_->getColumnType();
  // Length and precision share one constructor argument. With a working length of 20 and a
  // precision of 5, a type that has a length gets 20 and any other type gets 5.
  auto* param = new SqlParamInfo(working_->getName(), type.getType(), db_, working_->getDirection(),
                                 type.hasLength() ? working_->getLength() : working_->getPrecision(),
                                 working_->getScale(), IString(), IString());
  try {
    procedure_->addParameter(param);
  } catch (...) {
    // When addParameter throws, the procedure has not taken the parameter, so it is freed here
    // before the exception goes on.
    delete param;
    throw;
  }
  // A working copy of a procedure lists its own copy of the parameter.
  SqlParamInfo* listed = procedure_->getParameterList().back();
  auto* row = new SqlOnlyParamCnrObject(listed, nullptr);
  container_->addRow(row);
  container_->setCursoredObject(row);
  // This runs the override below, which also sets the edit buttons again: after a return value was
  // added, Add goes off while the working direction is still the return value.
  enableChange(true);
  listSelectionChanged(nullptr);
  container_->refresh();
  backToName();
}

void SPParmEditControl::deleteAction() {
  ParamCnrObject* row = selectedRow();
  if (!row) return;
  // The name is copied before the base action, after which the row can no longer be relied on. The
  // parameter leaves the procedure last, because the row refers to it.
  IString name = row->sqlParam()->getName();
  ParmEditControl::deleteAction();
  procedure_->delParameter(name);
}

void SPParmEditControl::moveUpAction() {
  ParamCnrObject* row = selectedRow();
  if (!row) return;
  // The name is kept for the second step: the base moves the row, then the procedure's own list
  // follows, so that the order shown and the order stored stay the same.
  IString name = row->sqlParam()->getName();
  ParmEditControl::moveUpAction();
  procedure_->moveParameterUp(name);
}

void SPParmEditControl::moveDownAction() {
  ParamCnrObject* row = selectedRow();
  if (!row) return;
  // Copied first for the same reason as in moveUpAction, with both lists moving down.
  IString name = row->sqlParam()->getName();
  ParmEditControl::moveDownAction();
  procedure_->moveParameterDown(name);
}

void SPParmEditControl::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    return;
  }
  // The bar is made late in createClientControls, after the views, so a change can be signalled
  // before it exists.
  if (editButtons_) {
    if (methodSelected())
      editButtons_->itemSelected();
    else
      editButtons_->noSelection();
  }
  KivClient::enableChange(true);
}

void SPParmEditControl::disableChange() {
  // The buttons fall back to their state without a selection, whatever row is selected.
  if (editButtons_) editButtons_->noSelection();
  KivClient::disableChange();
}

StoredProcedureParamEditButtons::StoredProcedureParamEditButtons(IWindow* parent, KivEditClient* client,
                                                                 PropertyLabeledField* field,
                                                                 const StoredProcedureInfo* procedure,
                                                                 const SqlParamInfo* working)
    : KivEditButtonsWatchingField(parent, client, field), procedure_(procedure), working_(working) {
  // The procedure may already have a return value when the editor opens, so the rule is applied
  // before any selection event.
  refuseSecondReturnValue();
}

void StoredProcedureParamEditButtons::refuseSecondReturnValue() {
  // Add goes off only when both hold: the procedure has a return value and the working parameter
  // is one too. This only disables; turning Add back on is left to the base class.
  if (procedure_ && working_ && procedure_->hasReturnValueParameter() && working_->getDirection() == dirReturnValue)
    addButton()->disable();
}

void StoredProcedureParamEditButtons::itemSelected() {
  // The base sets the buttons first; in the reverse order it could turn Add on again after the
  // refusal.
  KivEditButtonsWatchingField::itemSelected();
  refuseSecondReturnValue();
}

void StoredProcedureParamEditButtons::noSelection() {
  // The same order as in itemSelected. disableChange always comes this way, and enableChange does
  // when no row is selected.
  KivEditButtonsWatchingField::noSelection();
  refuseSecondReturnValue();
}
