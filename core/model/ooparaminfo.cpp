// ooparaminfo.cpp - parameters of generated methods and their working copies.
#include "core/model/ooparaminfo.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/methodobject.hpp"

// Keeps a parameter of a generated method in step with the SQL parameter, the class attribute and
// the method it refers to. The mapping style decides where the type is stored and what a rename
// means. Changes of direction, style and type are announced to observers and checked for validity,
// and notifications from the SQL parameter, the attribute and the class lead back into the same
// checks. While a parameter is being constructed the check is held off until style and type are
// both in place. The working copy at the end takes edits on its own state, flags them and writes
// them to its target on commit.
const INotificationId OOParamInfo::DirectionChangedId = "OOParamInfo::DirectionChangedId";
const INotificationId OOParamInfo::StyleChangedId = "OOParamInfo::StyleChangedId";
const INotificationId OOParamInfo::ValidChangedId = "OOParamInfo::ValidChangedId";
const INotificationId OOParamInfo::AttrNameChangedId = "OOParamInfo::AttrNameChangedId";
const INotificationId OOParamInfo::AttrTypeChangedId = "OOParamInfo::AttrTypeChangedId";
const INotificationId OOParamInfo::ParmNameChangedId = "OOParamInfo::ParmNameChangedId";
const INotificationId OOParamInfo::ParmTypeChangedId = "OOParamInfo::ParmTypeChangedId";
const INotificationId OOParamInfo::RetValueTypeChangedId = "OOParamInfo::RetValueTypeChangedId";

namespace {

genLanguage languageOf(const ClassInfo* cls) { return cls ? cls->getGenLanguage() : langNone; }

// Return values and unmapped parameters carry no name (renaming them
// empties it), so an empty name is what they legitimately hold and must
// survive copying and loading; every other name is checked.
genLanguage checkLanguage(const IString& name, MappingStyle style, genLanguage language) {
  bool nameless = style == styleReturnValue || style == styleNotMapped;
  return name.isEmpty() && nameless ? langNone : language;
}

}  // namespace

// The method must not be null: its class is read in the initialiser list, before any test, and
// becomes the class the parameter keeps.
OOParamInfo::OOParamInfo(const IString& name, SqlParamInfo* sql, MethodObject* method, const IString& type,
                         OODirection direction, MappingStyle style)
    : InfoCheckNameItem(name, checkLanguage(name, style, languageOf(method->getClassInfo()))), sql_(sql),
      method_(method), class_(method->getClassInfo()), direction_(direction) {
  setGenLanguage(languageOf(class_));
  initialise(type, style);
}

// Without a method, checkValidity treats the parameter as part of a persistentObjectCall. A null
// class gives langNone, but then the type has to be passed in, because a default type is looked up
// in the class's table.
OOParamInfo::OOParamInfo(const IString& name, SqlParamInfo* sql, ClassInfo* cls, const IString& type,
                         OODirection direction, MappingStyle style)
    : InfoCheckNameItem(name, checkLanguage(name, style, languageOf(cls))), sql_(sql), method_(nullptr),
      class_(cls), direction_(direction) {
  setGenLanguage(languageOf(class_));
  initialise(type, style);
}

// An attribute's name has passed the check of its language, which is the
// class's unless the class changed language since.
OOParamInfo::OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, MethodObject* method, OODirection direction)
    : OOParamInfo(attribute, sql, method, direction, isFirstOfItsName(method->getClassInfo(), attribute)) {}

OOParamInfo::OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, ClassInfo* cls, OODirection direction)
    : OOParamInfo(attribute, sql, cls, direction, isFirstOfItsName(cls, attribute)) {}

OOParamInfo::OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, MethodObject* method, OODirection direction,
                         bool firstOfItsName)
    : InfoCheckNameItem(attribute->getName(), languageOf(method->getClassInfo()),
                        attribute->hasNameValidFor(languageOf(method->getClassInfo()))),
      sql_(sql), method_(method), class_(method->getClassInfo()), direction_(direction) {
  initialise(attribute, firstOfItsName);
}

OOParamInfo::OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, ClassInfo* cls, OODirection direction,
                         bool firstOfItsName)
    : InfoCheckNameItem(attribute->getName(), languageOf(cls), attribute->hasNameValidFor(languageOf(cls))),
      sql_(sql), method_(nullptr), class_(cls), direction_(direction) {
  initialise(attribute, firstOfItsName);
}

// The copy shares the source's SQL parameter, method and class, and finds its attribute again by
// name. Only the type of the current style comes along; type texts the source holds for other
// styles are not copied.
OOParamInfo::OOParamInfo(OOParamInfo* source)
    : InfoCheckNameItem(source->getName(),
                        checkLanguage(source->getName(), source->style_, source->getGenLanguage())),
      sql_(source->sql_), method_(source->method_), class_(source->class_), valid_(source->valid_),
      typeCheckPending_(source->typeCheckPending_), direction_(source->direction_) {
  setGenLanguage(source->getGenLanguage());
  disableNotification();
  if (sql_) handleNotificationsFor(*sql_);
  setMappingStyle(source->style_);
  setType(source->getType());
  constructing_ = false;
  checkValidity();
  enableNotification();
}

void OOParamInfo::initialise(const IString& type, MappingStyle style) {
  if (sql_ == nullptr) codaDebug::assertFailed("pSql != 0", __LINE__, __FILE__);
  disableNotification();
  handleNotificationsFor(*sql_);
  // The style goes first, because setType stores the text in the field of the style in force, and
  // in styleAttribute it needs the link made here.
  setMappingStyle(style);
  if (!type.isEmpty())
    setType(type);
  else
    setType(describeSqlType().getDefaultMapping(sql_->isNullable())->getType());
  // checkValidity returns at once while constructing_ is set, so the flag has to fall before the
  // one check that sees the finished style and type together.
  constructing_ = false;
  checkValidity();
  enableNotification();
}

void OOParamInfo::initialise(attrInfo* attribute, bool firstOfItsName) {
  // The style links the first attribute of the parameter's name, which is
  // the one given unless the class holds two of that name; then the
  // parameter is set up as any other, and takes the given type.
  if (!firstOfItsName) {
    initialise(attribute->getType(), styleAttribute);
    return;
  }
  if (sql_ == nullptr) codaDebug::assertFailed("pSql != 0", __LINE__, __FILE__);
  // Linked to its attribute, the parameter has the attribute's type already.
  disableNotification();
  handleNotificationsFor(*sql_);
  style_ = styleAttribute;
  linkAttribute(attribute);
  constructing_ = false;
  checkValidity();
  enableNotification();
}

// Names are compared exactly, and the walk ends at the attribute itself or at a namesake,
// whichever comes first. With attributes ID, NAME, ID the first ID gives true and the last gives
// false. A null class or an attribute the class does not hold also gives false.
bool OOParamInfo::isFirstOfItsName(const ClassInfo* cls, const attrInfo* attribute) {
  if (cls == nullptr) return false;
  std::string_view name = attribute->getName().view();
  for (const attrInfo* candidate : cls->getAttributes()) {
    if (candidate == attribute) return true;
    if (candidate->getName().view() == name) return false;
  }
  return false;
}

// Ends the observation of the attribute, the class and the SQL parameter, so that none of them
// later notifies a destroyed object.
OOParamInfo::~OOParamInfo() {
  unlinkAttribute();
  if (sql_) stopHandlingNotificationsFor(*sql_);
}

// Both parameters have to be valid, so an invalid one does not even equal itself. The SQL
// parameters are compared only when both sides have one; otherwise equal names and languages
// decide.
bool OOParamInfo::operator==(const OOParamInfo& other) const {
  if (getName() != other.getName() || getGenLanguage() != other.getGenLanguage() || !valid_ || !other.valid_)
    return false;
  if (sql_ && other.sql_) return *sql_ == *other.sql_;
  return true;
}

// ------------------------------------------------------------------ links

void OOParamInfo::linkAttribute(attrInfo* attribute) {
  // The class must not be null, and an earlier link has to be dropped first. Callers test the
  // class, or come from a constructor where isFirstOfItsName has found the attribute in it.
  attribute_ = attribute;
  handleNotificationsFor(*attribute_);
  // The class tells of an attribute's deletion before the attribute goes.
  handleNotificationsFor(*class_);
}

void OOParamInfo::unlinkAttribute() {
  // The class is observed only while an attribute is linked, so both observations end together. A
  // second call finds no attribute and does nothing.
  if (attribute_ == nullptr) return;
  stopHandlingNotificationsFor(*attribute_);
  stopHandlingNotificationsFor(*class_);
  attribute_ = nullptr;
}

// Moves the observation to the new SQL parameter, which may be null. It runs no check, so valid_
// keeps its last result until the next one.
void OOParamInfo::setSqlParam(SqlParamInfo* sql) {
  if (sql_) stopHandlingNotificationsFor(*sql_);
  sql_ = sql;
  if (sql_) handleNotificationsFor(*sql_);
}

void OOParamInfo::setMethodObject(MethodObject* method) {
  // The linked attribute and the type table both come from class_, so a method of another class
  // would not fit them.
  if (method->getClassInfo() != class_) codaDebug::assertFailed("meth->getClassInfo() == fClassData", __LINE__, __FILE__);
  method_ = method;
}

// Throws when the class has no type table. checkValidity turns that into an invalid parameter,
// while getHostBufferType lets it reach the caller.
const AttributeDescription& OOParamInfo::describeSqlType() const {
  const AttributeTypes* table = class_ ? class_->getAttributeTypes() : nullptr;
  if (table == nullptr)
    throwLocated(INotContainsKeyException("The class has no attribute types for " + getSqlType().getType()));
  if (sql_ == nullptr) return table->description(getSqlType().getSqlEnum());
  return table->description(sql_->getColumnType().getSqlEnum());
}

// -------------------------------------------------------------- properties

void OOParamInfo::setDirection(OODirection direction) {
  // The stored direction counts in checkValidity only when there is no SQL parameter; otherwise
  // the check reads the SQL parameter's own direction.
  direction_ = direction;
  notifyObservers(DirectionChangedId);
  checkValidity();
}

void OOParamInfo::setName(const IString& name) {
  if (name == getName()) return;
  switch (style_) {
  case styleArgument:
    // Both tests run before the name is stored, so a refused name leaves the parameter as it was.
    if (method_ && !method_->isOONameUnique(name)) throwKivMessage(KIV_MSG_NAME_IN_USE);
    if (method_)
      if (const IString why = method_->generatedNameFault(name, this); !why.isEmpty())
        throwInvalidName(getGenLanguageAsString(), name, why);
    InfoCheckNameItem::setName(name);
    break;
  case styleAttribute:
    // If the attribute itself was renamed, it bears the new name already and the link stays.
    // Otherwise the link is dropped and the class is searched; when it finds no attribute for the
    // name, the check below makes the parameter invalid.
    if (attribute_ && attribute_->getName() != name) unlinkAttribute();
    if (attribute_ == nullptr && class_)
      if (attrInfo* attribute = class_->findAttribute(name, true)) linkAttribute(attribute);
    checkValidity();
    InfoCheckNameItem::setName(name);
    // The type now comes from another attribute.
    notifyObservers(attrInfo::TypeChangedId);
    break;
  case styleReturnValue:
  case styleNotMapped:
    clearName();
    break;
  default:
    break;
  }
}

// Applies the same language rule as the constructors, so a name can be tested before a parameter
// is made with it.
bool OOParamInfo::isAcceptableName(const IString& name, MappingStyle style, genLanguage language) {
  return InfoCheckNameItem::isValidName(name, checkLanguage(name, style, language));
}

void OOParamInfo::setMappingStyle(MappingStyle style, const IString&, const IString&) {
  // A parameter being made is not the method's yet: the method refuses it
  // when it is added, and the reader takes a file's calls as they are.
  if (style == styleReturnValue && style_ != styleReturnValue && method_ && !constructing_)
    for (const OOParamInfo* other : method_->getParameters())
      if (other->getMappingStyle() == styleReturnValue && !standsFor(other))
        throwKivMessage(KIV_MSG_SECOND_RETURN_VALUE);
  if (style != style_) {
    // A link exists only in styleAttribute: it is dropped before the style changes, and for the
    // new style it is looked up by the current name.
    if (style_ == styleAttribute) unlinkAttribute();
    style_ = style;
    if (style_ == styleAttribute && class_)
      if (attrInfo* attribute = class_->findAttribute(getName(), true)) linkAttribute(attribute);
    checkValidity();
  }
  // Sent even when the style stays the same.
  notifyObservers(StyleChangedId);
}

// Argument, return value and unmapped styles each keep their own text, so changing the style does
// not overwrite the others. In styleAttribute the type belongs to the attribute, so setting it
// changes the attribute for everything that uses it; without a link the text is dropped. The
// result is always true, and whether the type fits shows in the validity.
bool OOParamInfo::setType(const IString& type) {
  switch (style_) {
  case styleArgument: argumentType_ = type; break;
  case styleAttribute:
    if (attribute_) attribute_->setType(type);
    break;
  case styleReturnValue: returnType_ = type; break;
  case styleNotMapped: notMappedType_ = type; break;
  default: break;
  }
  notifyObservers(attrInfo::TypeChangedId);
  // Makes the next check look the type up in the class's table as well; the check clears the flag
  // again.
  typeCheckPending_ = true;
  checkValidity();
  return true;
}

// A plain parameter is changed in place and has nothing to write back; the working copy has its
// own version.
void OOParamInfo::commitChanges() {}

// Adapts the stored types to the class's present type table. A text the SQL type's description
// still knows stays, an unknown one becomes the default for the parameter's nullability, and an
// empty one stays empty. A linked attribute's type is not touched.
void OOParamInfo::followClassTypes() {
  if (sql_ == nullptr || class_ == nullptr || class_->getAttributeTypes() == nullptr) return;
  const AttributeDescription& description = describeSqlType();
  const AttributeMapping* fallback = description.getDefaultMapping(sql_->isNullable());
  if (fallback == nullptr) return;
  for (IString* type : {&argumentType_, &returnType_, &notMappedType_})
    if (!type->isEmpty() && description.find(*type) == nullptr) *type = fallback->getType();
  typeCheckPending_ = true;
  checkValidity();
}

void OOParamInfo::setValid(bool valid) {
  // Observers hear only of a real change, so repeated checks with the same result stay silent.
  if (valid == valid_) return;
  valid_ = valid;
  notifyObservers(INotificationEvent(ValidChangedId, *this, IEventData(this)));
}

// Works in two stages: first whether style, direction and kind of method go together, then, if a
// type check is pending, whether the class's table knows the type.
void OOParamInfo::checkValidity() {
  if (constructing_) return;
  OODirection d = sql_ ? sql_->getDirection() : direction_;
  MethodObject::MethodType t = method_ ? method_->getMethodType() : MethodObject::persistentObjectCall;
  bool input = d == dirInput || d == dirInputOutput;
  // A manager call runs without an object: it cannot fill attributes, and
  // its result columns have nowhere to go but into attributes of objects
  // it creates.
  bool manager = t == MethodObject::managerCall;
  bool valid = true;
  // In a managerCall, for example, a result column may be a linked attribute or unmapped, but not
  // an argument or return value, while an input parameter may only be an argument. In other calls
  // an input may also be a linked attribute.
  switch (style_) {
  case styleArgument: valid = !(manager && d == dirResultColumn); break;
  case styleAttribute: valid = attribute_ != nullptr && !(manager && d != dirResultColumn); break;
  case styleReturnValue: valid = !input && !(manager && d == dirResultColumn); break;
  case styleNotMapped: valid = !input; break;
  default: break;
  }
  if (valid && typeCheckPending_ && style_ != styleNotMapped) {
    if (sql_ == nullptr || sql_->getColumnType().getSqlEnum().getCode() == KIVSqlType::None) {
      valid = false;
    } else {
      try {
        const AttributeDescription& description = describeSqlType();
        // An attribute's type is a row of its own description.
        bool attributeRow = style_ == styleAttribute && attribute_ && attribute_->getDescription() == &description;
        valid = attributeRow || description.find(getType()) != nullptr;
      } catch (...) {
        // A missing table or description is an answer here, not an error: the parameter is simply
        // invalid.
        valid = false;
      }
    }
  }
  typeCheckPending_ = false;
  // The link goes before observers are told, so they already see the parameter without its
  // attribute, and getType then answers with notMappedType_.
  if (!valid && style_ == styleAttribute) unlinkAttribute();
  setValid(valid);
}

// ------------------------------------------------------------------ reads

IString OOParamInfo::getType() const {
  switch (style_) {
  case styleArgument: return argumentType_;
  case styleAttribute: return attribute_ ? attribute_->getType() : notMappedType_;
  case styleReturnValue: return returnType_;
  default: return notMappedType_;
  }
}

// Doubt counts in favour of the type: a linked attribute, an empty type, or a missing table or row
// all give true. Only an existing row that does not hold the type gives false.
bool OOParamInfo::isTypeOfItsClass() const {
  if (style_ == styleAttribute && attribute_) return true;
  const IString type = getType();
  if (type.isEmpty()) return true;
  // Without a table, or a row of it for the SQL type, the parameter is not
  // valid, and nothing is known against the type. Any other failure while
  // the row is read reaches the caller: it tells nothing of the type.
  const AttributeTypes* table = class_ ? class_->getAttributeTypes() : nullptr;
  if (table == nullptr || !table->containsDescription(getSqlType().getSqlEnum())) return true;
  return describeSqlType().find(type) != nullptr;
}

// This and the next three answer from the SQL parameter only while the parameter is valid;
// otherwise they give 0 or false, whatever the SQL parameter still holds.
long OOParamInfo::getLength() const { return valid_ && sql_ ? sql_->getLength() : 0; }
long OOParamInfo::getPrecision() const { return valid_ && sql_ ? sql_->getPrecision() : 0; }
long OOParamInfo::getScale() const { return valid_ && sql_ ? sql_->getScale() : 0; }
bool OOParamInfo::isNullable() const { return valid_ && sql_ ? sql_->isNullable() : false; }
columnType OOParamInfo::getSqlType() const { return sql_ ? sql_->getColumnType() : columnType(); }
bool OOParamInfo::isDataId() const { return attribute_ && valid_ ? attribute_->isDataId() : false; }

IString OOParamInfo::getHostBufferType() const {
  if (attribute_ && valid_) {
    hostBufferType_ = attribute_->getHostBufferType();
  } else {
    const AttributeDescription& description = describeSqlType();
    IString type = getType();
    // An empty type takes the default mapping, and an unknown one ends in an empty buffer type.
    // Nullability is asked of sql_ directly, because isNullable() answers false for an invalid
    // parameter.
    const AttributeMapping* mapping =
        type.isEmpty() ? description.getDefaultMapping(sql_ && sql_->isNullable()) : description.find(type);
    hostBufferType_ = mapping ? mapping->getHostBufferType() : IString();
  }
  return hostBufferType_;
}

IString OOParamInfo::getDatabaseAccessTypeAsString() const {
  return attribute_ && valid_ ? attribute_->getDatabaseAccessTypeAsString() : IString();
}

IString OOParamInfo::getAttrName() const { return attribute_ ? attribute_->getName() : IString(); }
IString OOParamInfo::getAttrType() const { return attribute_ ? attribute_->getType() : argumentType_; }

// ---------------------------------------------------------- notifications

IObserver& OOParamInfo::dispatchNotificationEvent(const INotificationEvent& event) {
  handleNotification(event);
  return *this;
}

void OOParamInfo::handleNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  const INotifier* sender = &event.notifier();
  if (id == IStandardNotifier::deleteId) {
    // The cast yields the address of the INotifier part, which is what the event's sender refers
    // to. The pointer is cleared before setValid, so observers do not meet a deleted object
    // through it.
    if (sql_ && sender == static_cast<INotifier*>(sql_)) {
      sql_ = nullptr;
      setValid(false);
    } else if (attribute_ && sender == static_cast<INotifier*>(attribute_)) {
      // The attribute is gone; its class is watched only for its sake.
      attribute_ = nullptr;
      if (class_) stopHandlingNotificationsFor(*class_);
      setValid(false);
    }
    return;
  }
  if (sql_ && sender == static_cast<INotifier*>(sql_)) {
    if (id == SqlParamInfo::DirectionChangedId) {
      setDirection(sql_->getDirection());
    } else if (id == SqlParamInfo::TypeChangedId) {
      typeCheckPending_ = true;
      checkValidity();
    }
    return;
  }
  // An unlinked or invalid parameter ignores what its class and attribute report.
  if (attribute_ == nullptr || !valid_) return;
  if (sender == static_cast<INotifier*>(class_)) {
    if (id == ClassInfo::deleteAttributePendingId && event.eventData().asPointer<attrInfo>() == attribute_) {
      unlinkAttribute();
      setValid(false);
    }
  } else if (sender == static_cast<INotifier*>(attribute_)) {
    if (id == attrInfo::TypeChangedId) {
      typeCheckPending_ = true;
      checkValidity();
    } else if (id == attrInfo::HostBufferChangedId || id == attrInfo::updateMethodId) {
      // Marks the parameter invalid without running the check; the link to the attribute stays.
      setValid(false);
    } else if (id == InfoItem::nameChangedId) {
      // The attribute bears its new name already, so setName keeps the link and takes the name
      // over.
      setName(attribute_->getName());
    }
  }
}

// ----------------------------------------------------- ModifiedOOParamInfo

ModifiedOOParamInfo::ModifiedOOParamInfo(OOParamInfo* target)
    : OOParamInfo(target->getName(), target->getSqlParam(), target->getMethodObject(), target->getType(),
                  target->getDirection(), target->getMappingStyle()),
      target_(target) {
  // The base constructor ran the base class's setters, not the overrides below, so taking over the
  // target's values has raised no change flag.
  handleNotificationsFor(*target_);
}

ModifiedOOParamInfo::ModifiedOOParamInfo(SqlParamInfo* sql, ClassInfo* cls)
    : OOParamInfo("tmpname", sql, cls, IString(), dirInput, styleArgument) {
  // An argument's name is checked even when it is empty, so a throw-away name passes the
  // constructor and is removed here.
  clearName();
}

ModifiedOOParamInfo::~ModifiedOOParamInfo() {
  if (target_) stopHandlingNotificationsFor(*target_);
}

void ModifiedOOParamInfo::setName(const IString& name) {
  OOParamInfo::setName(name);
  // Reached only when the base accepted the name; a refusal throws and leaves the flag as it was.
  nameChanged_ = true;
}

void ModifiedOOParamInfo::setDirection(OODirection direction) {
  OOParamInfo::setDirection(direction);
  directionChanged_ = true;
}

void ModifiedOOParamInfo::setMappingStyle(MappingStyle style, const IString&, const IString&) {
  OOParamInfo::setMappingStyle(style, IString(), IString());
  // The type reads from another field in the new style, so it counts as
  // changed too.
  styleChanged_ = typeChanged_ = true;
}

bool ModifiedOOParamInfo::setType(const IString& type) {
  bool result = OOParamInfo::setType(type);
  typeChanged_ = true;
  return result;
}

void ModifiedOOParamInfo::setObjectToModify(OOParamInfo* target) {
  if (target_) stopHandlingNotificationsFor(*target_);
  target_ = target;
  if (target_) {
    handleNotificationsFor(*target_);
    // The style comes first, because setName and setType act by the style in force. The flags are
    // cleared at the end, so the values taken over count as the starting point; a null target just
    // detaches the copy.
    OOParamInfo::setMappingStyle(target_->getMappingStyle());
    OOParamInfo::setName(target_->getName());
    OOParamInfo::setDirection(target_->getDirection());
    OOParamInfo::setType(target_->getType());
  }
  nameChanged_ = directionChanged_ = styleChanged_ = typeChanged_ = false;
}

// A flag alone is not enough; the value has to differ as well. A direction set from dirInput to
// dirInputOutput and back leaves the flag raised but counts as no change.
bool ModifiedOOParamInfo::hasChanges() const {
  if (target_ == nullptr) return false;
  return (styleChanged_ && getMappingStyle() != target_->getMappingStyle()) ||
         (nameChanged_ && getName() != target_->getName()) ||
         (directionChanged_ && getDirection() != target_->getDirection()) ||
         (typeChanged_ && getType() != target_->getType());
}

// A working copy may itself have a working copy as its target. The walk follows the targets to the
// plain parameter at the end, or to a copy that has no target.
const OOParamInfo* ModifiedOOParamInfo::original() const {
  const OOParamInfo* param = this;
  while (const auto* copy = dynamic_cast<const ModifiedOOParamInfo*>(param)) {
    if (copy->target_ == nullptr) return copy;
    param = copy->target_;
  }
  return param;
}

void ModifiedOOParamInfo::commitChanges() {
  if (target_ == nullptr) return;
  // A default method's parameters are made from its class's attributes and
  // bound by the statement the class makes: a parameter renamed or retyped
  // there would bind another column than the statement names.
  if (hasChanges()) {
    // Asked before the first write, with the method of the parameter at the end of the chain of
    // copies.
    const MethodObject* owner = original()->getMethodObject();
    if (owner) owner->refuseChangeByDeveloper();
  }
  // The target's notifications during the write-back are our own changes
  // coming back; they must not raise flags here.
  stopHandlingNotificationsFor(*target_);
  bool written = false;
  try {
    // The style is written first, because the target's name and type setters act by it. Each flag
    // falls only after its write succeeded: if the style goes through and the name is refused,
    // nameChanged_ stays raised and a later commit tries it again.
    if (styleChanged_) {
      target_->setMappingStyle(getMappingStyle(), IString(), IString());
      styleChanged_ = false;
      written = true;
    }
    if (nameChanged_) {
      // An empty name goes through clearName and so past the tests that setName makes for an
      // argument.
      if (!getName().isEmpty())
        target_->setName(getName());
      else
        target_->clearName();
      nameChanged_ = false;
      written = true;
    }
    if (directionChanged_) {
      target_->setDirection(getDirection());
      directionChanged_ = false;
      written = true;
    }
    if (typeChanged_) {
      target_->setType(getType());
      typeChanged_ = false;
      written = true;
    }
  } catch (...) {
    // The observation has to resume before the error goes on, or the copy would miss later changes
    // and even the deletion of its target.
    handleNotificationsFor(*target_);
    throw;
  }
  if (written && target_->getClassInfo()) target_->getClassInfo()->setDirty(true);
  handleNotificationsFor(*target_);
}

IObserver& ModifiedOOParamInfo::dispatchNotificationEvent(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  // Direction and style follow the target through the copy's own setters. That raises flags, but
  // hasChanges still compares values. A change of validity leads to a check of the copy's own
  // values, not to taking over the target's result. Once the target is deleted, hasChanges and
  // commitChanges do nothing.
  if (target_ && &event.notifier() == static_cast<INotifier*>(target_)) {
    if (id == IStandardNotifier::deleteId)
      target_ = nullptr;
    else if (id == OOParamInfo::StyleChangedId)
      setMappingStyle(target_->getMappingStyle());
    else if (id == OOParamInfo::DirectionChangedId)
      setDirection(target_->getDirection());
    else if (id == OOParamInfo::ValidChangedId)
      checkValidity();
    else
      handleNotification(event);
    return *this;
  }
  // Events from other senders, such as the SQL parameter, are handled as in a plain parameter.
  handleNotification(event);
  return *this;
}
