// voparmpage.cpp - the parameters of a query, in the query's notebook.
#include "notebooks/voparmpage.hpp"

#include "core/model/columnsetinfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "framework/kivbuttonbar.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/sqlparmviews.hpp"
#include "notebooks/nbcommon.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ifont.hpp"

// Builds an editor over the query's own parameters: one container row for each, and five views
// that share working_. createButtonBar has to run before createClientControls, which lays out the
// Modify button only if it already exists. A Modify runs the inherited action and then clears the
// selection, while enableChange and disableChange tell the button whether there is a selection to
// act on.
VOParmPage::VOParmPage(KivClient* parent, IWindow* parentWindow, ValueObjectInfo* query)
    : ParmEditControl(parentWindow, parent), parent_(parent), parentWindow_(parentWindow), query_(query) {}

VOParmPage::~VOParmPage() = default;

KivButtonBar* VOParmPage::createButtonBar() {
  modifyButton_ = new KivEditModifyButton(this, this);
  return modifyButton_;
}

IWindow* VOParmPage::createClientControls() {
  setParamContainer(new SqlOnlyNoDirParamCnrControl(this, this));

  // The views are the editor's; the typed pointers place their controls.
  auto* name = new SQLParmNamePropertyView(this, this, working_.get());
  sqlNameView_.reset(name);
  auto* type = new SQLParmTypePropertyView(this, this, query_->getDbInfo(), working_.get(), true);
  sqlTypeView_.reset(type);
  auto* length = new SQLParmLengthPropertyView(this, this, working_.get(), true);
  lengthView_.reset(length);
  auto* precision = new SQLParmPrecisionPropertyView(this, this, working_.get(), true);
  precisionView_.reset(precision);
  auto* scale = new SQLParmScalePropertyView(this, this, working_.get(), true);
  scaleView_.reset(scale);
  for (PropertyView* view : std::initializer_list<PropertyView*>{name, type, length, precision, scale})
    view->populateView();

  // The frame and the group box go to the bottom so that they lie under
  // every control they surround, the Modify button (made before them)
  // too: a box above a control takes its clicks.
  auto* group = new IGroupBox(0, this, nbText(kTextParameters));
  auto* outline = new IGroupBox(0, this);
  // Starting at row 1, nine rows reach row 9, one below the button's row 8; without a button the
  // group ends at row 8, level with the outline (rows 3 to 8).
  addToCell(group, 1, 1, 9, modifyButton_ ? 9 : 8);
  addToCell(outline, 2, 3, 7, 6);
  // The order matters: the window lowered last ends up at the very bottom, so the group box lies
  // beneath the outline as well.
  outline->lower();
  group->lower();

  addToCell(container_, 2, 2, 7, 1);
  addToCell(name->labelControl(), 3, 4);
  addToCell(type->labelControl(), 5, 4);
  addToCell(length->labelControl(), 7, 4);
  addToCell(name->entryField(), 3, 5);
  addToCell(type->comboBox(), 5, 5);
  addToCell(length->entryField(), 7, 5);
  addToCell(precision->labelControl(), 5, 6);
  addToCell(scale->labelControl(), 7, 6);
  addToCell(precision->entryField(), 5, 7);
  addToCell(scale->entryField(), 7, 7);
  if (modifyButton_)
    addToCell(modifyButton_, 3, 8, 5, 1);

  ISize cell = defaultCell();
  // Row 1 holds only the top edge of the group box, so one character height is enough; spare
  // height goes to the container's row 2.
  setRowHeight(1, IFont(name->entryField()).maxCharHeight(), false);
  setRowHeight(2, cell.height(), true);
  for (unsigned long column : {3ul, 5ul, 7ul})
    setColumnWidth(column, cell.width(), true);
  // Column 10 lies outside the group's columns 1 to 9 and leaves a fixed margin on the right.
  setColumnWidth(10, cell.width(), false);

  suspendDrawing();
  for (SqlParamInfo* param : query_->getSqlParams())
    container_->addRow(new SqlOnlyParamCnrObject(param, nullptr));
  resumeDrawing();
  container_->refresh();
  listSelectionChanged(nullptr);
  return this;
}

void VOParmPage::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    return;
  }
  if (modifyButton_)
    modifyButton_->itemSelected();
}

void VOParmPage::disableChange() {
  if (modifyButton_)
    modifyButton_->noSelection();
}

void VOParmPage::modifyAction() {
  // The inherited action runs while the row is still selected; deselecting comes after it.
  ParmEditControl::modifyAction();
  if (container_) {
    container_->deselectAll();
    container_->refresh();
  }
}
