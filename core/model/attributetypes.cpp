// attributetypes.cpp - rows, descriptions and the three fixed tables.
#include "core/model/attributetypes.hpp"

#include "core/model/codadebug.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <string_view>

namespace {

// The KIVSqlType entry of a code; the tables below name types by code.
KIVSQLEnum sqlType(short code) { return KIVSqlType::instance()[code]; }

// The words of a list separated by single blanks, from 1; a class's
// attributes look their default types up here, so nothing is allocated.
std::string_view nthWord(std::string_view list, std::size_t n) {
  // For "byte short long" and n = 2, the first pass ends at 4 and moves on to 5, and the second
  // returns "short". After the last word the position is one past the size, which ends the loop.
  // An n of 0 or beyond the last word gives an empty view.
  for (std::size_t at = 0, k = 1; at <= list.size(); ++k) {
    // Without a further blank find returns npos; the minimum turns that into the end of the list,
    // so the last word is seen as well.
    std::size_t end = std::min(list.find(' ', at), list.size());
    if (k == n) return list.substr(at, end - at);
    at = end + 1;
  }
  return {};
}

// Position (1-based) of word in the list, 0 when absent.
std::size_t wordPosition(std::string_view list, std::string_view word) {
  // Whole words are compared, so "Int" is not found in a list holding "Integer". An empty word is
  // never found, and 0 is free to mean absent because positions start at 1.
  for (std::size_t at = 0, k = 1; at <= list.size(); ++k) {
    std::size_t end = std::min(list.find(' ', at), list.size());
    if (!word.empty() && list.substr(at, end - at) == word) return k;
    at = end + 1;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- rows

IString AttributeMapping::getType() const { return IString(); }
IString AttributeMapping::getAccessType() const { return IString(); }
IString AttributeMapping::getHostBufferType() const { return IString(); }

// The shared object is never deleted, so references to it stay valid until the process ends, also
// in destructors of other statics.
const AttributeMapping& AttributeMapping::empty() {
  // A plain base object: all three texts empty.
  static const AttributeMapping* const instance = new AttributeMapping();
  if (instance == nullptr) codaDebug::assertFailed("_instance != 0", __LINE__, __FILE__);
  return *instance;
}

// --------------------------------------------------------- descriptions

const AttributeMapping* AttributeDescription::find(const IString& type) const {
  // The type must match exactly, and the first of several equal rows wins. The row stays owned by
  // this description; callers must not delete it.
  for (const auto& row : rows_)
    if (row->getType() == type) return row.get();
  return nullptr;
}

// Appends to what the list already holds. The nullable flag is ignored here because C++ types are
// offered alike for both kinds of column; the Java description uses it.
void AttributeDescription::getTypeList(ISequence<IString>& list, bool) const {
  for (const auto& row : rows_) list.addAsLast(row->getType());
}

// Each text is an attribute type, optionally followed by a blank and a host buffer type: "char*
// short" gives "char*" and "short". Rows keep the order of the texts, which matters because the
// first is the default.
CppAttributeDescription::CppAttributeDescription(const KIVSQLEnum& type,
                                                 std::initializer_list<const char*> texts)
    : AttributeDescription(type) {
  for (const char* text : texts) {
    IString words(text);
    IString attributeType = words;
    IString hostBufferType;
    // A single word is an attribute type alone, and its host buffer type stays empty.
    if (words.numWords() >= 2) {
      attributeType = words.word(1);
      hostBufferType = words.word(2);
    }
    // A blank separates the two types, so a blank inside a type is written as "?". It is restored
    // only after the split: "unsigned?char" becomes "unsigned char". Host buffer types are not
    // converted.
    attributeType.change("?", " ");
    addRow(std::make_unique<CppTypeMapping>(attributeType, hostBufferType));
  }
}

// Moving another text to the front of a table entry changes the default type of new attributes.
const AttributeMapping* CppAttributeDescription::getDefaultMapping(bool) const {
  return numberOfRows() ? row(0) : nullptr;
}

// These two lists are read in parallel: the word at one position here is the primitive form of the
// wrapper at the same position below, as with "int" and "Integer" at 7. Any change has to keep
// both in step, with single blanks between the words.
const char* const JavaAttributeDescription::primitiveTypes = "byte short long boolean double float int";
const char* const JavaAttributeDescription::wrapperTypes = "Byte Short Long Boolean Double Float Integer";

// The text is taken whole, without a split or a "?" replacement, as Java rows name no host buffer
// type.
JavaAttributeDescription::JavaAttributeDescription(const KIVSQLEnum& type,
                                                   std::initializer_list<const char*> texts)
    : AttributeDescription(type) {
  for (const char* text : texts) addRow(std::make_unique<JavaTypeMapping>(text));
}

void JavaAttributeDescription::getTypeList(ISequence<IString>& list, bool nullable) const {
  for (std::size_t i = 0; i < numberOfRows(); ++i) {
    IString type = row(i)->getType();
    // A Java primitive cannot hold null, so a nullable column is offered only the wrappers and the
    // other classes. For code 2 that leaves 9 of 16 types.
    if (nullable && wordPosition(primitiveTypes, type) != 0) continue;
    list.addAsLast(type);
  }
}

const AttributeMapping* JavaAttributeDescription::getDefaultMapping(bool nullable) const {
  if (numberOfRows() == 0) return nullptr;
  const AttributeMapping* first = row(0);
  if (nullable) return first;
  // A column without nulls gets the primitive twin of a wrapper default.
  std::size_t n = wordPosition(wrapperTypes, first->getType());
  // Types such as BigDecimal and String have no primitive form and stay the default for both kinds
  // of column.
  if (n == 0) return first;
  // "Short" is word 2 of the wrappers, so the row of "short" is returned. An entry that starts
  // with a wrapper must therefore also list its primitive form, or the result is null.
  return find(IString(nthWord(primitiveTypes, n)));
}

// --------------------------------------------------------------- tables

const AttributeDescription& AttributeTypes::description(const KIVSQLEnum& type) const {
  auto it = descriptions_.find(type.getCode());
  if (it == descriptions_.end())
    throw INotContainsKeyException("The attribute type table has no entry for " + type.getName() + ".");
  return *it->second;
}

bool AttributeTypes::containsDescription(const KIVSQLEnum& type) const {
  return descriptions_.count(type.getCode()) != 0;
}

void AttributeTypes::add(std::unique_ptr<AttributeDescription> description) {
  // The code is read before the move, which leaves the pointer empty. A second description for the
  // same code replaces and destroys the first, along with its rows.
  short code = description->getSqlType().getCode();
  descriptions_[code] = std::move(description);
}

// The table is built on the first call and never deleted, so descriptions and rows taken from it
// can be kept. The two tables below are made the same way.
ESQLAttributeTypesCpp* ESQLAttributeTypesCpp::instance() {
  static ESQLAttributeTypesCpp* const table = new ESQLAttributeTypesCpp();
  if (table == nullptr) codaDebug::assertFailed("_instance != 0", __LINE__, __FILE__);
  return table;
}

ODBCAttributeTypesCpp* ODBCAttributeTypesCpp::instance() {
  static ODBCAttributeTypesCpp* const table = new ODBCAttributeTypesCpp();
  if (table == nullptr) codaDebug::assertFailed("_instance != 0", __LINE__, __FILE__);
  return table;
}

JDBCAttributeTypesJava* JDBCAttributeTypesJava::instance() {
  static JDBCAttributeTypesJava* const table = new JDBCAttributeTypesJava();
  if (table == nullptr) codaDebug::assertFailed("_instance != 0", __LINE__, __FILE__);
  return table;
}

// The list type is spelled out because make_unique cannot deduce a braced list. The variable
// arguments carry the commas between the texts.
#define CPP(code, ...) add(std::make_unique<CppAttributeDescription>(sqlType(code), std::initializer_list<const char*>{__VA_ARGS__}))
#define JAVA(code, ...) add(std::make_unique<JavaAttributeDescription>(sqlType(code), std::initializer_list<const char*>{__VA_ARGS__}))

// Embedded SQL needs a host buffer type beside each attribute type, so all texts but "unknown"
// have two words. Codes 1, 2, 3, 5, 7, 8 and 9 have no entry, unlike in the other two tables, and
// description() throws for them here.
ESQLAttributeTypesCpp::ESQLAttributeTypesCpp() {
  CPP(33, "unknown");
  CPP(4, "short short", "int short", "float short", "char short", "long short", "double short",
      "char* short", "IString short", "IBinaryCodedDecimal short");
  CPP(6, "long long", "int long", "float long", "char long", "short long", "double long", "char* long",
      "IString long", "IBinaryCodedDecimal long");
  for (short code : {10, 12, 11})
    CPP(code, "double double", "int double", "float double", "char double", "long double", "short double",
        "char* double", "IString double", "IBinaryCodedDecimal double");
  // The buffer follows the attribute type in these entries: the native numbers go through double,
  // while IBinaryCodedDecimal, char* and IString go through char*.
  for (short code : {13, 14})
    CPP(code, "IBinaryCodedDecimal char*", "int double", "float double", "char double", "long double",
        "short double", "double double", "char* char*", "IString char*");
  CPP(15, "IString char*", "int char*", "float char*", "short char*", "long char*", "double char*",
      "IDate char*", "ITime char*", "ITimeStamp char*", "IBinaryCodedDecimal char*");
  CPP(16, "IString char*", "char* char*", "int char*", "float char*", "char char*", "short char*",
      "long char*", "double char*", "IDate char*", "ITime char*", "ITimeStamp char*",
      "IBinaryCodedDecimal char*");
  CPP(17, "IString char*", "char* char*");
  // The large object types offer a locator as the last choice, paired with its own attribute
  // class.
  CPP(32, "IString clob", "char* clob", "IDAClobDO clob_locator");
  for (short code : {24, 25})
    CPP(code, "IString wchar_t*", "wchar_t* wchar_t*", "char* wchar_t*", "int wchar_t*", "float wchar_t*",
        "char wchar_t*", "short wchar_t*", "long wchar_t*", "double wchar_t*", "IDate wchar_t*",
        "ITime wchar_t*", "ITimeStamp wchar_t*", "IBinaryCodedDecimal wchar_t*");
  CPP(26, "IString wchar_t*", "wchar_t* wchar_t*", "char* wchar_t*");
  CPP(27, "IString dbclob", "wchar_t* dbclob", "IDADBClobDO dbclob_locator");
  CPP(31, "IString blob", "char* blob", "IDABlobDO blob_locator");
  for (short code : {21, 22, 23}) CPP(code, "IString char*", "char* char*");
  CPP(18, "IDate char*", "ITimeStamp char*", "char* char*", "IString char*");
  CPP(19, "ITime char*", "ITimeStamp char*", "char* char*", "IString char*");
  CPP(20, "ITimeStamp char*", "ITime char*", "IDate char*", "char* char*", "IString char*");
}

// One word per text: these rows leave the host buffer type empty, and "?" stands for the blank in
// the unsigned types. Only the first text of an entry has a special role, as the default.
ODBCAttributeTypesCpp::ODBCAttributeTypesCpp() {
  // The numeric lists end alike: the remaining integer forms, int and float.
  CPP(33, "unknown");
  CPP(1, "IBoolean", "unsigned?char", "char", "char*", "IString", "IBinaryCodedDecimal", "double",
      "unsigned?long", "long", "unsigned?short", "short", "int", "float");
  CPP(2, "char", "short", "long", "double", "IBinaryCodedDecimal", "char*", "IString", "unsigned?char",
      "unsigned?short", "unsigned?long", "int", "float");
  CPP(3, "unsigned?char", "unsigned?short", "unsigned?long", "char", "short", "long", "double",
      "IBinaryCodedDecimal", "char*", "IString", "int", "float");
  CPP(4, "short", "long", "double", "IBinaryCodedDecimal", "char", "char*", "IString", "unsigned?char",
      "unsigned?short", "unsigned?long", "int", "float");
  CPP(5, "unsigned?short", "unsigned?long", "unsigned?char", "short", "long", "double",
      "IBinaryCodedDecimal", "char", "char*", "IString", "int", "float");
  CPP(6, "long", "double", "short", "IBinaryCodedDecimal", "char", "char*", "IString", "unsigned?char",
      "unsigned?short", "unsigned?long", "int", "float");
  CPP(7, "unsigned?long", "long", "unsigned?short", "short", "unsigned?char", "char", "double",
      "IBinaryCodedDecimal", "char*", "IString", "int", "float");
  for (short code : {8, 9})
    CPP(code, "IString", "char*", "long", "short", "char", "IBinaryCodedDecimal", "double", "unsigned?char",
        "unsigned?short", "unsigned?long", "int", "float");
  for (short code : {10, 11, 12})
    CPP(code, "double", "long", "short", "char", "IString", "char*", "IBinaryCodedDecimal", "unsigned?char",
        "unsigned?short", "unsigned?long", "int", "float");
  for (short code : {13, 14})
    CPP(code, "IBinaryCodedDecimal", "double", "long", "short", "char", "IString", "char*", "unsigned?char",
        "unsigned?short", "unsigned?long", "int", "float");
  CPP(15, "IString", "double", "long", "short", "IDate", "ITime", "ITimeStamp", "IBinaryCodedDecimal",
      "unsigned?short", "unsigned?long", "int", "float");
  CPP(16, "IString", "char*", "double", "long", "short", "char", "IDate", "ITime", "ITimeStamp",
      "IBinaryCodedDecimal", "unsigned?char", "unsigned?short", "unsigned?long", "int", "float");
  for (short code : {24, 25, 26})
    CPP(code, "IString", "wchar_t*", "char*", "double", "long", "short", "char", "IDate", "ITime",
        "ITimeStamp", "IBinaryCodedDecimal", "unsigned?char", "unsigned?short", "unsigned?long", "int", "float");
  for (short code : {21, 22, 23}) CPP(code, "IString", "char*");
  CPP(32, "IString", "char*", "IDAClobDO");
  CPP(31, "IString", "char*", "IDABlobDO");
  CPP(27, "IString", "wchar_t*", "IDADBClobDO");
  // Each of the three temporal codes starts with the class made for it; the other choices convert.
  CPP(18, "IDate", "ITimeStamp", "IString", "char*");
  CPP(19, "ITime", "ITimeStamp", "IString", "char*");
  CPP(20, "ITimeStamp", "IDate", "ITime", "IString", "char*");
  CPP(17, "IString", "char*", "double", "long", "short", "char", "IDate", "ITime", "ITimeStamp",
      "IBinaryCodedDecimal", "unsigned?char", "unsigned?short", "unsigned?long", "int", "float");
}

// The wrapper placed first decides both defaults: a nullable column gets it as it stands, and a
// column without nulls gets its primitive form, which the tail supplies.
JDBCAttributeTypesJava::JDBCAttributeTypesJava() {
  // Every numeric and character type ends with the primitive forms and
  // String; the wrapper list before them varies only in its order.
#define JDBC_TAIL "byte", "short", "int", "long", "float", "double", "boolean", "String"
// This tail leaves out String, because the text entries already begin with it and would list it
// twice.
#define JDBC_TEXT_TAIL "byte", "short", "int", "long", "float", "double", "boolean", "java.sql.Date", \
                       "Time", "Timestamp", "DAIOStream"
  JAVA(33, "unknown");
  // Boolean is word 4 of the wrappers, so a column without nulls defaults to "boolean".
  JAVA(1, "Boolean", "Byte", "Short", "Integer", "Long", "Float", "Double", "BigDecimal", JDBC_TAIL);
  JAVA(2, "Byte", "Short", "Integer", "Long", "Float", "Double", "Boolean", "BigDecimal", JDBC_TAIL);
  // An unsigned column's default type holds its range: USMALLINT takes
  // the default type of INTEGER, UINTEGER that of BIGINT, and UBIGINT, up
  // to 18446744073709551615, BigDecimal; each offers the types it did.
  for (short code : {3, 4})
    JAVA(code, "Short", "Byte", "Integer", "Long", "Float", "Double", "Boolean", "BigDecimal", JDBC_TAIL);
  JAVA(5, "Integer", "Short", "Byte", "Long", "Float", "Double", "Boolean", "BigDecimal", JDBC_TAIL);
  JAVA(6, "Integer", "Byte", "Short", "Long", "Float", "Double", "Boolean", "BigDecimal", JDBC_TAIL);
  JAVA(7, "Long", "Integer", "Byte", "Short", "Float", "Double", "Boolean", "BigDecimal", JDBC_TAIL);
  JAVA(8, "Long", "Byte", "Short", "Integer", "Float", "Double", "Boolean", "BigDecimal", JDBC_TAIL);
  // BigDecimal has no primitive form, so it is the default for columns without nulls as well.
  JAVA(9, "BigDecimal", "Long", "Byte", "Short", "Integer", "Float", "Double", "Boolean", JDBC_TAIL);
  for (short code : {10, 11})
    JAVA(code, "Double", "Byte", "Short", "Integer", "Long", "Float", "Boolean", "BigDecimal", JDBC_TAIL);
  // REAL is a floating-point number, NaN and the infinities included, which
  // BigDecimal cannot hold; Float holds every REAL exactly.
  JAVA(12, "Float", "Byte", "Short", "Integer", "Long", "Double", "Boolean", "BigDecimal", JDBC_TAIL);
  for (short code : {13, 14})
    JAVA(code, "BigDecimal", "Byte", "Short", "Integer", "Long", "Double", "Float", "Boolean", JDBC_TAIL);
  for (short code : {15, 16, 17})
    JAVA(code, "String", "Byte", "Short", "Integer", "Long", "Float", "Double", "Boolean", "BigDecimal",
         JDBC_TEXT_TAIL);
  // None of these types is a primitive, so the nullable flag changes neither the list nor the
  // default. The same goes for the large object and temporal entries below.
  for (short code : {21, 22, 23}) JAVA(code, "byte[]", "String", "DAIOStream");
  for (short code : {24, 25, 26})
    JAVA(code, "String", "Byte", "Short", "Integer", "Long", "Float", "Double", "Boolean", "BigDecimal",
         JDBC_TEXT_TAIL);
  JAVA(32, "String", "byte[]", "DAIOStream");
  JAVA(31, "byte[]", "String", "DAIOStream");
  JAVA(27, "String", "byte[]", "DAIOStream");
  JAVA(18, "java.sql.Date", "Timestamp", "String");
  JAVA(19, "Time", "String");
  JAVA(20, "Timestamp", "java.sql.Date", "Time", "String");
#undef JDBC_TAIL
#undef JDBC_TEXT_TAIL
}
