// propertyfields.cpp - the concrete property views.
#include "framework/propertyfields.hpp"

#include "core/model/infoitem.hpp"
#include "core/model/predefinedquery.hpp"
#include "framework/cursorcount.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ifont.hpp"
#include "trellis/itrace.hpp"

#include <cstdlib>

namespace {
// Builds the controls through which model properties are shown and edited. The field, text box,
// combo and check box views fill their controls from property() before attaching handlers, so the
// first value does not reach those as a user's change. controlValue returns what the control
// holds, and updateEntryField or updateCheckBox brings the model's value back into it. The two
// name views also listen to their item and forget it when it is deleted, and PdqCursors shows the
// count as the query stored it.
constexpr unsigned long entryLimit = 256;

// A control made at run time takes the next free window id.
unsigned long nextId() { return SchemaRes::fNextResourceId++; }

// The minimum size of a control with its width set to what sample needs.
void setMinimumWidthFor(IWindow* control, const char* sample) {
  // Only the width is replaced; the height stays the control's own minimum.
  ISize size = control->minimumSizeOf();
  control->setMinimumSize(size.setWidth(IFont(control).textWidth(sample)));
}
}  // namespace

// ---------------------------------------------------- PropertyLabeledField

PropertyLabeledField::PropertyLabeledField(KivClient* parent, IWindow* parentControl, const IString& label,
                                           const Style& style)
    : PropertyView(parent), parentControl_(parentControl), labelText_(label) {
  // Stored before createClientControls runs, which reads the style for the digits and empty
  // checks.
  setStyle(style.asUnsignedLong());
}

PropertyLabeledField::~PropertyLabeledField() = default;

IWindow* PropertyLabeledField::createClientControls() {
  label_ = new IStaticText(0, parentControl_, labelText_);
  entry_ = new IEntryField(nextId(), parentControl_);
  entry_->enableGroup();
  entry_->enableTabStop();
  entry_->setLimit(entryLimit);
  entry_->setText(property());
  // The label's letter leads to the field.
  label_->setBuddy(entry_);
  // The field may shrink to the width of four digits, whatever the length of its text.
  setMinimumWidthFor(entry_, "0123");
  focusHandler_ = std::make_unique<PropertyFocusHandler>(*this, entry_);
  keyboardHandler_ = std::make_unique<PropertyKeyboardHandler>(*this, entry_);
  // isEmptyValid() is evaluated here, so the handler is given the answer for the style as it
  // stands at creation.
  editHandler_ = std::make_unique<PropertyEditHandler>(*this, entry_, isEmptyValid());
  if (style() & digitsOnly)
    keyboardHandler_->setDigitsOnly(true);
  return entry_;
}

void PropertyLabeledField::enableControls() {
  label_->enable();
  entry_->enable();
}

void PropertyLabeledField::disableControls() {
  label_->disable();
  entry_->disable();
}

void PropertyLabeledField::trimProperty() { entry_->setText(entry_->text().strip()); }

IString PropertyLabeledField::controlValue() { return entry_->text(); }

IWindow* PropertyLabeledField::valueControl() const { return entry_; }

void PropertyLabeledField::updateEntryField() { entry_->setText(property()); }

// Tests the emptyValid bit alone, so digitsOnly set beside it or without it makes no difference.
bool PropertyLabeledField::isEmptyValid() const {
  bool valid = (style() & emptyValid) != 0;
  ITrace::write(valid ? "Empty Is valid" : "Empty is not valid");
  return valid;
}

// ----------------------------------------------------- PropertyStaticField

PropertyStaticField::PropertyStaticField(KivClient* parent, IWindow* parentControl, const IString& label)
    : PropertyView(parent), parentControl_(parentControl), labelText_(label) {}

// Both parts are static texts, so no focus, keyboard or edit handler is attached, and the value
// changes only through updateEntryField.
IWindow* PropertyStaticField::createClientControls() {
  label_ = new IStaticText(0, parentControl_, labelText_);
  value_ = new IStaticText(0, parentControl_, property());
  return value_;
}

IString PropertyStaticField::controlValue() { return value_->text(); }

void PropertyStaticField::updateEntryField() { value_->setText(property()); }

// ------------------------------------------------------ PropertyLabeledMle

PropertyLabeledMle::PropertyLabeledMle(KivClient* parent, IWindow* parentControl, const IString& label,
                                       const Style& style)
    : PropertyView(parent), parentControl_(parentControl), labelText_(label) {
  setStyle(style.asUnsignedLong());
}

PropertyLabeledMle::~PropertyLabeledMle() = default;

IWindow* PropertyLabeledMle::createClientControls() {
  // A KivStaticText, so that a long label can be switched to several lines; until setMultiLine is
  // called it stays single-line.
  label_ = new KivStaticText(0, parentControl_, parentControl_);
  label_->setText(labelText_);
  mle_ = new IMultiLineEdit(nextId(), parentControl_);
  mle_->enableGroup();
  mle_->enableTabStop();
  mle_->enableWordWrap();
  mle_->setText(property());
  label_->setBuddy(mle_);
  setMinimumWidthFor(mle_, "0123456789");
  focusHandler_ = std::make_unique<PropertyFocusHandler>(*this, mle_);
  editHandler_ = std::make_unique<PropertyEditHandler>(*this, mle_, isEmptyValid());
  return mle_;
}

void PropertyLabeledMle::enableControls() {
  label_->enable();
  mle_->enable();
}

void PropertyLabeledMle::disableControls() {
  label_->disable();
  mle_->disable();
}

void PropertyLabeledMle::trimProperty() { mle_->setText(mle_->text().strip()); }

IString PropertyLabeledMle::controlValue() { return mle_->text(); }

IWindow* PropertyLabeledMle::valueControl() const { return mle_; }

void PropertyLabeledMle::updateEntryField() { mle_->setText(property()); }

bool PropertyLabeledMle::isEmptyValid() const {
  bool valid = style() != 0;
  ITrace::write(valid ? "Empty Is valid" : "Empty is not valid");
  return valid;
}

// ---------------------------------------------------- PropertyLabeledCombo

PropertyLabeledCombo::PropertyLabeledCombo(KivClient* parent, IWindow* parentControl, const IString& label,
                                           IComboBox::Kind kind)
    : PropertyView(parent), parentControl_(parentControl), labelText_(label), kind_(kind) {}

PropertyLabeledCombo::~PropertyLabeledCombo() = default;

IWindow* PropertyLabeledCombo::createClientControls() {
  label_ = new IStaticText(0, parentControl_, labelText_);
  combo_ = new IComboBox(nextId(), parentControl_, kind_);
  combo_->enableGroup();
  combo_->enableTabStop();
  combo_->setLimit(entryLimit);
  label_->setBuddy(combo_);
  // No fixed minimum: the box asks for the width of its longest choice.
  fill();
  // Before the handlers: showing the model's value is not a user's choice.
  showProperty();
  focusHandler_ = std::make_unique<PropertyFocusHandler>(*this, combo_);
  selectHandler_ = std::make_unique<PropertySelectHandler>(*this, combo_);
  // A read-only list offers only its entries, so it needs no edit handler; false tells the handler
  // that empty text is not valid, in the place where the other views pass isEmptyValid().
  if (!isReadOnlyList()) editHandler_ = std::make_unique<PropertyEditHandler>(*this, combo_, false);
  return combo_;
}

// Appends without clearing, so a refill must empty the box first, as updateComboList does.
void PropertyLabeledCombo::fill() {
  for (const IString& choice : propertySequence())
    combo_->addAsLast(choice);
}

// Whatever the box shows is what Apply writes back, so it must be the
// model's value and never simply the first entry of the list.
void PropertyLabeledCombo::showProperty() {
  IString value = property();
  // An editable box can show any text, so the value needs no matching entry.
  if (!isReadOnlyList()) {
    combo_->setText(value);
    return;
  }
  unsigned long index = combo_->locateText(value);
  if (index == IIndex::notFound) {
    if (value.isEmpty())
      return;
    // With choices A and B and the value C, C is appended at index 2 and selected, so the box can
    // show a value the list lacks.
    index = combo_->addAsLast(value);
  }
  combo_->select(index);
}

void PropertyLabeledCombo::enableControls() {
  label_->enable();
  combo_->enable();
}

void PropertyLabeledCombo::disableControls() {
  label_->disable();
  combo_->disable();
}

// The text of a read-only list must stay one of its entries, so only an editable box is stripped.
void PropertyLabeledCombo::trimProperty() {
  if (!isReadOnlyList())
    combo_->setText(combo_->text().strip());
}

IString PropertyLabeledCombo::controlValue() { return combo_->text(); }

IWindow* PropertyLabeledCombo::valueControl() const { return combo_; }

void PropertyLabeledCombo::updateEntryField() {
  if (!isReadOnlyList()) {
    combo_->setText(property());
    return;
  }
  // Without this, an empty value that is no choice would leave the box as it is and still be
  // reported as a change.
  if (property().isEmpty() && combo_->locateText(property()) == IIndex::notFound)
    return;
  showProperty();
  // Counts as a change on purpose, as a user's choice would: an immediate
  // view finds nothing to write (the values are equal), but the owner's OK
  // and Apply become enabled.
  resetFieldChanged();
  controlChanged();
}

// Rebuilds the list and picks a selection in three steps: the model's value, the previous
// selection, the first entry. With B selected, new choices D and B and the model value C, C is not
// found and B is selected at index 1.
void PropertyLabeledCombo::updateComboList() {
  IString previous;
  // Read before removeAll, which drops the entry the text comes from.
  if (combo_->selection() != IIndex::notFound)
    previous = combo_->itemText(combo_->selection());
  combo_->removeAll();
  fill();
  unsigned long index = combo_->locateText(property());
  if (index != IIndex::notFound) {
    ITrace::write("Selecting item matching model value");
  } else if ((index = combo_->locateText(previous)) != IIndex::notFound && !previous.isEmpty()) {
    ITrace::write("Restore previous selection");
  } else if (combo_->count() > 0) {
    ITrace::write("Selecting first item in the list");
    // index still holds the result of the search above, so it has to be set.
    index = 0;
  } else {
    // An empty list has nothing to select, and no change is reported.
    return;
  }
  combo_->select(index);
  resetFieldChanged();
  controlChanged();
}

// -------------------------------------------------------- PropertyCheckBox

PropertyCheckBox::PropertyCheckBox(KivClient* parent, IWindow* parentControl, const IString& text)
    : PropertyView(parent), parentControl_(parentControl), text_(text) {}

PropertyCheckBox::~PropertyCheckBox() = default;

IWindow* PropertyCheckBox::createClientControls() {
  box_ = new ICheckBox(nextId(), parentControl_, text_);
  box_->enableGroup();
  box_->enableTabStop();
  updateCheckBox();
  selectHandler_ = std::make_unique<PropertyCheckBoxSelectHandler>(*this, box_);
  return box_;
}

void PropertyCheckBox::enableControls() { box_->enable(); }
void PropertyCheckBox::disableControls() { box_->disable(); }

// The same form updateCheckBox reads back: "1" for checked, "0" for not.
IString PropertyCheckBox::controlValue() { return box_->isSelected() ? "1" : "0"; }

// strtol returns 0 for text without a leading number, so "yes" leaves the box unchecked, while "1"
// and "2" check it.
void PropertyCheckBox::updateCheckBox() { box_->select(std::strtol(property().c_str(), nullptr, 10) != 0); }

PropertyCheckBoxSelectHandler::PropertyCheckBoxSelectHandler(PropertyView& view, IWindow* control)
    : view_(view), control_(control) {
  handleEventsFor(control_);
}

PropertyCheckBoxSelectHandler::~PropertyCheckBoxSelectHandler() = default;

bool PropertyCheckBoxSelectHandler::selected(IControlEvent&) {
  view_.controlChanged();
  return true;
}

// -------------------------------------------------------------- ItemNamePV

ItemNamePV::ItemNamePV(KivClient* parent, IWindow* parentControl, InfoItem* item, unsigned long labelId,
                       bool displayOnly)
    : PropertyLabeledField(parent, parentControl, SchemaRes::instance()->loadString(labelId)), item_(item),
      displayOnly_(displayOnly) {
  if (item_)
    handleNotificationsFor(*item_);
}

ItemNamePV::~ItemNamePV() {
  // item_ is null once the item has announced its deletion, so a destroyed item is not touched.
  if (item_)
    stopHandlingNotificationsFor(*item_);
}

IWindow* ItemNamePV::createClientControls() {
  IWindow* control = PropertyLabeledField::createClientControls();
  if (displayOnly_) {
    entryField()->enableDataUpdate(false);
    entryField()->setBackgroundColor(IWindow::dialogBackground);
    // The base class set the text under the limit of 256; this call raises the limit for a longer
    // name and sets it again.
    updateEntryField();
  }
  return control;
}

IString ItemNamePV::property() const { return item_ ? item_->getName() : IString(); }

void ItemNamePV::setProperty(const IString& name) {
  if (item_)
    item_->setName(name);
}

void ItemNamePV::updateEntryField() {
  // The constructor already subscribes, so a notification can arrive before the controls exist.
  if (!entryField())
    return;
  // A name of 300 characters raises the limit from 256 to 300; an editable field keeps 256.
  if (displayOnly_ && entryField()->limit() < property().length())
    entryField()->setLimit(property().length());
  PropertyLabeledField::updateEntryField();
}

// A rename elsewhere refreshes the field; deletion only clears item_, after which property()
// returns an empty string and setProperty does nothing. The displayed text stays.
void ItemNamePV::windowNotification(const INotificationEvent& event) {
  ITrace::write(event.notificationId());
  if (event.notificationId() == InfoItem::nameChangedId)
    updateEntryField();
  else if (event.notificationId() == IStandardNotifier::deleteId)
    item_ = nullptr;
}

// ----------------------------------------------------------- DisplayNamePV

DisplayNamePV::DisplayNamePV(KivClient* parent, IWindow* parentControl, InfoCheckNameItem* item, bool immediate)
    : PropertyLabeledField(parent, parentControl, SchemaRes::instance()->loadString(kTextDisplayName)), item_(item) {
  setImmediateAction(immediate);
  if (item_)
    handleNotificationsFor(*item_);
}

DisplayNamePV::~DisplayNamePV() {
  if (item_)
    stopHandlingNotificationsFor(*item_);
}

IString DisplayNamePV::property() const { return item_ ? item_->getDisplayName() : IString(); }

void DisplayNamePV::setProperty(const IString& displayName) {
  if (item_)
    item_->setDisplayName(displayName);
}

// Works as in ItemNamePV, but the entry field is tested here because
// PropertyLabeledField::updateEntryField uses entry_ without testing it.
void DisplayNamePV::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == InfoCheckNameItem::displayNameChangedId) {
    if (entryField())
      updateEntryField();
  } else if (event.notificationId() == IStandardNotifier::deleteId) {
    item_ = nullptr;
  }
}

// -------------------------------------------------------------- PdqCursors

PdqCursors::PdqCursors(KivClient* parent, IWindow* parentControl, PreDefinedQuery* query)
    : PropertyLabeledField(parent, parentControl, SchemaRes::instance()->loadString(kTextCursorCount)), query_(query) {}

// query_ is used without a null test or a subscription, so the query must exist for as long as the
// view reads or writes.
IString PdqCursors::property() const {
  IString value(query_->getNumberOfCursors());
  ITrace::write("PdqCursors current value: " + value);
  return value;
}

void PdqCursors::setProperty(const IString& text) {
  ITrace::write("Proposed cursors: " + text);
  query_->setNumberOfCursors(cursorCountFromText(text));
  // The field shows the count as stored: "abc" was read as 0, "7 x" as 7.
  if (entryField())
    updateEntryField();
}
