// idabase.hpp - the data-access runtime's enumerations and their texts.
//
// IDABase gathers every code that the runtime hands to the SQL call-level
// interface: SQL and host-variable types, parameter kinds, nullability,
// foreign-key rules and connection settings. The numeric values are the
// interface's own, so they pass through to the client library unchanged.
// The static *AsString operations give the names used in the runtime's
// descriptive texts; a value without a name reads "UNKNOWN(n)".
#pragma once

#include "decimal/runtimeapi.hpp"
#include "trellis/ibase.hpp"

// A value of an enumeration kept in a fixed-size integer, so the three
// 16-bit enumerations always travel with the width the interface expects,
// and codes that no enumerator names (a driver's own type, say) survive.
template <class Values, class Storage>
class KIV_RUNTIME_API KIVEnumeration {
public:
  constexpr KIVEnumeration() : value_(0) {}
  constexpr KIVEnumeration(Values value) : value_(static_cast<Storage>(value)) {}

  constexpr operator Values() const { return static_cast<Values>(value_); }
  constexpr Storage asStorage() const { return value_; }

private:
  Storage value_;
};

class KIV_RUNTIME_API IDABase {
public:
  // SQL data types, including the double-byte and large-object types of
  // the Skarn client.
  enum SQLTypeValues : short {
    KIV_CHAR = 1,
    KIV_NUMERIC = 2,
    KIV_DECIMAL = 3,
    KIV_INTEGER = 4,
    KIV_SMALLINT = 5,
    KIV_FLOAT = 6,
    KIV_REAL = 7,
    KIV_DOUBLE = 8,
    KIV_DATE = 9,
    KIV_TIME = 10,
    KIV_TIMESTAMP = 11,
    KIV_VARCHAR = 12,
    KIV_LONGVARCHAR = -1,
    KIV_BINARY = -2,
    KIV_VARBINARY = -3,
    KIV_LONGVARBINARY = -4,
    KIV_BIGINT = -5,
    KIV_TINYINT = -6,
    KIV_BIT = -7,
    KIV_GRAPHIC = -95,
    KIV_VARGRAPHIC = -96,
    KIV_LONGVARGRAPHIC = -97,
    KIV_BLOB = -98,
    KIV_CLOB = -99,
    KIV_DBCLOB = -350
  };

  // Host-variable (C) types.
  enum SQLCTypeValues : short {
    KIV_C_CHAR = 1,
    KIV_C_LONG = 4,
    KIV_C_SHORT = 5,
    KIV_C_FLOAT = 7,
    KIV_C_DOUBLE = 8,
    KIV_C_DATE = 9,
    KIV_C_TIME = 10,
    KIV_C_TIMESTAMP = 11,
    KIV_C_BLOB_LOCATOR = 31,
    KIV_C_CLOB_LOCATOR = 41,
    KIV_C_DEFAULT = 99,
    KIV_C_BINARY = -2,
    KIV_C_TINYINT = -6,
    KIV_C_BIT = -7,
    KIV_C_SSHORT = -15,
    KIV_C_SLONG = -16,
    KIV_C_USHORT = -17,
    KIV_C_ULONG = -18,
    KIV_C_STINYINT = -26,
    KIV_C_UTINYINT = -28,
    KIV_C_DBCHAR = -350,
    KIV_C_DBCLOB_LOCATOR = -351
  };

  // Kind of a procedure column or statement parameter.
  enum ParameterTypeValues : short {
    KIV_PARAM_TYPE_UNKNOWN = 0,
    KIV_PARAM_INPUT = 1,
    KIV_PARAM_INPUT_OUTPUT = 2,
    KIV_RESULT_COL = 3,
    KIV_PARAM_OUTPUT = 4,
    KIV_RETURN_VALUE = 5
  };

  typedef KIVEnumeration<SQLTypeValues, short> SQLType;
  typedef KIVEnumeration<SQLCTypeValues, short> SQLCType;
  typedef KIVEnumeration<ParameterTypeValues, short> ParameterType;

  // Nullability as the interface reports it: 0 no nulls, 1 nullable,
  // 2 undetermined. A plain 16-bit integer so its address can be handed
  // to the describe calls.
  typedef short Nullable;
  static constexpr Nullable KIV_NO_NULLS = 0;
  static constexpr Nullable KIV_NULLABLE = 1;
  static constexpr Nullable KIV_NULLABLE_UNKNOWN = 2;

  // Length-or-indicator of a bound column or parameter; -1 is SQL NULL.
  // It has the width of the interface's length type so that its address
  // can be bound directly.
  typedef long Indicator;
  static constexpr Indicator KIV_NULL_DATA = -1;

  // Update and delete rule of a foreign key.
  enum AccessRule : unsigned char {
    KIV_CASCADE = 0,
    KIV_RESTRICT = 1,
    KIV_SET_NULL = 2,
    KIV_NO_ACTION = 3,
    KIV_SET_DEFAULT = 4
  };

  enum ProcedureType : unsigned char {
    KIV_PT_UNKNOWN = 0,
    KIV_PT_PROCEDURE = 1,
    KIV_PT_FUNCTION = 2
  };

  // Which client interface an environment, data source or datastore uses.
  enum EnvironmentType : unsigned char {
    KIV_SKARN = 0,
    KIV_ODBC = 1,
    KIV_JDBC = 2
  };

  // How a large object is read from or written to a file.
  enum FileOption : unsigned char {
    KIV_FILE_READ = 2,
    KIV_FILE_CREATE = 8,
    KIV_FILE_OVERWRITE = 16,
    KIV_FILE_APPEND = 32
  };

  enum AutoCommit : unsigned char {
    KIV_AUTOCOMMIT_OFF = 0,
    KIV_AUTOCOMMIT_ON = 1
  };

  enum AccessMode : unsigned char {
    KIV_MODE_READ_WRITE = 0,
    KIV_MODE_READ_ONLY = 1
  };

  // Transaction isolation; other codes of the interface pass through.
  // KIV_TXN_DEFAULT leaves the data source's own default in place.
  enum IsolationLevel : unsigned char {
    KIV_TXN_READ_UNCOMMITTED = 1,
    KIV_TXN_READ_COMMITTED = 2,
    KIV_TXN_REPEATABLE_READ = 4,
    KIV_TXN_SERIALIZABLE = 8,
    KIV_TXN_DEFAULT = 0xFF
  };

  // Completion argument of a driver connect.
  enum DriverPrompt : unsigned char {
    KIV_DRIVER_NOPROMPT = 0,
    KIV_DRIVER_COMPLETE = 1,
    KIV_DRIVER_PROMPT = 2,
    KIV_DRIVER_COMPLETE_REQUIRED = 3
  };

  // The returned texts stay valid for the life of the process, the
  // "UNKNOWN(n)" ones included.
  static const char* sqlTypeAsString(SQLType type);
  static const char* sqlcTypeAsString(SQLCType type);
  static const char* parameterTypeAsString(ParameterType type);
  static const char* nullableAsString(Nullable nullable);
  static const char* ruleAsString(AccessRule rule);
  static const char* procedureTypeAsString(ProcedureType type);
  static const char* environmentTypeAsString(const EnvironmentType type);
  static const char* fileOptionAsString(FileOption option);
  static const char* booleanAsString(IBoolean value);

  // True when the text starts with "y" or "Y".
  static IBoolean isStringBoolean(const char* text);
  static IBoolean autoCommitAsBoolean(AutoCommit value);
};

