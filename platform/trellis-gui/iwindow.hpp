// IWindow: the part every window of the GUI class library shares, whatever
// Qt widget it is. A window class derives from a Qt widget and from IWindow
// through IWindowOn<QtWidget>, so the object *is* the widget: Qt's parent
// ownership deletes it, and the class library's operations sit beside Qt's.
//
// Events: Qt's events and signals are turned into the class library's
// events (ievents.hpp) and offered to the window's handlers, the handler
// attached last first; the first that answers true ends the delivery.
// Control events (commands, selection, edits, container and page events,
// help) that no handler of the window takes climb to the parent windows.
//
// Exceptions never cross Qt's event loop: every delivery runs under a guard
// that catches the class library's exceptions (and std::exception) and hands
// them to the window exception function (IWindow::ExceptionFn), one
// process-wide setting; with none set, the exception is traced and dropped.
//
// Names that QWidget already has (show, hide, setFocus, close, isEnabled,
// isVisible, parent ...) are left to Qt; IWindow adds the class library's
// own: id, enable/disable, isValid, owner, mouse pointer, rectangles.
#pragma once

#include "trellis-gui/ievents.hpp"
#include "trellis-gui/igeometry.hpp"
#include "trellis/iexception.hpp"
#include "trellis/inotifier.hpp"

#include <QEvent>
#include <QWidget>

#include <functional>
#include <vector>

class IFont;
class IWindowHandler;

class IWindow : public IStandardNotifier {
public:
  // The hook through which exceptions that escape an event handler are
  // passed on. Answer true when the exception was dealt with.
  class ExceptionFn {
  public:
    virtual ~ExceptionFn();
    virtual bool handleException(IException& exception, IEvent& event) = 0;
  };

  enum Pointer { arrowPointer, waitPointer };

  // Sent (when notification is enabled) as the window is destroyed; the
  // event's notifier is the window's IStandardNotifier part, usable only as
  // an address.
  static const INotificationId windowDeleteId;

  IWindow();
  ~IWindow() override;
  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;

  virtual QWidget* widget() = 0;
  const QWidget* widget() const { return const_cast<IWindow*>(this)->widget(); }

  // The window id (a command id for push buttons, 0 for labels).
  unsigned long id() const { return id_; }
  IWindow& setId(unsigned long id);

  virtual IWindow& enable(IBoolean enable = true);
  virtual IWindow& disable();
  IBoolean isEnabledWindow() const;
  // True until the window's destruction has begun.
  IBoolean isValid() const { return valid_; }

  IWindow* parentWindow() const;
  // The owner receives the window's commands; by default its parent.
  IWindow* owner() const;
  IWindow& setOwner(IWindow* owner);

  IWindow& setMousePointer(Pointer pointer);
  Pointer mousePointer() const { return pointer_; }

  // Position and size relative to the parent (the screen for frames).
  IRectangle rectangle() const;
  IWindow& moveSizeTo(const IRectangle& rect);
  ISize minimumSizeOf() const;  // the layout's minimum size hint
  // A minimum size that the layouts keep to.
  IWindow& setMinimumSize(const ISize& size);
  // The background in one of the desktop's colours: a data window's (the
  // usual background of fields) or a dialog's (a field that cannot be
  // edited).
  enum SystemColor { windowBackground, dialogBackground };
  IWindow& setBackgroundColor(SystemColor color);
  // The font of the window and of its children.
  IWindow& setFont(const IFont& font);

  // Keyboard navigation: a tab stop is reached with Tab; a group starts a
  // run of controls that the arrow keys move through.
  IWindow& enableTabStop(bool enable = true);
  IWindow& disableTabStop() { return enableTabStop(false); }
  bool isTabStop() const;
  IWindow& enableGroup(bool enable = true);
  bool isGroup() const { return group_; }

  // Handlers; normally reached through IWindowHandler::handleEventsFor.
  void addHandler(IWindowHandler* handler);
  void removeHandler(IWindowHandler* handler);
  unsigned long numberOfHandlers() const { return handlers_.size(); }

  // Offers event to this window's handlers (and, with climb, its parents'),
  // under the exception guard. True when a handler took it.
  bool dispatchEvent(IEvent& event, bool climb = false);

  // Runs fn under the exception guard; an exception goes to the exception
  // function with event. Returns fn's answer, or true after an exception
  // that the function handled.
  static bool guarded(IEvent& event, const std::function<bool()>& fn);
  static void guarded(const std::function<void()>& fn);

  static ExceptionFn* setExceptionFunction(ExceptionFn* fn);  // returns the old one
  static ExceptionFn* exceptionFunction();

  // The window of a widget: the widget itself when it is an IWindow, else
  // its nearest ancestor that is one; null when none.
  static IWindow* windowOf(QObject* object);
  // The screen: no widget; its rectangle is the available desktop area.
  static IWindow* desktopWindow();
  static IRectangle desktopRectangle();

  // True on the thread that owns the application object (and everywhere
  // before there is one): the only thread that may touch a window.
  static bool isGuiThread();
  // Stops the program at a window operation on any other thread, where the
  // fault is, instead of at a later crash inside Qt or a window left half
  // changed. In every build: the test is one comparison, and a release
  // build is where such a fault would otherwise go unseen.
  static void checkGuiThread(const char* operation);

protected:
  // Called by IWindowOn::event for every Qt event; true when consumed.
  bool translateEvent(QEvent* event);

private:
  friend class IWindowHandler;
  unsigned long id_ = 0;
  bool valid_ = true;
  Pointer pointer_ = arrowPointer;
  bool group_ = false;
  IWindow* owner_ = nullptr;
  bool ownerSet_ = false;
  std::vector<IWindowHandler*> handlers_;
};

// Binds a Qt widget class to IWindow.
template <class QtBase>
class IWindowOn : public QtBase, public IWindow {
public:
  using QtBase::QtBase;
  QWidget* widget() override { return this; }

protected:
  bool event(QEvent* e) override {
    if (translateEvent(e)) return true;
    return QtBase::event(e);
  }
};

// Base of the GUI handlers: attached to windows, asked for their events.
// Either side may be destroyed first; the other forgets it.
class IWindowHandler : public IHandler {
public:
  IWindowHandler() = default;
  ~IWindowHandler() override;

  using IHandler::handleEventsFor;
  using IHandler::stopHandlingEventsFor;
  IWindowHandler& handleEventsFor(IWindow* window);
  IWindowHandler& stopHandlingEventsFor(IWindow* window);

private:
  friend class IWindow;
  std::vector<IWindow*> windows_;
};

// The screen as a window: owner and parent of frames that have no other.
class IDesktopWindow : public IWindow {
public:
  QWidget* widget() override { return nullptr; }
};
