// sqltypetables.cpp - the ODBC and Skarn SQL type tables.
#include "core/model/sqltypetables.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/sqltype.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>

namespace {
bool rowBefore(const SqlTypeEntry& row, const IString& name) { return row.getName() < name; }
}  // namespace

void SqlTypeTable::addRow(short kivCode, std::int32_t nativeCode, codaEnum code,
                          bool precisionOrScale, bool length) {
  const IString& name = KIVSqlType::instance()[kivCode].getName();
  auto at = std::lower_bound(rows_.begin(), rows_.end(), name, rowBefore);
  rows_.insert(at, SqlTypeEntry(name, nativeCode, code, precisionOrScale, length));
}

bool SqlTypeTable::containsElementWithKey(const IString& name) const {
  auto at = std::lower_bound(rows_.begin(), rows_.end(), name, rowBefore);
  return at != rows_.end() && at->getName() == name;
}

const SqlTypeEntry& SqlTypeTable::elementWithKey(const IString& name) const {
  auto at = std::lower_bound(rows_.begin(), rows_.end(), name, rowBefore);
  if (at == rows_.end() || at->getName() != name)
    throw INotContainsKeyException("The SQL type table has no type " + name + ".");
  return *at;
}

const SqlTypeEntry* SqlTypeTable::entryForNativeCode(std::int32_t nativeCode) const {
  for (const SqlTypeEntry& row : rows_)
    if (row.getNativeCode() == nativeCode)
      return &row;
  return nullptr;
}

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

// Columns: KIVSqlType code, native code, persistent code, precision or
// scale, length.
ODBCSqlTypes::ODBCSqlTypes() {
  addRow(15, 1, 9, false, true);     // CHAR
  addRow(16, 12, 10, false, true);   // VARCHAR
  addRow(17, -1, 11, false, false);  // LONGVARCHAR
  addRow(13, 3, 3, true, false);     // DECIMAL
  addRow(14, 2, 27, true, false);    // NUMERIC
  addRow(4, 5, 1, false, false);     // SMALLINT
  addRow(6, 4, 2, false, false);     // INTEGER
  addRow(12, 7, 26, false, false);   // REAL
  addRow(11, 6, 25, false, false);   // FLOAT
  addRow(10, 8, 4, false, false);    // DOUBLE
  addRow(1, -7, 17, false, false);   // BIT
  addRow(2, -6, 18, false, false);   // TINYINT
  addRow(8, -5, 23, false, false);   // BIGINT
  addRow(21, -2, 28, false, true);   // BINARY
  addRow(22, -3, 29, false, true);   // VARBINARY
  addRow(23, -4, 30, false, false);  // LONGVARBINARY
  addRow(18, 9, 6, false, false);    // DATE
  addRow(19, 10, 7, false, false);   // TIME
  addRow(20, 11, 8, false, false);   // TIMESTAMP
}

SkarnCLISqlTypes::SkarnCLISqlTypes() {
  addRow(15, 1, 9, false, true);        // CHAR
  addRow(16, 12, 10, false, true);      // VARCHAR
  addRow(17, -1, 11, false, false);     // LONGVARCHAR
  addRow(13, 3, 3, true, false);        // DECIMAL
  addRow(14, 2, 27, true, false);       // NUMERIC
  addRow(4, 5, 1, false, false);        // SMALLINT
  addRow(6, 4, 2, false, false);        // INTEGER
  addRow(12, 7, 26, false, false);      // REAL
  addRow(11, 6, 25, false, false);      // FLOAT
  addRow(10, 8, 4, false, false);       // DOUBLE
  addRow(21, -2, 28, false, true);      // BINARY
  addRow(22, -3, 29, false, true);      // VARBINARY
  addRow(23, -4, 30, false, false);     // LONGVARBINARY
  addRow(18, 9, 6, false, false);       // DATE
  addRow(19, 10, 7, false, false);      // TIME
  addRow(20, 11, 8, false, false);      // TIMESTAMP
  addRow(24, -95, 12, false, true);     // GRAPHIC
  addRow(25, -96, 13, false, true);     // VARGRAPHIC
  addRow(26, -97, 14, false, false);    // LONGVARGRAPHIC
  addRow(31, -98, 15, false, false);    // BLOB
  addRow(32, -99, 16, false, false);    // CLOB
  addRow(27, -350, 31, false, false);   // DBCLOB
}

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
