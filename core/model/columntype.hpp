// columntype.hpp - the SQL type of one column or parameter.
//
// A columnType is made from what its source knows: the native code a
// catalog reports (with the unsigned flag, since ODBC gives unsigned types
// the code of their signed type), the persistent code a mapping file stores,
// or a type name the user picked from the database's list. It keeps the
// KIVSqlType entry, an optional user-defined (distinct) type name, the
// persistent code, and the row of the database's type table that says
// whether the type takes a length or a precision and scale.
#ifndef CORE_MODEL_COLUMNTYPE_HPP
#define CORE_MODEL_COLUMNTYPE_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/sqltype.hpp"
#include "trellis/istring.hpp"

class SqlTypeEntry;

class columnType {
public:
  // Persistent codes with a meaning of their own.
  static constexpr codaEnum NotSet = -127;
  static constexpr codaEnum NotSupported = -126;

  columnType();
  columnType(const columnType&) = default;
  columnType& operator=(const columnType&) = default;
  // From a persistent code, as a mapping file stores it.
  columnType(codaEnum code, dbType kind);
  // From a native SQL code, as a catalog reports it.
  columnType(short nativeCode, dbType kind, bool isUnsigned);
  // From a name of the database's type table; a name the table lacks
  // throws INotContainsKeyException.
  columnType(const IString& typeName, dbType kind, bool isUnsigned);

  // Set base type and persistent code from a native code; the table row is
  // left alone. ODBC numbers its types like the call-level interface, so
  // both are the same conversion.
  void setFromCli(short nativeCode, bool isUnsigned);
  void setFromODBC(short nativeCode, bool isUnsigned) { setFromCli(nativeCode, isUnsigned); }
  // Set persistent code, base type and, where the kind's table lists the
  // type, the row.
  void setFromEnum(codaEnum code, dbType kind);

  bool isSupported() const { return codaEnum_ != NotSupported; }
  bool hasLength() const;
  bool hasPrecisionOrScale() const;
  short defaultLength() const;

  // The user-defined name when there is one, else the base type's name.
  IString getType() const;
  IString getBaseType() const { return base_.getName(); }
  void setUserDefinedType(const IString& name) { userType_ = name; }

  const KIVSQLEnum& getSqlEnum() const { return base_; }
  codaEnum getCodaEnum() const { return codaEnum_; }
  const IString& getUserDefinedType() const { return userType_; }
  // The type-table row, or null when the kind has no table or its table
  // does not list the type.
  const SqlTypeEntry* getTypeEntry() const { return row_; }

private:
  KIVSQLEnum base_;
  IString userType_;
  codaEnum codaEnum_;
  const SqlTypeEntry* row_;  // owned by the process-wide type table
};

#endif
