// attrinfo.cpp - one attribute of a mapped class.
#include "core/model/attrinfo.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/storedtext.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

const INotificationId attrInfo::TypeChangedId = "attrInfo::TypeChangedId";
const INotificationId attrInfo::HostBufferChangedId = "attrInfo::HostBufferChangedId";
const INotificationId attrInfo::updateMethodId = "attrInfo::updateMethodId";
const INotificationId attrInfo::streamTypeId = "attrInfo::streamTypeId";
const INotificationId attrInfo::isDisplayedId = "attrInfo::isDisplayedId";
const INotificationId attrInfo::dataIdChangedId = "attrInfo::dataIdChangedId";

namespace {

// SQL type codes of the KIVSqlType table that decide an attribute's choices.
enum : short {
  DECIMAL = 13, NUMERIC = 14, CHAR = 15, VARCHAR = 16, LONGVARCHAR = 17, DATE = 18, TIME = 19, TIMESTAMP = 20, BINARY = 21,
  VARBINARY = 22, LONGVARBINARY = 23, DBCLOB = 27, BLOB = 31, CLOB = 32
};

// The digits an IBinaryCodedDecimal holds.
constexpr long maxPackedDigits = 31;

bool isOneOf(short code, std::initializer_list<short> codes) {
  for (short c : codes)
    if (c == code) return true;
  return false;
}

// The name check needs the class's language before anything else is set up.
genLanguage languageOf(const ClassInfo* cls) {
  if (cls == nullptr) codaDebug::assertFailed("pClassInfo != 0", __LINE__, __FILE__);
  return cls->getGenLanguage();
}

}  // namespace

attrInfo::attrInfo(const IString& name, ClassInfo* cls, colInfo* column)
    : attrInfo(name, cls, column, IString()) {
  comment_ = KivMessages::instance()->loadString(801, column_->getName(), "", "", "", "", "", "", "", "");
}

attrInfo::attrInfo(const IString& name, ClassInfo* cls, colInfo* column, const IString& comment)
    : InfoCheckNameItem(name, languageOf(cls)), comment_(comment), column_(column), class_(cls) {
  if (column_ == nullptr) codaDebug::assertFailed("pColInfo != 0", __LINE__, __FILE__);
  setAttributesInfo(column_->getColumnType().getSqlEnum(), class_, column_->isNullable());
  setUpdateMethod(updateAsGiven);
  column_->addAttribute(this);
}

attrInfo::~attrInfo() { column_->removeAttribute(this); }

bool attrInfo::operator==(const attrInfo& other) const {
  return getName() == other.getName() && getGenLanguage() == other.getGenLanguage() &&
         description_ == other.description_ && mapping_ == other.mapping_ &&
         accessType_ == other.accessType_ && updateMethod_ == other.updateMethod_ &&
         usedInAsString_ == other.usedInAsString_ && dataId_ == other.dataId_;
}

namespace {

using generatedNames::CppAttributeMembers;

CppAttributeMembers cppMembersOf(const IString& name) { return generatedNames::cppAttributeMembers(name); }

bool meet(std::span<const IString> a, std::span<const IString> b) {
  return std::any_of(a.begin(), a.end(), [&](const IString& x) { return std::find(b.begin(), b.end(), x) != b.end(); });
}

}  // namespace

bool attrInfo::clashesWithAttribute(const IString& name, const IString& otherName, genLanguage language) {
  if (language != langCpp || name.isEmpty() || otherName.isEmpty() || name == otherName) return false;
  // A data member shares its name with no other member; functions without
  // arguments cannot be told apart by their parameters (skuNull beside sku
  // declares skuNull_ twice, isSkuNull declares isSkuNull() twice).
  CppAttributeMembers mine = cppMembersOf(name), theirs = cppMembersOf(otherName);
  return meet(mine.data, theirs.data) || meet(mine.data, theirs.functions) || meet(theirs.data, mine.functions) ||
         meet(mine.withoutArguments(), theirs.withoutArguments());
}

void attrInfo::setName(const IString& name) {
  if (name == getName()) return;
  // The class counts as changed even when the new name is refused.
  class_->setDirty(true);
  const genLanguage language = getGenLanguage();
  // The texts of the generated-name refusals say why.
  using generatedNames::kWhyAttributeMember, generatedNames::kWhyGeneratedClass, generatedNames::kWhyMember;
  KivMessages* messages = KivMessages::instance();
  IString why;
  if (const IString met = classMet(name, class_->getName(), language); !met.isEmpty())
    why = messages->loadString(kWhyGeneratedClass, met);
  else if (isGeneratedMemberName(name, language)) why = messages->loadString(kWhyMember, class_->getName());
  else why = generatedNames::streamTypeFault(*class_, name, class_->getName());
  for (const attrInfo* other : class_->getAttributes())
    if (why.isEmpty() && other != this && clashesWithAttribute(name, other->getName(), language))
      why = messages->loadString(kWhyAttributeMember, other->getName());
  if (!why.isEmpty()) throwInvalidName(getGenLanguageAsString(), name, why);
  generatedNames::refuseIf(name, generatedNames::attributeNameFault(*class_, name));
  InfoCheckNameItem::setName(name);
}

IString attrInfo::classMet(const IString& name, const IString& className, genLanguage language) {
  if (language != langCpp && language != langJava) return IString();
  if (name.isEmpty()) return IString();
  // A Java field may share its class's name: the generated code names the
  // class where only a type can stand, but for the streams it binds
  // (generatedNames::streamTypeFault). A field named like a class generated
  // beside it (ProductsDatastore) obscures that class in the object class's
  // static calls on it.
  if (language == langJava) {
    for (const char* suffix : generatedSuffixes::java)
      if (name == className + suffix) return name;
    return IString();
  }
  // The accessors and data members that the C++ class declares for the
  // member: a function named like the class is taken for a constructor, a
  // data member so named is refused outright.
  const CppAttributeMembers members = cppMembersOf(name);
  if (std::find(members.data.begin(), members.data.end(), className) != members.data.end() ||
      std::find(members.functions.begin(), members.functions.end(), className) != members.functions.end())
    return className;
  // A member named like a class generated beside it (ProductsDataId)
  // hides that class inside the object class, which names it.
  for (std::size_t i = 0; i < generatedSuffixes::cppLong; ++i)
    if (name == className + generatedSuffixes::cpp[i]) return name;
  return IString();
}

bool attrInfo::isGeneratedMemberName(const IString& name, genLanguage language) {
  return generatedNames::isReservedAttributeName(name, language);
}

KIVSQLEnum attrInfo::getSqlType() const { return description_->getSqlType(); }

IString attrInfo::getType() const { return mapping_->getType(); }
IString attrInfo::getAccessType() const { return mapping_->getAccessType(); }
IString attrInfo::getHostBufferType() const { return mapping_->getHostBufferType(); }

namespace {

// A type that holds only a part of what every value of the column holds, so
// that a value read and written back loses the rest: a time of day alone
// (C++ ITime, Java Time) for a TIMESTAMP column drops the date.
bool dropsPartOfEveryValue(short sqlCode, const IString& type) {
  return sqlCode == TIMESTAMP && (type == "ITime" || type == "Time");
}

}  // namespace

void attrInfo::typeList(ISequence<IString>& list, bool nullable) const {
  ISequence<IString> all;
  description_->getTypeList(all, nullable);
  const short code = getSqlType().getCode();
  for (const IString& type : all.asVector())
    if (!dropsPartOfEveryValue(code, type)) list.addAsLast(type);
}

bool attrInfo::setType(const IString& type) {
  if (type == getType()) return false;
  IString oldHostBuffer = getHostBufferType();
  bool found = false;
  const bool offered = !dropsPartOfEveryValue(getSqlType().getCode(), type);
  if (const AttributeMapping* row = offered ? description_->find(type) : nullptr) {
    mapping_ = row;
    found = true;
    notifyObservers(TypeChangedId);
    if (getHostBufferType() != oldHostBuffer) notifyObservers(HostBufferChangedId);
  }
  class_->setDirty(true);
  class_->resyncDefaults(false);
  return found;
}

bool attrInfo::setAccessType(const IString& accessType) {
  bool found = false;
  for (std::size_t i = 0; i < description_->numberOfRows(); ++i) {
    const AttributeMapping* row = description_->row(i);
    if (row->getAccessType() == accessType) {
      mapping_ = row;
      found = true;
      notifyObservers(TypeChangedId);
      break;
    }
  }
  class_->setDirty(true);
  return found;
}

void attrInfo::setUpdateMethod(UpdateMethod method) {
  if (method == updateMethod_) return;
  class_->setDirty(true);
  updateMethod_ = method;
  notifyObservers(updateMethodId);
  // The insert and update methods leave out columns that take the current
  // time, so their parameters change although they are still valid.
  class_->resyncDefaults(true);
}

// The display name and the comment are kept as a saved mapping file gives
// them back, so that a reload holds what the edit left.
void attrInfo::setDisplayName(const IString& displayName) {
  const IString stored = storedText(displayName);
  bool changed = stored != getDisplayName();
  InfoCheckNameItem::setDisplayName(stored);
  // The display name is saved with the class.
  if (changed) class_->setDirty(true);
}

void attrInfo::setComment(const IString& comment) { comment_ = storedText(comment); }

void attrInfo::setDatabaseAccessType(DbAccessType type) {
  if (type != accessType_) class_->setDirty(true);
  // Always tells, even for the same value: the GUI refreshes on it.
  accessType_ = type;
  notifyObservers(streamTypeId);
}

void attrInfo::setIsUsedInAsString(bool used) {
  if (used == usedInAsString_) return;
  usedInAsString_ = used;
  notifyObservers(isDisplayedId);
  class_->setDirty(true);
}

void attrInfo::setIsDataId(bool dataId) {
  if (dataId == dataId_) return;
  if (dataId && !isDataIdAllowed()) throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_DATA_ID_OF_QUERY, getName(), class_->getName()), 0));
  bool hadDataId = class_->hasDataId();
  bool hadAllDataIds = class_->hasAllDataIds();
  dataId_ = dataId;
  class_->setDirty(true);
  notifyObservers(dataIdChangedId);
  // Which default methods exist depends on whether the class has some and
  // whether it has only data identifiers; their text depends on which.
  class_->defaultsFollowAttributes(hadDataId, hadAllDataIds, true);
}

bool attrInfo::isDataIdAllowed() const { return !class_->getColumnSet()->isValueObjectInfo(); }

bool attrInfo::isInPrimaryKey() const {
  columnSetInfo* columnSet = class_->getColumnSet();
  return columnSet->isTableInfo() && columnSet->asTableInfo()->isColumnInPrimaryKey(column_->getName());
}

bool attrInfo::isInForeignKey() const {
  columnSetInfo* columnSet = class_->getColumnSet();
  return columnSet->isTableInfo() && columnSet->asTableInfo()->isColumnInForeignKey(column_->getName());
}

bool attrInfo::isLargeObject() const {
  return isOneOf(getSqlType().getCode(),
                 {CHAR, VARCHAR, LONGVARCHAR, BINARY, VARBINARY, LONGVARBINARY, DBCLOB, BLOB, CLOB});
}

bool attrInfo::hasUpdateMethods() const { return isOneOf(getSqlType().getCode(), {DATE, TIME, TIMESTAMP}); }

void attrInfo::getUpdateMethodList(ISequence<UpdateMethod>& list) const {
  list.removeAll();
  list.addAsLast(updateAsGiven);
  if (hasUpdateMethods()) {
    list.addAsLast(currentOnInsert);
    list.addAsLast(currentOnUpdate);
    list.addAsLast(currentOnBoth);
  }
}

void attrInfo::getDatabaseAccessTypeList(ISequence<DbAccessType>& list) const {
  list.removeAll();
  if (getSqlType().getCode() != LONGVARCHAR) list.addAsLast(binaryStream);
  list.addAsLast(asciiStream);
  list.addAsLast(unicodeStream);
}

attrInfo::DbAccessType attrInfo::getDefaultDatabaseAccessType() const {
  short code = getSqlType().getCode();
  if (isOneOf(code, {BLOB, BINARY, VARBINARY, LONGVARBINARY})) return binaryStream;
  if (isOneOf(code, {CLOB, CHAR, VARCHAR, LONGVARCHAR})) return asciiStream;
  if (code == DBCLOB) return unicodeStream;
  return noStream;
}

IString attrInfo::getDatabaseAccessTypeAsString() const {
  switch (accessType_) {
    case binaryStream: return "BinaryStream";
    case asciiStream: return "AsciiStream";
    case unicodeStream: return "UnicodeStream";
    default: return IString();
  }
}

long attrInfo::size() const {
  long code = mapping_->sizeCode();
  if (code > 0) return code;
  if (code == -1) return column_->getLengthOrPrecision() + 1;
  if (code == -2) return column_->getAlternateLength() + 1;
  return column_->getLengthOrPrecision();
}

long attrInfo::length() const {
  long code = mapping_->sizeCode();
  if (code > 0) return code - 1;
  if (code == -2) return column_->getAlternateLength();
  return column_->getLengthOrPrecision();
}

long attrInfo::precision() const { return column_->getLengthOrPrecision(); }
long attrInfo::scale() const { return column_->getScale(); }

IString attrInfo::getAbstract(unsigned long n) const {
  IString head = comment_.subString(1, n);
  if (std::size_t lineEnd = head.indexOf('\n')) return head.subString(1, lineEnd - 1);
  return head;
}

void attrInfo::followClassTypes() {
  const IString type = getType();
  const DbAccessType access = accessType_;
  setAttributesInfo(column_->getColumnType().getSqlEnum(), class_, column_->isNullable());
  if (!dropsPartOfEveryValue(getSqlType().getCode(), type))
    if (const AttributeMapping* row = description_->find(type)) mapping_ = row;
  accessType_ = access;
  notifyObservers(TypeChangedId);
}

void attrInfo::setAttributesInfo(const KIVSQLEnum& sqlType, ClassInfo* cls, bool nullable) {
  if (cls == nullptr) codaDebug::assertFailed("pClassInfo != 0", __LINE__, __FILE__);
  const AttributeTypes* table = cls->getAttributeTypes();
  // A class without a language or data-access interface has no table and
  // so cannot have attributes.
  if (table == nullptr) codaDebug::assertFailed("pAttributeTypes != 0", __LINE__, __FILE__);
  if (!table->containsDescription(sqlType)) codaDebug::assertFailed("false", __LINE__, __FILE__);
  description_ = &table->description(sqlType);
  mapping_ = description_->getDefaultMapping(nullable);
  if (mapping_ == nullptr) codaDebug::assertFailed("pAttributeMapping != 0", __LINE__, __FILE__);
  // The packed decimal holds 31 digits; a wider DECIMAL or NUMERIC column is
  // held as its text in C++, as BIGINT is, so no value of it is cut.
  if (cls->getGenLanguage() == langCpp && isOneOf(sqlType.getCode(), {DECIMAL, NUMERIC}) &&
      column_->getLengthOrPrecision() > maxPackedDigits)
    if (const AttributeMapping* text = description_->find("IString")) mapping_ = text;
  setDatabaseAccessType(getDefaultDatabaseAccessType());
}
