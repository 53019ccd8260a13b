// IFrameWindow, its menus and its status line.
#include "trellis-gui/iframe.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "trellis-gui/screencolormap.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {
QString qs(const IString& s) { return QString::fromUtf8(s.c_str()); }

// Gives the owner's top-level window rather than the owner itself, so a frame owned by a control
// belongs to that control's frame. A null result makes the new frame independent.
QWidget* frameParentFor(IWindow* owner) {
  if (!owner || owner == IWindow::desktopWindow() || !owner->widget()) return nullptr;
  return owner->widget()->window();
}
}  // namespace

IFrameWindow::IFrameWindow(unsigned long id, IWindow* owner) : IWindowOn<QMainWindow>(frameParentFor(owner), Qt::Window) {
  setId(id);
  // The frame and its native windows take the screen's colormap, as the
  // boxes over it do, so that a capture of it with a box over it shows it.
  IScreenColormap::watch();
  // Two nested layouts make up the client area: outer_ stacks the extensions above and below, and
  // inner_ runs between them with the left extensions, the client and the right ones. The stretch
  // of 1 gives inner_ the spare height.
  center_ = new QWidget(this);
  outer_ = new QBoxLayout(QBoxLayout::TopToBottom, center_);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->setSpacing(0);
  inner_ = new QBoxLayout(QBoxLayout::LeftToRight);
  inner_->setContentsMargins(0, 0, 0, 0);
  outer_->addLayout(inner_, 1);
  setCentralWidget(center_);
}

IFrameWindow::~IFrameWindow() { checkGuiThread("IFrameWindow::~IFrameWindow"); }

bool IFrameWindow::event(QEvent* e) {
  // A frame that goes while it, or no window of the program, is active.
  if ((e->type() == QEvent::Close || (e->type() == QEvent::Hide && !isVisible())) &&
      (isActiveWindow() || !QApplication::activeWindow()))
    handBackActivation();
  auto* key = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e) : nullptr;
  // Only a plain F1 press goes on from here; F1 with a modifier and all other events take the
  // normal path.
  if (!key || key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return IWindowOn<QMainWindow>::event(e);
  // Keyboard handlers of the frame come first, as for any key.
  if (translateEvent(e)) return true;
  // The help event starts where the key did: at the focused control of
  // this frame, else at the frame itself.
  IWindow* from = this;
  // The focus may be in another window of the program, or on a widget that windowOf does not know;
  // the frame then stays the starting point.
  if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == this)
    if (IWindow* focused = windowOf(focus)) from = focused;
  IHelpEvent help(from);
  if (from->dispatchEvent(help, true)) {
    e->accept();
    return true;
  }
  // translateEvent has already seen this key, so the press nobody took goes straight to Qt's
  // handling.
  return QMainWindow::event(e);
}

// A frame that goes while it is active hands the keyboard back to the
// window that owns it, which gets the focus it had: without a window
// manager to pick the next window (or with one that picks another
// program's), the keys would otherwise reach no window of the program.
void IFrameWindow::handBackActivation() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  // Either window may be deleted before the timer fires, for instance a frame with auto delete
  // set, so both are held by guarded pointers. The owner is also the timer's context, which drops
  // the call if the owner is gone.
  QPointer<QWidget> gone(this);
  QPointer<QWidget> next(owner);
  // After the hide is through: the window system's own deactivation of
  // this frame comes first.
  QTimer::singleShot(0, owner, [gone, next] {
    // A close that was refused leaves the frame where it was.
    if (gone && gone->isVisible()) return;
    QWidget* active = QApplication::activeWindow();
    // Activates the owner only when no window of the program is active or the closing frame still
    // counts as active. A window that became active in the meantime keeps the keyboard.
    if (next && next->isVisible() && (!active || active == gone.data())) next->activateWindow();
  });
}

IFrameWindow& IFrameWindow::setTitle(const IString& title) {
  setWindowTitle(qs(title));
  return *this;
}

IFrameWindow& IFrameWindow::setTitle(const IString& objectText, const IString& viewText) {
  if (objectText.length() == 0) return setTitle(viewText);
  return setTitle(objectText + " - " + viewText);
}

IString IFrameWindow::title() const { return IString(windowTitle().toUtf8().constData()); }

IFrameWindow& IFrameWindow::setIcon(const IIconHandle& icon) {
  setWindowIcon(icon.icon());
  return *this;
}

// Replacing a client takes the former one out of the layout without deleting it. A null client
// leaves the place empty.
IFrameWindow& IFrameWindow::setClient(IWindow* client) {
  if (client_ && client_->widget()) inner_->removeWidget(client_->widget());
  client_ = client;
  if (client && client->widget()) {
    client->widget()->setParent(center_);
    // The client sits between the left and right extensions.
    int at = 0;
    // inner_ holds left and right extensions alike, so the stored location tells them apart. With
    // two on the left and one on the right the client goes in at index 2.
    for (IWindow* e : extensions_)
      if (inner_->indexOf(e->widget()) >= 0 && e->widget()->property("kivExtLoc").toInt() == leftOfClient) ++at;
    inner_->insertWidget(at, client->widget(), 1);
    client->widget()->show();
  }
  return *this;
}

// The location is kept as a widget property because setClient needs it later to find the client's
// place. This lets extensions and client be added in either order.
IFrameWindow& IFrameWindow::addExtension(IWindow* extension, ExtensionLocation location) {
  QWidget* w = extension ? extension->widget() : nullptr;
  if (!w) return *this;
  w->setParent(center_);
  w->setProperty("kivExtLoc", int(location));
  switch (location) {
    case belowClient: outer_->addWidget(w); break;
    // Inserting at 0 puts a later extension further out, at the top here and at the far left
    // below; appending does the same at the bottom and right.
    case aboveClient: outer_->insertWidget(0, w); break;
    case leftOfClient: inner_->insertWidget(0, w); break;
    case rightOfClient: inner_->addWidget(w); break;
  }
  w->show();
  extensions_.push_back(extension);
  return *this;
}

// An extension that was never added changes nothing. A removed one leaves the layout but is not
// deleted.
IFrameWindow& IFrameWindow::removeExtension(IWindow* extension) {
  auto it = std::find(extensions_.begin(), extensions_.end(), extension);
  if (it == extensions_.end()) return *this;
  extensions_.erase(it);
  if (QWidget* w = extension->widget()) {
    // The widget is in just one of the two layouts; removing it from the other has no effect.
    outer_->removeWidget(w);
    inner_->removeWidget(w);
  }
  return *this;
}

bool IFrameWindow::isAnExtension(const IWindow* extension) const {
  return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

bool IFrameWindow::close() {
  checkGuiThread("IFrameWindow::close");
  // closeEvent is still running further up the stack and waits for its handlers, so the request is
  // only noted here. The result is true although the frame is still open at this point.
  if (inSystemClose_) {
    closeRequested_ = true;
    return true;
  }
  // Tells closeEvent to accept at once, without asking a handler or looking at
  // systemCloseEnabled_.
  closingFromCode_ = true;
  bool closed = QMainWindow::close();
  // Qt deletes an auto-delete window through deleteLater, so the member can still be written after
  // the close.
  closingFromCode_ = false;
  return closed;
}

IFrameWindow& IFrameWindow::setAutoDeleteObject(bool autoDelete) {
  setAttribute(Qt::WA_DeleteOnClose, autoDelete);
  return *this;
}

bool IFrameWindow::willAutoDeleteObject() const { return testAttribute(Qt::WA_DeleteOnClose); }

IFrameWindow& IFrameWindow::bringToFront() {
  checkGuiThread("IFrameWindow::bringToFront");
  // show() alone would leave a minimised frame minimised.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  return *this;
}

namespace {
// Ends a modal loop when its frame is hidden (closed from code or by the
// user). A minimised frame gets a hide event too but stays visible.
class ModalEnd : public QObject {
public:
  explicit ModalEnd(QEventLoop& loop) : loop_(loop) {}
  // Returns false for every event, so the frame still gets them all. The cast needs the filter to
  // be installed on widgets only.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !static_cast<QWidget*>(watched)->isVisible()) loop_.quit();
    return false;
  }

private:
  QEventLoop& loop_;
};
}  // namespace

IFrameWindow& IFrameWindow::showModally() {
  checkGuiThread("IFrameWindow::showModally");
  setWindowModality(Qt::ApplicationModal);
  // The frame may be deleted while the loop runs; self then turns null and the filter is not
  // touched again.
  QPointer<QWidget> self(this);
  QEventLoop loop;
  ModalEnd end(loop);
  installEventFilter(&end);
  // Ends the loop also when the frame is destroyed without a hide event reaching the filter.
  QObject::connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  show();
  // If the frame was closed again during show(), its hide event is already past. A quit before
  // exec() has no effect, so the loop would never end.
  if (isVisible()) loop.exec();
  if (self) self->removeEventFilter(&end);
  return *this;
}

IFrameWindow& IFrameWindow::sizeClientTo(const ISize& size) {
  // Lay the frame out first: before that the client area has no size of
  // its own and the difference would be the whole default frame.
  if (QLayout* frameLayout = layout())
    frameLayout->activate();
  // extra is what surrounds center_, such as menu bar and status line. With a frame of 640 x 480
  // and a center_ of 640 x 430 it is 0 x 50, so asking for 300 x 200 resizes the frame to 300 x
  // 250.
  QSize extra = this->size() - center_->size();
  resize(int(size.width()) + extra.width(), int(size.height()) + extra.height());
  return *this;
}

IFrameWindow& IFrameWindow::enableSystemClose(bool enable) {
  systemCloseEnabled_ = enable;
  return *this;
}

// Decides between three cases: a close from code is accepted, a user's Close is ignored while
// disabled, and otherwise the handlers are asked through a system command.
void IFrameWindow::closeEvent(QCloseEvent* event) {
  if (closingFromCode_) {
    event->accept();
    return;
  }
  if (!systemCloseEnabled_) {
    event->ignore();
    return;
  }
  inSystemClose_ = true;
  // Cleared before each dispatch, so that a request from an earlier Close cannot decide this one.
  closeRequested_ = false;
  ICommandEvent command(this, ISystemMenu::idClose, ICommandEvent::frame, true);
  bool handled = dispatchEvent(command);
  inSystemClose_ = false;
  // The frame closes when no handler took the command or when one called close(). A handler that
  // returns true without calling close() keeps it open.
  if (!handled || closeRequested_)
    event->accept();
  else
    event->ignore();
}

// ---- menus

IMenu::IMenu(IWindow* owner, QWidget* parent) : IWindowOn<QMenu>(parent), menuOwner_(owner) {
  QObject::connect(this, &QMenu::aboutToShow, this, [this] { announceShowing(); });
  // An owner is optional; a menu without one sends no events.
  QObject::connect(this, &QMenu::aboutToHide, this, [this] {
    if (!menuOwner_) return;
    IMenuEvent event(this, id(), IEventIds::menuEnded);
    menuOwner_->dispatchEvent(event);
  });
}

// Runs inside aboutToShow, before the menu is on the screen, which is why a handler can still
// change the items.
void IMenu::announceShowing() {
  if (!menuOwner_) return;
  // The event starts at the menu, so that a handler finds the submenu.
  IMenuEvent event(this, id(), IEventIds::menuShowing);
  // window() now names the owner, while controlWindow() stays the menu, which submenuOf reads.
  event.setDispatchingWindow(menuOwner_);
  menuOwner_->dispatchEvent(event);
}

// Null when the event did not start at a menu, as with the highlight events from wire, whose
// control is the owner.
IMenu* IMenu::submenuOf(const IMenuEvent& event) { return dynamic_cast<IMenu*>(event.controlWindow()); }

// clear() deletes the actions this menu owns, so the id map has to be emptied with it. The letters
// become free again for new items.
IMenu& IMenu::removeAllItems() {
  clear();
  items_.clear();
  mnemonics_.clear();
  // Deletion waits for the event loop, since the call may come from a handler that one of these
  // submenus is still running.
  for (IMenu* sub : submenus_) sub->deleteLater();
  submenus_.clear();
  return *this;
}

// Connects an action to the owner and records it under its id. If an id is used twice, the later
// action takes the map entry, though the earlier one still sends its command.
void IMenu::wire(QAction* action, unsigned long id) {
  items_[id] = action;
  IWindow* owner = menuOwner_;
  QObject::connect(action, &QAction::triggered, action, [owner, id] {
    if (!owner) return;
    ICommandEvent event(owner, id, ICommandEvent::menu);
    owner->dispatchEvent(event, true);
  });
  QObject::connect(action, &QAction::hovered, action, [owner, id] {
    if (!owner) return;
    IMenuEvent event(owner, id);
    owner->dispatchEvent(event);
  });
}

IMenu& IMenu::addItem(unsigned long id, const IString& text, bool checkable) {
  QAction* a = addAction(IKeyboard::withMnemonic(qs(text), mnemonics_));
  a->setCheckable(checkable);
  wire(a, id);
  return *this;
}

IMenu& IMenu::addSeparator() {
  // The qualified name reaches Qt's method; unqualified, this one would call itself.
  QMenu::addSeparator();
  return *this;
}

// The submenu gets the same owner, so its commands arrive at the same window, and this menu as its
// Qt parent. Its own action goes into items_, so enabling or renaming by id works for submenus
// too.
IMenu* IMenu::addSubmenu(unsigned long id, const IString& text) {
  auto* sub = new IMenu(menuOwner_, this);
  sub->setTitle(IKeyboard::withMnemonic(qs(text), mnemonics_));
  sub->setId(id);
  items_[id] = addMenu(sub);
  submenus_.push_back(sub);
  return sub;
}

// Looks among this menu's own items first, then through each submenu in turn, depth first. The
// first match wins; an unknown id gives null, which the callers treat as nothing to do.
QAction* IMenu::actionOf(unsigned long id) const {
  auto it = items_.find(id);
  if (it != items_.end()) return it->second;
  for (IMenu* sub : submenus_)
    if (QAction* a = sub->actionOf(id)) return a;
  return nullptr;
}

bool IMenu::containsItem(unsigned long id) const { return actionOf(id) != nullptr; }

IMenu& IMenu::enableItem(unsigned long id, bool enable) {
  checkGuiThread("IMenu::enableItem");
  if (QAction* a = actionOf(id)) a->setEnabled(enable);
  return *this;
}

IMenu& IMenu::checkItem(unsigned long id, bool check) {
  checkGuiThread("IMenu::checkItem");
  if (QAction* a = actionOf(id)) {
    // An item added as not checkable can be checked later this way; it stays checkable even when
    // the check is taken off.
    a->setCheckable(true);
    a->setChecked(check);
  }
  return *this;
}

// A new text of an item keeps the item's letter when it still has it.
static QString remarked(QAction* action, const QString& text, QString& used) {
  QChar old = IKeyboard::mnemonicOf(action->text());
  // The item's own letter is released first, so that it does not count as taken when a new one is
  // chosen.
  if (!old.isNull()) used.remove(old);
  qsizetype at = old.isNull() ? -1 : text.indexOf(old, 0, Qt::CaseInsensitive);
  // Text with its own '&' goes to withMnemonic. Otherwise a kept 'f' is found in "Close file" at
  // position 6 and gives "Close &file".
  if (at >= 0 && !text.contains('&')) {
    used += old;
    return QString(text).replace("&", "&&").insert(at + text.left(at).count('&'), '&');
  }
  return IKeyboard::withMnemonic(text, used);
}

// Does not use actionOf, because the letter has to come from the mnemonics_ of the menu that holds
// the item. An id not found here is passed to every submenu, so it is renamed wherever it occurs
// below.
IMenu& IMenu::setItemText(unsigned long id, const IString& text) {
  checkGuiThread("IMenu::setItemText");
  auto it = items_.find(id);
  if (it != items_.end())
    it->second->setText(remarked(it->second, qs(text), mnemonics_));
  else
    for (IMenu* sub : submenus_) sub->setItemText(id, text);
  return *this;
}

IMenu& IMenu::setItemShortcut(unsigned long id, const QKeySequence& keys) {
  if (QAction* a = actionOf(id)) a->setShortcut(keys);
  return *this;
}

// An unknown id reads as disabled, and in isItemChecked as not checked.
bool IMenu::isItemEnabled(unsigned long id) const {
  QAction* a = actionOf(id);
  return a && a->isEnabled();
}

bool IMenu::isItemChecked(unsigned long id) const {
  QAction* a = actionOf(id);
  return a && a->isChecked();
}

// The position is relative to the owner's widget; without one it is taken as a screen position.
// exec returns after the menu has closed.
void IMenu::showAt(const IPoint& position) {
  QWidget* anchor = menuOwner_ ? menuOwner_->widget() : nullptr;
  QPoint p(int(position.x()), int(position.y()));
  exec(anchor ? anchor->mapToGlobal(p) : p);
}

IMenuBar::IMenuBar(IFrameWindow* frame) : IWindowOn<QMenuBar>(frame), frame_(frame) {
  // The frame takes ownership of the bar, and Qt disposes of one set before. menuBar_ then has to
  // follow, as menuBarWindow() returns it.
  frame->setMenuBar(this);
  frame->menuBar_ = this;
}

// The frame is the menu's owner, so commands from any depth of the pull-down reach the frame's
// handlers; the bar is only its Qt parent.
IMenu* IMenuBar::addSubmenu(unsigned long id, const IString& text) {
  auto* menu = new IMenu(frame_, this);
  menu->setTitle(IKeyboard::withMnemonic(qs(text), mnemonics_));
  menu->setId(id);
  items_[id] = addMenu(menu);
  menus_.push_back(menu);
  return menu;
}

// An item directly on the bar sends its command to the frame when chosen, but no event when
// highlighted.
IMenuBar& IMenuBar::addItem(unsigned long id, const IString& text) {
  QAction* a = addAction(IKeyboard::withMnemonic(qs(text), mnemonics_));
  items_[id] = a;
  IFrameWindow* frame = frame_;
  QObject::connect(a, &QAction::triggered, a, [frame, id] {
    ICommandEvent event(frame, id, ICommandEvent::menu);
    frame->dispatchEvent(event);
  });
  return *this;
}

IMenu* IMenuBar::submenu(unsigned long id) const {
  for (IMenu* m : menus_) {
    if (m->id() == id) return m;
    // Walks the deeper levels with a list of menus still to visit, starting from a copy so that
    // the menu's own list stays as it is.
    std::vector<IMenu*> pending(m->submenus_);
    while (!pending.empty()) {
      IMenu* sub = pending.back();
      pending.pop_back();
      if (sub->id() == id) return sub;
      pending.insert(pending.end(), sub->submenus_.begin(), sub->submenus_.end());
    }
  }
  return nullptr;
}

// The bar's own entries, pull-down titles included, come before the items inside the menus.
QAction* IMenuBar::actionOf(unsigned long id) const {
  auto it = items_.find(id);
  if (it != items_.end()) return it->second;
  for (IMenu* m : menus_)
    if (QAction* a = m->actionOf(id)) return a;
  return nullptr;
}

IMenuBar& IMenuBar::enableItem(unsigned long id, bool enable) {
  checkGuiThread("IMenuBar::enableItem");
  if (QAction* a = actionOf(id)) a->setEnabled(enable);
  return *this;
}

IMenuBar& IMenuBar::checkItem(unsigned long id, bool check) {
  checkGuiThread("IMenuBar::checkItem");
  if (QAction* a = actionOf(id)) {
    a->setCheckable(true);
    a->setChecked(check);
  }
  return *this;
}

// The bar and each menu keep separate letters, so a text found on the bar is marked here and
// others are left to the menus.
IMenuBar& IMenuBar::setItemText(unsigned long id, const IString& text) {
  checkGuiThread("IMenuBar::setItemText");
  auto it = items_.find(id);
  if (it != items_.end())
    it->second->setText(remarked(it->second, qs(text), mnemonics_));
  else
    for (IMenu* m : menus_) m->setItemText(id, text);
  return *this;
}

IMenuBar& IMenuBar::setItemShortcut(unsigned long id, const QKeySequence& keys) {
  if (QAction* a = actionOf(id)) a->setShortcut(keys);
  return *this;
}

bool IMenuBar::isItemEnabled(unsigned long id) const {
  QAction* a = actionOf(id);
  return a && a->isEnabled();
}

bool IMenuBar::isItemChecked(unsigned long id) const {
  QAction* a = actionOf(id);
  return a && a->isChecked();
}

IInfoArea::IInfoArea(IFrameWindow* frame) : IWindowOn<QStatusBar>(frame), frame_(frame) {
  frame->setStatusBar(this);
  // Registers the status line as a handler of the frame, which brings the frame's menu events to
  // dispatchHandlerEvent.
  handleEventsFor(static_cast<IWindow*>(frame));
}

IInfoArea::~IInfoArea() = default;

IInfoArea& IInfoArea::setText(const IString& text) {
  checkGuiThread("IInfoArea::setText");
  // Without a timeout the message stays until another replaces it or it is cleared.
  showMessage(qs(text));
  return *this;
}

IString IInfoArea::text() const { return IString(currentMessage().toUtf8().constData()); }

bool IInfoArea::dispatchHandlerEvent(IEvent& event) {
  // The id is checked before the cast, since highlight events are built as IMenuEvent. Other
  // events return false and count as not handled.
  if (event.eventId() == IEventIds::menuSelected) return menuSelected(static_cast<IMenuEvent&>(event));
  return false;
}
