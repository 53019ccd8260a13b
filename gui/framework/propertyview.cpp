// propertyview.cpp - the property view protocol.
#include "framework/propertyview.hpp"

#include "core/model/kivmessages.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/iwindow.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <QWidget>

#include <cctype>

PropertyView::PropertyView(KivClient* parent) : KivClient(parent) {}

PropertyView::~PropertyView() = default;

// A refused value stays in its field, so that the user can correct what
// was typed instead of typing it again; the change stays pending. The
// model's reason names neither the field nor the value, and the keyboard's
// focus may have moved on (to OK, or to the next field): the text says
// both, and the field takes the focus back.
void PropertyView::performAction() {
  const IString value = controlValue();
  // Unless an immediate commit has already written it, a pending value reaches the model here when
  // Apply calls down the client tree, so a view whose value already matches the model must drop
  // out without calling setProperty.
  if (value == property())
    return;
  try {
    setProperty(value);
  } catch (IException& refused) {
    // A view may have no value control, and a disabled one cannot take the focus; the refusal is
    // still reported in both cases.
    if (IWindow* control = valueControl(); control && control->widget() && control->widget()->isEnabled())
      control->widget()->setFocus();
    const IString label = fieldLabel();
    if (!label.isEmpty())
      refused.addText(KivMessages::instance()->loadString(kMsgFieldRefused, label, value, refused.text()));
    // Rethrows the same exception object, so the caller sees the text added above along with the
    // model's reason.
    throw;
  }
}

void PropertyView::controlChanged() {
  if (isActionImmediate())
    performAction();
  enableChange(true);
}

// Changes the top bit alone: a style word of 0x80000001 becomes 0x1 when immediate is false. This
// is the way to clear the bit, since setStyle only adds bits.
void PropertyView::setImmediateAction(bool immediate) {
  if (immediate) {
    style_ |= immediateAction;
    ITrace::write("Now set to: Immediate");
  } else {
    style_ &= ~immediateAction;
    ITrace::write("Now set to: NOT Immediate");
  }
}

bool PropertyView::isActionImmediate() const {
  bool immediate = (style_ & immediateAction) != 0;
  ITrace::write(immediate ? "Action is immediate" : "Action is not immediate");
  return immediate;
}

// ------------------------------------------------------------------ commit

bool commitPropertyChange(PropertyView& view) {
  // Several handlers can report one edit. After Enter has committed it, the later focus loss finds
  // the mark cleared and stops here.
  if (!view.isFieldChanged())
    return false;
  ITrace::write("Committing: " + view.controlValue());
  view.trimProperty();
  // Cleared after the trim, so that an edit event raised by rewriting the text cannot leave the
  // field marked, and before controlChanged, so that a focus change during the write does not
  // commit the same edit again.
  view.resetFieldChanged();
  view.controlChanged();
  return true;
}

// ---------------------------------------------------------------- handlers

PropertyFocusHandler::PropertyFocusHandler(PropertyView& view, IWindow* control) : view_(view), control_(control) {
  handleEventsFor(control_);
}

PropertyFocusHandler::~PropertyFocusHandler() = default;

bool PropertyFocusHandler::lostFocus(IControlEvent&) {
  commitPropertyChange(view_);
  return false;
}

PropertyKeyboardHandler::PropertyKeyboardHandler(PropertyView& view, IWindow* control)
    : view_(view), control_(control) {
  handleEventsFor(control_);
}

PropertyKeyboardHandler::~PropertyKeyboardHandler() = default;

bool PropertyKeyboardHandler::characterKeyPress(IKeyboardEvent& event) {
  if (!digitsOnly_ || !event.isCharacter())
    return false;
  const IString& typed = event.mixedCharacter();
  // IString counts characters from 1. One character that is no digit swallows the whole input:
  // "1a" is dropped, "12" passes. The cast is needed because isdigit is undefined for negative
  // char values.
  for (std::size_t i = 1; i <= typed.length(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(typed[i])))
      return true;
  return false;
}

bool PropertyKeyboardHandler::virtualKeyPress(IKeyboardEvent& event) {
  if (event.virtualKey() != IKeyboardEvent::enter && event.virtualKey() != IKeyboardEvent::newLine)
    return false;
  ITrace::write("Enter key pressed");
  commitPropertyChange(view_);
  return false;
}

PropertyEditHandler::PropertyEditHandler(PropertyView& view, IWindow* control, bool emptyValid)
    : view_(view), control_(control), emptyValid_(emptyValid) {
  handleEventsFor(control_);
}

PropertyEditHandler::~PropertyEditHandler() = default;

bool PropertyEditHandler::edit(IControlEvent&) {
  if (!view_.controlValue().isEmpty() || emptyValid_) {
    ITrace::write("User has changed the field");
    // Only the edit that newly sets the mark calls fieldEdited, so further typing does not enable
    // the buttons again.
    if (view_.setFieldChanged())
      view_.fieldEdited();
  } else {
    ITrace::write("User erased the field");
    ITrace::write("Field considered unchanged");
    // Clearing the mark makes the next typed character count as a first edit, which enables the
    // buttons again: type "a", erase it, type "b", and fieldEdited runs twice.
    view_.resetFieldChanged();
    view_.fieldEmptied();
  }
  return false;
}

PropertySelectHandler::PropertySelectHandler(PropertyView& view, IWindow* control) : view_(view), control_(control) {
  handleEventsFor(control_);
}

PropertySelectHandler::~PropertySelectHandler() = default;

bool PropertySelectHandler::enter(IControlEvent&) {
  ITrace::write(view_.controlValue());
  commitPropertyChange(view_);
  return false;
}

// Moving through the list only marks the field, so passing over items writes nothing; enter or a
// focus loss commits the final choice.
bool PropertySelectHandler::selected(IControlEvent&) {
  ITrace::write("User has changed the selection");
  if (view_.setFieldChanged())
    view_.fieldEdited();
  return false;
}
