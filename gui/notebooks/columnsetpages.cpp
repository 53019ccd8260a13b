// columnsetpages.cpp - the read-only pages of a table, view or query.
#include "notebooks/columnsetpages.hpp"

#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "help/ihelpwindow.hpp"
#include "notebooks/nbcommon.hpp"
#include "notebooks/notebookframes.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

// ------------------------------------------------------------ ViewInfoPage

ViewInfoPage::ViewInfoPage(KivClient* parent, IWindow* parentWindow, columnSetInfo* columnSet)
    : IMultiCellCanvas(nbNextId(), parentWindow), KivClient(parent), parent_(parent), parentWindow_(parentWindow),
      columnSet_(columnSet) {}

unsigned long ViewInfoPage::kindTextId() const {
  // The result 0 means that no text exists for the kind; createClientControls then shows an empty
  // string and loads nothing.
  if (columnSet_->isTableInfo())
    return kTextTableLabel;
  if (columnSet_->isViewInfo())
    return kTextViewLabel;
  return 0;
}

IString ViewInfoPage::areaText() const { return columnSet_->getComment(); }

// Needs a column set that is a query, since the result of the conversion is used at once.
IString VOInfoPage::areaText() const { return columnSet()->asValueObjectInfo()->getStatement(); }

IWindow* ViewInfoPage::createClientControls() {
  const unsigned long childId = 8019;
  unsigned long kindId = kindTextId();
  const QualName& name = columnSet_->getQualNameObject();

  // Three label-value pairs in two vertical decks: labels in the first,
  // values in the second. The set fills its decks in turn, one child each,
  // so each label is followed by its value.
  auto* group = new IGroupBox(childId, this, nbText(kTextIdentity));
  auto* set = new ISetCanvas(childId, group);
  set->setDeckOrientation(ISetCanvas::verticalDecks);
  set->setDeckCount(2);
  set->setPad(ISize(0, 0));
  group->setContent(set);
  // The kind serves as the label of the name, which makes it the first of the three pairs.
  // Creation order is layout here: a child inserted or moved among these six would shift each
  // later text into the other deck.
  kind_ = new IStaticText(childId, set, kindId ? nbText(kindId) : IString());
  name_ = new IStaticText(childId, set, name.getName());
  new IStaticText(childId, set, nbText(kTextSchemaLabel));
  schema_ = new IStaticText(childId, set, name.getQualifier());
  new IStaticText(childId, set, nbText(kTextDatabaseLabel));
  database_ = new IStaticText(childId, set, columnSet_->getDbName());

  auto* label = new IStaticText(childId, this, nbText(textLabelId()));
  text_ = new IMultiLineEdit(childId, this);
  // The text is put in first and updating is switched off after it, so the user can read the
  // comment or statement but not change it.
  text_->setText(areaText());
  text_->enableDataUpdate(false);
  label->setBuddy(text_);

  // The group covers rows 2 to 9, the label row 10 and the text area rows 11 to 24. Only rows 11
  // to 24 are made expandable below, so extra height goes to the text area.
  addToCell(group, 2, 2, 25, 8);
  addToCell(label, 2, 10, 25, 1);
  addToCell(text_, 2, 11, 25, 14);
  for (unsigned long column = 2; column <= 26; ++column)
    setColumnWidth(column, 20, true);
  // Column 27 lies outside all three controls and does not expand, which keeps a fixed margin at
  // the right edge.
  setColumnWidth(27, defaultCell().width(), false);
  nbDefaultRows(this, 11, 24, true);
  return this;
}

// --------------------------------------------------- ColumnContainerObject

ColumnContainerObject::ColumnContainerObject(const IIconHandle& icon, const IString& name, const IString& type,
                                             const IString& length, const IString& precision, const IString& scale,
                                             const IString& comment, const IString& nulls, colInfo* column,
                                             unsigned long helpId)
    : IContainerObject(name, icon), name_(name), type_(type), length_(length), precision_(precision),
      scale_(scale), comment_(comment), nulls_(nulls), column_(column), helpId_(helpId) {}

IString ColumnContainerObject::textForColumn(unsigned long columnNumber) const {
  if (iconColumn_) {
    // Column 1 belongs to the icon and has no text. The others are moved back by one to fit the
    // enum: in a table, column 3 becomes 2, the type, while in a view column 2 is the type
    // directly.
    if (columnNumber == 1)
      return IString();
    --columnNumber;
  }
  switch (columnNumber) {
  case name: return iconText();
  case type: return type_;
  case length: return length_;
  case precision: return precision_;
  case scale: return scale_;
  case nulls: return nulls_;
  case comment: return comment_;
  default: return IString();
  }
}

// ---------------------------------------------------- ColumnPageCnrHandler

ColumnPageCnrHandler::ColumnPageCnrHandler(KivClient* parent, IWindow* window, bool isTable)
    : parent_(parent), window_(window), isTable_(isTable) {}

bool ColumnPageCnrHandler::dispatchHandlerEvent(IEvent& event) {
  // The cast relies on the event id alone, so it must stay behind this test. Events with another
  // id go to the base class.
  if (event.eventId() == IEventIds::containerEnter) return enter(static_cast<ICnrEvent&>(event));
  return IHelpHandler::dispatchHandlerEvent(event);
}

bool ColumnPageCnrHandler::enter(ICnrEvent& event) {
  auto* row = dynamic_cast<ColumnContainerObject*>(event.object());
  // An event on something other than a row, or on a row without a column, is left unhandled;
  // open() throws when it gets no object.
  if (!row || !row->column()) return false;
  // Taken: the key goes no further, to the frame's default button.
  ColumnNotebook::open(window_, row->column());
  return true;
}

bool ColumnPageCnrHandler::help(IHelpEvent&) {
  if (IHelpWindow* help = IHelpWindow::helpWindow(window_))
    help->show(IResourceId(helpPanel()));
  // The request counts as handled even when no help window was found.
  return true;
}

// ---------------------------------------------------------- ViewColumnPage

ViewColumnPage::ViewColumnPage(KivClient* parent, IWindow* parentWindow, columnSetInfo* columnSet)
    : IMultiCellCanvas(nbNextId(), parentWindow), KivClient(parent), parent_(parent), parentWindow_(parentWindow),
      columnSet_(columnSet) {}

ViewColumnPage::~ViewColumnPage() {
  // The handler is a member and is destroyed after this body, so it has to be detached while it
  // and the container both exist. Both pointers are null if createClientControls never ran.
  if (handler_) {
    if (container_) handler_->stopHandlingEventsFor(container_);
  }
  // The rows were made with new for this container and end here; pointers obtained from rows() are
  // invalid afterwards.
  if (container_)
    container_->deleteAllObjects();
}

IWindow* ViewColumnPage::createClientControls() {
  const bool isTable = columnSet_->isTableInfo();
  auto* label = new IStaticText(8017, this, nbText(kTextColumnsLabel));
  container_ = new IContainerControl(8020, this);
  label->setBuddy(container_);
  handler_ = std::make_unique<ColumnPageCnrHandler>(parent_, this, isTable);
  handler_->handleEventsFor(container_);

  // The key heading has to be the first column added, because textForColumn keeps column 1 free
  // for the icon when setIconColumn(true) was called. A table thus has eight columns, a view or
  // query seven.
  if (isTable)
    container_->addColumn(nbText(kTextKey));
  // These headings must stay in the order of ColumnContainerObject::Column, which decides the text
  // shown under each of them.
  for (unsigned long heading : {8120ul, 8124ul, 8125ul, 8122ul, 8123ul, 8121ul, 8117ul})
    container_->addColumn(nbText(heading));
  container_->showDetailsView();

  for (colInfo* column : columnSet_->getColumns()) {
    ColumnSizeTexts size = columnSizeTexts(*column);
    // Outside a table the id stays 0, which gives the row an empty icon handle. columnKeyIcon
    // would return the plain column icon there, so it is not asked.
    unsigned long iconId = isTable ? columnKeyIcon(*column, columnSet_) : 0;
    auto* row = new ColumnContainerObject(iconId ? nbIcon(iconId) : IIconHandle(), column->getName(),
                                          column->getColumnType().getType(), size.length, size.precision,
                                          size.scale, column->getComment(), column->getNulls(), column, kHelpTable);
    // Uses the same flag that added the key heading; if the two differed, every text would stand
    // one column off.
    row->setIconColumn(isTable);
    row->setIconId(iconId);
    container_->addObject(row);
  }
  container_->refresh();
  // Every column shows at the window's default size, none wider than its
  // heading or its widest text needs.
  container_->sizeColumnsToContents();

  addToCell(label, 2, 2, 25, 1);
  addToCell(container_, 2, 3, 25, 22);
  for (unsigned long column = 2; column <= 26; ++column)
    setColumnWidth(column, 20, true);
  setColumnWidth(27, defaultCell().width(), false);
  nbDefaultRows(this, 3, 24, true);
  return this;
}

std::vector<ColumnContainerObject*> ViewColumnPage::rows() const {
  std::vector<ColumnContainerObject*> result;
  // Before the container exists the result is empty. The static cast holds because
  // createClientControls adds nothing but ColumnContainerObject rows.
  if (container_)
    for (IContainerObject* object : container_->objects())
      result.push_back(static_cast<ColumnContainerObject*>(object));
  return result;
}
