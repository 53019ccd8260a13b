// idabase.cpp - names of the runtime's enumeration values.
#include "ida/idabase.hpp"

#include <cctype>
#include <map>
#include <mutex>
#include <string>

namespace {

// Turns enumeration values into printable names by scanning small constant tables, one for each
// enumeration. A value that its table lacks gets an "UNKNOWN(n)" text from a store shared by all
// the tables and guarded by a mutex. The pointers returned refer to literals or to that store, so
// callers must not free them. A few helpers at the end convert between flags and Yes/No texts
// without using the tables.
struct Name {
  int value;
  const char* text;
};

// Numbers have meaning only within their own table: -350 is KIV_DBCLOB here but KIV_C_DBCHAR among
// the C types.
const Name sqlTypeNames[] = {
  {1, "KIV_CHAR"}, {2, "KIV_NUMERIC"}, {3, "KIV_DECIMAL"}, {4, "KIV_INTEGER"},
  {5, "KIV_SMALLINT"}, {6, "KIV_FLOAT"}, {7, "KIV_REAL"}, {8, "KIV_DOUBLE"},
  {9, "KIV_DATE"}, {10, "KIV_TIME"}, {11, "KIV_TIMESTAMP"}, {12, "KIV_VARCHAR"},
  {-1, "KIV_LONGVARCHAR"}, {-2, "KIV_BINARY"}, {-3, "KIV_VARBINARY"},
  {-4, "KIV_LONGVARBINARY"}, {-5, "KIV_BIGINT"}, {-6, "KIV_TINYINT"},
  {-7, "KIV_BIT"}, {-95, "KIV_GRAPHIC"}, {-96, "KIV_VARGRAPHIC"},
  {-97, "KIV_LONGVARGRAPHIC"}, {-98, "KIV_BLOB"}, {-99, "KIV_CLOB"},
  {-350, "KIV_DBCLOB"},
};

const Name sqlcTypeNames[] = {
  {1, "KIV_C_CHAR"}, {4, "KIV_C_LONG"}, {5, "KIV_C_SHORT"}, {7, "KIV_C_FLOAT"},
  {8, "KIV_C_DOUBLE"}, {9, "KIV_C_DATE"}, {10, "KIV_C_TIME"},
  {11, "KIV_C_TIMESTAMP"}, {31, "KIV_C_BLOB_LOCATOR"}, {41, "KIV_C_CLOB_LOCATOR"},
  {99, "KIV_C_DEFAULT"}, {-2, "KIV_C_BINARY"}, {-6, "KIV_C_TINYINT"},
  {-7, "KIV_C_BIT"}, {-15, "KIV_C_SSHORT"}, {-16, "KIV_C_SLONG"},
  {-17, "KIV_C_USHORT"}, {-18, "KIV_C_ULONG"}, {-26, "KIV_C_STINYINT"},
  {-28, "KIV_C_UTINYINT"}, {-350, "KIV_C_DBCHAR"}, {-351, "KIV_C_DBCLOB_LOCATOR"},
};

const Name parameterTypeNames[] = {
  {0, "KIV_PARAM_TYPE_UNKNOWN"}, {1, "KIV_PARAM_INPUT"},
  {2, "KIV_PARAM_INPUT_OUTPUT"}, {3, "KIV_RESULT_COL"},
  {4, "KIV_PARAM_OUTPUT"}, {5, "KIV_RETURN_VALUE"},
};

const Name ruleNames[] = {
  {0, "KIV_CASCADE"}, {1, "KIV_RESTRICT"}, {2, "KIV_SET_NULL"},
  {3, "KIV_NO_ACTION"}, {4, "KIV_SET_DEFAULT"},
};

const Name procedureTypeNames[] = {
  {1, "KIV_PT_PROCEDURE"}, {2, "KIV_PT_FUNCTION"},
};

const Name environmentTypeNames[] = {
  {0, "KIV_SKARN"}, {1, "KIV_ODBC"},
};

// Values are matched whole, not bit by bit, so a combination such as 2 + 8 reads as "UNKNOWN(10)".
const Name fileOptionNames[] = {
  {2, "KIV_FILE_READ"}, {8, "KIV_FILE_CREATE"}, {16, "KIV_FILE_OVERWRITE"},
  {32, "KIV_FILE_APPEND"},
};

// "UNKNOWN(n)" texts are made once per value and kept, so the pointer
// handed out stays valid however long the caller holds it. The values are
// 16-bit or smaller, which bounds what is kept.
const char* unknownText(int value) {
  static std::mutex lock;
  static std::map<int, std::string> texts;
  // Held across both the search and the insertion, so two threads asking for the same new value
  // end up with one entry.
  std::lock_guard<std::mutex> guard(lock);
  auto it = texts.find(value);
  if (it == texts.end())
    it = texts.emplace(value, "UNKNOWN(" + std::to_string(value) + ")").first;
  // The pointer is used after the lock is released. That works because map nodes do not move when
  // others are inserted and no entry is erased or altered; a container that relocates its strings
  // would break it.
  return it->second.c_str();
}

// N is deduced from the array, so a table can grow without a count to update. The scan is linear
// and the first match wins.
template <std::size_t N>
const char* lookup(const Name (&names)[N], int value) {
  for (const Name& name : names)
    if (name.value == value)
      return name.text;
  return unknownText(value);
}

}  // namespace

const char* IDABase::sqlTypeAsString(SQLType type) {
  return lookup(sqlTypeNames, type.asStorage());
}

const char* IDABase::sqlcTypeAsString(SQLCType type) {
  return lookup(sqlcTypeNames, type.asStorage());
}

const char* IDABase::parameterTypeAsString(ParameterType type) {
  return lookup(parameterTypeNames, type.asStorage());
}

// Any value besides these two gives a plain "unknown", without the number that the table lookups
// include.
const char* IDABase::nullableAsString(Nullable nullable) {
  switch (nullable) {
  case KIV_NO_NULLS: return "No";
  case KIV_NULLABLE: return "Yes";
  default: return "unknown";
  }
}

// The one-byte enumerations print their byte as 0 to 255.
const char* IDABase::ruleAsString(AccessRule rule) {
  return lookup(ruleNames, static_cast<unsigned char>(rule));
}

// The table starts at 1, so a type of 0 comes back as "UNKNOWN(0)".
const char* IDABase::procedureTypeAsString(ProcedureType type) {
  return lookup(procedureTypeNames, static_cast<unsigned char>(type));
}

const char* IDABase::environmentTypeAsString(const EnvironmentType type) {
  return lookup(environmentTypeNames, static_cast<unsigned char>(type));
}

const char* IDABase::fileOptionAsString(FileOption option) {
  return lookup(fileOptionNames, static_cast<unsigned char>(option));
}

const char* IDABase::booleanAsString(IBoolean value) {
  return value ? "Yes" : "No";
}

// Looks at the first character only, in either case: "Yes", "y" and "Yellow" are true, while "
// Yes" with a leading blank, "1" and "true" are false. Null and empty text count as false.
IBoolean IDABase::isStringBoolean(const char* text) {
  if (text == nullptr || *text == '\0')
    return false;
  // The cast matters where char is signed, as toupper is undefined for negative values other than
  // EOF.
  return std::toupper(static_cast<unsigned char>(*text)) == 'Y';
}

IBoolean IDABase::autoCommitAsBoolean(AutoCommit value) {
  return value == KIV_AUTOCOMMIT_ON;
}
