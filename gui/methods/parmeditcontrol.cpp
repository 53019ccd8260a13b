// parmeditcontrol.cpp - the editor of an ordered list of parameters.
#include "methods/parmeditcontrol.hpp"

#include "framework/propertyfields.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/paramrules.hpp"
#include "trellis/itrace.hpp"

// The fields edit this working copy rather than the row's own parameter, which changes only when
// modifyAction commits.
ParmEditControl::ParmEditControl(IWindow* parent, KivClient* parentClient)
    : IMultiCellCanvas(windowId, parent), KivEditClient(parentClient),
      working_(std::make_unique<ModifiedSqlParamInfo>()) {}

// Notification stops before the members are destroyed, so that no change reaches an observer
// during teardown.
ParmEditControl::~ParmEditControl() { working_->disableNotification(); }

void ParmEditControl::setParamContainer(ParamCnrControl* container) {
  // The columns are made before the container is stored, so the other methods never work on one
  // without columns.
  container->populateView();
  container_ = container;
}

// Modify has a bar of its own, apart from the list operations, and only the list buttons are
// returned as the editor's button bar.
KivButtonBar* ParmEditControl::createButtonBar() {
  modifyButton_ = new KivEditModifyButton(this, this);
  listButtons_ = new KivListEditButtons(this, this);
  // Placed, and shown, only by an editor that offers the list operations.
  listButtons_->hide();
  return listButtons_;
}

bool ParmEditControl::methodSelected() const { return container_ && !container_->selectedObjects().empty(); }

// With several rows selected, the first one stands for the selection.
ParamCnrObject* ParmEditControl::selectedRow() const {
  if (!container_) return nullptr;
  std::vector<ParamCnrObject*> rows = container_->selectedRows();
  return rows.empty() ? nullptr : rows.front();
}

// An editor may leave out some of the views, so each is tested before its flag is cleared.
void ParmEditControl::resetViewFlags() {
  for (PropertyView* view :
       {sqlNameView_.get(), sqlTypeView_.get(), lengthView_.get(), precisionView_.get(), scaleView_.get()})
    if (view) view->resetFieldChanged();
}

void ParmEditControl::commitPendingEdits() {
  // Children that are not property views, such as button bars, are passed over by the cast.
  for (KivClient* child : KivClient::children())
    if (auto* view = dynamic_cast<PropertyView*>(child)) commitPropertyChange(*view);
}

void ParmEditControl::setModifyEnabled(bool enabled) {
  if (!modifyButton_) return;
  if (enabled)
    modifyButton_->itemSelected();
  else
    modifyButton_->noSelection();
}

void ParmEditControl::applyPendingEdit() {
  KivPushButton* modify = modifyButton_ ? modifyButton_->button(KivCommand::modify) : nullptr;
  // Enabled means a field of the selected row holds a change that Modify
  // accepts (the editors keep it off while the change is not valid).
  if (modify && selectedRow() && modify->isEnabledTo(this)) modifyAction();
}

// A null row loads nothing. The actions pass it to bring the buttons back in line with the list
// after a change.
void ParmEditControl::listSelectionChanged(ParamCnrObject* row) {
  if (selectionSuppressed_) return;
  if (row) {
    working_->setObjectToModify(row->sqlParam());
    if (listButtons_) listButtons_->itemSelected();
    setModifyEnabled(false);
    // The flags are cleared after the new object is set, so that filling the fields does not count
    // as an edit by the user.
    resetViewFlags();
  } else {
    setModifyEnabled(false);
    if (listButtons_) {
      // The container may still have a selection although no row was passed, as after
      // modifyAction, and the list buttons then stay enabled.
      if (methodSelected())
        listButtons_->itemSelected();
      else
        listButtons_->noSelection();
    }
  }
  // These run after itemSelected and noSelection, so the row's position and direction have the
  // last word on the move and copy buttons.
  if (listButtons_) {
    updateMoveButtonState();
    updateCopyButtonState();
  }
  if (container_) container_->refresh();
}

void ParmEditControl::updateMoveButtonState() {
  if (!buttonBar() || !listButtons_) return;
  std::vector<ParamCnrObject*> rows = container_ ? container_->rows() : std::vector<ParamCnrObject*>();
  ParamCnrObject* selected = selectedRow();
  // This value stays when nothing is selected or the list has fewer than two rows, as there is
  // nowhere to move.
  std::uint8_t position = KivListEditButtons::noPosition;
  if (rows.size() >= 2 && selected) {
    if (selected == rows.front())
      position = KivListEditButtons::firstOfMany;
    else if (selected == rows.back())
      position = KivListEditButtons::lastOfMany;
    else
      position = KivListEditButtons::middle;
  }
  listButtons_->setMovePosition(position);
}

void ParmEditControl::updateCopyButtonState() {
  if (!buttonBar() || !listButtons_) return;
  ParamCnrObject* selected = selectedRow();
  // Without a selection the button keeps the state that the caller gave it.
  if (!selected) return;
  // A procedure has one return value, so its row must not be duplicated.
  if (selected->getSqlDirection() == dirReturnValue)
    listButtons_->disableCopyButton();
  else
    listButtons_->enableCopyButton(true);
}

// Compares the names the rows show, exactly and including the selected row, so a copy of a row
// never keeps the name of its source.
bool ParmEditControl::isSqlNameUnique(const IString& name) const {
  if (!container_) return true;
  for (ParamCnrObject* row : container_->rows())
    if (row->sqlNameText() == name) {
      ITrace::write(name + " is not unique - keep looking");
      return false;
    }
  return true;
}

IString ParmEditControl::uniqueSqlName(const IString& base) const {
  return ParamRules::uniqueSqlName(base, [this](const IString& name) { return isSqlNameUnique(name); });
}

void ParmEditControl::refreshAfterValidate(const MngColInfoSeq&, const SqlParamInfoPtrSeq&) {}

void ParmEditControl::addAction() {
  enableChange(true);
  listSelectionChanged(nullptr);
  if (container_) container_->refresh();
}

void ParmEditControl::modifyAction() {
  // The field texts must reach the working copy before it is committed, or the last typed values
  // would be left out of the parameter.
  commitPendingEdits();
  working_->commitChanges();
  enableChange(true);
  listSelectionChanged(nullptr);
  if (container_) container_->refresh();
}

void ParmEditControl::copyAction() {
  // The rename comes before addAction so that the addition works with a free name: a copy of ID
  // becomes ID1 if that is not taken.
  working_->setName(uniqueSqlName(working_->getName()));
  addAction();
  listSelectionChanged(nullptr);
  if (container_) container_->refresh();
}

void ParmEditControl::deleteAction() {
  if (container_) {
    // The selection is returned as a separate vector, so removing rows does not disturb the loop.
    // Each row leaves the container before it is deleted, so the container never holds a dead
    // pointer.
    for (ParamCnrObject* row : container_->selectedRows()) {
      container_->removeObject(row);
      delete row;
    }
  }
  enableChange(true);
  listSelectionChanged(nullptr);
  if (container_) container_->refresh();
}

// Each call needs a matching resumeDrawing, or the list stays frozen.
void ParmEditControl::suspendDrawing() {
  if (container_) container_->setUpdatesEnabled(false);
}

void ParmEditControl::resumeDrawing() {
  if (container_) container_->setUpdatesEnabled(true);
}

void ParmEditControl::moveUpAction() {
  suspendDrawing();
  if (ParamCnrObject* selected = selectedRow()) {
    std::vector<ParamCnrObject*> rows = container_->rows();
    auto it = std::find(rows.begin(), rows.end(), selected);
    if (it != rows.begin()) {
      // Rows can only be inserted after another row, so the predecessor is moved below the
      // selected row instead. In A B C with B selected, A is taken out and put after B, giving B A
      // C.
      ParamCnrObject* predecessor = *(it - 1);
      container_->removeObject(predecessor);
      container_->addObjectAfter(predecessor, selected);
      container_->setSelected(selected);
    }
  }
  resumeDrawing();
  if (container_) container_->refresh();
  enableChange(true);
  listSelectionChanged(nullptr);
}

void ParmEditControl::moveDownAction() {
  // The working copy stays silent while rows are taken out and put back, and speaks again before
  // the buttons are updated.
  working_->disableNotification();
  suspendDrawing();
  if (ParamCnrObject* selected = selectedRow()) {
    std::vector<ParamCnrObject*> rows = container_->rows();
    auto it = std::find(rows.begin(), rows.end(), selected);
    if (it + 1 != rows.end()) {
      ParamCnrObject* successor = *(it + 1);
      // The first row has none before it to insert after, so it moves itself: A B C with A
      // selected becomes B A C. Otherwise the successor moves up: with B selected, C goes after A,
      // giving A C B.
      if (it == rows.begin()) {
        container_->removeObject(selected);
        container_->addObjectAfter(selected, successor);
      } else {
        container_->removeObject(successor);
        container_->addObjectAfter(successor, *(it - 1));
      }
      container_->setSelected(selected);
    }
  }
  resumeDrawing();
  if (container_) container_->refresh();
  working_->enableNotification();
  enableChange(true);
  listSelectionChanged(nullptr);
}

// ------------------------------------------------ KivEditButtonsWatchingField

KivEditButtonsWatchingField::KivEditButtonsWatchingField(IWindow* parent, KivEditClient* client,
                                                         PropertyLabeledField* field)
    : KivBasicEditButtons(parent, client), field_(field) {
  // This reads the field at once, so the field must already exist when the buttons are made.
  noSelection();
}

bool KivEditButtonsWatchingField::fieldIsEmpty() {
  // Trimming first makes a field of blanks count as empty. It also changes the field itself, so
  // asking has a side effect.
  field_->trimProperty();
  return field_->entryField()->isEmpty();
}

void KivEditButtonsWatchingField::itemSelected() {
  // An empty field turns off both buttons even with a row selected, as there is no text to add or
  // to change it to.
  if (fieldIsEmpty()) {
    noSelection();
    return;
  }
  modifyButton()->enable();
  addButton()->enable();
}

void KivEditButtonsWatchingField::noSelection() {
  modifyButton()->disable();
  // Adding needs only a text, not a selected row.
  addButton()->enable(!fieldIsEmpty());
}
