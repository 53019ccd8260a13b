// ooparmviews.cpp - the fields of a method parameter's object side.
#include "methods/ooparmviews.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/methodobject.hpp"
#include "framework/guitext.hpp"
#include "framework/schemares.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/sqlparmviews.hpp"
#include "trellis/itrace.hpp"

namespace {

using kivgui::guiText;

// A text that is not in the list leaves the selection as it is, since notFound is no valid index
// to select.
void showChoice(IComboBox* combo, const IString& text) {
  unsigned long index = combo->locateText(text);
  if (index != IIndex::notFound) combo->select(index);
}

}  // namespace

// ------------------------------------------------------------ attribute

OOAttrNamePropertyView::OOAttrNamePropertyView(OOParmEditControl* editor, IWindow* parent, ClassInfo* cls,
                                               OOParamInfo* param, SqlParamInfo* sql)
    : PropertyLabeledCombo(editor, parent, guiText(ParamText::ooNameLabel)), parent_(parent), editor_(editor),
      class_(cls), param_(param), sql_(sql) {
  // Observation starts before the controls exist, so windowNotification has to return early while
  // typeField_ is still null. The destructor undoes both registrations.
  handleNotificationsFor(*sql_);
  handleNotificationsFor(*param_);
}

OOAttrNamePropertyView::~OOAttrNamePropertyView() {
  stopHandlingNotificationsFor(*sql_);
  stopHandlingNotificationsFor(*param_);
}

IWindow* OOAttrNamePropertyView::createClientControls() {
  PropertyLabeledCombo::createClientControls();
  typeField_ = new IEntryField(SchemaRes::fNextResourceId++, parent_);
  typeField_->enableDataUpdate(false);
  setMinimumWidthForText(typeField_, "0123456789");
  // The fields are created for any style and merely disabled when the parameter is not mapped to
  // an attribute, so that a later style change can bring them to life.
  if (param_->getMappingStyle() != styleAttribute) {
    comboBox()->disable();
    typeField_->disable();
  }
  return typeField_;
}

bool OOAttrNamePropertyView::isEnabled() const { return comboBox() && comboBox()->isEnabled(); }

void OOAttrNamePropertyView::enableControls() {
  comboBox()->enable();
  typeField_->enable();
}

// The cached choices go together with the combo's entries. Nothing is kept for later: when the
// style becomes styleAttribute again, windowNotification refills the list and the type text.
void OOAttrNamePropertyView::disableControls() {
  choices_.removeAll();
  comboBox()->removeAll();
  comboBox()->disable();
  typeField_->setText(IString());
  typeField_->disable();
}

// Argument and attribute share the parameter's one name. The style check keeps an argument's name
// from showing up as an attribute here.
IString OOAttrNamePropertyView::property() const {
  return param_->getMappingStyle() == styleAttribute ? param_->getName() : IString();
}

void OOAttrNamePropertyView::setProperty(const IString& name) { param_->setName(name); }

// The result refers to the member choices_, so it holds until the next call or until
// disableControls empties it. It is empty for any style but styleAttribute, and when there is no
// class.
ISequence<IString>& OOAttrNamePropertyView::propertySequence() {
  choices_.removeAll();
  if (param_->getMappingStyle() == styleAttribute && class_) ParamRules::matchingAttributes(*class_, *sql_, choices_);
  return choices_;
}

void OOAttrNamePropertyView::windowNotification(const INotificationEvent& event) {
  if (!typeField_) return;
  INotificationId id = event.notificationId();
  if (id == InfoItem::nameChangedId) {
    // The view observes the SQL parameter as well, so the id alone does not tell whose name
    // changed. Both sides are compared as INotifier pointers, because the address of a base part
    // can differ from that of the whole object.
    if (isEnabled() && &event.notifier() == static_cast<INotifier*>(param_)) {
      ITrace::write("OOParamInfo::nameChangeId");
      updateEntryField();
    }
  } else if (id == OOParamInfo::StyleChangedId) {
    if (param_->getMappingStyle() == styleAttribute) {
      // disableControls emptied the list and the type text, so both are filled anew after
      // enabling.
      enableControls();
      updateComboList();
      typeField_->setText(param_->getType());
    } else {
      disableControls();
    }
  } else if (id == SqlParamInfo::TypeChangedId) {
    // The SQL type is an input to the matching of attributes, so a new type can change which ones
    // are offered. A disabled combo is skipped; it is refilled when its style returns.
    if (isEnabled()) updateComboList();
  } else if (id == attrInfo::TypeChangedId) {
    if (isEnabled()) typeField_->setText(param_->getType());
  }
}

// ----------------------------------------------------------------- name

OOParmNamePropertyView::OOParmNamePropertyView(OOParmEditControl* editor, IWindow* parent, OOParamInfo* param)
    : PropertyLabeledField(editor, parent, guiText(ParamText::ooNameLabel)), editor_(editor), param_(param) {
  handleNotificationsFor(*param_);
}

OOParmNamePropertyView::~OOParmNamePropertyView() { stopHandlingNotificationsFor(*param_); }

IWindow* OOParmNamePropertyView::createClientControls() {
  IWindow* entry = PropertyLabeledField::createClientControls();
  setMinimumWidthForText(entry, "0123456789");
  if (param_->getMappingStyle() == styleArgument)
    updateEntryField();
  else
    entry->disable();
  return entry;
}

IString OOParmNamePropertyView::property() const {
  return param_->getMappingStyle() == styleArgument ? param_->getName() : IString();
}

void OOParmNamePropertyView::setProperty(const IString& name) { param_->setName(name); }

// The name is shown while the style is styleArgument. The entry's enabled state stands for that
// condition, so a name change that arrives while it is disabled leaves the field empty.
void OOParmNamePropertyView::windowNotification(const INotificationEvent& event) {
  IEntryField* entry = entryField();
  if (!entry) return;
  INotificationId id = event.notificationId();
  if (id == InfoItem::nameChangedId) {
    // The constructor registers with param_ alone, so the notifier of a name change is that
    // parameter and the downcast to InfoItem holds.
    if (entry->isEnabled()) entry->setText(static_cast<InfoItem&>(event.notifier()).getName());
  } else if (id == OOParamInfo::StyleChangedId) {
    switch (param_->getMappingStyle()) {
    case styleArgument:
      if (!entry->isEnabled()) entry->enable();
      updateEntryField();
      break;
    // Just the field is cleared here, not the parameter's name: under this style the name is that
    // of the attribute, which OOAttrNamePropertyView shows.
    case styleAttribute:
      if (entry->isEnabled()) entry->disable();
      entry->setText(IString());
      break;
    default:
      if (entry->isEnabled()) entry->disable();
      // Return value and unmapped parameters carry no name, so the model's name is dropped too.
      // The entry is disabled by now, so a name change announced by this call is ignored above.
      param_->clearName();
      entry->setText(IString());
      break;
    }
  }
}

// ----------------------------------------------------------------- type

OOParmTypePropertyView::OOParmTypePropertyView(OOParmEditControl* editor, IWindow* parent, ClassInfo* cls,
                                               OOParamInfo* param, SqlParamInfo* sql, MappingStyle activeStyle)
    : PropertyLabeledCombo(editor, parent, guiText(ParamText::ooTypeLabel)), editor_(editor), class_(cls),
      param_(param), sql_(sql), activeStyle_(activeStyle) {
  handleNotificationsFor(*sql_);
  handleNotificationsFor(*param_);
}

OOParmTypePropertyView::~OOParmTypePropertyView() {
  stopHandlingNotificationsFor(*sql_);
  stopHandlingNotificationsFor(*param_);
}

void OOParmTypePropertyView::showNothing() { comboBox()->removeAll(); }

IWindow* OOParmTypePropertyView::createClientControls() {
  IWindow* combo = PropertyLabeledCombo::createClientControls();
  if (param_->getMappingStyle() == activeStyle_) {
    comboBox()->enable();
    // An inactive chooser is emptied instead, because property() returns the parameter's type
    // whatever the style is, and that type belongs to another chooser then.
    showChoice(comboBox(), property());
  } else {
    comboBox()->disable();
    showNothing();
  }
  return combo;
}

IString OOParmTypePropertyView::property() const { return param_->getType(); }

void OOParmTypePropertyView::setProperty(const IString& type) { param_->setType(type); }

// The choices depend on the parameter, the class and the SQL parameter together, so they are
// rebuilt on each call. Without a class the list is empty.
ISequence<IString>& OOParmTypePropertyView::propertySequence() {
  choices_.removeAll();
  if (class_) ParamRules::ooTypeChoices(*param_, *class_, *sql_, choices_);
  return choices_;
}

void OOParmTypePropertyView::windowNotification(const INotificationEvent& event) {
  if (!comboBox()) return;
  INotificationId id = event.notificationId();
  // The state is read before the branches so that the style branch acts on transitions alone. If
  // activeStyle_ is styleArgument and the style moves to styleReturnValue, active is false and
  // enabled true: the combo is disabled and emptied. A chooser made for styleReturnValue does the
  // reverse on the same notification.
  bool enabled = comboBox()->isEnabled();
  if (id == OOParamInfo::StyleChangedId) {
    bool active = param_->getMappingStyle() == activeStyle_;
    if (active && !enabled) {
      comboBox()->enable();
      updateComboList();
    } else if (!active && enabled) {
      comboBox()->disable();
      showNothing();
    }
  } else if (enabled && (id == SqlParamInfo::TypeChangedId || id == attrInfo::TypeChangedId)) {
    updateComboList();
  }
}

// ---------------------------------------------------------------- style

OOParmStylePropertyView::OOParmStylePropertyView(KivClient* owner, IWindow* parent, MethodObject* method,
                                                 ModifiedOOParamInfo* param, SqlParamInfo* sql, bool managerCall)
    : PropertyView(owner), parent_(parent), method_(method), working_(param), param_(param), sql_(sql),
      managerCall_(managerCall) {
  handleNotificationsFor(*working_);
  handleNotificationsFor(*sql_);
}

OOParmStylePropertyView::~OOParmStylePropertyView() {
  // The buttons are null when createClientControls never ran, hence the check.
  for (IRadioButton* button : buttons_)
    if (button) stopHandlingEventsFor(button);
  stopHandlingNotificationsFor(*working_);
  stopHandlingNotificationsFor(*sql_);
}

IWindow* OOParmStylePropertyView::createClientControls() {
  group_ = new IGroupBox(0, parent_, guiText(ParamText::styleGroup));
  // The order of the texts fixes the meaning of the buttons: button i stands for mapping style i +
  // 1. controlValue, updateStyleView and the header's button() rely on it.
  const unsigned long texts[] = {ParamText::styleArgument, ParamText::styleAttribute, ParamText::styleReturnValue,
                                 ParamText::styleNotMappedChoice};
  for (int i = 0; i < 4; ++i) {
    buttons_[i] = new IRadioButton(SchemaRes::fNextResourceId++, parent_, guiText(texts[i]));
    handleEventsFor(buttons_[i]);
  }
  // All four buttons must exist by now, since dirChanged touches each of them. It runs first
  // because it may move the parameter to a style its direction allows; updateStyleView then
  // selects the button of the final style.
  dirChanged();
  updateStyleView();
  return buttons_[0];
}

IString OOParmStylePropertyView::property() const { return IString(static_cast<int>(param_->getMappingStyle())); }

// Yields the style number as text, the same form as property(). With the second button selected, i
// is 1 and the result is "2". The fourth button is not asked: "4" also stands for no selection at
// all.
IString OOParmStylePropertyView::controlValue() {
  for (int i = 0; i < 3; ++i)
    if (buttons_[i]->isSelected()) return IString(i + 1);
  return "4";
}

void OOParmStylePropertyView::setProperty(const IString& text) {
  // The old style has to be read before it is overwritten. When it was return value or not mapped,
  // a leftover name is cleared so that it does not turn into an argument's or attribute's name.
  MappingStyle before = param_->getMappingStyle();
  if (before == styleReturnValue || before == styleNotMapped) param_->clearName();
  param_->setMappingStyle(static_cast<MappingStyle>(text.asInt()), IString(), IString());
}

bool OOParmStylePropertyView::selected(IControlEvent&) {
  controlChanged();
  // False lets the event pass on to further handlers.
  return false;
}

void OOParmStylePropertyView::updateStyleView() {
  if (!buttons_[0]) return;
  for (int i = 0; i < 4; ++i) buttons_[i]->select(param_->getMappingStyle() == i + 1);
  // Comes last because the rule reads the buttons' selected states, which the loop has just set.
  updateReturnValueButtonState();
}

void OOParmStylePropertyView::updateReturnValueButtonState() {
  IRadioButton* returnValue = buttons_[styleReturnValue - 1];
  ParamRules::StyleButtons state;
  // The rule works on a copy of all four button states, but only the return value button is
  // written back. The others serve as input.
  for (int i = 0; i < 4; ++i) state[i] = {buttons_[i]->isEnabled(), buttons_[i]->isSelected()};
  ParamRules::applyReturnValueRule(state, method_ && method_->hasReturnValueParameter(), param_->getMappingStyle(),
                                   working_->getObjectToModify());
  const ParamRules::StyleButton& wanted = state[styleReturnValue - 1];
  returnValue->select(wanted.selected);
  returnValue->enable(wanted.enabled);
}

void OOParmStylePropertyView::dirChanged() {
  if (!buttons_[0]) return;
  OODirection direction = param_->getDirection();
  std::array<bool, 4> enabled = ParamRules::styleButtonsForDirection(direction, managerCall_);
  for (int i = 0; i < 4; ++i) {
    if (!enabled[i]) buttons_[i]->deselect();
    buttons_[i]->enable(enabled[i]);
  }
  MappingStyle moved = ParamRules::styleForDirection(direction, param_->getMappingStyle(), managerCall_);
  // An unchanged style is not written again, which avoids a needless change. The rule below gets
  // the parameter's current style, so the move has to be made before it.
  if (moved != param_->getMappingStyle()) param_->setMappingStyle(moved, IString(), IString());
  // The loop enabled the buttons by direction alone; this applies the method's own return value to
  // the third one.
  updateReturnValueButtonState();
}

void OOParmStylePropertyView::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == OOParamInfo::DirectionChangedId)
    dirChanged();
  else if (event.notificationId() == OOParamInfo::StyleChangedId)
    updateStyleView();
}
