// idacatrow.hpp - the rows of the catalog queries.
//
// Each catalog function of the call-level interface returns rows of a fixed
// column layout. A catalog query fetches every row into a data object of
// one of these classes; the object holds one attribute per result column,
// in column order, and the accessors read column n as attributeAt(n): text
// columns through asString (column names, and the names of the tables that
// SQLTables lists, through asBinary, whole, as a name may end in blanks),
// numeric ones through asInt narrowed to their
// result type. A NULL column reads as the empty text or 0.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idadobj.hpp"

#include "trellis/istring.hpp"

// A row of SQLTables.
class KIV_RUNTIME_API IDATableDescription : public IDADataObject {
public:
  IDATableDescription();
  ~IDATableDescription() override;

  IString catalogName() const;
  IString schemaName() const;
  IString tableName() const;
  IString tableType() const;
  IString remarks() const;

  // "schema.table", or the table name alone when there is no schema.
  IString asTarget() const;
  IString objectAsString(const char* separator) const override;
};

// A row of SQLColumns. Columns after the twelfth have no accessor.
class KIV_RUNTIME_API IDAColumnDescription : public IDADataObject {
public:
  IDAColumnDescription();
  ~IDAColumnDescription() override;

  IString catalogName() const;
  IString schemaName() const;
  IString tableName() const;
  IString columnName() const;
  KIVEnumeration<IDABase::SQLTypeValues, short> dataType() const;
  IString typeName() const;
  long precision() const;
  long length() const;
  short scale() const;
  short radix() const;
  IDABase::Nullable nullable() const;
  IString remarks() const;

  IString dataTypeAsString() const;
  IString nullableAsString() const;
  IString objectAsString(const char* separator) const override;
};

// A row of SQLTablePrivileges.
class KIV_RUNTIME_API IDATablePrivilege : public IDADataObject {
public:
  IDATablePrivilege();
  ~IDATablePrivilege() override;

  IString catalogName() const;
  IString schemaName() const;
  IString tableName() const;
  IString grantor() const;
  IString grantee() const;
  IString privilege() const;
  IString is_grantable() const;

  IString objectAsString(const char* separator) const override;
};

// A row of SQLPrimaryKeys: one column of the key.
class KIV_RUNTIME_API IDAPrimaryKey : public IDADataObject {
public:
  IDAPrimaryKey();
  ~IDAPrimaryKey() override;

  IString catalogName() const;
  IString schemaName() const;
  IString tableName() const;
  IString columnName() const;
  short ordinalPosition() const;
  IString pkName() const;

  IString objectAsString(const char* separator) const override;
};

// A row of SQLForeignKeys: one column of a key, with the referenced
// primary-key column on the other side.
class KIV_RUNTIME_API IDAForeignKey : public IDADataObject {
public:
  IDAForeignKey();
  ~IDAForeignKey() override;

  IString pkCatalogName() const;
  IString pkSchemaName() const;
  IString pkTableName() const;
  IString pkColumnName() const;
  IString fkCatalogName() const;
  IString fkSchemaName() const;
  IString fkTableName() const;
  IString fkColumnName() const;
  short ordinalPosition() const;
  IDABase::AccessRule updateRule() const;
  IDABase::AccessRule deleteRule() const;
  IString fkName() const;
  IString pkName() const;

  IString updateRuleAsString() const;
  IString deleteRuleAsString() const;
  IString objectAsString(const char* separator) const override;
};

// A row of SQLStatistics: one column of a unique index, or the table's own
// statistics row, which has no index name.
class KIV_RUNTIME_API IDAUniqueIndex : public IDADataObject {
public:
  IDAUniqueIndex();
  ~IDAUniqueIndex() override;

  IString catalogName() const;
  IString schemaName() const;
  IString tableName() const;
  short uniqueStatus() const;
  IString indexQualifier() const;
  IString indexName() const;
  short indexType() const;
  short ordinalPosition() const;
  IString columnName() const;
  // 'A' or 'D'; a blank when the row gives no character (the statistics
  // row, or a data source that leaves the column empty).
  char ascendOrDescend() const;
  long cardinality() const;
  long pages() const;
  IString filterCondition() const;

  IString objectAsString(const char* separator) const override;
};

// A row of SQLProcedures.
class KIV_RUNTIME_API IDAProcedureDescription : public IDADataObject {
public:
  IDAProcedureDescription();
  ~IDAProcedureDescription() override;

  IString procedureCatalog() const;
  IString procedureSchema() const;
  // Some clients name a procedure "library!name"; the name is the text
  // after the first "!".
  IString procedureName() const;
  long numberOfInputParameters() const;
  long numberOfOutputParameters() const;
  long numberOfResultSets() const;
  IString remarks() const;
  IDABase::ProcedureType procedureType() const;

  IString procedureTypeAsString() const;
  IString objectAsString(const char* separator) const override;
};

// A row of SQLProcedureColumns: one parameter or result column.
class KIV_RUNTIME_API IDAProcedureColumnDescription : public IDADataObject {
public:
  IDAProcedureColumnDescription();
  ~IDAProcedureColumnDescription() override;

  IString procedureCatalog() const;
  IString procedureSchema() const;
  IString procedureName() const;  // as the client gives it
  IString columnName() const;
  KIVEnumeration<IDABase::ParameterTypeValues, short> columnType() const;
  KIVEnumeration<IDABase::SQLTypeValues, short> dataType() const;
  IString typeName() const;
  long columnSize() const;
  long bufferLength() const;
  short decimalDigits() const;
  short radix() const;
  IDABase::Nullable nullable() const;
  IString remarks() const;
  // Where the row keeps it: column 14 of a 14-column row, column 18 of the
  // 19-column layout of ODBC 3; 0 for a row that has neither.
  long ordinalPosition() const;

  IString columnTypeAsString() const;
  IString dataTypeAsString() const;
  IString nullableAsString() const;
  IString objectAsString(const char* separator) const override;
};
