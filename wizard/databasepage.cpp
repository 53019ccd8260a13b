// The database page of the mapping guide: connect, the table filter (kept
// in the settings for the next guide), the table list and its buttons.
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "pages.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ifont.hpp"
#include "trellis/itrace.hpp"
#include "wfmodel.hpp"
#include "wizardtext.hpp"

#include <QLineEdit>

namespace {
using kivwizard::text;
using kivwizard::errorStyle;

// Whether the mapping holds the listed table. A listed name carries no
// catalog, while a table read for its class takes the catalog its driver
// reports (PostgreSQL's database name), so a name without one matches a
// column set of any catalog.
bool isMapped(const QualName& table) {
  ColumnSetDictionary* dictionary = ColumnSetDictionary::instance();
  // The exact name is tried first, which spares the walk over the whole dictionary in the plain
  // case.
  if (dictionary->containsTableOrView(table.getFullyQualifiedName())) return true;
  // A name that does carry a catalog has had its full comparison above, so a miss is final.
  if (!table.getCatalog().isEmpty()) return false;
  for (const auto& entry : dictionary->getRdbDict()) {
    // The catalog is blanked on both sides of the comparison: a listed table ORDERS of owner SALES
    // matches a column set read as ORDERS of SALES in catalog PROD. The blanking is done on the
    // local mapped, as the dictionary's entry must keep its catalog.
    QualName mapped = entry.second->getQualNameObject();
    mapped.setCatalog(IString());
    if (mapped.getFullyQualifiedName() == table.getFullyQualifiedName()) return true;
  }
  return false;
}

}  // namespace

DataBasePage::DataBasePage(KivGuideBook* book, WFModel& model) : GuidePage(pageId, book, model) {
  dbLine_ = new IStaticText(16218, canvas_);
  instruction_ = new IStaticText(16218, canvas_);
  listLabel_ = new IStaticText(16021, canvas_);
  tables_ = new IListBox(tableListId, canvas_, true);
  upperRow_ = new ISetCanvas(16026, canvas_);
  lowerRow_ = new ISetCanvas(16027, canvas_);
  filterBox_ = new IGroupBox(16028, canvas_);
  ownerLabel_ = new IStaticText(16017, canvas_);
  owner_ = new IEntryField(ownerId, canvas_);
  nameLabel_ = new IStaticText(16018, canvas_);
  name_ = new IEntryField(nameId, canvas_);
  typeLabel_ = new IStaticText(16019, canvas_);
  type_ = new IComboBox(typeId, canvas_);
  // The labels' letters lead to their fields.
  listLabel_->setBuddy(tables_);
  ownerLabel_->setBuddy(owner_);
  nameLabel_->setBuddy(name_);
  typeLabel_->setBuddy(type_);
  owner_->setLimit(100);
  name_->setLimit(100);
  ISelectHandler::handleEventsFor(tables_);
  ISelectHandler::handleEventsFor(type_);
  // The push buttons made in doLayout() have canvas_ as their owner, so their commands reach
  // command() through this one registration.
  ICommandHandler::handleEventsFor(canvas_);
  IEditHandler::handleEventsFor(owner_);
  IEditHandler::handleEventsFor(name_);
  IEditHandler::handleEventsFor(type_);
}

DataBasePage::~DataBasePage() {
  // The page is its own handler and observer, so each registration made in the constructor and in
  // doLayout() is taken back here before the controls and the page go.
  stopHandlingNotificationsFor(model_);
  ISelectHandler::stopHandlingEventsFor(tables_);
  ISelectHandler::stopHandlingEventsFor(type_);
  ICommandHandler::stopHandlingEventsFor(canvas_);
  IEditHandler::stopHandlingEventsFor(owner_);
  IEditHandler::stopHandlingEventsFor(name_);
  IEditHandler::stopHandlingEventsFor(type_);
}

void DataBasePage::doLayout() {
  setPageTitle(IResourceId(kTextGuideTablesTitle));
  setPageDescription(text(kTextGuideTablesDescription) + text(kTextGuideTablesDescriptionEnd));
  dbLine_->setText(text(kTextGuideDatabasePrefix));
  place(dbLine_, 1, 1, 42, 1);
  instruction_->setText(text(kTextGuideTablesInstruction));
  place(instruction_, 1, 3, 42, 1);

  // The three buttons share the size of the longest label.
  IFont font = textFont();
  // The order matters: labels[0] goes to Connect here, labels[1] and labels[2] to the two list
  // buttons further down.
  IString labels[3] = {text(kTextGuideConnect), text(kTextGuideSelectAll), text(kTextGuideDeselectAll)};
  long widest = 0;
  for (const IString& label : labels) widest = std::max(widest, font.textWidth(label) + 16);
  // The size has a floor of 100 by 25. A widest text of 70 gives 86 with its margin and so 100,
  // one of 120 gives 136; a character height of 16 gives 24 and so 25.
  ISize buttonSize(std::max(widest, 100L), std::max(font.maxCharHeight() + 8, 25L));
  connect_ = new IPushButton(connectId, upperRow_, canvas_, labels[0]);
  connect_->IWindow::setMinimumSize(buttonSize);
  // Enter in a filter field lists the tables, as Connect does: the filter
  // is typed to be used.
  for (IEntryField* field : {owner_, name_})
    QObject::connect(field, &QLineEdit::returnPressed, field, [this] {
      IWindow::guarded([this] {
        // Connect is off while the list shows the result of the present filter, and Enter then
        // does nothing. click() takes the same way through command() as a press of the button.
        if (connect_->isEnabled()) connect_->click();
      });
    });
  place(upperRow_, 2, 5, 12, 6);

  filterBox_->setText(text(kTextGuideFilter));
  place(filterBox_, 18, 4, 30, 6);
  ownerLabel_->setText(text(kTextGuideOwnerLabel));
  nameLabel_->setText(text(kTextGuideNameLabel));
  typeLabel_->setText(text(kTextGuideTypeLabel));
  place(ownerLabel_, 19, 6, 11, 1);
  place(nameLabel_, 19, 7, 11, 1);
  place(typeLabel_, 19, 8, 11, 1);
  owner_->IWindow::setMinimumSize(ISize(8 * font.avgCharWidth(), font.maxCharHeight() + 6));
  name_->IWindow::setMinimumSize(ISize(8 * font.avgCharWidth(), font.maxCharHeight() + 6));
  place(owner_, 31, 6, 16, 1);
  place(name_, 31, 7, 16, 1);
  place(type_, 31, 8, 16, 1);
  // The group's frame lies behind the fields: its first row holds the
  // title and the frame's top line, its last row and its edge columns the
  // rest of the frame, so no line crosses a label or a field.
  canvas_->setRowHeight(4, font.maxCharHeight() + 4, false);
  canvas_->setRowHeight(9, font.maxCharHeight() / 2, false);
  canvas_->setColumnWidth(18, font.avgCharWidth(), false);
  canvas_->setColumnWidth(47, font.avgCharWidth(), false);

  // The saved filter; handed to the model too, so that Connect uses what
  // the fields show.
  const TableFilter& filter = KivSettings::instance()->tableFilter();
  owner_->setText(filter.tableOwner());
  name_->setText(filter.tableName());
  model_.setFltOwner(filter.tableOwner());
  model_.setFltName(filter.tableName());
  type_->removeAll();
  types_ = model_.availTableTypes();
  for (const IString& type : types_) type_->addAsLast(type);
  // The saved position counts from 1, the box's entries from 0: position 1 selects entry 0 and
  // reads element 1. A position of 0, or one beyond the list, as when fewer types are available
  // now, goes to the other branch, which clears the box and hands the model no type.
  unsigned long position = filter.tableType();
  if (position >= 1 && position <= types_.numberOfElements()) {
    type_->select(position - 1);
    type_->setText(types_.elementAtPosition(position));
    model_.setFltType(type_->text());
  } else {
    ITrace::write("Internal error : bad index when locating Table type.");
    ITrace::write("tblIndex = " + IString(position) + ", number of elements = " +
                  IString(types_.numberOfElements()));
    type_->select(IIndex::notFound);
    type_->setText(IString());
  }

  tables_->IWindow::setMinimumSize(ISize(25 * font.avgCharWidth(), 4 * font.maxCharHeight()));
  listLabel_->setText(text(kTextGuideTablesLabel));
  place(listLabel_, 1, 11, 40, 1);
  place(tables_, 18, 12, 30, 2);
  selectAll_ = new IPushButton(selectAllId, lowerRow_, canvas_, labels[1]);
  deselectAll_ = new IPushButton(deselectAllId, lowerRow_, canvas_, labels[2]);
  selectAll_->IWindow::setMinimumSize(buttonSize);
  deselectAll_->IWindow::setMinimumSize(buttonSize);
  lowerRow_->setDeckOrientation(ISetCanvas::verticalDecks);
  place(lowerRow_, 2, 12, 12, 2);
  // There is nothing to connect to and nothing listed yet; the notifications handled below switch
  // the buttons on one by one.
  disableAllPBs();
  // Row 12 holds both the table list and its buttons, and is the one that may grow, so a taller
  // window shows more tables.
  canvas_->setRowHeight(12, canvas_->defaultCell().height(), true);
  canvas_->setColumnWidth(43, canvas_->defaultCell().width(), false);
  // This comes after the last button is made, because dispatchNotificationEvent() uses connect_,
  // selectAll_ and deselectAll_ without a null check.
  handleNotificationsFor(model_);
  measure();
}

void DataBasePage::disableAllPBs() {
  // The buttons are made in doLayout(), not in the constructor, hence the checks.
  if (connect_) connect_->disable();
  if (selectAll_) selectAll_->disable();
  if (deselectAll_) deselectAll_->disable();
}

void DataBasePage::refreshTblistBox() {
  ISequence<IString> names = model_.seqTblNames();
  tables_->removeAll();
  // The model's order is kept: command() pairs row i of the box with position i + 1 of
  // listedTables(), so sorting the box alone would select the wrong tables.
  for (const IString& name : names) tables_->addAsLast(name);
}

bool DataBasePage::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case connectId:
      // The views stay disabled when queryTableNames() returns normally. They come back in
      // dispatchNotificationEvent(), once the names or an exception are reported; the catch below
      // covers a failure thrown by the call itself.
      ViewList::instance()->enableAllViews(false);
      try {
        model_.queryTableNames();
      } catch (IException& failure) {
        // The windows come back before the box, so that what they show
        // can be read beside the message.
        ViewList::instance()->enableAllViews(true);
        connect_->enable();
        KivMessageBox(canvas_, failure, model_.dbName(), errorStyle, 0);
      }
      return true;
    case selectAllId: {
      // Every table that is not mapped yet: a mapped one cannot be mapped
      // again, and would only make Done refuse the rest.
      ViewList::instance()->setBusyCursor(true);
      QualNameSeq listed = model_.listedTables();
      // The box's selection and indexes_ are both cleared and then rebuilt in the same loop, so
      // they name the same rows.
      tables_->deselectAll();
      indexes_.removeAll();
      // Rows count from 0 and positions from 1. Of three listed tables with the second one mapped,
      // rows 0 and 2 are selected and indexes_ holds 0 and 2. The double bound guards against a
      // box and a model list of different lengths.
      for (unsigned long i = 0; i < tables_->count() && i < listed.numberOfElements(); ++i) {
        if (isMapped(listed.elementAtPosition(i + 1))) continue;
        tables_->select(i);
        indexes_.addAsLast(static_cast<unsigned int>(i));
      }
      // With an empty list, or when each listed table is mapped already, the model is told
      // selectNone instead of being given an empty sequence.
      if (indexes_.isEmpty())
        model_.selectTable(WFModel::selectNone);
      else
        model_.selectTable(ISequence<unsigned int>(indexes_));
      selectAll_->disable();
      deselectAll_->enable(!indexes_.isEmpty());
      ViewList::instance()->setBusyCursor(false);
      return true;
    }
    case deselectAllId:
      ViewList::instance()->setBusyCursor(true);
      tables_->deselectAll();
      selectAll_->enable();
      deselectAll_->disable();
      // indexes_ keeps its old rows here; the two places that pass it to the model empty it first.
      model_.selectTable(WFModel::selectNone);
      ViewList::instance()->setBusyCursor(false);
      return true;
  }
  return false;
}

bool DataBasePage::edit(IControlEvent& event) {
  IWindow* control = event.controlWindow();
  // The mark is set before the text is passed on and is not taken back if the user restores the
  // old filter; isChanged() reads it.
  if (control == owner_ || control == name_ || control == type_) filterTyped_ = true;
  if (control == owner_)
    model_.setFltOwner(owner_->text());
  else if (control == name_)
    model_.setFltName(name_->text());
  else if (control == type_)
    model_.setFltType(type_->text());
  else
    return false;
  return true;
}

bool DataBasePage::selected(IControlEvent& event) {
  if (event.controlWindow() == type_) {
    // A type chosen from the box's list changes its text as typing does.
    filterTyped_ = true;
    model_.setFltType(type_->text());
    return false;
  }
  if (event.controlWindow() != tables_) return false;
  // The box reports its whole selection, not just the row that changed, so indexes_ is rebuilt
  // from nothing each time.
  std::vector<unsigned long> chosen = tables_->selections();
  if (!chosen.empty()) {
    indexes_.removeAll();
    for (unsigned long at : chosen) {
      indexes_.addAsLast(static_cast<unsigned int>(at));
      // The model gets the choice in two forms: the names one by one here, then all the row
      // indexes in one call after the loop.
      model_.setTableSelection(tables_->itemText(at));
    }
    model_.selectTable(ISequence<unsigned int>(indexes_));
    // A partial choice can be both widened and cleared, so both buttons are on.
    selectAll_->enable();
    deselectAll_->enable();
  } else {
    model_.selectTable(WFModel::selectNone);
  }
  return false;
}

// True for the table list ends the event here, so Enter on a table sets off nothing further; for
// other controls it goes on.
bool DataBasePage::enter(IControlEvent& event) { return event.controlWindow() == tables_; }

// A listed table means a Connect of the user's.
bool DataBasePage::isChanged() const {
  return filterTyped_ || tables_->count() > 0 || !model_.getTableSelection(true).isEmpty();
}

// The tables chosen, which Done maps.
IString DataBasePage::changeLine() const {
  IString chosen;
  // Tables A and B under the title "Tables" give "Tables: A, B"; with none chosen the title stands
  // alone.
  for (const QualName& table : model_.getTableSelection(true))
    chosen += (chosen.isEmpty() ? "" : ", ") + table.getQualName();
  return chosen.isEmpty() ? pageTitle() : pageTitle() + ": " + chosen;
}

IBoolean DataBasePage::isComplete(IString& message) {
  // The table checks apply to the path that maps tables; on the other path the page is complete as
  // it stands, and the filter is still saved.
  if (model_.isPO()) {
    // Box and model must both hold a choice, since Done works from the model while the user sees
    // the box.
    if (tables_->selection() == IIndex::notFound || model_.getTableSelection(true).isEmpty()) {
      message = KivMessages::instance()->loadString(kMsgSelectTable);
      return false;
    }
    // The loop collects each mapped table instead of stopping at the first, so one message names
    // all that have to be deselected.
    IString mapped;
    for (const QualName& table : model_.getTableSelection(true)) {
      if (!isMapped(table)) continue;
      ITrace::write("already exist");
      mapped += (mapped.isEmpty() ? IString() : IString(", ")) + table.getQualName();
    }
    if (!mapped.isEmpty()) {
      message = KivMessages::instance()->loadString(kMsgTableMapped, mapped);
      return false;
    }
  }
  // 0 means not found, and also keeps the loop running until the first match. The position counts
  // from 1, as doLayout() expects it; a typed text that is no listed type is saved as
  // fallbackTypePosition.
  unsigned long position = 0;
  for (unsigned long i = 1; i <= types_.numberOfElements() && !position; ++i)
    if (types_.elementAtPosition(i) == type_->text()) position = i;
  KivSettings::instance()->setTableFilter(
      TableFilter(owner_->text(), name_->text(), position ? position : fallbackTypePosition));
  return true;
}

IObserver& DataBasePage::dispatchNotificationEvent(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == WFModel::refreshDbNamesId || id == WFModel::connectingToDbId) {
    // The listed names belong to the connection that is being replaced, so they go, and no button
    // may act on them.
    tables_->removeAll();
    disableAllPBs();
  } else if (id == WFModel::dbSelectedId) {
    dbLine_->setText(text(kTextGuideDatabasePrefix) + model_.dbName());
    tables_->removeAll();
    disableAllPBs();
    // Connect is the one button that makes sense until tables are listed.
    connect_->enable();
  } else if (id == WFModel::refreshTblNamesId) {
    ITrace::write("refreshing table list");
    // This undoes the disabling that command() did before the query.
    ViewList::instance()->enableAllViews(true);
    refreshTblistBox();
    if (tables_->count() == 0) {
      // An empty result leaves Connect on, so the user can try again; with tables listed it goes
      // off until the filter or the database changes.
      connect_->enable();
    } else {
      connect_->disable();
      selectAll_->enable();
      deselectAll_->disable();
    }
  } else if (id == WFModel::filterChangedId) {
    connect_->enable();
  } else if (id == GetTablesObserver::iExceptionOccurredId) {
    ITrace::write("GetTablesObserver::iExceptionOccurredId got in here with exception");
    // A failure reported by notification does not pass through the catch in command(), so the
    // views are enabled here as well.
    ViewList::instance()->enableAllViews(true);
    tables_->removeAll();
    connect_->enable();
  }
  return *this;
}
