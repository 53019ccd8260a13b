// Tests of the SQL type vocabulary, the database type tables and the
// conversions of columnType.
#include "core/model/columntype.hpp"
#include "core/model/sqltype.hpp"
#include "core/model/sqltypetables.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the order in which the table iterates and does not sort, because that order is what the
// test below checks.
std::vector<IString> namesOf(const SqlTypeTable& table) {
  std::vector<IString> names;
  for (const SqlTypeEntry& row : table)
    names.push_back(row.getName());
  return names;
}

TEST(SqlTypeTables, RowsAreListedInNameOrder) {
  EXPECT_EQ(namesOf(ODBCSqlTypes::instance()),
            (std::vector<IString>{"BIGINT", "BINARY", "BIT", "CHAR", "DATE", "DECIMAL", "DOUBLE", "FLOAT",
                                  "INTEGER", "LONGVARBINARY", "LONGVARCHAR", "NUMERIC", "REAL", "SMALLINT",
                                  "TIME", "TIMESTAMP", "TINYINT", "VARBINARY", "VARCHAR"}));
  // The count of 22 together with the first six and last three names pins this longer table
  // without listing it in full.
  std::vector<IString> skarn = namesOf(SkarnCLISqlTypes::instance());
  ASSERT_EQ(skarn.size(), 22u);
  EXPECT_EQ(std::vector<IString>(skarn.begin(), skarn.begin() + 6),
            (std::vector<IString>{"BINARY", "BLOB", "CHAR", "CLOB", "DATE", "DBCLOB"}));
  EXPECT_EQ(std::vector<IString>(skarn.end() - 3, skarn.end()),
            (std::vector<IString>{"VARBINARY", "VARCHAR", "VARGRAPHIC"}));
}

TEST(SqlTypeTables, LookupByName) {
  const SqlTypeEntry& graphic = SkarnCLISqlTypes::instance().elementWithKey("GRAPHIC");
  EXPECT_TRUE(graphic.hasLength());
  EXPECT_TRUE(SkarnCLISqlTypes::instance().elementWithKey("DECIMAL").hasPrecisionOrScale());
  // Each table holds types the other lacks: GRAPHIC is only in the Skarn one, BIT only in the ODBC
  // one. A missing name throws instead of giving a null entry.
  EXPECT_THROW(ODBCSqlTypes::instance().elementWithKey("GRAPHIC"), INotContainsKeyException);
  EXPECT_THROW(SkarnCLISqlTypes::instance().elementWithKey("BIT"), INotContainsKeyException);
  const SqlTypeEntry& bit = ODBCSqlTypes::instance().elementWithKey("BIT");
  // A row carries two unrelated codes: for BIT the native one is -7 and the stored one 17.
  EXPECT_EQ(bit.getNativeCode(), -7);
  EXPECT_EQ(bit.getCodaEnum(), 17);

  // Both Skarn kinds share one table. A kind without a table gives null, so callers must check
  // before using the result.
  EXPECT_EQ(SqlTypeTable::forDbType(dbSkarn12), &SkarnCLISqlTypes::instance());
  EXPECT_EQ(SqlTypeTable::forDbType(dbJDBC), nullptr);
}

// Each row must survive the round trip through the persistent code a
// mapping file stores: the same type, the same row.
TEST(SqlTypeTables, EveryRowRoundTripsThroughItsStoredCode) {
  for (dbType kind : {dbODBC, dbSkarn}) {
    for (const SqlTypeEntry& row : *SqlTypeTable::forDbType(kind)) {
      SCOPED_TRACE(row.getName().c_str());
      columnType stored(row.getCodaEnum(), kind);
      EXPECT_EQ(stored.getBaseType(), row.getName());
      // Addresses are compared, not values: a columnType points at the table's own row.
      EXPECT_EQ(stored.getTypeEntry(), &row);
      columnType reported(static_cast<short>(row.getNativeCode()), kind, false);
      // Native codes must be unique within a table. If two rows shared one, the lookup would give
      // the same row for both and one of them would fail here.
      EXPECT_EQ(reported.getCodaEnum(), row.getCodaEnum());
      EXPECT_EQ(reported.getTypeEntry(), &row);
    }
  }
}

// The first three fields are the input, the rest what the type must answer. The row is expected
// apart from the type because a code can be known while the kind's table has no row for it.
struct NativeCase {
  short native;
  dbType kind;
  bool isUnsigned;
  const char* type;
  short codaEnum;
  const char* row;  // null: no row
  bool length;
  bool precision;
};

TEST(columnType, FromNativeCode) {
  // Native 4 with the unsigned flag becomes UINTEGER with stored code 22 but keeps the INTEGER
  // row, as the tables list no unsigned types. Native -7 under Skarn is still BIT, code 17, but
  // without a row it reports neither length nor precision.
  const NativeCase cases[] = {
      {4, dbODBC, false, "INTEGER", 2, "INTEGER", false, false},
      {4, dbODBC, true, "UINTEGER", 22, "INTEGER", false, false},
      {-6, dbODBC, true, "UTINYINT", 19, "TINYINT", false, false},
      {1, dbODBC, true, "CHAR", 9, "CHAR", true, false},  // no unsigned twin: flag ignored
      {1, dbSkarn, false, "CHAR", 9, "CHAR", true, false},
      {3, dbSkarn, false, "DECIMAL", 3, "DECIMAL", false, true},
      {-7, dbSkarn, false, "BIT", 17, nullptr, false, false},
      {-95, dbODBC, false, "GRAPHIC", 12, nullptr, false, false},
      {100, dbODBC, false, "UNKNOWN", -126, nullptr, false, false},
      {4, dbJDBC, false, "NONE", -127, nullptr, false, false},  // no conversion without a table
  };
  for (const NativeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.native) + " " + c.type);
    columnType type(c.native, c.kind, c.isUnsigned);
    EXPECT_EQ(type.getType(), c.type);
    EXPECT_EQ(type.getCodaEnum(), c.codaEnum);
    // Only UNKNOWN, -126, counts as unsupported; NONE, -127, does not.
    EXPECT_EQ(type.isSupported(), c.codaEnum != -126);
    // A null row has no name to compare. In the other branch "(none)" replaces the name of a
    // missing row, so the check fails with a readable text instead of dereferencing null.
    if (c.row == nullptr)
      EXPECT_EQ(type.getTypeEntry(), nullptr);
    else
      EXPECT_EQ(type.getTypeEntry() ? type.getTypeEntry()->getName() : IString("(none)"), c.row);
    EXPECT_EQ(type.hasLength(), c.length);
    EXPECT_EQ(type.hasPrecisionOrScale(), c.precision);
  }
}

TEST(columnType, FromStoredCode) {
  columnType numeric(27, dbODBC);
  EXPECT_EQ(numeric.getBaseType(), "NUMERIC");
  EXPECT_TRUE(numeric.hasPrecisionOrScale());

  // The code of NONE, -127, is among these: read back as a stored code it becomes UNKNOWN, so NONE
  // does not survive a round trip.
  for (short unassigned : {5, 21, 0, -127, 99}) {
    columnType type(unassigned, dbODBC);
    EXPECT_EQ(type.getType(), "UNKNOWN") << unassigned;
    EXPECT_EQ(type.getCodaEnum(), -126) << unassigned;
    EXPECT_EQ(type.getTypeEntry(), nullptr) << unassigned;
  }

  // A stored code needs no table to be named: 2 is INTEGER even under JDBC, where the native code
  // 4 gave NONE. Only the row is missing.
  columnType jdbc(2, dbJDBC);
  EXPECT_EQ(jdbc.getType(), "INTEGER");
  EXPECT_EQ(jdbc.getCodaEnum(), 2);
  EXPECT_EQ(jdbc.getTypeEntry(), nullptr);

  columnType unsignedType(22, dbODBC);
  EXPECT_EQ(unsignedType.getType(), "UINTEGER");
  EXPECT_EQ(unsignedType.getTypeEntry(), &ODBCSqlTypes::instance().elementWithKey("INTEGER"));

  // A type the new kind's table lacks keeps the row it had.
  columnType changed(9, dbODBC);
  const SqlTypeEntry* charRow = changed.getTypeEntry();
  // A new object of a type without a row has a null entry, but here the CHAR row stays behind
  // GRAPHIC. After such a change the entry does not describe the current type.
  changed.setFromEnum(12, dbODBC);
  EXPECT_EQ(changed.getType(), "GRAPHIC");
  EXPECT_EQ(changed.getTypeEntry(), charRow);
}

TEST(columnType, FromTypeName) {
  columnType varchar("VARCHAR", dbODBC, false);
  EXPECT_EQ(varchar.getCodaEnum(), 10);
  EXPECT_TRUE(varchar.hasLength());
  columnType usmallint("SMALLINT", dbSkarn, true);
  EXPECT_EQ(usmallint.getType(), "USMALLINT");
  EXPECT_EQ(usmallint.getTypeEntry()->getName(), "SMALLINT");
  // A name the table lacks throws, unlike a native code, which only leaves the row null. Without
  // any table, as for JDBC below, nothing is looked up and the type stays NONE.
  EXPECT_THROW(columnType("GRAPHIC", dbODBC, false), INotContainsKeyException);
  EXPECT_EQ(columnType("GRAPHIC", dbJDBC, false).getCodaEnum(), -127);
}

TEST(columnType, DefaultsAndUserDefinedName) {
  columnType none;
  EXPECT_EQ(none.getType(), "NONE");
  EXPECT_TRUE(none.isSupported());
  EXPECT_FALSE(none.hasLength());

  EXPECT_EQ(columnType(8, dbSkarn).defaultLength(), 26);
  EXPECT_EQ(columnType(6, dbSkarn).defaultLength(), 10);
  EXPECT_EQ(columnType(7, dbSkarn).defaultLength(), 8);
  // Code 9 is CHAR, which has a length but no default one, so 0 here does not mean that the type
  // takes no length.
  EXPECT_EQ(columnType(9, dbSkarn).defaultLength(), 0);

  columnType money(3, dbSkarn);
  // The user's name covers only what getType answers; the base type stays DECIMAL, and an empty
  // name uncovers it again.
  money.setUserDefinedType("MONEY");
  EXPECT_EQ(money.getType(), "MONEY");
  EXPECT_EQ(money.getBaseType(), "DECIMAL");
  columnType copy = money;
  money.setUserDefinedType("");
  EXPECT_EQ(money.getType(), "DECIMAL");
  // The copy has its own name, so clearing the original's leaves it alone.
  EXPECT_EQ(copy.getType(), "MONEY");
}

TEST(KIVSqlType, EntriesCompareByCodeOnly) {
  const KIVSqlType& types = KIVSqlType::instance();
  // The index is this list's own numbering, not the stored code: NUMERIC is 14 here, while
  // columnType reads it from 27.
  EXPECT_EQ(types[14].getName(), "NUMERIC");
  EXPECT_EQ(types[33].getName(), "UNKNOWN");
  EXPECT_EQ(types[28].getName(), "CHAR_FOR_BIT_DATA");
  EXPECT_EQ(KIVSQLEnum(14, "anything"), types[14]);
  EXPECT_LT(types[1], types[2]);
  // UNKNOWN at 33 is the last entry, and an index past it throws.
  EXPECT_THROW(types[34], IException);
}

}  // namespace
