// tablekeypage.cpp - the foreign keys of a table, read-only.
#include "notebooks/tablekeypage.hpp"

#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/keyrecords.hpp"
#include "notebooks/nbcommon.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/inotebook.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>

namespace {
// The controls that no handler needs to tell apart share this id. The key list has its own,
// keyListId, because selected() recognises it by id.
constexpr unsigned long childId = 8017;
}

// Makes only the empty canvas. The control pointers stay null until createClientControls() runs,
// so fkEdit() must not be called before then.
TableKeyPage::TableKeyPage(KivClient* parent, INotebook* notebook, tableInfo* table)
    : IMultiCellCanvas(nbNextId(), notebook), KivClient(parent), parent_(parent), notebook_(notebook),
      table_(table) {}

// A page destroyed before its controls were made has a null keyList_ and no handler to detach.
TableKeyPage::~TableKeyPage() {
  if (keyList_)
    stopHandlingEventsFor(keyList_);
}

// Builds the controls, fills the list and shows the first key. fkEdit() writes to the radio
// buttons, the reference texts and columns_, so the keys are loaded only after all of these exist.
// A table without foreign keys keeps the list disabled and the details blank.
IWindow* TableKeyPage::createClientControls() {
  auto* group = new IGroupBox(childId, this, nbText(kTextForeignKeys));

  // The key's list right beside its label, not spread over the row.
  auto* keySet = new ISetCanvas(childId, this);
  keySet->grid()->setAlignment(Qt::AlignLeft);
  auto* keyLabel = new IStaticText(childId, keySet, nbText(kTextKeyLabel));
  keyList_ = new IComboBox(keyListId, keySet, IComboBox::dropDownList);
  keyLabel->setBuddy(keyList_);
  static_cast<IWindow*>(keyList_)->setMinimumSize(ISize(200, keyList_->minimumSizeOf().height()));
  keyList_->disable();

  auto* ruleGroup = new IGroupBox(childId, this, nbText(kTextDeleteRule));
  auto* ruleSet = new ISetCanvas(childId, ruleGroup);
  ruleSet->setDeckOrientation(ISetCanvas::horizontalDecks);
  ruleSet->setMargin(ISize(3, 3));
  ruleSet->setPad(ISize(3, 3));
  ruleGroup->setContent(ruleSet);
  restrict_ = new IRadioButton(childId, ruleSet, nbText(kTextRestrict));
  cascade_ = new IRadioButton(childId, ruleSet, nbText(kTextCascade));
  setNull_ = new IRadioButton(childId, ruleSet, nbText(kTextSetNull));
  restrict_->enableGroup();
  restrict_->select();
  for (IRadioButton* button : {restrict_, cascade_, setNull_})
    button->disable();

  // The schema and table name of the referenced table, each beside its
  // label: two vertical decks, labels in the first, values in the second.
  // The set fills its decks in turn, one child each, so each label is
  // followed by its value.
  auto* refGroup = new IGroupBox(childId, this, nbText(kTextReferencedTable));
  auto* refSet = new ISetCanvas(childId, refGroup);
  refSet->setDeckOrientation(ISetCanvas::verticalDecks);
  refSet->setDeckCount(2);
  refSet->setMargin(ISize(3, 3));
  refSet->grid()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  refGroup->setContent(refSet);
  new IStaticText(childId, refSet, nbText(kTextReferencedSchemaLabel));
  refSchema_ = new IStaticText(childId, refSet);
  new IStaticText(childId, refSet, nbText(kTextTableLabel));
  refTable_ = new IStaticText(childId, refSet);

  auto* columnsLabel = new IStaticText(childId, this, nbText(kTextForeignKeyColumns));
  auto* viewPort = new IViewPort(childId, this);
  static_cast<IWindow*>(viewPort)->setMinimumSize(ISize(100, 25));
  columns_ = new IMultiCellCanvas(childId, viewPort);
  // The pairs read as a list from the box's top left corner, each column
  // name a little apart from the name it references.
  columns_->grid()->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // Column 3 is the gap: fkEdit() puts the referencing name in column 1 and the referenced name in
  // column 5.
  columns_->setColumnWidth(3, 2 * columns_->defaultCell().width());
  viewPort->setViewWindow(columns_);

  const constraintList& keys = table_->getForeignKeys();
  if (!keys.empty()) {
    keyList_->enable();
    for (const ForeignKey& key : keys)
      keyList_->addAsLast(key.getName());
    keyList_->select(0);
    // The page starts handling the list's events only at the end of this method, so the first key
    // is shown by a direct call.
    fkEdit();
  }

  // Arguments are column, row, width and height. The group box spans columns 2 to 26 and rows 2 to
  // 25, around everything placed below, and is lowered so that it does not cover them. The blocks
  // stack without gaps: the key set at row 4 is 4 high, so the rule group starts at row 8.
  addToCell(group, 2, 2, 25, 24);
  addToCell(keySet, 3, 4, 23, 4);
  addToCell(ruleGroup, 3, 8, 23, 5);
  addToCell(refGroup, 3, 13, 23, 7);
  addToCell(columnsLabel, 3, 20, 23, 2);
  addToCell(viewPort, 3, 22, 23, 3);
  group->lower();
  nbDefaultColumns(this, 3, 25, true);
  nbDefaultRows(this, 22, 24, true);

  handleEventsFor(keyList_);
  return this;
}

bool TableKeyPage::selected(IControlEvent& event) {
  if (event.controlWindow() && event.controlWindow()->id() == keyListId)
    fkEdit();
  return true;
}

// Each label leaves its cell before it is deleted, so the canvas holds no cell for a dead control.
// Clearing rows_ then drops the dangling pointers.
void TableKeyPage::removeRows() {
  for (Row& row : rows_) {
    columns_->removeFromCell(row.foreignKeyColumn);
    columns_->removeFromCell(row.referencedColumn);
    delete row.foreignKeyColumn;
    delete row.referencedColumn;
  }
  rows_.clear();
}

// Refills the details from the key at the list's position. With no selection, or a position past
// the last key, it traces and leaves the page as it was.
void TableKeyPage::fkEdit() {
  unsigned long index = keyList_->selection();
  const constraintList& keys = table_->getForeignKeys();
  if (index == IIndex::notFound || index >= keys.size()) {
    ITrace::write("TableKeyPage: no key at the chosen position");
    return;
  }
  // The list was filled from the table's keys in their order.
  ForeignKey key = keys[index];

  refSchema_->setText(key.getReferencedTable().getQualifier());
  refTable_->setText(key.getReferencedTable().getName());

  IRadioButton* chosen = nullptr;
  switch (key.getDeleteRule()) {
  case 'R': chosen = restrict_; break;
  case 'C': chosen = cascade_; break;
  case 'N': chosen = setNull_; break;
  default: break;
  }
  if (chosen) {
    // For rule 'C', cascade_ becomes enabled and selected while the other two are disabled and
    // deselected, so the user cannot switch to another rule.
    for (IRadioButton* button : {restrict_, cascade_, setNull_}) {
      button->enable(button == chosen);
      button->select(button == chosen);
    }
  }

  removeRows();
  const std::vector<colInfo*>& fkColumns = key.getColumns();
  const std::vector<IString>& refColumns = key.getReferencedColumns();
  // Columns pair up by position, and the shorter list sets the number of rows, so neither index
  // runs past its end.
  std::size_t count = std::min(fkColumns.size(), refColumns.size());
  for (std::size_t j = 0; j < count; ++j) {
    Row row{new IStaticText(childId, columns_, fkColumns[j]->getName() + " ="),
            new IStaticText(childId, columns_, refColumns[j])};
    // Labels added to a canvas already on screen stay hidden until shown explicitly.
    row.foreignKeyColumn->show();
    row.referencedColumn->show();
    // Canvas rows count from 1, so pair j = 0 goes into row 1.
    columns_->addToCell(row.foreignKeyColumn, 1, j + 1);
    columns_->addToCell(row.referencedColumn, 5, j + 1);
    rows_.push_back(row);
  }
}
