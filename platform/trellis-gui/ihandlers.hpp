// The GUI handlers of the class library. A handler attaches to windows with
// handleEventsFor(window) and detaches with stopHandlingEventsFor(window) or
// by being destroyed. Each overrides only the event kinds it cares for and
// answers true when it took the event (delivery then ends).
#pragma once

#include "trellis-gui/iwindow.hpp"

// Commands from push buttons, menus and accelerators; system commands
// (Close) from the frame's title bar or system menu.
class ICommandHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool command(ICommandEvent& /*event*/) { return false; }
  virtual bool systemCommand(ICommandEvent& /*event*/) { return false; }
};

class IMenu;
using ISubmenu = IMenu;

// A menu item highlighted by the user (for status-line help), and a
// submenu about to be shown (its items may still be changed) or closed.
class IMenuHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool menuSelected(IMenuEvent& /*event*/) { return false; }
  virtual bool menuShowing(IMenuEvent& /*event*/, ISubmenu& /*submenu*/) { return false; }
  virtual bool menuEnded(IMenuEvent& /*event*/) { return false; }
};

// Selection changes and Enter/double click on list-like controls.
class ISelectHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool selected(IControlEvent& /*event*/) { return false; }
  virtual bool enter(IControlEvent& /*event*/) { return false; }
};

// A user's edit of an entry field, multi-line edit or editable combo box.
// Text set from code never reaches it.
class IEditHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool edit(IControlEvent& /*event*/) { return false; }
};

class IFocusHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool gotFocus(IControlEvent& /*event*/) { return false; }
  virtual bool lostFocus(IControlEvent& /*event*/) { return false; }
};

class IKeyboardHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool key(IKeyboardEvent& event);  // virtualKeyPress or characterKeyPress
  virtual bool virtualKeyPress(IKeyboardEvent& /*event*/) { return false; }
  virtual bool characterKeyPress(IKeyboardEvent& /*event*/) { return false; }
};

// Calls escape() for the Esc key; other keys pass on.
class IEscKeyHandler : public IKeyboardHandler {
protected:
  bool virtualKeyPress(IKeyboardEvent& event) override;
  virtual bool escape(IKeyboardEvent& event) = 0;
};

// Frame events: activation and deactivation.
class IFrameHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool activated(IFrameEvent& /*event*/) { return false; }
  virtual bool deactivated(IFrameEvent& /*event*/) { return false; }
};

// Container events: Enter or double click on an object, emphasis changes,
// and the request for a pop-up menu.
class ICnrHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool enter(ICnrEvent& /*event*/) { return false; }
  virtual bool selectedChanged(ICnrEvent& /*event*/) { return false; }
};

class ICnrMenuHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool makePopUpMenu(ICnrEvent& /*event*/) { return false; }
};

// Notebook page events: a page turned to, and help asked for on a page.
class IPageHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool select(IPageSelectEvent& /*event*/) { return false; }
  virtual bool help(IPageHelpEvent& /*event*/) { return false; }
};

// Help events of a frame: F1 that no page handler took, and the help
// window's reports of a missing subitem or an error (sent to the frame it
// serves).
class IHelpHandler : public IWindowHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool help(IHelpEvent& /*event*/) { return false; }
  virtual bool subitemNotFound(IHelpSubitemNotFoundEvent& /*event*/) { return false; }
  virtual bool handleError(IHelpErrorEvent& /*event*/) { return false; }
};

// Short texts shown over controls (tool tips) and in the status line.
class IFlyOverHelpHandler {
public:
  static void setFlyOverText(IWindow* control, const IString& text);
  static void setLongText(IWindow* control, const IString& text);
};
