// Tests of the attribute type tables: defaults per SQL type and nullability,
// the offered lists, the C++ text reading and lookups that must fail.
#include "core/model/attributetypes.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Every table lookup here is keyed by an SQL type from the one KIVSqlType instance, so the tests
// name types by code alone.
const KIVSQLEnum& sqlType(short code) { return KIVSqlType::instance()[code]; }

// The codes are written out by hand and must agree with the ones KIVSqlType is indexed by. The
// enum is unscoped and based on short so that its names pass straight into sqlType and into
// DefaultCase::sqlCode without a cast.
enum : short {
  BIT = 1, UTINYINT = 3, SMALLINT = 4, USMALLINT = 5, INTEGER = 6, UINTEGER = 7, BIGINT = 8, UBIGINT = 9, REAL = 12,
  DECIMAL = 13, CHAR = 15, VARGRAPHIC = 25
};

// getTypeList appends to the sequence it is given, so a fresh one is used for each call; the
// vector then holds just this description's types, in the order the table offers them.
std::vector<IString> typeList(const AttributeTypes& table, short code, bool nullable) {
  ISequence<IString> list;
  table.description(sqlType(code)).getTypeList(list, nullable);
  return list.asVector();
}

// The totals are exact, so adding a description to a table, or dropping one, has to be matched
// here.
TEST(AttributeTypes, TablesHoldTheirDescriptions) {
  EXPECT_EQ(ESQLAttributeTypesCpp::instance()->numberOfDescriptions(), 23u);
  EXPECT_EQ(ODBCAttributeTypesCpp::instance()->numberOfDescriptions(), 30u);
  EXPECT_EQ(JDBCAttributeTypesJava::instance()->numberOfDescriptions(), 30u);
  // Embedded SQL has no BIT; no table has the FOR BIT DATA types.
  EXPECT_THROW(ESQLAttributeTypesCpp::instance()->description(sqlType(BIT)), INotContainsKeyException);
  // Code 28 is known to KIVSqlType, so the throw comes from the table: description has no fallback
  // for a type it lacks, and callers that are unsure must ask containsDescription first.
  EXPECT_THROW(JDBCAttributeTypesJava::instance()->description(sqlType(28)), INotContainsKeyException);
}

// One expected default row. The type text is checked against both getType and getAccessType, and
// an empty hostBuffer means that the row names none.
struct DefaultCase {
  const AttributeTypes* table;
  short sqlCode;
  bool nullable;
  const char* type;
  const char* hostBuffer;
};

TEST(AttributeTypes, DefaultRowFollowsTypeAndNullability) {
  const AttributeTypes* esql = ESQLAttributeTypesCpp::instance();
  const AttributeTypes* odbc = ODBCAttributeTypesCpp::instance();
  const AttributeTypes* jdbc = JDBCAttributeTypesJava::instance();
  const DefaultCase cases[] = {
      {esql, DECIMAL, true, "IBinaryCodedDecimal", "char*"},
      {esql, CHAR, false, "IString", "char*"},
      {odbc, BIT, true, "IBoolean", ""},
      {jdbc, INTEGER, true, "Integer", ""},
      {jdbc, INTEGER, false, "int", ""},
      {jdbc, BIT, false, "boolean", ""},
      {jdbc, REAL, true, "Float", ""},  // BigDecimal holds no NaN nor infinity
      {jdbc, REAL, false, "float", ""},
      {jdbc, CHAR, false, "String", ""},
      {jdbc, BIGINT, false, "long", ""},
      // An unsigned column's default holds its whole range (SQLite's
      // INTEGER UNSIGNED holds 3000000000, BIGINT UNSIGNED 2^64 - 1).
      {jdbc, UTINYINT, false, "short", ""},
      {jdbc, USMALLINT, true, "Integer", ""},
      {jdbc, USMALLINT, false, "int", ""},
      {jdbc, UINTEGER, true, "Long", ""},
      {jdbc, UINTEGER, false, "long", ""},
      {jdbc, UBIGINT, true, "BigDecimal", ""},
      {jdbc, UBIGINT, false, "BigDecimal", ""},
      {odbc, UTINYINT, false, "unsigned char", ""},
      {odbc, USMALLINT, false, "unsigned short", ""},
      {odbc, UINTEGER, false, "unsigned long", ""},
      {odbc, UBIGINT, false, "IString", ""},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sqlCode << (c.nullable ? " nullable" : " not null"));
    const AttributeMapping* row = c.table->description(sqlType(c.sqlCode)).getDefaultMapping(c.nullable);
    // An ASSERT, since the lines below dereference the row; it leaves the whole test, so the cases
    // after a missing row are not run.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getType(), c.type);
    EXPECT_EQ(row->getAccessType(), c.type);
    EXPECT_EQ(row->getHostBufferType(), c.hostBuffer);
    // Size code 0 lets an attribute take the column's own size, as the "follow" row does in the
    // attribute tests.
    EXPECT_EQ(row->sizeCode(), 0);
  }
}

// A Java primitive cannot hold null, so the nullable list is the other one without its primitives:
// 16 types for a NOT NULL SMALLINT, less byte, short, int, long, float, double and boolean, leaves
// 9. Both lists are compared in order.
TEST(AttributeTypes, JdbcNeverOffersPrimitivesForNullableColumns) {
  const AttributeTypes& jdbc = *JDBCAttributeTypesJava::instance();
  EXPECT_EQ(typeList(jdbc, SMALLINT, true),
            (std::vector<IString>{"Short", "Byte", "Integer", "Long", "Float", "Double", "Boolean",
                                  "BigDecimal", "String"}));
  EXPECT_EQ(typeList(jdbc, SMALLINT, false),
            (std::vector<IString>{"Short", "Byte", "Integer", "Long", "Float", "Double", "Boolean",
                                  "BigDecimal", "byte", "short", "int", "long", "float", "double", "boolean",
                                  "String"}));
  // An unsigned column offers the types its signed twin offers.
  for (const auto& [unsignedCode, signedCode] : {std::pair{USMALLINT, SMALLINT}, std::pair{UINTEGER, INTEGER},
                                                 std::pair{UBIGINT, BIGINT}}) {
    // Signed and unsigned tables may list the same types in another order, so both lists are
    // sorted before they are compared. A type offered twice on one side only would still fail, as
    // the vectors keep duplicates.
    std::vector<IString> offered = typeList(jdbc, unsignedCode, false), twin = typeList(jdbc, signedCode, false);
    std::sort(offered.begin(), offered.end());
    std::sort(twin.begin(), twin.end());
    EXPECT_EQ(offered, twin) << unsignedCode;
  }
  // The list is appended to, not replaced.
  ISequence<IString> list;
  // An entry put in beforehand shows the appending: a getTypeList that cleared its argument would
  // lose it.
  list.addAsLast("kept");
  jdbc.description(sqlType(BIT)).getTypeList(list, true);
  EXPECT_EQ(list.firstElement(), "kept");
  // The search by type name is case-sensitive: INTEGER has a row "Integer", but "integer" finds
  // none. Unlike description, find answers a miss with a null pointer and does not throw.
  EXPECT_EQ(jdbc.description(sqlType(INTEGER)).find("integer"), nullptr);
}

TEST(AttributeTypes, CppTextsSplitIntoTypeAndHostBuffer) {
  // "?" stands for the blank inside a one-word type; the C++ tables ignore
  // nullability.
  std::vector<IString> bit = typeList(*ODBCAttributeTypesCpp::instance(), BIT, true);
  EXPECT_NE(std::find(bit.begin(), bit.end(), "unsigned char"), bit.end());
  EXPECT_EQ(bit.size(), 13u);

  const AttributeDescription& vargraphic = ESQLAttributeTypesCpp::instance()->description(sqlType(VARGRAPHIC));
  const AttributeMapping* asDouble = vargraphic.find("double");
  ASSERT_NE(asDouble, nullptr);
  // The host buffer type belongs to the row, not to the C++ type alone: double on this graphic
  // column goes through a wide-character buffer.
  EXPECT_EQ(asDouble->getHostBufferType(), "wchar_t*");

  // Every ODBC and JDBC row has an empty host buffer type.
  for (const AttributeTypes* table :
       {static_cast<const AttributeTypes*>(ODBCAttributeTypesCpp::instance()),
        static_cast<const AttributeTypes*>(JDBCAttributeTypesJava::instance())})
    for (short code = 0; code < 34; ++code) {
      // Not every code from 0 to 33 is described, 28 for one, and description would throw there
      // and end the test.
      if (!table->containsDescription(sqlType(code))) continue;
      const AttributeDescription& d = table->description(sqlType(code));
      for (std::size_t i = 0; i < d.numberOfRows(); ++i) EXPECT_EQ(d.row(i)->getHostBufferType(), "") << code;
    }
}

}  // namespace
