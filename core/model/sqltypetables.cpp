// sqltypetables.cpp - the ODBC and Skarn SQL type tables.
#include "core/model/sqltypetables.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/sqltype.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <span>

namespace {
// Builds one table of SQL types for ODBC and one for Skarn, and finds rows by type name or native
// code. Each constructor passes the shared rows and then its own to addRow, which keeps them
// sorted by name so that the name lookups can use a binary search with rowBefore. forDbType picks
// the table for a kind of database, and each table is built on first use.
bool rowBefore(const SqlTypeEntry& row, const IString& name) { return row.getName() < name; }
}  // namespace

// kivCode must be a valid KIVSqlType code, since it supplies the name: 15 gives "CHAR". Rows may
// be added in any order, but a repeated name is not refused.
void SqlTypeTable::addRow(short kivCode, std::int32_t nativeCode, codaEnum code,
                          bool precisionOrScale, bool length) {
  const IString& name = KIVSqlType::instance()[kivCode].getName();
  auto at = std::lower_bound(rows_.begin(), rows_.end(), name, rowBefore);
  rows_.insert(at, SqlTypeEntry(name, nativeCode, code, precisionOrScale, length));
}

bool SqlTypeTable::containsElementWithKey(const IString& name) const {
  auto at = std::lower_bound(rows_.begin(), rows_.end(), name, rowBefore);
  // The search gives the first row not before the name, which may be another type: "BLOB" in the
  // ODBC table lands on CHAR, hence the comparison.
  return at != rows_.end() && at->getName() == name;
}

const SqlTypeEntry& SqlTypeTable::elementWithKey(const IString& name) const {
  auto at = std::lower_bound(rows_.begin(), rows_.end(), name, rowBefore);
  if (at == rows_.end() || at->getName() != name)
    throw INotContainsKeyException("The SQL type table has no type " + name + ".");
  return *at;
}

// The rows are ordered by name, so a native code needs a full scan. The result is null where the
// table lacks the code: -7 finds BIT for ODBC and nothing for Skarn.
const SqlTypeEntry* SqlTypeTable::entryForNativeCode(std::int32_t nativeCode) const {
  for (const SqlTypeEntry& row : rows_)
    if (row.getNativeCode() == nativeCode)
      return &row;
  return nullptr;
}

// Callers must be ready for null, the answer for a kind of database without a table here.
const SqlTypeTable* SqlTypeTable::forDbType(dbType kind) {
  switch (kind) {
  case dbODBC:
    return &ODBCSqlTypes::instance();
  case dbSkarn12:
  case dbSkarn:
    return &SkarnCLISqlTypes::instance();
  default:
    return nullptr;
  }
}

namespace {
// A row of a type table: the KIVSqlType code (the row's name), the native
// code, the persistent code, whether the type takes precision and scale,
// and whether it takes a length.
struct TypeRow {
  short kivCode;
  std::int32_t nativeCode;
  // No two rows below share this code, even across the two databases, so a new row needs an unused
  // one.
  codaEnum code;
  bool precisionOrScale;
  bool length;
};

// The types both tables know, with the same codes.
constexpr TypeRow sharedRows[] = {
    {15, 1, 9, false, true},     // CHAR
    {16, 12, 10, false, true},   // VARCHAR
    {17, -1, 11, false, false},  // LONGVARCHAR
    {13, 3, 3, true, false},     // DECIMAL
    {14, 2, 27, true, false},    // NUMERIC
    {4, 5, 1, false, false},     // SMALLINT
    {6, 4, 2, false, false},     // INTEGER
    {12, 7, 26, false, false},   // REAL
    {11, 6, 25, false, false},   // FLOAT
    {10, 8, 4, false, false},    // DOUBLE
    {21, -2, 28, false, true},   // BINARY
    {22, -3, 29, false, true},   // VARBINARY
    {23, -4, 30, false, false},  // LONGVARBINARY
    {18, 9, 6, false, false},    // DATE
    {19, 10, 7, false, false},   // TIME
    {20, 11, 8, false, false},   // TIMESTAMP
};

constexpr TypeRow odbcOnlyRows[] = {
    {1, -7, 17, false, false},  // BIT
    {2, -6, 18, false, false},  // TINYINT
    {8, -5, 23, false, false},  // BIGINT
};

constexpr TypeRow skarnOnlyRows[] = {
    {24, -95, 12, false, true},    // GRAPHIC
    {25, -96, 13, false, true},    // VARGRAPHIC
    {26, -97, 14, false, false},   // LONGVARGRAPHIC
    {31, -98, 15, false, false},   // BLOB
    {32, -99, 16, false, false},   // CLOB
    {27, -350, 31, false, false},  // DBCLOB
};
}  // namespace

// Reading the names builds KIVSqlType first if it does not exist yet.
ODBCSqlTypes::ODBCSqlTypes() {
  for (std::span<const TypeRow> rows : {std::span<const TypeRow>(sharedRows), std::span<const TypeRow>(odbcOnlyRows)})
    for (const TypeRow& row : rows) addRow(row.kivCode, row.nativeCode, row.code, row.precisionOrScale, row.length);
}

SkarnCLISqlTypes::SkarnCLISqlTypes() {
  for (std::span<const TypeRow> rows : {std::span<const TypeRow>(sharedRows), std::span<const TypeRow>(skarnOnlyRows)})
    for (const TypeRow& row : rows) addRow(row.kivCode, row.nativeCode, row.code, row.precisionOrScale, row.length);
}

// The table is not deleted, so references and row pointers taken from it stay usable until the
// process ends.
ODBCSqlTypes& ODBCSqlTypes::instance() {
  static ODBCSqlTypes* _instance = new ODBCSqlTypes;
  if (_instance == nullptr)
    codaDebug::assertFailed("_instance != 0", __LINE__, __FILE__);
  return *_instance;
}

SkarnCLISqlTypes& SkarnCLISqlTypes::instance() {
  static SkarnCLISqlTypes* _instance = new SkarnCLISqlTypes;
  if (_instance == nullptr)
    codaDebug::assertFailed("_instance != 0", __LINE__, __FILE__);
  return *_instance;
}
