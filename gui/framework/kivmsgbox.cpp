// KivMessageBox and KivWarningBox over the class library's message box.
#include "framework/kivmsgbox.hpp"

#include "core/model/kivmessages.hpp"
#include "trellis/itrace.hpp"

// Shows modal boxes from constructors. Each constructor settles the text, records a message number
// as the box's source where it has one, and passes everything to showBox with the caller's style
// joined to the class's fixed style. KivWarningBox keeps the response that showBox returns, while
// KivMessageBox drops it.
const IMessageBox::Style KivMessageBox::fixedStyle = IMessageBox::applicationModal;
const IMessageBox::Style KivWarningBox::fixedStyle = IMessageBox::applicationModal | IMessageBox::warningIcon;

// Catches only IException; for message 4711 without a text the caller gets "[message 4711]", and
// the reason goes to the trace.
IString kivMessageText(unsigned long messageNumber) {
  try {
    return KivMessages::instance()->loadString(messageNumber);
  } catch (const IException& e) {
    ITrace::write(IString("No text for message ") + IString(messageNumber) + ": " + e.text());
    return IString("[message ") + IString(messageNumber) + "]";
  }
}

namespace {
IMessageBox::Response showBox(IMessageBox& box, const IString& text, const IString& title,
                              const IMessageBox::Style& style, unsigned long helpId) {
  box.setTitle(title);
  return box.show(text, style, helpId);
}
}  // namespace

KivMessageBox::KivMessageBox(IWindow* owner, const IString& text, const IString& title,
                             const IMessageBox::Style& style, unsigned long helpId)
    : IMessageBox(owner) {
  showBox(*this, text, title, style | fixedStyle, helpId);
}

KivMessageBox::KivMessageBox(IWindow* owner, unsigned long messageNumber, const IString& title,
                             const IMessageBox::Style& style, unsigned long helpId)
    : IMessageBox(owner) {
  // Must precede showBox, which already displays the box: a number set later would come after it
  // was shown.
  setMessageSource(messageNumber);
  showBox(*this, kivMessageText(messageNumber), title, style | fixedStyle, helpId);
}

KivMessageBox::KivMessageBox(IWindow* owner, const IException& exception, const IString& title,
                             const IMessageBox::Style& style, unsigned long helpId)
    : IMessageBox(owner) {
  // The number serves only as the source; the text comes from the exception itself, not from the
  // catalog.
  setMessageSource(exception.errorId());
  showBox(*this, IString(exception.text()), title, style | fixedStyle, helpId);
}

KivWarningBox::KivWarningBox(IWindow* owner, const IString& text, const IString& title,
                             const IMessageBox::Style& style, unsigned long helpId)
    : IMessageBox(owner) {
  // Assigned when the box returns, so the answer can be asked for as soon as the constructor has
  // finished.
  answer_ = showBox(*this, text, title, style | fixedStyle, helpId);
}

KivWarningBox::KivWarningBox(IWindow* owner, unsigned long messageNumber, const IString& title,
                             const IMessageBox::Style& style, unsigned long helpId)
    : IMessageBox(owner) {
  setMessageSource(messageNumber);
  answer_ = showBox(*this, kivMessageText(messageNumber), title, style | fixedStyle, helpId);
}
