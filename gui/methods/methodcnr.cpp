// methodcnr.cpp - the method list, its rows and its handler.
#include "methods/methodcnr.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/methodobject.hpp"
#include "framework/guitext.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivclient.hpp"
#include "framework/schemares.hpp"
#include "help/ihelpwindow.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

using kivgui::guiText;

// What the generated method hands back. A query's method returns the
// objects it read, as a list of the class in Java and as their count in C++;
// it has no return-value parameter, so the method's own return type would
// say "void".
IString shownReturnType(const MethodObject& method) {
  // Only a predefined query gets a made-up type. For a class named Order the row reads
  // "List<Order>" in Java and "unsigned long" in C++. A Java query without a class, like any other
  // method, falls through to the return type the method itself reports.
  if (method.getMethodType() == MethodObject::preDefinedQuery) {
    const ClassInfo* cls = method.getClassInfo();
    if (method.getGenLanguage() == langJava && cls) return "List<" + cls->getName() + ">";
    if (method.getGenLanguage() == langCpp) return "unsigned long";
  }
  return method.getReturnType();
}

}  // namespace

// ------------------------------------------------------------------ rows

MethodCnrObject::MethodCnrObject(MethodObject* method) : method_(method) {
  handleNotificationsFor(*method_);
  // No container is set yet, so this first call only fills in the texts and the icon; nothing is
  // redrawn.
  refreshFromObject();
}

MethodCnrObject::~MethodCnrObject() {
  // The pointer is null once the method has announced its deletion, so a row that outlives its
  // method does not touch it here.
  if (method_) stopHandlingNotificationsFor(*method_);
}

unsigned long MethodCnrObject::iconIdFor(const MethodObject& method) {
  // Validity outranks enabling: an invalid method shows the invalid icon even when it is enabled.
  if (!method.isValid()) return invalidIcon;
  return method.isEnabled() ? enabledIcon : disabledIcon;
}

void MethodCnrObject::refreshFromObject() {
  if (method_ == nullptr) return;
  name_ = method_->getName();
  setIconText(name_);
  returnType_ = shownReturnType(*method_);
  parameters_ = method_->getPrototypeParamList(true);
  iconId_ = iconIdFor(*method_);
  setIcon(SchemaRes::instance()->loadIcon(iconId_));
  // A row can be refreshed before it is in a list, so both the pointer and the membership are
  // checked. A longer text may widen a column, hence the request for a new layout; once the list
  // has been shown, its width hint stays the same anyway.
  if (container_ && container_->containsObject(this)) {
    container_->refresh(this);
    container_->updateGeometry();
  }
}

IString MethodCnrObject::textForColumn(unsigned long column) const {
  // Columns count from 1, in the order in which the MethodCnrControl constructor adds them.
  switch (column) {
  case 2: return name_;
  case 3: return returnType_;
  case 4: return parameters_;
  default: return IString();  // column 1 shows the icon alone
  }
}

void MethodCnrObject::windowNotification(const INotificationEvent& event) {
  if (method_ == nullptr || &event.notifier() != static_cast<INotifier*>(method_)) return;
  INotificationId id = event.notificationId();
  if (id == IStandardNotifier::deleteId) {
    ITrace::write("The method we're watching has died");
    // With the pointer cleared, later refreshes return at once, later notifications are dropped,
    // and the destructor has nothing to unsubscribe from.
    method_ = nullptr;
  } else if (id == InfoItem::nameChangedId || id == MethodObject::ValidChangedId) {
    refreshFromObject();
  }
}

// --------------------------------------------------------------- handler

MethodCnrHandler::MethodCnrHandler(KivEditClient* client, MethodCnrControl* container)
    : client_(client), container_(container) {}

bool MethodCnrHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::help) return help(static_cast<IHelpEvent&>(event));
  return ICnrHandler::dispatchHandlerEvent(event);
}

bool MethodCnrHandler::help(IHelpEvent&) {
  unsigned long panel = client_->helpId();
  // Panel 0 means the client has no help of its own, and the event is left unhandled. With a panel
  // the event counts as handled even if no help window is found.
  if (panel == 0) return false;
  if (IHelpWindow* window = IHelpWindow::helpWindow(container_->parentWindow()))
    window->show(IResourceId(panel));
  return true;
}

bool MethodCnrHandler::enter(ICnrEvent& event) {
  if (!event.object()) return false;
  client_->openAction();
  return true;
}

bool MethodCnrHandler::selectedChanged(ICnrEvent& event) {
  IContainerObject* row = event.object();
  KivButtonBar* bar = client_->buttonBar();
  // The event's row may be one that has just lost its selection, so the container is asked for the
  // present state. Without a selected row the client's change is disabled as well.
  if (row && container_->isSelected(row)) {
    if (bar) bar->itemSelected();
  } else {
    client_->disableChange();
    if (bar) bar->noSelection();
  }
  // The event is only watched here, not consumed.
  return false;
}

// ------------------------------------------------------------- container

MethodCnrControl::MethodCnrControl(IWindow* parent, KivEditClient* client)
    : IContainerControl(windowId, parent), handler_(std::make_unique<MethodCnrHandler>(client, this)) {
  handler_->handleEventsFor(this);
  showDetailsView();
  setSingleSelection();
  addColumn(IString());
  addColumn(guiText(kTextMethod));
  addColumn(guiText(kTextReturns));
  addColumn(guiText(kTextParameters));
  // Each column as wide as its heading and its longest text, the last one
  // too, and the list as wide as its columns (minimumSizeHint).
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last column would take up the spare width and no longer follow its own text.
  header()->setStretchLastSection(false);
  QFontMetrics metrics(font());
  setMinimumHeight(7 * metrics.height());
}

MethodCnrControl::~MethodCnrControl() {
  // Detached before the rows are deleted, so that selection changes during the clearing do not
  // reach the client.
  handler_->stopHandlingEventsFor(this);
  // Rows are the container's: they go with it.
  deleteAllObjects();
}

void MethodCnrControl::addRow(MethodCnrObject* row) {
  // The row joins the list before it learns of its container, because refreshFromObject redraws
  // only a row that the container already holds.
  addObject(row);
  row->setContainer(this);
  updateGeometry();
}

int MethodCnrControl::columnsWidth() const {
  int columns = 0, headings = 0;
  for (int column = 0; column < header()->count(); ++column) {
    columns += std::max(header()->sectionSizeHint(column), sizeHintForColumn(column));
    headings += header()->sectionSizeHint(column);
  }
  // Room for the vertical scroll bar is counted in even while none is needed, so that it does not
  // cover the last column when it appears.
  const int chrome = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  int width = columns + chrome;
  // For example, columns of 1020 with chrome of 20 ask for 1040; on a screen with 1600 available
  // they get 800. If the headings alone need 270 and half the screen is 250, the result is 270.
  if (const QScreen* shown = screen()) width = std::min(width, shown->availableGeometry().width() / 2);
  // The headings are never cut.
  return std::max(width, headings + chrome);
}

QSize MethodCnrControl::minimumSizeHint() const {
  QSize size = IContainerControl::minimumSizeHint();
  // A negative shownWidth_ means not yet shown: until then the hint follows the rows as they are
  // added.
  const int width = shownWidth_ >= 0 ? shownWidth_ : columnsWidth();
  return QSize(std::max(size.width(), width), size.height());
}

void MethodCnrControl::showEvent(QShowEvent* event) {
  // Measured at the first show only; hiding the list and showing it again keeps the width.
  if (shownWidth_ < 0) shownWidth_ = columnsWidth();
  IContainerControl::showEvent(event);
}

std::vector<MethodCnrObject*> MethodCnrControl::rows() const {
  std::vector<MethodCnrObject*> result;
  for (IContainerObject* object : objects())
    if (auto* row = dynamic_cast<MethodCnrObject*>(object)) result.push_back(row);
  return result;
}

MethodCnrObject* MethodCnrControl::selectedRow() const {
  IContainerObject* cursored = cursoredObject();
  // The cursor can rest on a row that is not selected; such a row does not count.
  return cursored && isSelected(cursored) ? dynamic_cast<MethodCnrObject*>(cursored) : nullptr;
}
