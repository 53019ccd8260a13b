// propertyview.hpp - one property of one model object shown in a control.
//
// A property view is a client whose control shows property() and whose
// user edits go back through setProperty. The protocol: an edit marks the
// field changed (and enables OK and Apply on the first edit); the change is
// committed on focus loss, Enter or a click; a committed change is written
// at once by an immediate view, otherwise by Apply (performAction down the
// client tree). An erased field whose empty value is not valid counts as
// unchanged and disables OK and Apply.
//
// The four event handlers connect a control's events to that protocol.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivclient.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <cstdint>

class KIV_GUI_API PropertyView : public KivClient {
public:
  // Style bits; the concrete views' style objects carry this word.
  static constexpr std::uint32_t immediateAction = 0x80000000u;

  // The style word the concrete views' constructors take.
  class Style {
  public:
    constexpr Style(unsigned long word = 0) : word_(static_cast<std::uint32_t>(word)) {}
    constexpr unsigned long asUnsignedLong() const { return word_; }
    friend constexpr Style operator|(Style a, Style b) { return Style(a.word_ | b.word_); }

  private:
    std::uint32_t word_;
  };

  explicit PropertyView(KivClient* parent);
  ~PropertyView() override;

  // Writes controlValue() when it differs from property(). A value the
  // model refuses stays in the field, which takes the keyboard's focus, and
  // the refusal goes on to the caller with a first line (message 580) that
  // names the field and the value.
  void performAction() override;
  void resetControls() override {}
  void closeDialog() override {}

  // A change was committed: written at once when immediate; OK and Apply
  // are enabled in every case.
  virtual void controlChanged();
  virtual void fieldEdited() { enableChange(true); }
  virtual void fieldEmptied() { disableChange(); }
  virtual void enableControls() {}
  virtual void disableControls() {}
  virtual void trimProperty() {}
  virtual IString property() const = 0;
  virtual ISequence<IString>& propertySequence() { return choices_; }
  virtual IString controlValue() = 0;
  virtual void setProperty(const IString&) {}
  // The field's label as the page shows it, and the control that holds the
  // value; empty and null for a view without them.
  virtual IString fieldLabel() const { return IString(); }
  virtual IWindow* valueControl() const { return nullptr; }
  // ORs bits into the style word; it never clears one.
  virtual void setStyle(unsigned long bits) { style_ |= static_cast<std::uint32_t>(bits); }
  virtual unsigned long style() const { return style_; }

  void setImmediateAction(bool immediate);
  bool isActionImmediate() const;

protected:
  ISequence<IString> choices_{100};

private:
  std::uint32_t style_ = immediateAction;
};

// Commits a change when the control loses the focus.
class PropertyFocusHandler : public IFocusHandler {
public:
  PropertyFocusHandler(PropertyView& view, IWindow* control);
  ~PropertyFocusHandler() override;

protected:
  bool lostFocus(IControlEvent& event) override;

private:
  PropertyView& view_;
  IWindow* control_;
};

// Commits a change on Enter and lets the key go on, so that the same Enter
// presses the dialog's default button; with digits-only set, swallows every typed
// character that is not a decimal digit (editing keys still work).
class PropertyKeyboardHandler : public IKeyboardHandler {
public:
  PropertyKeyboardHandler(PropertyView& view, IWindow* control);
  ~PropertyKeyboardHandler() override;
  void setDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly; }
  bool isDigitsOnly() const { return digitsOnly_; }

protected:
  bool characterKeyPress(IKeyboardEvent& event) override;
  bool virtualKeyPress(IKeyboardEvent& event) override;

private:
  PropertyView& view_;
  IWindow* control_;
  bool digitsOnly_ = false;
};

// Every user's edit of the text: the first since the last commit enables
// OK and Apply; an erased field whose empty value is not valid counts as
// unchanged and disables them.
class PropertyEditHandler : public IEditHandler {
public:
  PropertyEditHandler(PropertyView& view, IWindow* control, bool emptyValid);
  ~PropertyEditHandler() override;

protected:
  bool edit(IControlEvent& event) override;

private:
  PropertyView& view_;
  IWindow* control_;
  bool emptyValid_;
};

// A list's choice: marks the field changed; Enter commits it.
class PropertySelectHandler : public ISelectHandler {
public:
  PropertySelectHandler(PropertyView& view, IWindow* control);
  ~PropertySelectHandler() override;

protected:
  bool enter(IControlEvent& event) override;
  bool selected(IControlEvent& event) override;

private:
  PropertyView& view_;
  IWindow* control_;
};

// The commit shared by the handlers: when the field holds an uncommitted
// edit, trim it, clear the mark and hand the change to the view.
KIV_GUI_API bool commitPropertyChange(PropertyView& view);
