// IWindow: handlers, the exception guard and the translation of Qt events.
#include "trellis-gui/iwindow.hpp"

#include "trellis-gui/ifont.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "trellis/itrace.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <algorithm>

namespace {
IWindow::ExceptionFn* currentExceptionFn = nullptr;

IKeyboardEvent::VirtualKey virtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Escape: return IKeyboardEvent::esc;
    case Qt::Key_Enter: return IKeyboardEvent::enter;
    case Qt::Key_Return: return IKeyboardEvent::newLine;
    case Qt::Key_Tab: return IKeyboardEvent::tab;
    case Qt::Key_Backtab: return IKeyboardEvent::backTab;
    case Qt::Key_Up: return IKeyboardEvent::up;
    case Qt::Key_Down: return IKeyboardEvent::down;
    case Qt::Key_Left: return IKeyboardEvent::left;
    case Qt::Key_Right: return IKeyboardEvent::right;
    case Qt::Key_PageUp: return IKeyboardEvent::pageUp;
    case Qt::Key_PageDown: return IKeyboardEvent::pageDown;
    case Qt::Key_Home: return IKeyboardEvent::home;
    case Qt::Key_End: return IKeyboardEvent::end;
    case Qt::Key_Insert: return IKeyboardEvent::insert;
    case Qt::Key_Delete: return IKeyboardEvent::deleteKey;
    case Qt::Key_Backspace: return IKeyboardEvent::backSpace;
    case Qt::Key_Space: return IKeyboardEvent::space;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
    return static_cast<IKeyboardEvent::VirtualKey>(IKeyboardEvent::f1 + (key - Qt::Key_F1));
  return IKeyboardEvent::none;
}

// The control that had its window's focus when it, or a window holding
// it, was disabled. Qt passes the focus of a disabled control on to the
// next one, or to none, and gives it back to none when the control is
// enabled again: a window disabled while a background action ran would
// come back with the keys reaching another control, or no control.
struct KeptFocus {
  QPointer<QWidget> disabled;
  QPointer<QWidget> focus;
  QPointer<QWidget> movedTo;  // where Qt put the focus instead
};
std::vector<KeptFocus>& keptFocus() {
  static std::vector<KeptFocus> kept;
  return kept;
}

// A key or a click that reaches an enabled control of a window after one
// of its controls was disabled is the user's going on from where Qt put
// the focus: the kept focus is forgotten, so that enabling the control
// later does not pull the keyboard away from where the user types. (A
// Validate button disables itself when it is done and the next key in the
// statement enables it again: that key moved the focus back to the button
// and the keys after it were lost.) Keys that reach the frame itself while
// its controls are disabled are no such step.
class KeptFocusExpiry : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::ShortcutOverride)
      return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->isWindow() || !w->isEnabled()) return false;
    QWidget* window = w->window();
    std::erase_if(keptFocus(), [&](const KeptFocus& k) { return k.disabled.isNull() || k.disabled->window() == window; });
    return false;
  }
};

void watchForUserSteps() {
  static KeptFocusExpiry* expiry = nullptr;
  if (expiry || !QCoreApplication::instance()) return;
  expiry = new KeptFocusExpiry;
  expiry->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(expiry);
}

void disableKeepingFocus(QWidget* w) {
  auto& kept = keptFocus();
  std::erase_if(kept, [&](const KeptFocus& k) { return k.disabled.isNull() || k.disabled == w; });
  QWidget* focus = w->window()->focusWidget();
  const bool inside = focus && w->isEnabled() && (focus == w || w->isAncestorOf(focus));
  w->setEnabled(false);
  if (inside) {
    watchForUserSteps();
    kept.push_back({w, focus, w->window()->focusWidget()});
  }
}

void enableRestoringFocus(QWidget* w) {
  w->setEnabled(true);
  auto& kept = keptFocus();
  auto at = std::find_if(kept.begin(), kept.end(), [&](const KeptFocus& k) { return k.disabled == w; });
  if (at == kept.end()) return;
  const KeptFocus k = *at;
  kept.erase(at);
  // Only when the focus is still where Qt put it and the control can have it.
  QWidget* window = w->window();
  if (k.focus && window->focusWidget() == k.movedTo.data() && k.focus->window() == window && k.focus->isEnabled() &&
      k.focus->isVisibleTo(window))
    k.focus->setFocus(Qt::OtherFocusReason);
}

void traceDropped(const IException& e) {
  e.logExceptionData();
  ITrace::write(IString("Exception in an event handler, no exception function set: ") + e.text());
}
}  // namespace

const INotificationId IWindow::windowDeleteId = "IWindow::windowDeleteId";

IWindow::ExceptionFn::~ExceptionFn() = default;

IWindow::IWindow() = default;

IWindow::~IWindow() {
  valid_ = false;
  notifyObservers(INotificationEvent(windowDeleteId, *this, IEventData(static_cast<const void*>(this))));
  for (IWindowHandler* h : handlers_) h->windows_.erase(std::remove(h->windows_.begin(), h->windows_.end(), this), h->windows_.end());
  handlers_.clear();
}

IWindow& IWindow::setId(unsigned long id) {
  id_ = id;
  if (QWidget* w = widget()) w->setProperty("kivWindowId", QVariant::fromValue<qulonglong>(id));
  return *this;
}

IWindow& IWindow::enable(IBoolean enable) {
  checkGuiThread("IWindow::enable");
  if (QWidget* w = widget()) {
    if (enable)
      enableRestoringFocus(w);
    else
      disableKeepingFocus(w);
  }
  return *this;
}

IWindow& IWindow::disable() { return enable(false); }

IBoolean IWindow::isEnabledWindow() const {
  const QWidget* w = widget();
  return w && w->isEnabled();
}

IWindow* IWindow::parentWindow() const {
  const QWidget* w = widget();
  return w ? windowOf(w->parentWidget()) : nullptr;
}

IWindow* IWindow::owner() const { return ownerSet_ ? owner_ : parentWindow(); }

IWindow& IWindow::setOwner(IWindow* owner) {
  owner_ = owner;
  ownerSet_ = true;
  return *this;
}

IWindow& IWindow::setMousePointer(Pointer pointer) {
  checkGuiThread("IWindow::setMousePointer");
  pointer_ = pointer;
  if (QWidget* w = widget()) {
    if (pointer == waitPointer)
      w->setCursor(Qt::WaitCursor);
    else
      w->unsetCursor();
  }
  return *this;
}

IRectangle IWindow::rectangle() const {
  const QWidget* w = widget();
  if (!w) return desktopRectangle();
  QRect r = w->geometry();
  return IRectangle(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

bool IWindow::isGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

void IWindow::checkGuiThread(const char* operation) {
  if (!isGuiThread()) qFatal("%s: a window operation off the GUI thread", operation);
}

IWindow& IWindow::moveSizeTo(const IRectangle& rect) {
  checkGuiThread("IWindow::moveSizeTo");
  if (QWidget* w = widget()) w->setGeometry(int(rect.minX()), int(rect.minY()), int(rect.width()), int(rect.height()));
  return *this;
}

IWindow& IWindow::setMinimumSize(const ISize& size) {
  if (QWidget* w = widget())
    w->setMinimumSize(int(size.width()), int(size.height()));
  return *this;
}

IWindow& IWindow::setBackgroundColor(SystemColor color) {
  if (QWidget* w = widget()) {
    QColor c = QApplication::palette().color(color == dialogBackground ? QPalette::Window : QPalette::Base);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, c);  // what fields fill their background with
    palette.setColor(w->backgroundRole(), c);
    w->setPalette(palette);
  }
  return *this;
}

IWindow& IWindow::setFont(const IFont& font) {
  if (QWidget* w = widget())
    w->setFont(font.font());
  return *this;
}

IWindow& IWindow::enableTabStop(bool enable) {
  if (QWidget* w = widget())
    w->setFocusPolicy(enable ? Qt::StrongFocus : Qt::ClickFocus);
  return *this;
}

bool IWindow::isTabStop() const {
  const QWidget* w = widget();
  return w && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

IWindow& IWindow::enableGroup(bool enable) {
  group_ = enable;
  return *this;
}

ISize IWindow::minimumSizeOf() const {
  const QWidget* w = widget();
  if (!w) return ISize();
  QSize s = w->minimumSizeHint().expandedTo(w->minimumSize());
  return ISize(s.width(), s.height());
}

void IWindow::addHandler(IWindowHandler* handler) {
  if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) handlers_.push_back(handler);
}

void IWindow::removeHandler(IWindowHandler* handler) {
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

bool IWindow::dispatchEvent(IEvent& event, bool climb) {
  return guarded(event, [&] {
    for (IWindow* w = this; w; w = w->owner()) {
      if (isControlEvent(event)) static_cast<IControlEvent&>(event).setDispatchingWindow(w);
      std::vector<IWindowHandler*> snapshot = w->handlers_;
      for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // A handler removed (or destroyed) by an earlier one is skipped.
        if (std::find(w->handlers_.begin(), w->handlers_.end(), *it) == w->handlers_.end()) continue;
        if ((*it)->dispatchHandlerEvent(event)) return true;
      }
      if (!climb) break;
      QWidget* qw = w->widget();
      if (!qw || qw->isWindow()) break;  // commands stop at the frame
    }
    return false;
  });
}

bool IWindow::guarded(IEvent& event, const std::function<bool()>& fn) {
  try {
    try {
      return fn();
    } catch (IException& e) {
      if (currentExceptionFn) return currentExceptionFn->handleException(e, event);
      traceDropped(e);
    } catch (const std::exception& e) {
      IException wrapped(e.what());
      if (currentExceptionFn) return currentExceptionFn->handleException(wrapped, event);
      traceDropped(wrapped);
    } catch (...) {
      IException wrapped("An unknown exception ended an event handler.");
      if (currentExceptionFn) return currentExceptionFn->handleException(wrapped, event);
      traceDropped(wrapped);
    }
  } catch (const std::exception& e) {
    // The exception function itself failed; nothing may reach Qt.
    ITrace::write(IString("The exception function failed: ") + e.what());
  } catch (...) {
    ITrace::write("The exception function failed");
  }
  return true;
}

void IWindow::guarded(const std::function<void()>& fn) {
  IEvent event(0);
  guarded(event, [&] {
    fn();
    return true;
  });
}

IWindow::ExceptionFn* IWindow::setExceptionFunction(ExceptionFn* fn) {
  ExceptionFn* old = currentExceptionFn;
  currentExceptionFn = fn;
  return old;
}

IWindow::ExceptionFn* IWindow::exceptionFunction() { return currentExceptionFn; }

IWindow* IWindow::windowOf(QObject* object) {
  for (QObject* o = object; o; o = o->parent())
    if (auto* w = dynamic_cast<IWindow*>(o)) return w;
  return nullptr;
}

IWindow* IWindow::desktopWindow() {
  static IDesktopWindow desktop;
  return &desktop;
}

IRectangle IWindow::desktopRectangle() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return IRectangle(0, 0, 1024, 768);
  QRect r = screen->availableGeometry();
  return IRectangle(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

bool IWindow::translateEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      Qt::KeyboardModifiers m = ke->modifiers();
      IKeyboardEvent::VirtualKey vk = virtualKeyOf(ke->key());
      // The space bar is both a virtual key and a character.
      bool typed = vk == IKeyboardEvent::none || vk == IKeyboardEvent::space;
      IString text = typed ? IString(ke->text().toUtf8().constData()) : IString();
      IKeyboardEvent ie(this, vk, text, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
      if (dispatchEvent(ie)) {
        event->accept();
        return true;
      }
      return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      IFocusEvent fe(this, event->type() == QEvent::FocusIn);
      dispatchEvent(fe);
      return false;
    }
    case QEvent::Show:
      // A frame is arranged for the keyboard each time it appears: its
      // controls may have changed while it was hidden.
      if (widget() && widget()->isWindow()) IKeyboard::arrange(widget());
      return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      if (!widget() || !widget()->isWindow()) return false;
      IFrameEvent fe(event->type() == QEvent::WindowActivate ? IEventIds::frameActivated : IEventIds::frameDeactivated, this);
      dispatchEvent(fe);
      return false;
    }
    default:
      return false;
  }
}

IWindowHandler::~IWindowHandler() {
  for (IWindow* w : windows_) w->removeHandler(this);
}

IWindowHandler& IWindowHandler::handleEventsFor(IWindow* window) {
  if (!window) return *this;
  window->addHandler(this);
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
  return *this;
}

IWindowHandler& IWindowHandler::stopHandlingEventsFor(IWindow* window) {
  if (!window) return *this;
  window->removeHandler(this);
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  return *this;
}

IString IRectangle::asString() const {
  return IString("IRectangle(") + IString(minX_) + "," + IString(minY_) + "," + IString(maxX_) + "," + IString(maxY_) + ")";
}
