// spsummary.cpp - the stored-procedure summary of a database.
#include "methods/spsummary.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/services/codamodel.hpp"
#include "framework/guitext.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/spdialogs.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <QFontMetrics>

namespace {

using kivgui::guiText;

// Shows the stored procedures of a database in a frame with two lists, one of names read from the
// catalog and one of procedures registered in the model. The catalog list starts operations on
// codaModel, disables the views meanwhile and finishes when a notification arrives. The registered
// list works on DbInfo directly and refreshes itself from that object's notifications, so a
// procedure registered from the catalog appears there without a call between the lists. Both lists
// drop their database pointer when the database reports its deletion, and their actions then do
// nothing.
ObjectViewObserver& openSummaryFrames() {
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

// Kept beside the observer so that openFrameOf() can hand out the frame itself. The constructor of
// SPSummaryDlg adds the entry and its destructor removes it.
std::vector<std::pair<DbInfo*, SPSummaryDlg*>>& framesByDb() {
  static std::vector<std::pair<DbInfo*, SPSummaryDlg*>> frames;
  return frames;
}

// Gives an empty string both for a missing list and for no selection, so callers need just one
// test.
IString selectedText(IListBox* list) {
  unsigned long index = list ? list->selection() : IIndex::notFound;
  return index == IIndex::notFound ? IString() : list->itemText(index);
}

}  // namespace

// -------------------------------------------------------------- the frame

void SPSummaryDlg::open(IWindow* owner, DbInfo* db) {
  // Checked before the frame is built, because its constructor calls db->getName().
  if (db == nullptr) codaDebug::assertFailed("dbData", __LINE__, __FILE__);
  if (openSummaryFrames().showViews(db)) return;
  auto* frame = new SPSummaryDlg(owner, db);
  frame->populateView();
  openSummaryFrames().addView(db, frame);
}

SPSummaryDlg* SPSummaryDlg::openFrameOf(DbInfo* db) {
  for (auto& [key, frame] : framesByDb())
    if (key == db) return frame;
  return nullptr;
}

SPSummaryDlg::SPSummaryDlg(IWindow* owner, DbInfo* db)
    : KivDialog(guiText(kTextStoredProceduresTitle), db->getName(), helpTable, IResourceId(frameId), owner),
      db_(db),
      owner_(owner) {
  setIcon(SchemaRes::instance()->loadIcon(kIconDatabase));
  framesByDb().emplace_back(db, this);
}

// The entry is found by the frame's own address, so db_ is not used and the database may already
// be gone. The loop stops after erase(), which invalidates the iterator.
SPSummaryDlg::~SPSummaryDlg() {
  auto& frames = framesByDb();
  for (auto it = frames.begin(); it != frames.end(); ++it)
    if (it->second == this) {
      frames.erase(it);
      break;
    }
}

// The frame has no edits of its own to apply, since the lists' actions work on the model at once;
// enableChange() and disableChange() are empty for the same reason.
KivButtonBar* SPSummaryDlg::createButtonBar() { return new KivRoPropertyButtons(this, this); }

IWindow* SPSummaryDlg::createClientControls() {
  control_ = new SPSummaryDlgCtrl(this, this, db_);
  control_->populateView();
  return control_;
}

// -------------------------------------------------------- the two groups

SPSummaryDlgCtrl::SPSummaryDlgCtrl(KivDialog* dialog, KivClient* owner, DbInfo* db)
    : IMultiCellCanvas(windowId, dialog), KivClient(owner), db_(db), dialog_(dialog) {}

SPSummaryDlgCtrl::~SPSummaryDlgCtrl() = default;

IWindow* SPSummaryDlgCtrl::createClientControls() {
  catalogList_ = std::make_unique<DbSpListBox>(this, this, dialog_, db_);
  catalogList_->populateView();
  registeredList_ = std::make_unique<SpListBox>(this, this, dialog_, db_);
  registeredList_->populateView();

  // Each frame's title is its list's label, inside the frame over the
  // list, so that its letter leads to the list.
  auto* catalogGroup = new IGroupBox(0, this);
  auto* registeredGroup = new IGroupBox(0, this);
  // The group boxes are created after the lists and share their cells, so without lower() they
  // would lie on top of them.
  catalogGroup->lower();
  registeredGroup->lower();
  catalogList_->labelControl()->setText(guiText(kTextCatalogProceduresOf) + " " + db_->getName());
  registeredList_->labelControl()->setText(guiText(kTextRegisteredProcedures));
  addToCell(catalogList_->labelControl(), 3, 3);
  addToCell(registeredList_->labelControl(), 3, 9);
  // Room for a useful part of a database's procedures without scrolling at
  // once: twelve names in the catalog's list, six in the registered one.
  auto rowsHigh = [](IListBox* list, int rows) {
    // With 12 rows, a line spacing of 16 and a frame width of 1, the minimum height is 12 * 16 + 2
    // * 1 + 4 = 198 pixels. The width is 40 average characters of the list's font.
    QFontMetrics metrics(list->font());
    list->QWidget::setMinimumSize(metrics.averageCharWidth() * 40,
                                  rows * metrics.lineSpacing() + 2 * list->frameWidth() + 4);
  };
  rowsHigh(catalogList_->listBox(), 12);
  rowsHigh(registeredList_->listBox(), 6);
  addToCell(catalogList_->listBox(), 3, 4);
  addToCell(catalogList_->buttonBar(), 3, 5);
  // The group covers columns 2 to 4 and rows 2 to 6, which leaves a border of one cell around the
  // label, list and buttons in rows 3 to 5. The second group does the same with rows 8 to 12.
  addToCell(catalogGroup, 2, 2, 3, 5);
  addToCell(registeredList_->listBox(), 3, 10);
  addToCell(registeredList_->buttonBar(), 3, 11);
  addToCell(registeredGroup, 2, 8, 3, 5);
  // Only the two list rows take spare height, so labels and buttons keep their size when the frame
  // grows.
  setRowHeight(4, 0, true);
  setRowHeight(10, 0, true);
  setRowHeight(12, 0, false);
  setColumnWidth(3, 0, true);
  setColumnWidth(5, 0, false);
  return this;
}

// ------------------------------------------------------------ catalog list

DbSpListBox::DbSpListBox(KivClient* owner, SPSummaryDlgCtrl* control, KivDialog* dialog, DbInfo* db)
    : CollectionListView(owner, control, IString(), listNotInitialized), control_(control), dialog_(dialog),
      db_(db) {
  // The model reports the results of reads and registrations; the database is watched for its
  // deletion.
  handleNotificationsFor(*codaModel::instance());
  handleNotificationsFor(*db_);
}

// db_ is null once the database has reported its deletion, so the list does not call into an
// object that is gone.
DbSpListBox::~DbSpListBox() {
  stopHandlingNotificationsFor(*codaModel::instance());
  if (db_) stopHandlingNotificationsFor(*db_);
}

KivButtonBar* DbSpListBox::createButtonBar() { return new KivDbSpButtons(control_, this); }

// The views are disabled and waiting_ is set before start() runs, because an operation on the
// calling thread may report its result before start() returns, and windowNotification() ignores
// results while waiting_ is false. Every way out has to reach operationEnded(), or the views stay
// disabled.
template <class Start>
void DbSpListBox::startModelOperation(Start&& start) {
  if (!db_) return;
  ViewList::instance()->enableAllViews(false);
  waiting_ = true;
  try {
    start();
  } catch (const IException& failure) {
    // Only a foreground operation gets here; the list stays as it was.
    operationEnded();
    KivMessageBox(nullptr, failure, IString(), IMessageBox::okButton | IMessageBox::errorIcon, 0);
  }
}

void DbSpListBox::operationEnded() {
  waiting_ = false;
  ViewList::instance()->enableAllViews(true);
}

// Only the sequence is emptied here; the rows on screen change when spNamesAvailId leads to
// updateCollection().
void DbSpListBox::addAction() {
  startModelOperation([this] {
    names_.removeAll();
    // The owner of the table filter chooses schemas here too; left at "*"
    // it keeps the database system's own functions out of the list.
    codaModel::instance()->dbGetStoredProcNames(names_, db_, KivSettings::instance()->tableFilter().tableOwner());
  });
}

// An empty selection returns before the views are disabled, as no result would come to enable them
// again. Capturing name by reference works because the lambda runs within startModelOperation().
void DbSpListBox::copyAction() {
  IString name = selectedText(listBox());
  if (name.isEmpty()) return;
  startModelOperation([&] { codaModel::instance()->addSpFromDb(name, db_); });
}

// These are the four notifications that windowNotification() acts on; an id handled there has to
// be listed here too.
bool DbSpListBox::concernsWindows(const INotificationEvent& event) const {
  INotificationId id = event.notificationId();
  return id == IStandardNotifier::deleteId || id == IDAOnThread::iExceptionOccurredId ||
         id == codaModel::spNamesAvailId || id == codaModel::spAddedId;
}

void DbSpListBox::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  ITrace::write(IString("DbSpListBox notification: ") + id);
  if (id == IStandardNotifier::deleteId) {
    // Several notifiers are watched, so the sender is compared with this database. The cast gives
    // the address of its INotifier part, the one that the event refers to. The test comes before
    // the one of waiting_ because a database can end while nothing is running.
    if (db_ && &event.notifier() == static_cast<INotifier*>(db_)) db_ = nullptr;
    return;
  }
  // The model notifies the catalog list of every open frame; only the list that started the
  // operation goes on.
  if (!waiting_) return;
  if (id == IDAOnThread::iExceptionOccurredId) {
    operationEnded();
    auto* failure = event.eventData().asPointer<IException>();
    KivMessageBox(nullptr, failure ? IString(failure->text()) : IString(), IString(), IMessageBox::okButton, 0);
  } else if (id == codaModel::spNamesAvailId) {
    operationEnded();
    updateCollection();
  } else if (id == codaModel::spAddedId) {
    // Event data of 0 brings the message about an unknown direction; any other value ends the
    // operation without one.
    if (event.eventData().asUnsignedLong() == 0)
      KivMessageBox(nullptr, guiText(kTextUnknownDirectionRegistered), guiText(kTextDirection), IMessageBox::okButton,
                    0);
    operationEnded();
  }
}

// Reading the catalog is the default and is possible at once, whereas registering needs a selected
// row, so that button starts disabled through noSelection().
KivDbSpButtons::KivDbSpButtons(IWindow* parent, KivEditClient* client) : KivEditButtonBar(parent, client) {
  read_ = new KivPushButton(this, this, kTextReadCatalog, KivCommand::add);
  register_ = new KivPushButton(this, this, kTextRegister, KivCommand::copy);
  read_->enableGroup();
  read_->enableTabStop();
  read_->enableDefault();
  noSelection();
}

void KivDbSpButtons::itemSelected() { register_->enable(); }

void KivDbSpButtons::noSelection() { register_->disable(); }

// --------------------------------------------------------- registered list

SpListBox::SpListBox(KivClient* owner, SPSummaryDlgCtrl* control, KivDialog* dialog, DbInfo* db)
    : CollectionListView(owner, control, IString()), control_(control), dialog_(dialog), db_(db) {
  handleNotificationsFor(*db_);
}

SpListBox::~SpListBox() {
  if (db_) stopHandlingNotificationsFor(*db_);
}

KivButtonBar* SpListBox::createButtonBar() { return new KivEditButtons(control_, this); }

// The names are fetched anew at each call, so updateCollection() shows the current state; without
// a database the list is empty.
ISequence<IString>& SpListBox::itemSequence() {
  names_.removeAll();
  if (db_) db_->getSPNames(names_);
  return names_;
}

IString SpListBox::selectedName() const { return selectedText(listBox()); }

void SpListBox::addAction() {
  if (db_) StoredProcedureAddDlg::open(IWindow::desktopWindow(), db_);
}

void SpListBox::modifyAction() {
  if (!db_) return;
  if (StoredProcedureInfo* procedure = db_->getSP(selectedName()))
    StoredProcedureEditDlg::open(IWindow::desktopWindow(), db_, procedure);
}

// The question appears only when calls use the procedure; an unused one is deleted at once. The
// row goes when the database sends spDeletedId.
void SpListBox::deleteAction() {
  if (!db_) return;
  StoredProcedureInfo* procedure = db_->getSP(selectedName());
  if (!procedure) return;
  if (!procedure->getSPCList().empty()) {
    KivWarningBox question(dialog_, guiText(kTextDeleteProcedureInUse), procedure->getName(), IMessageBox::yesNoButton,
                           0);
    // Only an explicit Yes deletes: closing the box keeps the procedure.
    if (!question.isYes()) {
      ITrace::write("deleteAction canceled at user request");
      return;
    }
  }
  db_->delSP(procedure);
}

void SpListBox::copyAction() {
  if (!db_) return;
  IString name = selectedName();
  StoredProcedureInfo* source = db_->getSP(name);
  if (!source) return;
  IString copyName;
  // Numbers are tried from 1 until a name is free: with PAY and PAY1 registered, copying PAY gives
  // PAY2, and copying PAY1 gives PAY11.
  for (unsigned long number = 1;; ++number) {
    copyName = name + IString(number);
    if (db_->getSP(copyName) == nullptr) break;
  }
  auto* copy = new StoredProcedureInfo(copyName);
  try {
    // Each parameter is copied into an object of its own, and all are added before addSP(), so the
    // database receives a complete procedure. If a step throws, the copy is deleted and the
    // exception goes on to the caller.
    for (SqlParamInfo* param : source->getParameterList()) copy->addParameter(new SqlParamInfo(param));
    db_->addSP(copy);
  } catch (...) {
    delete copy;
    throw;
  }
  // The copy is the selected row, scrolled into view: the list is sorted
  // and the copy may land below the rows shown.
  IListBox* list = listBox();
  // The row is looked up by name because its position depends on the sorting. If it is not found,
  // the selection stays as it is.
  for (unsigned long i = 0; list && i < list->count(); ++i) {
    if (list->itemText(i) != copyName) continue;
    list->select(i);
    list->scrollToItem(list->item(int(i)));
    if (buttonBar()) buttonBar()->itemSelected();
    break;
  }
}

// Changes to the registered procedures arrive here whoever made them, so the actions above do not
// refresh the list themselves. listBox() may still be null, since the constructor already
// subscribes.
void SpListBox::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == DbInfo::spAddedId || id == DbInfo::spDeletedId || id == DbInfo::spModifiedId) {
    if (listBox()) updateCollection();
  } else if (id == IStandardNotifier::deleteId) {
    if (db_ && &event.notifier() == static_cast<INotifier*>(db_)) db_ = nullptr;
  } else {
    ITrace::write(IString("SpListBox ignores ") + id);
  }
}
