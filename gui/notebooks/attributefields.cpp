// attributefields.cpp - the fields that show and edit one attribute.
#include "notebooks/attributefields.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/dataidkey.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "framework/kivmsgbox.hpp"
#include "notebooks/classfields.hpp"
#include "notebooks/nbcommon.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

// Connects the controls of an attribute's notebook to one attrInfo: property reads the model value
// as text, and setProperty turns the edited text back and writes it. The fields hold no copy of
// the value, so until a write the model still gives the old one, which several methods here depend
// on. The drop-down fields rebuild their choices from the attribute on request, using the same
// conversions as for display. The type field also tells its observers about a choice that is not
// yet written.
const INotificationId AttrTypeField::DAIOStreamId = "AttrTypeField::DAIOStreamId";
const INotificationId AttrTypeField::NonStreamId = "AttrTypeField::NonStreamId";

namespace {
// The check boxes exchange their state as this text; their setProperty reads it back as a number,
// where anything but zero means set.
IString attributeFlagText(bool flag) { return flag ? "1" : "0"; }
}  // namespace

// ------------------------------------------------------------------ name

AttrNameField::AttrNameField(KivClient* parent, IWindow* parentControl, attrInfo* attr, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextAttributeName), Style(0)), attr_(attr), class_(cls) {
  // Keeps an edit in the control until the notebook applies it, so Cancel has nothing to undo. The
  // other fields here do the same.
  setImmediateAction(false);
}

IString AttrNameField::property() const { return attr_->getName(); }

// The rename goes through GlobClass by class name and old name, not straight to the attribute.
// property() still gives the old name here, as nothing has been written yet.
void AttrNameField::setProperty(const IString& name) {
  GlobClass::instance()->renameAttr(class_->getName(), property(), name);
}

// ------------------------------------------------------------------ type

AttrTypeField::AttrTypeField(KivClient* parent, IWindow* parentControl, attrInfo* attr)
    : PropertyLabeledCombo(parent, parentControl, nbText(kTextAttributeType), IComboBox::dropDownList), attr_(attr) {
  setImmediateAction(false);
  // The field is itself a notifier, and the page depends on the ids that controlChanged sends.
  enableNotification();
}

IString AttrTypeField::property() const { return attr_->getType(); }

void AttrTypeField::setProperty(const IString& type) { attr_->setType(type); }

// Rebuilt at each call, since the types on offer depend on whether the column allows nulls. An
// attribute without a column is treated as not nullable.
ISequence<IString>& AttrTypeField::propertySequence() {
  choices_.removeAll();
  colInfo* column = attr_->getColumn();
  attr_->typeList(choices_, column && column->getNulls() == "Y");
  return choices_;
}

// Tests the type shown in the control, because the attribute keeps its old type until the field is
// applied. Choosing DAIOStream for a large object sends DAIOStreamId; any other type, or an
// attribute that is no large object, sends NonStreamId.
void AttrTypeField::controlChanged() {
  PropertyView::controlChanged();
  if (attr_->isLargeObject() && controlValue() == "DAIOStream")
    notifyObservers(DAIOStreamId);
  else
    notifyObservers(NonStreamId);
}

// -------------------------------------------------------------- SQL type

AttrSqlTypeField::AttrSqlTypeField(KivClient* parent, IWindow* parentControl, attrInfo* attr)
    : PropertyStaticField(parent, parentControl, nbText(kTextSqlType)), attr_(attr) {
  setImmediateAction(false);
}

// There is no setProperty to match: the SQL type is shown but not edited here.
IString AttrSqlTypeField::property() const { return attr_->getSqlType().getName(); }

// --------------------------------------------------------- update method

AttrMethodField::AttrMethodField(KivClient* parent, IWindow* parentControl, attrInfo* attr)
    : PropertyLabeledCombo(parent, parentControl, nbText(kTextUpdateMethod), IComboBox::dropDownList), attr_(attr) {
  setImmediateAction(false);
}

IString AttrMethodField::updateMethodToString(attrInfo::UpdateMethod method) {
  // The four method texts directly follow kTextUsedInAsString in the resources: method 1 is that
  // id plus 1, method 4 plus 4. The ids must stay consecutive and in the order of the methods.
  if (method >= 1 && method <= 4)
    return nbText(kTextUsedInAsString + method);
  return IString();
}

// Compares against the loaded texts, so it works for whatever wording the resources hold, provided
// the four differ; the first match wins.
attrInfo::UpdateMethod AttrMethodField::stringToUpdateMethod(const IString& text) {
  for (unsigned method = 1; method <= 4; ++method)
    if (text == nbText(kTextUsedInAsString + method))
      return static_cast<attrInfo::UpdateMethod>(method);
  return attrInfo::updateAsGiven;
}

IString AttrMethodField::property() const { return updateMethodToString(attr_->getUpdateMethod()); }

void AttrMethodField::setProperty(const IString& text) { attr_->setUpdateMethod(stringToUpdateMethod(text)); }

// Offers just the methods the attribute allows. Each text comes from updateMethodToString, so
// stringToUpdateMethod can find the chosen one again.
ISequence<IString>& AttrMethodField::propertySequence() {
  choices_.removeAll();
  ISequence<attrInfo::UpdateMethod> methods;
  attr_->getUpdateMethodList(methods);
  for (attrInfo::UpdateMethod method : methods)
    choices_.addAsLast(updateMethodToString(method));
  return choices_;
}

// ----------------------------------------------------------- stream type

AttrStreamTypeField::AttrStreamTypeField(KivClient* parent, IWindow* parentControl, attrInfo* attr)
    : PropertyLabeledCombo(parent, parentControl, nbText(kTextStreamType), IComboBox::dropDownList), attr_(attr) {
  setImmediateAction(false);
}

// The base class fills the view first, then the controls are disabled. This looks at the stored
// type only; a type chosen later reaches the page through AttrTypeField's notifications.
void AttrStreamTypeField::populateView() {
  KivClient::populateView();
  if (attr_->getType() != "DAIOStream")
    disableControls();
}

IString AttrStreamTypeField::dbAccessToString(attrInfo::DbAccessType type) {
  // Here the base id is itself the first text, hence the minus one: type 1 gives
  // kTextBinaryStream, type 3 gives that id plus 2. The update method texts start one past their
  // base instead.
  if (type >= 1 && type <= 3)
    return nbText(kTextBinaryStream + type - 1);
  return IString();
}

// Must use the same offset as dbAccessToString. A text that matches no stream gives noStream,
// whereas the update method falls back to a real method.
attrInfo::DbAccessType AttrStreamTypeField::stringToDbAccess(const IString& text) {
  for (unsigned type = 1; type <= 3; ++type)
    if (text == nbText(kTextBinaryStream + type - 1))
      return static_cast<attrInfo::DbAccessType>(type);
  return attrInfo::noStream;
}

IString AttrStreamTypeField::property() const { return dbAccessToString(attr_->getDatabaseAccessType()); }

void AttrStreamTypeField::setProperty(const IString& text) {
  attr_->setDatabaseAccessType(stringToDbAccess(text));
}

// The attribute decides which streams are offered, and the list is emptied first so that repeated
// calls do not add them twice.
ISequence<IString>& AttrStreamTypeField::propertySequence() {
  choices_.removeAll();
  ISequence<attrInfo::DbAccessType> types;
  attr_->getDatabaseAccessTypeList(types);
  for (attrInfo::DbAccessType type : types)
    choices_.addAsLast(dbAccessToString(type));
  return choices_;
}

// --------------------------------------------------------------- data id

AttrDataIdBox::AttrDataIdBox(KivClient* parent, IWindow* parentControl, IWindow* owner, attrInfo* attr,
                             ClassInfo* cls)
    : PropertyCheckBox(parent, parentControl, nbText(kTextDataIdentifier)), owner_(owner), attr_(attr), class_(cls) {
  setImmediateAction(false);
}

IString AttrDataIdBox::property() const { return attributeFlagText(attr_->isDataId()); }

void AttrDataIdBox::setProperty(const IString& value) {
  bool dataId = nbDecimalValue(value) != 0;
  // isDataId still gives the stored value, so this holds only for a change from set to cleared.
  // Setting the flag, or applying an unchanged box, asks nothing.
  if (attr_->isDataId() && !dataId) {
    // The last data identifier asks 409; one whose rest no longer holds a
    // key of the table asks 414. Only an explicit Yes clears it; No or a
    // box closed without an answer keeps it.
    unsigned long question = class_->isLastDataId()                ? kMsgClearLastDataId
                             : dataIdLosesKey(*class_, {attr_}) ? kDataIdShortOfKeyQuestion
                                                                : 0;
    // Zero means no question is needed, and the box is then not even built. Being the last data
    // identifier is tested first, so the key test runs only when others remain.
    if (question != 0 && !KivWarningBox(owner_, question, attr_->getName(), IMessageBox::yesNoButton, 0).isYes()) {
      // Puts the check box back to the stored value, so it does not go on showing a change that
      // was refused.
      resetControls();
      return;
    }
  }
  attr_->setIsDataId(dataId);
}

// --------------------------------------------------------------- display

AttrDisplayBox::AttrDisplayBox(KivClient* parent, IWindow* parentControl, attrInfo* attr)
    : PropertyCheckBox(parent, parentControl, nbText(kTextUsedInAsString)), attr_(attr) {
  setImmediateAction(false);
}

IString AttrDisplayBox::property() const { return attributeFlagText(attr_->isUsedInAsString()); }

// Unlike the data identifier, this flag can be cleared on every attribute without a question.
void AttrDisplayBox::setProperty(const IString& value) { attr_->setIsUsedInAsString(nbDecimalValue(value) != 0); }

// --------------------------------------------------------------- comment

// Written by OK or Apply, as the other fields of the notebook are: Cancel
// leaves the attribute as it was.
AttrCommentField::AttrCommentField(KivClient* parent, IWindow* parentControl, ClassInfo* cls, attrInfo* attr)
    : PropertyLabeledMle(parent, parentControl, nbText(kTextAttributeComment)), class_(cls), attr_(attr) {
  setImmediateAction(false);
}

IString AttrCommentField::property() const { return attr_->getComment(); }

void AttrCommentField::setProperty(const IString& comment) {
  attr_->setComment(comment);
  // The comment is saved with the class: mark it changed, as a class
  // comment does, so that leaving the session asks to save it.
  class_->setDirty(true);
}
