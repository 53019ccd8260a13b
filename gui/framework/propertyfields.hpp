// propertyfields.hpp - the concrete property views.
//
// A labelled entry field, a labelled static value, a labelled multi-line
// edit, a labelled combo box and a check box, each made in a parent control
// (a canvas that lays them out), plus the three fields bound to model
// objects: an item's name, an item's display name and a query's number of
// cursors. Owners place the controls: the label is labelControl() and the
// value control is the client control.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/propertyview.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class KivStaticText;
class InfoItem;
class InfoCheckNameItem;
class PreDefinedQuery;

class KIV_GUI_API PropertyLabeledField : public PropertyView {
public:
  static constexpr std::uint32_t emptyValid = 0x1;
  static constexpr std::uint32_t digitsOnly = 0x2;
  static Style defaultStyle() { return Style(immediateAction); }

  PropertyLabeledField(KivClient* parent, IWindow* parentControl, const IString& label,
                       const Style& style = defaultStyle());
  ~PropertyLabeledField() override;

  IWindow* createClientControls() override;
  void resetControls() override { updateEntryField(); }
  void enableControls() override;
  void disableControls() override;
  void trimProperty() override;
  IString controlValue() override;
  // Shows property() again; owners call it when the model changed.
  virtual void updateEntryField();
  IString fieldLabel() const override { return labelText_; }
  IWindow* valueControl() const override;

  bool isEmptyValid() const;
  IStaticText* labelControl() const { return label_; }
  IEntryField* entryField() const { return entry_; }
  PropertyKeyboardHandler* keyboardHandler() const { return keyboardHandler_.get(); }

protected:
  IWindow* parentControl() const { return parentControl_; }

private:
  IWindow* parentControl_;
  IStaticText* label_ = nullptr;
  IEntryField* entry_ = nullptr;
  IString labelText_;
  std::unique_ptr<PropertyFocusHandler> focusHandler_;
  std::unique_ptr<PropertyKeyboardHandler> keyboardHandler_;
  std::unique_ptr<PropertyEditHandler> editHandler_;
};

// A value the user reads but cannot change.
class PropertyStaticField : public PropertyView {
public:
  PropertyStaticField(KivClient* parent, IWindow* parentControl, const IString& label);

  IWindow* createClientControls() override;
  IString controlValue() override;
  void updateEntryField();

  IStaticText* labelControl() const { return label_; }
  IStaticText* valueControl() const { return value_; }

private:
  IWindow* parentControl_;
  IStaticText* label_ = nullptr;
  IStaticText* value_ = nullptr;
  IString labelText_;
};

// A multi-line text (comments, statements). Any style bit makes an empty
// text valid; only a view whose style word is 0 treats an erased text as
// unchanged.
class KIV_GUI_API PropertyLabeledMle : public PropertyView {
public:
  static Style defaultStyle() { return Style(immediateAction); }

  PropertyLabeledMle(KivClient* parent, IWindow* parentControl, const IString& label,
                     const Style& style = defaultStyle());
  ~PropertyLabeledMle() override;

  IWindow* createClientControls() override;
  void resetControls() override { updateEntryField(); }
  void enableControls() override;
  void disableControls() override;
  void trimProperty() override;
  IString controlValue() override;
  IString fieldLabel() const override { return labelText_; }
  IWindow* valueControl() const override;
  virtual void updateEntryField();

  bool isEmptyValid() const;
  KivStaticText* labelControl() const { return label_; }
  IMultiLineEdit* editControl() const { return mle_; }

private:
  IWindow* parentControl_;
  KivStaticText* label_ = nullptr;
  IMultiLineEdit* mle_ = nullptr;
  IString labelText_;
  std::unique_ptr<PropertyFocusHandler> focusHandler_;
  std::unique_ptr<PropertyEditHandler> editHandler_;
};

// A choice from propertySequence(), read-only or editable; it opens showing
// the model's value.
class KIV_GUI_API PropertyLabeledCombo : public PropertyView {
public:
  PropertyLabeledCombo(KivClient* parent, IWindow* parentControl, const IString& label,
                       IComboBox::Kind kind = IComboBox::dropDownList);
  ~PropertyLabeledCombo() override;

  IWindow* createClientControls() override;
  void resetControls() override { updateEntryField(); }
  void enableControls() override;
  void disableControls() override;
  void trimProperty() override;
  IString controlValue() override;
  IString fieldLabel() const override { return labelText_; }
  IWindow* valueControl() const override;
  // Read-only list: selects the item equal to property(), added to the
  // list when it is not there, a change by itself; an empty value that is
  // not there changes nothing. Editable: shows the text.
  virtual void updateEntryField();
  // Refills the list, selecting the model's value, else the previous
  // choice, else the first item.
  void updateComboList();

  IStaticText* labelControl() const { return label_; }
  IComboBox* comboBox() const { return combo_; }

private:
  bool isReadOnlyList() const { return kind_ == IComboBox::dropDownList; }
  void fill();
  // Shows property(): selected in a read-only list (added when the list
  // lacks it), typed into an editable box.
  void showProperty();

  IWindow* parentControl_;
  IStaticText* label_ = nullptr;
  IComboBox* combo_ = nullptr;
  IString labelText_;
  IComboBox::Kind kind_;
  std::unique_ptr<PropertyFocusHandler> focusHandler_;
  std::unique_ptr<PropertySelectHandler> selectHandler_;
  std::unique_ptr<PropertyEditHandler> editHandler_;
};

// A flag shown as a check box: property() "0" (or no number) is clear,
// anything else checked; controlValue() is "1" or "0". A click commits.
class PropertyCheckBoxSelectHandler;
class KIV_GUI_API PropertyCheckBox : public PropertyView {
public:
  PropertyCheckBox(KivClient* parent, IWindow* parentControl, const IString& text);
  ~PropertyCheckBox() override;

  IWindow* createClientControls() override;
  void resetControls() override { updateCheckBox(); }
  void enableControls() override;
  void disableControls() override;
  IString controlValue() override;
  void updateCheckBox();

  ICheckBox* checkBox() const { return box_; }

private:
  IWindow* parentControl_;
  ICheckBox* box_ = nullptr;
  IString text_;
  std::unique_ptr<PropertyCheckBoxSelectHandler> selectHandler_;
};

class PropertyCheckBoxSelectHandler : public ISelectHandler {
public:
  PropertyCheckBoxSelectHandler(PropertyView& view, IWindow* control);
  ~PropertyCheckBoxSelectHandler() override;

protected:
  bool selected(IControlEvent& event) override;

private:
  PropertyView& view_;
  IWindow* control_;
};

// The name of a model item; follows renames made elsewhere. A display-only
// field is read-only and shows a name of any length.
class KIV_GUI_API ItemNamePV : public PropertyLabeledField, public KivWindowObserver {
public:
  ItemNamePV(KivClient* parent, IWindow* parentControl, InfoItem* item, unsigned long labelId,
             bool displayOnly = false);
  ~ItemNamePV() override;

  IWindow* createClientControls() override;
  IString property() const override;
  // The item may refuse the name (message 506); the field then shows the
  // item's name again.
  void setProperty(const IString& name) override;
  void updateEntryField() override;
  void windowNotification(const INotificationEvent& event) override;

  InfoItem* item() const { return item_; }

private:
  InfoItem* item_;
  bool displayOnly_;
};

// The display name of a model item.
class KIV_GUI_API DisplayNamePV : public PropertyLabeledField, public KivWindowObserver {
public:
  DisplayNamePV(KivClient* parent, IWindow* parentControl, InfoCheckNameItem* item, bool immediate);
  ~DisplayNamePV() override;

  IString property() const override;
  void setProperty(const IString& displayName) override;
  void windowNotification(const INotificationEvent& event) override;

private:
  InfoCheckNameItem* item_;
};

// The number of cursors of a query. A sign or a count beyond range is
// refused (cursorcount.hpp); a text without leading digits is 0. The
// field shows the count as stored.
class KIV_GUI_API PdqCursors : public PropertyLabeledField {
public:
  PdqCursors(KivClient* parent, IWindow* parentControl, PreDefinedQuery* query);

  IString property() const override;
  void setProperty(const IString& text) override;

private:
  PreDefinedQuery* query_;
};
