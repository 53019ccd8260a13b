// Events of the GUI class library. Each derives from the runtime's IEvent
// (trellis/dispatch) and knows the window it happened to; the event id says
// which kind it is, so that one handler class can take several kinds.
#pragma once

#include "trellis-gui/igeometry.hpp"

#include "trellis/dispatch/iobjectwindow.hpp"
#include "trellis/istring.hpp"

class IWindow;
class INotebook;
class IContainerControl;
class IContainerObject;

class IEvent;
namespace IEventIds {
enum : unsigned long {
  command = 0x1001,   // ICommandEvent: push button, menu item, accelerator
  systemCommand,      // ICommandEvent: the frame's system menu (Close ...)
  keyPress,           // IKeyboardEvent
  gotFocus,           // IFocusEvent
  lostFocus,          // IFocusEvent
  select,             // IControlEvent: selection changed by the user
  enter,              // IControlEvent: Enter or double click on a list item
  edit,               // IControlEvent: text changed by the user
  frameActivated,     // IFrameEvent
  frameDeactivated,   // IFrameEvent
  menuSelected,       // IMenuEvent: a menu item was highlighted
  containerEnter,     // ICnrEvent
  containerSelected,  // ICnrEvent: emphasis changed
  containerMenu,      // ICnrEvent: pop-up menu asked for over an object or the container
  pageSelected,       // IPageEvent
  pageHelp,           // IPageHelpEvent
  help,               // IHelpEvent: F1 on a window
  helpSubitemNotFound,  // IHelpSubitemNotFoundEvent: the help window has no panel for a subitem
  helpError,            // IHelpErrorEvent: the help window failed
  menuShowing,          // IMenuEvent: a submenu is about to be shown
  menuEnded             // IMenuEvent: a submenu was closed
};
}  // namespace IEventIds

// Every GUI event id belongs to an IControlEvent.
inline bool isControlEvent(const IEvent& event) {
  return event.eventId() >= IEventIds::command && event.eventId() <= IEventIds::menuEnded;
}

// An event that happened to a window (the dispatching window) and started at
// a control (the same window unless it climbed).
class IControlEvent : public IEvent {
public:
  IControlEvent(unsigned long eventId, IWindow* control)
      : IEvent(eventId), control_(control), window_(control) {}
  IWindow* controlWindow() const { return control_; }
  IWindow* window() const { return window_; }
  void setDispatchingWindow(IWindow* window) { window_ = window; }

private:
  IWindow* control_;
  IWindow* window_;
};

class ICommandEvent : public IControlEvent {
public:
  enum Source { pushButton, menu, accelerator, frame, unknown };
  ICommandEvent(IWindow* control, unsigned long commandId, Source source, bool system = false)
      : IControlEvent(system ? IEventIds::systemCommand : IEventIds::command, control),
        commandId_(commandId), source_(source) {}
  unsigned long commandId() const { return commandId_; }
  Source source() const { return source_; }
  bool isSystemCommand() const { return eventId() == IEventIds::systemCommand; }

private:
  unsigned long commandId_;
  Source source_;
};

// System command ids (the frame's system menu).
namespace ISystemMenu {
enum : unsigned long { idClose = 0x8004 };
}

class IKeyboardEvent : public IControlEvent {
public:
  enum VirtualKey { none, esc, enter, newLine, tab, backTab, up, down, left, right, pageUp, pageDown,
                    home, end, insert, deleteKey, backSpace, space, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10 };
  IKeyboardEvent(IWindow* control, VirtualKey key, const IString& character, bool shift, bool ctrl, bool alt)
      : IControlEvent(IEventIds::keyPress, control), key_(key), char_(character), shift_(shift), ctrl_(ctrl), alt_(alt) {}
  bool isVirtual() const { return key_ != none; }
  VirtualKey virtualKey() const { return key_; }
  bool isCharacter() const { return char_.length() > 0; }
  const IString& mixedCharacter() const { return char_; }
  bool isShiftDown() const { return shift_; }
  bool isCtrlDown() const { return ctrl_; }
  bool isAltDown() const { return alt_; }

private:
  VirtualKey key_;
  IString char_;
  bool shift_, ctrl_, alt_;
};

class IFocusEvent : public IControlEvent {
public:
  IFocusEvent(IWindow* control, bool gotFocus)
      : IControlEvent(gotFocus ? IEventIds::gotFocus : IEventIds::lostFocus, control) {}
  bool gotFocus() const { return eventId() == IEventIds::gotFocus; }
};

class IFrameEvent : public IControlEvent {
public:
  using IControlEvent::IControlEvent;
};

class IMenuEvent : public IControlEvent {
public:
  IMenuEvent(IWindow* frame, unsigned long itemId, unsigned long eventId = IEventIds::menuSelected)
      : IControlEvent(eventId, frame), itemId_(itemId) {}
  unsigned long menuItemId() const { return itemId_; }

private:
  unsigned long itemId_;
};

class ICnrEvent : public IControlEvent {
public:
  ICnrEvent(unsigned long eventId, IContainerControl* container, IWindow* control, IContainerObject* object,
            const IPoint& position = IPoint())
      : IControlEvent(eventId, control), container_(container), object_(object), position_(position) {}
  IContainerControl* container() const { return container_; }
  // The object concerned; null for the container's own background.
  IContainerObject* object() const { return object_; }
  // Pop-up menu request: where it was asked for, in the container.
  const IPoint& position() const { return position_; }

private:
  IContainerControl* container_;
  IContainerObject* object_;
  IPoint position_;
};

class IPageEvent : public IControlEvent {
public:
  IPageEvent(unsigned long eventId, INotebook* notebook, IWindow* control, unsigned long pageIndex)
      : IControlEvent(eventId, control), notebook_(notebook), page_(pageIndex) {}
  INotebook* notebook() const { return notebook_; }
  // The page's position, counted from 1.
  unsigned long pageNumber() const { return page_; }

private:
  INotebook* notebook_;
  unsigned long page_;
};

using IPageSelectEvent = IPageEvent;
using IPageHelpEvent = IPageEvent;

class IHelpEvent : public IControlEvent {
public:
  explicit IHelpEvent(IWindow* control) : IControlEvent(IEventIds::help, control) {}
};

class IHelpSubitemNotFoundEvent : public IControlEvent {
public:
  IHelpSubitemNotFoundEvent(IWindow* window, unsigned long topicId, unsigned long subtopicId)
      : IControlEvent(IEventIds::helpSubitemNotFound, window), topic_(topicId), subtopic_(subtopicId) {}
  unsigned long topicId() const { return topic_; }
  unsigned long subtopicId() const { return subtopic_; }

private:
  unsigned long topic_, subtopic_;
};

class IHelpErrorEvent : public IControlEvent {
public:
  // Error code of a help panel that does not exist.
  static constexpr unsigned long panelNotFound = 16;
  IHelpErrorEvent(IWindow* window, unsigned long errorCode)
      : IControlEvent(IEventIds::helpError, window), code_(errorCode) {}
  unsigned long errorCode() const { return code_; }

private:
  unsigned long code_;
};
