// Event routing of the GUI handlers: each picks its kinds by event id.
#include "trellis-gui/ihandlers.hpp"

#include "trellis-gui/iframe.hpp"

// Turns the single virtual entry point of a window handler into calls on named callbacks. Each
// dispatchHandlerEvent compares the event's id with the kinds its class knows, casts the event to
// the matching class and returns the callback's answer unchanged; an unknown id gives false, so
// delivery can go on. The casts are unchecked, so whoever sends an event must pair its id with the
// right event class. The fly-over setters at the end stand apart: they route nothing and write
// straight to the Qt widget.
bool ICommandHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::command) return command(static_cast<ICommandEvent&>(event));
  if (event.eventId() == IEventIds::systemCommand) return systemCommand(static_cast<ICommandEvent&>(event));
  return false;
}

bool IMenuHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::menuSelected) return menuSelected(static_cast<IMenuEvent&>(event));
  if (event.eventId() == IEventIds::menuShowing) {
    auto& menuEvent = static_cast<IMenuEvent&>(event);
    // The submenu is found from the event and passed by reference, so this kind may be sent only
    // for a menu that submenuOf can resolve.
    return menuShowing(menuEvent, *IMenu::submenuOf(menuEvent));
  }
  if (event.eventId() == IEventIds::menuEnded) return menuEnded(static_cast<IMenuEvent&>(event));
  return false;
}

bool ISelectHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::select) return selected(static_cast<IControlEvent&>(event));
  if (event.eventId() == IEventIds::enter) return enter(static_cast<IControlEvent&>(event));
  return false;
}

bool IEditHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::edit) return edit(static_cast<IControlEvent&>(event));
  return false;
}

bool IFocusHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::gotFocus) return gotFocus(static_cast<IControlEvent&>(event));
  if (event.eventId() == IEventIds::lostFocus) return lostFocus(static_cast<IControlEvent&>(event));
  return false;
}

bool IKeyboardHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::keyPress) return key(static_cast<IKeyboardEvent&>(event));
  return false;
}

// Reached from dispatchHandlerEvent; an override of this method replaces the split into virtual
// and character keys.
bool IKeyboardHandler::key(IKeyboardEvent& event) {
  // A key that is both (the space bar) goes to characterKeyPress when
  // virtualKeyPress leaves it.
  if (event.isVirtual() && virtualKeyPress(event)) return true;
  if (event.isCharacter()) return characterKeyPress(event);
  return false;
}

// Called by key(). False, for another key or from escape() itself, lets key() still try the event
// as a character.
bool IEscKeyHandler::virtualKeyPress(IKeyboardEvent& event) {
  if (event.virtualKey() == IKeyboardEvent::esc) return escape(event);
  return false;
}

bool IFrameHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::frameActivated) return activated(static_cast<IFrameEvent&>(event));
  if (event.eventId() == IEventIds::frameDeactivated) return deactivated(static_cast<IFrameEvent&>(event));
  return false;
}

// Container ids differ from the plain select and enter ids, so an ISelectHandler does not answer
// these events.
bool ICnrHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::containerEnter) return enter(static_cast<ICnrEvent&>(event));
  if (event.eventId() == IEventIds::containerSelected) return selectedChanged(static_cast<ICnrEvent&>(event));
  return false;
}

// ICnrHandler returns false for containerMenu, so pop-up requests need this handler as well.
bool ICnrMenuHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::containerMenu) return makePopUpMenu(static_cast<ICnrEvent&>(event));
  return false;
}

bool IPageHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::pageSelected) return select(static_cast<IPageSelectEvent&>(event));
  if (event.eventId() == IEventIds::pageHelp) return help(static_cast<IPageHelpEvent&>(event));
  return false;
}

bool IHelpHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == IEventIds::help) return help(static_cast<IHelpEvent&>(event));
  if (event.eventId() == IEventIds::helpSubitemNotFound)
    return subitemNotFound(static_cast<IHelpSubitemNotFoundEvent&>(event));
  if (event.eventId() == IEventIds::helpError) return handleError(static_cast<IHelpErrorEvent&>(event));
  return false;
}

void IFlyOverHelpHandler::setFlyOverText(IWindow* control, const IString& text) {
  // Without a widget the text is dropped, not kept for later, so call this once the widget exists.
  // Qt renders a tool tip that looks like HTML as rich text.
  if (control && control->widget()) control->widget()->setToolTip(QString::fromUtf8(text.c_str()));
}

void IFlyOverHelpHandler::setLongText(IWindow* control, const IString& text) {
  if (control && control->widget()) control->widget()->setStatusTip(QString::fromUtf8(text.c_str()));
}
