// methodsummary.cpp - the manager and object method summaries of a class.
#include "methods/methodsummary.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "framework/guitext.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/methodcnr.hpp"
#include "methods/multicommentdlg.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spnotebook.hpp"
#include "methods/udmnotebook.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <QTimer>

#include <algorithm>

namespace {

using kivgui::guiText;

// Manager frames have an observer of their own, apart from objectFrames(), so that a class can
// have both of its summaries open. With one shared observer, showViews() would find the first
// summary and the second would not be made. It is created on first use and not deleted, so it is
// still there while static objects are being destroyed.
ObjectViewObserver& managerFrames() {
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

ObjectViewObserver& objectFrames() {
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

// Gives a class one frame of each kind. If showViews() finds one already registered for the class,
// nothing is made; otherwise the new frame is populated first and then registered, so that the
// next open for that class finds it. The frame is fully constructed before populateView() runs, so
// virtual calls from there reach the subclass.
template <class Frame>
void openIn(ObjectViewObserver& frames, IWindow* owner, ClassInfo* cls) {
  if (cls == nullptr) codaDebug::assertFailed("classData", __LINE__, __FILE__);
  if (frames.showViews(cls)) return;
  auto* frame = new Frame(owner, cls);
  frame->populateView();
  frames.addView(cls, frame);
}

// Joins the lists in the order given: two methods in the first and three in the second make five
// entries, the first list's two leading. Only the pointers are copied; the methods stay with the
// class. The result is a snapshot that does not follow later changes to the lists.
std::vector<MethodObject*> methodsOf(std::initializer_list<const MethodList*> lists) {
  std::vector<MethodObject*> methods;
  for (const MethodList* list : lists) methods.insert(methods.end(), list->begin(), list->end());
  return methods;
}

}  // namespace

// ------------------------------------------------------------ the frames

MethodSummaryDlg::MethodSummaryDlg(IWindow* owner, const IString& title, const IString& subTitle,
                                   const IIconHandle& icon, ClassInfo* cls, const IResourceId& frameId,
                                   unsigned long helpTable)
    : KivDialog(title, subTitle, helpTable, frameId, owner), class_(cls), owner_(owner) {
  setIcon(icon);
}

KivButtonBar* MethodSummaryDlg::createButtonBar() { return new KivRoPropertyButtons(this, this); }

void IPOMgrMethodSummaryDlg::open(IWindow* owner, ClassInfo* cls) {
  openIn<IPOMgrMethodSummaryDlg>(managerFrames(), owner, cls);
}

// The subtitle is the name generated for the class's manager, whereas the object summary shows the
// class's own name.
IPOMgrMethodSummaryDlg::IPOMgrMethodSummaryDlg(IWindow* owner, ClassInfo* cls)
    : MethodSummaryDlg(owner, guiText(kTextManagerMethodsTitle), generatedSuffixes::managerOf(cls->getName()),
                       SchemaRes::instance()->loadIcon(kIconManagerMethods), cls, IResourceId(frameId), helpTable) {}

IWindow* IPOMgrMethodSummaryDlg::createClientControls() {
  control_ = new IPOMgrMethodSummaryDlgControl(this, this, class_);
  // Must come before the two setters: setListHelpId() uses both lists without a null test, and
  // they are made in the control's createClientControls().
  control_->populateView();
  control_->setListHelpId(kHelpManagerMethods);
  control_->setManagerComments(true);
  return control_;
}

void IPOMethodSummaryDlg::open(IWindow* owner, ClassInfo* cls) {
  openIn<IPOMethodSummaryDlg>(objectFrames(), owner, cls);
}

IPOMethodSummaryDlg::IPOMethodSummaryDlg(IWindow* owner, ClassInfo* cls)
    : MethodSummaryDlg(owner, guiText(kTextClassMethodsTitle), cls->getName(),
                       SchemaRes::instance()->loadIcon(kIconMethod), cls, IResourceId(frameId), helpTable) {}

IWindow* IPOMethodSummaryDlg::createClientControls() {
  control_ = new IPOMethodSummaryDlgControl(this, this, class_);
  control_->populateView();
  control_->setListHelpId(kHelpClassMethods);
  control_->setManagerComments(false);
  return control_;
}

// ------------------------------------------------------ the frame's client

MethodSummaryDlgControl::MethodSummaryDlgControl(KivDialog* dialog, KivClient* owner, ClassInfo* cls)
    : IMultiCellCanvas(windowId, dialog), KivClient(owner), dialog_(dialog), class_(cls) {
  // Lets command() receive the events of this window's own comment button; the destructor undoes
  // it.
  handleEventsFor(this);
}

// The two lists are child windows: they go with this one.
MethodSummaryDlgControl::~MethodSummaryDlgControl() { stopHandlingEventsFor(this); }

IWindow* MethodSummaryDlgControl::createClientControls() {
  icon_ = new IStaticText(0, this);
  icon_->setPixmap(SchemaRes::instance()->loadIcon(iconId()).icon().pixmap(32, 32));
  commentButton_ = new KivIconButton(this, this, SchemaRes::instance()->loadIcon(kIconComment), 0, commentCommand);
  // The lists come from virtual functions, so the manager and the object summary share this layout
  // and differ in the lists they make. That works here, but would not in the constructor, where
  // the subclass's versions cannot be reached yet.
  first_ = makeFirstList();
  first_->populateView();
  second_ = makeSecondList();
  second_->populateView();

  // Cells are given as column, then row. Each list starts at column 2 and spans 40 columns, so it
  // ends at column 41, where the comment button stands above its right edge. The row numbers 3 and
  // 5 used here must match the rows made expandable below.
  addToCell(icon_, 3, 2);
  addToCell(commentButton_, 41, 2);
  addToCell(first_, 2, 3, 40, 1);
  addToCell(second_, 2, 5, 40, 1);
  // The two lists take the height the window gains, so that more of their
  // rows show; the row below them stays as small as it is.
  setRowHeight(3, 0, true);
  setRowHeight(5, 0, true);
  setRowHeight(6, 0, false);
  // Extra width goes to column 2, which both lists span, so they widen with the window, while
  // column 42 to their right stays as it is.
  setColumnWidth(2, 0, true);
  setColumnWidth(42, 0, false);
  return this;
}

void MethodSummaryDlgControl::setListHelpId(unsigned long helpId) {
  first_->setHelpId(helpId);
  second_->setHelpId(helpId);
}

// The flag is read when the comment dialog is opened, so setting it after the controls exist is
// early enough.
void MethodSummaryDlgControl::setManagerComments(bool manager) { managerComments_ = manager; }

// Returns false for other commands, which leaves them unhandled here.
bool MethodSummaryDlgControl::command(ICommandEvent& event) {
  if (event.commandId() != commentCommand) return false;
  comment();
  return true;
}

void MethodSummaryDlgControl::comment() { MultiCommentDialog::open(this, class_, managerComments_); }

MethodSummaryControl* IPOMgrMethodSummaryDlgControl::makeFirstList() {
  return new IPOMgrMethodSummaryControl(dialog_, this, this, class_);
}

MethodSummaryControl* IPOMgrMethodSummaryDlgControl::makeSecondList() {
  return new IPOMgrStoredProcMethodSummaryControl(dialog_, this, this, class_);
}

MethodSummaryControl* IPOMethodSummaryDlgControl::makeFirstList() {
  return new IPOMethodSummaryControl(dialog_, this, this, class_);
}

MethodSummaryControl* IPOMethodSummaryDlgControl::makeSecondList() {
  return new IPOStoredProcMethodSummaryControl(dialog_, this, this, class_);
}

// --------------------------------------------------------------- a list

MethodSummaryControl::MethodSummaryControl(KivDialog* dialog, IWindow* parent, KivClient* owner, ClassInfo* cls)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parent), KivEditClient(owner), class_(cls), dialog_(dialog),
      parent_(parent) {
  // From here on the class's changes reach windowNotification(). The class is dereferenced, so it
  // must not be null.
  handleNotificationsFor(*class_);
}

MethodSummaryControl::~MethodSummaryControl() {
  // class_ is null once the class has announced its deletion; the test keeps the destructor from
  // reaching into a freed object.
  if (class_) stopHandlingNotificationsFor(*class_);
}

KivButtonBar* MethodSummaryControl::createButtonBar() { return new KivEditToggleButtons(this, this); }

IWindow* MethodSummaryControl::createClientControls() {
  heading_ = new IStaticText(headingId, this);
  container_ = new MethodCnrControl(this, this);
  // The heading's letter leads to its list.
  heading_->setBuddy(container_);
  addToCell(heading_, 1, 2, 3, 1);
  addToCell(container_, 1, 3, 6, 1);
  setRowHeight(3, 0, true);
  // The buttons span the list's columns: a grid gives an item that spans
  // fewer columns its width on top of what the list's own columns take, and
  // the window would be as wide as the buttons and the list together.
  if (buttonBar()) addToCell(buttonBar(), 1, 4, 6, 1);
  setColumnWidth(4, 0, true);
  setColumnWidth(5, 0, false);
  heading_->setText(guiText(headingTextId()));
  // Needs container_, set above. On this first fill filled_ is still false, so no row counts as
  // newly added and none is selected.
  refreshList();
  return this;
}

// Rebuilds all rows from methods() and finds an added method by comparing addresses before and
// after. With A and B listed before and A, B and C now, the row of C is selected. If several are
// new, the last one wins. After a change that adds nothing, no row is selected here.
void MethodSummaryControl::refreshList() {
  // The class is observed from the constructor on, so a notification can come before the list
  // exists. Nothing is lost by returning: createClientControls() fills the list later.
  if (container_ == nullptr) return;
  std::vector<MethodObject*> listed;
  // Must be collected before deleteAllObjects() takes the rows away. The pointers serve for
  // comparison and are not followed, so a method that is already gone does no harm here.
  for (MethodCnrObject* row : container_->rows()) listed.push_back(row->method());
  // Tells a first fill from a list that was merely empty. On the first fill both parts are false,
  // and three existing methods are not taken for new ones. When the last method was deleted and
  // another is added, listed is empty but filled_ is true, so the new one is selected.
  const bool filled = !listed.empty() || filled_;
  container_->deleteAllObjects();
  MethodCnrObject* added = nullptr;
  if (class_)
    for (MethodObject* method : methods()) {
      auto* row = new MethodCnrObject(method);
      container_->addRow(row);
      if (filled && std::find(listed.begin(), listed.end(), method) == listed.end()) added = row;
    }
  filled_ = true;
  container_->refresh();
  // The selected row went with the old rows, so the buttons are set back before a new selection is
  // looked for.
  if (buttonBar()) buttonBar()->noSelection();
  // A method just added is the one the user wants to see: selected, and
  // in sight however far down the list it lies. A selection made here
  // sends no event, so the buttons are told of it as a click tells them.
  if (added) {
    container_->setCursoredObject(added);
    container_->setSelected(added);
    container_->scrollToItem(container_->itemOf(added));
    // A row wider than the list brings the sideways scroll bar once the
    // list is laid out again, and the bar must not hide the row when it is
    // the last: it is brought into sight again then.
    QTimer::singleShot(0, container_, [list = container_] {
      // The selection is asked for again instead of keeping the added row, because another refill
      // may have deleted that row before the timer fires. The list is the timer's context object,
      // so the call is dropped if the list is destroyed first.
      if (MethodCnrObject* row = list->selectedRow()) list->scrollToItem(list->itemOf(row));
    });
    if (buttonBar()) buttonBar()->itemSelected();
  }
  // The parent is held as a plain window, hence the cast; under another kind of parent nobody is
  // told. The first list's initial fill reports too, before the second list has been made.
  if (auto* parent = dynamic_cast<MethodSummaryDlgControl*>(parent_)) parent->listRefreshed();
}

// Null when the list does not exist yet or no row is selected; the actions test for that and then
// do nothing.
MethodObject* MethodSummaryControl::selectedMethod() const {
  MethodCnrObject* row = container_ ? container_->selectedRow() : nullptr;
  return row ? row->method() : nullptr;
}

// True means that the user has already been told and the caller has to stop.
bool MethodSummaryControl::refused(MethodObject* method) {
  // The model's own rule and message: a default method is its class's to
  // delete.
  if (!method->isKeptByClass()) return false;
  KivMessageBox(this, KivMessages::instance()->loadString(KIV_MSG_METHOD_KEPT_BY_CLASS, method->getName()),
                method->getName(), IMessageBox::okButton, 0);
  return true;
}

// A default method opens too: its display name and comment are the user's
// to change, and the model refuses any other change naming the method.
void MethodSummaryControl::modifyAction() {
  if (MethodObject* method = selectedMethod()) modify(method);
}

void MethodSummaryControl::deleteAction() {
  MethodObject* method = selectedMethod();
  // The null test must stay first, since refused() dereferences the method.
  if (method == nullptr || refused(method)) return;
  KivWarningBox question(this, guiText(kTextDeleteMethodQuestion), guiText(kTextDeleteMethod), IMessageBox::yesNoButton,
                         0);
  if (!question.isYes()) return;
  MethodCnrObject* row = container_->selectedRow();
  // The row goes before the method does. remove() makes the class drop the method, and the refill
  // on its notification then starts from rows that no longer name it. The method pointer was read
  // from the row earlier, so it outlives the row.
  container_->removeObject(row);
  delete row;
  remove(method);
}

void MethodSummaryControl::copyAction() {
  if (MethodObject* method = selectedMethod()) copy(method);
}

void MethodSummaryControl::toggleAction() {
  MethodCnrObject* row = container_ ? container_->selectedRow() : nullptr;
  if (row == nullptr || row->method() == nullptr) return;
  // Enabling sends no notification: the row is refreshed here.
  row->method()->setEnabled(!row->method()->isEnabled());
  row->refreshFromObject();
}

// Deletion is tested first; other ids go to refillsOn(), where each list picks its own. Once
// class_ is null, addAction() does nothing, a refill leaves the list empty and the destructor does
// not touch the class.
void MethodSummaryControl::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == IStandardNotifier::deleteId) {
    // The class goes; its frame closes. Only the address is left.
    class_ = nullptr;
  } else if (refillsOn(id)) {
    refreshList();
  }
}

// ----------------------------------------------------- the four lists

std::vector<MethodObject*> IPOMgrMethodSummaryControl::methods() const { return methodsOf({&class_->getPDQList()}); }

// Answers to this list's own kind of method, so a change to a stored procedure call does not
// rebuild the query list and lose its selection.
bool IPOMgrMethodSummaryControl::refillsOn(INotificationId id) const {
  return id == ClassInfo::pdqAddedId || id == ClassInfo::pdqDeletedId || id == ClassInfo::pdqModifiedId;
}

void IPOMgrMethodSummaryControl::addAction() {
  // The null method opens the notebook in add mode. The list is not changed here; the row appears
  // when the class reports the added query.
  if (class_) PdqNotebook::open(IWindow::desktopWindow(), class_, nullptr);
}

void IPOMgrMethodSummaryControl::modify(MethodObject* method) {
  // The cast is unchecked. It holds because methods() of this list returns nothing but predefined
  // queries; a list that mixes in another kind would need a different way to open, delete and copy
  // its methods.
  PdqNotebook::open(IWindow::desktopWindow(), class_, static_cast<PreDefinedQuery*>(method));
}

void IPOMgrMethodSummaryControl::remove(MethodObject* method) {
  class_->deletePDQ(static_cast<PreDefinedQuery*>(method));
}

void IPOMgrMethodSummaryControl::copy(MethodObject* method) {
  // The copy names and adds itself.
  auto* query = new PreDefinedQuery(static_cast<PreDefinedQuery*>(method), true);
  // The pointer is used for the trace and then dropped: the query belongs to the class by now. The
  // class's notification refills the list, which selects the copy as the new row.
  ITrace::write("new pdq created: " + query->getName());
}

std::vector<MethodObject*> IPOMgrStoredProcMethodSummaryControl::methods() const {
  return methodsOf({&class_->getSPCManagerList()});
}

bool IPOMgrStoredProcMethodSummaryControl::refillsOn(INotificationId id) const {
  return id == ClassInfo::spcManagerAddedId || id == ClassInfo::spcManagerDeletedId ||
         id == ClassInfo::spcManagerModifiedId;
}

void IPOMgrStoredProcMethodSummaryControl::addAction() {
  if (class_)
    SpmNotebook::open(IWindow::desktopWindow(), class_, class_->getName(), guiText(kTextNewStoredProcedureCall),
                      nullptr);
}

void IPOMgrStoredProcMethodSummaryControl::modify(MethodObject* method) {
  // The method's name and a dash are passed where addAction() passes the class name: a call named
  // pay gives "pay - ".
  SpmNotebook::open(IWindow::desktopWindow(), class_, method->getName() + " - ", guiText(kTextStoredProcedure),
                    static_cast<StoredProcedureCall*>(method));
}

void IPOMgrStoredProcMethodSummaryControl::remove(MethodObject* method) {
  class_->deleteSPCManager(static_cast<StoredProcedureCall*>(method));
}

void IPOMgrStoredProcMethodSummaryControl::copy(MethodObject* method) {
  auto* call = new StoredProcedureCall(static_cast<StoredProcedureCall*>(method));
  ITrace::write("new spc created: " + call->getName());
}

std::vector<MethodObject*> IPOMethodSummaryControl::methods() const {
  // The only list built from two: the class's predefined methods stand first, the user's own after
  // them, and both are cast to UserDefinedMethod below.
  return methodsOf({&class_->getPredefinedUDMList(), &class_->getUDMList()});
}

bool IPOMethodSummaryControl::refillsOn(INotificationId id) const {
  return id == ClassInfo::udmAddedId || id == ClassInfo::udmDeletedId || id == ClassInfo::udmModifiedId;
}

void IPOMethodSummaryControl::addAction() {
  if (class_)
    UdmNotebook::open(IWindow::desktopWindow(), class_, class_->getName(), guiText(kTextNewUserMethod), nullptr);
}

void IPOMethodSummaryControl::modify(MethodObject* method) {
  UdmNotebook::open(IWindow::desktopWindow(), class_, method->getName(), guiText(kTextUserMethod),
                    static_cast<UserDefinedMethod*>(method));
}

void IPOMethodSummaryControl::remove(MethodObject* method) {
  // Reached through deleteAction(), which has already turned away methods the class keeps and
  // asked the user.
  class_->deleteUDM(static_cast<UserDefinedMethod*>(method));
}

void IPOMethodSummaryControl::copy(MethodObject* method) {
  auto* copy = new UserDefinedMethod(static_cast<UserDefinedMethod*>(method), true);
  ITrace::write("new udm created: " + copy->getName());
}

std::vector<MethodObject*> IPOStoredProcMethodSummaryControl::methods() const {
  // Holds the calls made on the object; those of the manager come from getSPCManagerList() and
  // have their own list. The notification ids and the delete function are separate as well, so the
  // two must not be mixed.
  return methodsOf({&class_->getSPCPOList()});
}

bool IPOStoredProcMethodSummaryControl::refillsOn(INotificationId id) const {
  return id == ClassInfo::spcPOAddedId || id == ClassInfo::spcPODeletedId || id == ClassInfo::spcPOModifiedId;
}

void IPOStoredProcMethodSummaryControl::addAction() {
  if (class_)
    SpcNotebook::open(IWindow::desktopWindow(), class_, class_->getName(), guiText(kTextNewStoredProcedureCall),
                      nullptr);
}

void IPOStoredProcMethodSummaryControl::modify(MethodObject* method) {
  SpcNotebook::open(IWindow::desktopWindow(), class_, method->getName() + " - ", guiText(kTextStoredProcedure),
                    static_cast<StoredProcedureCall*>(method));
}

void IPOStoredProcMethodSummaryControl::remove(MethodObject* method) {
  // Must be the counterpart of getSPCPOList(), from which the row's method came; the manager's
  // list uses deleteSPCManager().
  class_->deleteSPCPO(static_cast<StoredProcedureCall*>(method));
}

void IPOStoredProcMethodSummaryControl::copy(MethodObject* method) {
  auto* call = new StoredProcedureCall(static_cast<StoredProcedureCall*>(method));
  ITrace::write("new spc created: " + call->getName());
}
