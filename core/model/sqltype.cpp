// sqltype.cpp - the table of SQL type names.
#include "core/model/sqltype.hpp"

#include "core/model/codadebug.hpp"

namespace {
// In code order: entry i of the table has code i.
const char* const kTypeNames[KIVSqlType::Count] = {
    "NONE",          "BIT",           "TINYINT",        "UTINYINT",
    "SMALLINT",      "USMALLINT",     "INTEGER",        "UINTEGER",
    "BIGINT",        "UBIGINT",       "DOUBLE",         "FLOAT",
    "REAL",          "DECIMAL",       "NUMERIC",        "CHAR",
    "VARCHAR",       "LONGVARCHAR",   "DATE",           "TIME",
    "TIMESTAMP",     "BINARY",        "VARBINARY",      "LONGVARBINARY",
    "GRAPHIC",       "VARGRAPHIC",    "LONGVARGRAPHIC", "DBCLOB",
    "CHAR_FOR_BIT_DATA", "VARCHAR_FOR_BIT_DATA", "LONGVARCHAR_FOR_BIT_DATA", "BLOB",
    "CLOB",          "UNKNOWN"};
}  // namespace

KIVSqlType::KIVSqlType() {
  for (short code = 0; code < Count; ++code)
    entries_[code] = KIVSQLEnum(code, kTypeNames[code]);
}

KIVSqlType& KIVSqlType::instance() {
  // Built on first use and kept for the life of the process: rows of the
  // database type tables and every columnType copy names from it.
  static KIVSqlType* _instance = new KIVSqlType;
  if (_instance == nullptr)
    codaDebug::assertFailed("_instance != 0", __LINE__, __FILE__);
  return *_instance;
}

const KIVSQLEnum& KIVSqlType::operator[](short code) const {
  if (code < 0 || code >= Count)
    codaDebug::assertFailed("code >= 0 && code < KIVSqlType::Count", __LINE__, __FILE__);
  return entries_[code];
}
