// Message and warning boxes of the GUI, shown from their constructors and
// modal. KivMessageBox shows a text, a message of the core's catalog or an
// exception's text and forgets the answer; KivWarningBox asks a question
// and keeps the answer. Both add their fixed styles to the caller's:
// application-modal, and for the warning box its warning icon.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis-gui/imsgbox.hpp"

class KIV_GUI_API KivMessageBox : public IMessageBox {
public:
  KivMessageBox(IWindow* owner, const IString& text, const IString& title, const IMessageBox::Style& style,
                unsigned long helpId);
  KivMessageBox(IWindow* owner, unsigned long messageNumber, const IString& title, const IMessageBox::Style& style,
                unsigned long helpId);
  KivMessageBox(IWindow* owner, const IException& exception, const IString& title, const IMessageBox::Style& style,
                unsigned long helpId);

  static const IMessageBox::Style fixedStyle;
};

class KIV_GUI_API KivWarningBox : public IMessageBox {
public:
  KivWarningBox(IWindow* owner, const IString& text, const IString& title, const IMessageBox::Style& style,
                unsigned long helpId);
  KivWarningBox(IWindow* owner, unsigned long messageNumber, const IString& title, const IMessageBox::Style& style,
                unsigned long helpId);

  bool isYes() const { return answer_ == IMessageBox::yes; }
  bool isNo() const { return answer_ == IMessageBox::no; }
  bool isCancel() const { return answer_ == IMessageBox::cancel; }
  IMessageBox::Response answer() const { return answer_; }

  static const IMessageBox::Style fixedStyle;

private:
  IMessageBox::Response answer_;
};

// The text of a core message by number; a visible stand-in when the catalog
// lacks it, so that a box never fails while it is being shown.
KIV_GUI_API IString kivMessageText(unsigned long messageNumber);
