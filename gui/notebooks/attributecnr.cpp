// attributecnr.cpp - the attribute-to-column mapping of one class.
#include "notebooks/attributecnr.hpp"

#include "core/model/attributemethods.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dataidkey.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivdialog.hpp"
#include "framework/kivmsgbox.hpp"
#include "notebooks/attributefields.hpp"
#include "notebooks/nbcommon.hpp"
#include "notebooks/notebookframes.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <QHeaderView>

namespace {
// Shows one class's attributes and columns as list rows and turns clicks on the buttons and boxes
// into model calls. createClientControls builds the boxes, their handlers and the rows; each row
// keeps its texts in cells_ and rewrites them when its attribute or column sends a notification. A
// selection change runs updateButtons, which derives the button and box states from the selected
// rows. The map, unmap and flag actions change the model without touching the cells, so a row
// follows a change only through windowNotification.
IString yesNo(bool flag) { return nbText(flag ? kTextYes : kTextNo); }
}  // namespace

// -------------------------------------------------------- AttributeCnrObj

AttributeCnrObj::AttributeCnrObj(AttributeCnr* container, AttributeCnr* editClient, KivDialog* frame,
                                 columnSetInfo* columnSet, attrInfo* attr, colInfo* column)
    : container_(container), editClient_(editClient), frame_(frame), columnSet_(columnSet), attr_(attr),
      column_(column) {
  // Either pointer may be null: a row for an unmapped column has no attribute. Each object
  // observed here is let go in the destructor or in windowNotification.
  if (attr_)
    handleNotificationsFor(*attr_);
  if (column_)
    handleNotificationsFor(*column_);
  iconId_ = column_ ? columnKeyIcon(*column_, columnSet_) : kIconColumn;
  setIcon(nbIcon(iconId_));
  setIconText(column_ ? column_->getName() : IString());
  updateColumns();
}

AttributeCnrObj::~AttributeCnrObj() {
  // windowNotification nulls a pointer when its object is deleted, so only objects that still
  // exist are called here.
  if (attr_)
    stopHandlingNotificationsFor(*attr_);
  if (column_)
    stopHandlingNotificationsFor(*column_);
}

// Cell numbers are not column numbers: 1 is the attribute name, 2 the SQL type, 3 the attribute
// type, 4 the update method, 5 the stream type, 6 the data id and 7 asString. Cell 0 is not
// filled. A new cell also needs an entry in the table of textForColumn.
void AttributeCnrObj::updateColumns() {
  const bool java = codaEnv::isJava();
  cells_[2] = column_ ? columnTypeWithSize(*column_) : IString();
  if (attr_) {
    cells_[1] = attr_->getName();
    cells_[3] = attr_->getType();
    cells_[4] = AttrMethodField::updateMethodToString(attr_->getUpdateMethod());
    if (java && attr_->getType() == "DAIOStream")
      cells_[5] = AttrStreamTypeField::dbAccessToString(attr_->getDatabaseAccessType());
    cells_[6] = yesNo(attr_->isDataId());
    cells_[7] = yesNo(attr_->isUsedInAsString());
  } else {
    // Also reached when a mapped row loses its attribute, so the old attribute's texts must be
    // overwritten. The two flags read as No, not as blanks.
    cells_[1] = nbText(kTextColumnNotMapped);
    cells_[3] = IString();
    cells_[4] = IString();
    if (java)
      cells_[5] = IString();
    cells_[6] = yesNo(false);
    cells_[7] = yesNo(false);
  }
}

// Translates a column number, counted from 1, to a cell. Column 4 gives cell 1, the attribute
// name; column 8 gives cell 4, the update method.
IString AttributeCnrObj::textForColumn(unsigned long columnNumber) const {
  // Columns: icon, column name, SQL type, attribute name, attribute type,
  // asString, data id, update method, stream type.
  static constexpr int cellOfColumn[] = {-1, -1, -1, 2, 1, 3, 7, 6, 4, 5};
  if (columnNumber == 2)
    return iconText();
  // The table ends at index 9, so this test must come before the lookup.
  if (columnNumber < 3 || columnNumber > 9)
    return IString();
  return cells_[cellOfColumn[columnNumber]];
}

// A row observes its objects from its constructor on, before addObject puts it in the list; a
// notification in between must not refresh a row the list does not hold.
void AttributeCnrObj::redraw() {
  if (container_->containsObject(this))
    container_->refresh(this);
}

void AttributeCnrObj::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  const INotifier* notifier = &event.notifier();
  // These two flags also decide the state of the check boxes, so the buttons are updated too; the
  // next group changes only texts.
  if (id == attrInfo::dataIdChangedId || id == attrInfo::isDisplayedId) {
    updateColumns();
    redraw();
    container_->updateButtons();
  } else if (id == InfoItem::nameChangedId || id == attrInfo::TypeChangedId || id == attrInfo::updateMethodId ||
             id == attrInfo::streamTypeId) {
    updateColumns();
    redraw();
  } else if (id == IStandardNotifier::deleteId) {
    // The event carries an INotifier, so the attribute is compared as one to tell which of the two
    // observed objects is going.
    if (attr_ && notifier == static_cast<INotifier*>(attr_)) {
      // Cleared before updateColumns, which then takes its unmapped branch and does not read the
      // dying attribute. The row stays in the list as an unmapped column; this is how an unmapped
      // row gets its new look after deleteAction.
      attr_ = nullptr;
      updateColumns();
      redraw();
      container_->updateButtons();
    } else if (column_ && notifier == static_cast<INotifier*>(column_)) {
      // With the pointer gone, the destructor, addAction and modifyAction pass over the column.
      column_ = nullptr;
    }
  } else if (id == colInfo::mappedId) {
    // The column names its new attribute in the event data. A null or the attribute already held
    // changes nothing, so no attribute is observed twice.
    auto* attr = event.eventData().asPointer<attrInfo>();
    if (attr && attr != attr_) {
      // The old attribute is let go before the pointer moves, as the destructor stops only for the
      // one held at the end.
      if (attr_)
        stopHandlingNotificationsFor(*attr_);
      attr_ = attr;
      updateColumns();
      redraw();
      container_->updateButtons();
      handleNotificationsFor(*attr_);
    }
  }
}

// ---------------------------------------------------------- KivMapButtons

KivMapButtons::KivMapButtons(IWindow* parent, KivEditClient* client) : KivEditButtonBar(parent, client) {
  map_ = new KivPushButton(this, this, kTextMap, KivCommand::add);
  unmap_ = new KivPushButton(this, this, kTextUnmap, KivCommand::remove);
  open_ = new KivPushButton(this, this, kTextOpenButton, KivCommand::modify);
  map_->enableGroup();
  map_->enableTabStop();
}

// Called with true by updateButtons when all selected rows are mapped. The default mark moves
// along with the enabled button, so it does not stay on a disabled one.
void KivMapButtons::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    return;
  }
  unmap_->enable();
  unmap_->enableDefault();
  map_->disable();
  map_->enableDefault(false);
  // mixedSelection may have made open the default; unmap takes that over.
  open_->enableDefault(false);
}

void KivMapButtons::disableChange() {
  map_->enable();
  map_->enableDefault();
  unmap_->disable();
  unmap_->enableDefault(false);
}

// updateButtons calls this last for every selection that is not empty, so open works for mapped,
// unmapped and mixed rows alike.
void KivMapButtons::itemSelected() { open_->enable(); }

void KivMapButtons::noSelection() {
  map_->disable();
  unmap_->disable();
  open_->disable();
}

void KivMapButtons::mixedSelection() {
  map_->disable();
  unmap_->disable();
  // Map and unmap are both off, which leaves open as the only candidate for the default. It is
  // enabled by the itemSelected call that follows in updateButtons.
  open_->enableDefault();
}

// ----------------------------------------------------- check-box handlers

namespace {
// The value a click on a three-state box gives: its halftone state is not
// a value of its own and reads as cleared.
bool clickedValue(I3StateCheckBox* box) {
  // The box is set as well as the value returned, so that what it shows agrees with what is
  // written to the attributes.
  if (box->state() == I3StateCheckBox::indeterminate) {
    box->setState(I3StateCheckBox::deselected);
    return false;
  }
  return box->state() == I3StateCheckBox::selected;
}
}  // namespace

// The handler attaches itself here and detaches in its destructor, so the box must still exist
// when the handler is destroyed.
DataIdHandler::DataIdHandler(AttributeCnr* container, I3StateCheckBox* box) : container_(container), box_(box) {
  handleEventsFor(box_);
}

DataIdHandler::~DataIdHandler() { stopHandlingEventsFor(box_); }

// Only clearing asks; setting the flag goes straight through. After a No the attributes are
// untouched and continueIfAllDataIdsSelected has already put the box back, so the click counts as
// handled either way.
bool DataIdHandler::selected(IControlEvent&) {
  bool value = clickedValue(box_);
  if (!value && !container_->continueIfAllDataIdsSelected())
    return true;
  container_->setSelectedDataIds(value);
  return true;
}

ForDisplayHandler::ForDisplayHandler(AttributeCnr* container, I3StateCheckBox* box)
    : container_(container), box_(box) {
  handleEventsFor(box_);
}

ForDisplayHandler::~ForDisplayHandler() { stopHandlingEventsFor(box_); }

bool ForDisplayHandler::selected(IControlEvent&) {
  container_->setSelectedDisplayed(clickedValue(box_));
  return true;
}

// ----------------------------------------------------------- AttributeCnr

AttributeCnr::AttributeCnr(KivClient* parentClient, IWindow* parentWindow, KivDialog* frame, ClassInfo* cls)
    : KivEditClient(parentClient), IContainerControl(nbNextId(), parentWindow), parentClient_(parentClient),
      parentWindow_(parentWindow), frame_(frame), class_(cls) {
  // The list is its own event handler: enter and selectedChanged below receive its events.
  ICnrHandler::handleEventsFor(this);
  showDetailsView();
  setMultipleSelection();
  // The order must match textForColumn: these eight headings are columns 1 to 8, and the stream
  // type becomes column 9 under Java only.
  for (unsigned long heading : {16512ul, 16522ul, 16511ul, 16513ul, 16517ul, 16524ul, 15014ul, 16520ul})
    addColumn(nbText(heading));
  if (codaEnv::isJava())
    addColumn(nbText(kTextMappingStreamType));
  // Each column as wide as its heading and its longest text, the last one
  // too: the list scrolls sideways to a long one rather than cut it.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
}

AttributeCnr::~AttributeCnr() {
  // Handling stops before the rows are deleted, so a selection event raised by their removal would
  // not reach selectedChanged during destruction.
  ICnrHandler::stopHandlingEventsFor(this);
  deleteAllObjects();
}

KivButtonBar* AttributeCnr::createButtonBar() { return new KivMapButtons(parentWindow_, this); }

IWindow* AttributeCnr::createClientControls() {
  displayBox_ = new I3StateCheckBox(displayBoxId, parentWindow_, nbText(kTextMappingUsedInAsString));
  dataIdBox_ = new I3StateCheckBox(dataIdBoxId, parentWindow_, nbText(kTextMappingDataIdentifier));
  // The handlers attach to the boxes in their constructors, so the boxes must be created first.
  dataIdHandler_ = std::make_unique<DataIdHandler>(this, dataIdBox_);
  displayHandler_ = std::make_unique<ForDisplayHandler>(this, displayBox_);

  columnSetInfo* columnSet = class_->getColumnSet();
  for (attrInfo* attr : class_->getAttributes())
    addObject(new AttributeCnrObj(this, this, frame_, columnSet, attr, attr->getColumn()));
  ISequence<colInfo*> unmapped;
  class_->getUnmappedColumns(unmapped);
  for (colInfo* column : unmapped)
    addObject(new AttributeCnrObj(this, this, frame_, columnSet, nullptr, column));

  // Starts with exactly the first row selected. A class without rows skips this, and updateButtons
  // then finds no selection and disables the buttons.
  deselectAll();
  std::vector<IContainerObject*> all = objects();
  if (!all.empty()) {
    setSelected(all.front());
    setCursoredObject(all.front());
  }
  refresh();
  updateButtons();
  return this;
}

std::vector<AttributeCnrObj*> AttributeCnr::rows() const {
  std::vector<AttributeCnrObj*> result;
  // The cast relies on createClientControls adding nothing but AttributeCnrObj rows; an object of
  // another type must not be added.
  for (IContainerObject* object : objects())
    result.push_back(static_cast<AttributeCnrObj*>(object));
  return result;
}

// Returns a copy, so callers can change the model while looping even if the selection changes
// meanwhile.
std::vector<AttributeCnrObj*> AttributeCnr::selectedRows() const {
  std::vector<AttributeCnrObj*> result;
  for (AttributeCnrObj* row : rows())
    if (isSelected(row))
      result.push_back(row);
  return result;
}

// Does nothing until the button bar and the boxes exist, as a selection event may come before
// them.
void AttributeCnr::updateButtons() {
  if (!buttonBar() || !dataIdBox_)
    return;
  bool anySelected = false, anyMapped = false, anyUnmapped = false;
  bool dataIdsAllowed = false, dataIdsDecided = false;
  // Each flag starts true and is disproved by the first counterexample. With two attributes
  // selected, one a data id and one not, both data-id flags end false and the box shows halftone.
  bool allDataIds = true, noDataIds = true, allDisplayed = true, noneDisplayed = true;
  for (AttributeCnrObj* row : selectedRows()) {
    anySelected = true;
    if (attrInfo* attr = row->attribute()) {
      anyMapped = true;
      // The first mapped attribute answers for the whole selection.
      if (!dataIdsDecided) {
        dataIdsAllowed = attr->isDataIdAllowed();
        dataIdsDecided = true;
      }
      // The conditional picks which variable to clear: a data id disproves noDataIds, any other
      // attribute allDataIds.
      if (dataIdsAllowed)
        (attr->isDataId() ? noDataIds : allDataIds) = false;
      (attr->isUsedInAsString() ? noneDisplayed : allDisplayed) = false;
    } else {
      anyUnmapped = true;
    }
    // The mixed branch below disables both boxes without reading the tallies, so it does no harm
    // that they are incomplete.
    if (anyMapped && anyUnmapped)
      break;
  }

  auto tally = [](bool all, bool none) {
    return all ? I3StateCheckBox::selected : none ? I3StateCheckBox::deselected : I3StateCheckBox::indeterminate;
  };
  if (!anySelected) {
    buttonBar()->noSelection();
    return;
  }
  if (anyUnmapped && !anyMapped) {
    disableChange();
    dataIdBox_->disable();
    displayBox_->disable();
  } else if (anyMapped && !anyUnmapped) {
    enableChange(true);
    if (dataIdsAllowed) {
      dataIdBox_->enable();
      dataIdBox_->setState(tally(allDataIds, noDataIds));
    }
    displayBox_->enable();
    displayBox_->setState(tally(allDisplayed, noneDisplayed));
  } else {
    mapButtons()->mixedSelection();
    dataIdBox_->disable();
    displayBox_->disable();
  }
  buttonBar()->itemSelected();
}

bool confirmDeletingMappedAttributes(IWindow* owner, const ClassInfo& cls, const std::vector<const attrInfo*>& attributes,
                                     const IString& title, const IMessageBox::Style& style) {
  const IString methods = methodNames(methodsMapping(cls, attributes));
  if (methods.isEmpty())
    return true;
  IMessageBox box(owner);
  box.setMessageSource(kAttributeMappedByMethodsQuestion, {methods});
  box.setTitle(title);
  const IString text = KivMessages::instance()->loadString(kAttributeMappedByMethodsQuestion, methods);
  // Any answer but Yes, a closed box included, counts as No.
  if (box.show(text, style | KivWarningBox::fixedStyle, 0) == IMessageBox::yes)
    return true;
  ITrace::write("No, do not delete the attributes, methods map them");
  return false;
}

bool AttributeCnr::continueIfAllDataIdsSelected() {
  if (!class_->hasDataId())
    return true;
  // Sorts the class's data ids into those selected, which would leave, and those that stay. With A
  // and B as data ids and only A selected, leaving holds A and someLeft is true.
  bool someLeft = false;
  std::vector<const attrInfo*> leaving;
  for (AttributeCnrObj* row : rows()) {
    if (!row->attribute() || !row->attribute()->isDataId())
      continue;
    if (isSelected(row))
      leaving.push_back(row->attribute());
    else
      someLeft = true;
  }
  // The key test matters only when something stays; if nothing does, the question about the last
  // data identifier is asked.
  if (someLeft && !dataIdLosesKey(*class_, leaving))
    return true;
  const IString title = nbText(kTextMappingDataIdentifier);
  const IMessageBox::Style yesNo = IMessageBox::yesNoButton;
  bool yes = someLeft ? KivWarningBox(parentWindow_, kDataIdShortOfKeyQuestion, title, yesNo, 0).isYes()
                      : KivWarningBox(parentWindow_, nbText(kTextClearLastDataIdentifier), title, yesNo, 0).isYes();
  if (!yes) {
    // The click has already changed the box, so its state is derived again from the unchanged
    // attributes.
    updateButtons();
    return false;
  }
  return true;
}

// Each flag set may bring a notification that redraws its row; with updates off, the list is
// painted once at the end. Unmapped rows in the selection are skipped.
void AttributeCnr::setSelectedDataIds(bool dataId) {
  setUpdatesEnabled(false);
  for (AttributeCnrObj* row : selectedRows())
    if (row->attribute())
      row->attribute()->setIsDataId(dataId);
  setUpdatesEnabled(true);
  refresh();
}

void AttributeCnr::setSelectedDisplayed(bool displayed) {
  setUpdatesEnabled(false);
  for (AttributeCnrObj* row : selectedRows())
    if (row->attribute())
      row->attribute()->setIsUsedInAsString(displayed);
  setUpdatesEnabled(true);
  refresh();
}

// Maps only rows that have a column and no attribute. The local attr is not read after the call:
// the row takes its new attribute from the column's mappedId notification.
void AttributeCnr::addAction() {
  columnSetInfo* columnSet = class_->getColumnSet();
  for (AttributeCnrObj* row : selectedRows()) {
    if (row->attribute() || !row->column())
      continue;
    attrInfo* attr = nullptr;
    codaModel::instance()->mapColToAttr(row->column(), columnSet, attr, class_, IString(), false);
  }
}

// Both questions come before the first deletion, so a No to either leaves the class as it was.
void AttributeCnr::deleteAction() {
  if (!continueIfAllDataIdsSelected())
    return;
  // Methods that map a selected attribute would drop out of the generated
  // code: asked first, naming them.
  std::vector<const attrInfo*> leaving;
  for (AttributeCnrObj* row : selectedRows())
    if (row->attribute())
      leaving.push_back(row->attribute());
  if (!confirmDeletingMappedAttributes(parentWindow_, *class_, leaving, class_->getName(), IMessageBox::yesNoButton))
    return;
  // The attribute is read from the row again on each pass, so a row whose attribute has gone in
  // the meantime is skipped.
  for (AttributeCnrObj* row : selectedRows())
    if (attrInfo* attr = row->attribute())
      GlobClass::instance()->deleteAttr(class_->getName(), attr->getName());
}

// Opens one notebook per selected row. A mapped row has both an attribute and a column, and the
// attribute wins.
void AttributeCnr::modifyAction() {
  for (AttributeCnrObj* row : selectedRows()) {
    if (row->attribute())
      AttributeNotebook::open(frame_, row->attribute(), class_);
    else if (row->column())
      ColumnNotebook::open(frame_, row->column());
  }
}

bool AttributeCnr::enter(ICnrEvent&) {
  openAction();
  return true;
}

bool AttributeCnr::selectedChanged(ICnrEvent&) {
  updateButtons();
  return false;
}
