// idacatlg.hpp - catalog queries about tables.
//
// Each query runs one catalog function of the call-level interface on a
// fresh statement of its datastore, fetches every row into one bound row of
// buffers, copies each into a row object of its own class (idacatrow.hpp)
// and keeps the rows until its next run. The
// table is named by three filters, catalog, schema and table name, each
// passed to the function as its text or, when empty, as a null pointer;
// whether a filter is read as a search pattern is the function's rule.
//
// The catalog reader lists tables with IDATables, reads columns with
// IDAColumns, and before loading a table reads its privileges, keys and
// unique indices with the four queries at the end of this file.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idacatrow.hpp"
#include "ida/idarset.hpp"

#include "trellis/istring.hpp"

class IDatastoreBaseCLI;
class IDASQLStatement;

class KIV_RUNTIME_API IDATableInfoBase : public IDAResultSet {
public:
  static const INotificationId catalogNameId;
  static const INotificationId schemaNameId;
  static const INotificationId tableNameId;

  // The filters are the description's catalog, schema and table name, or
  // empty without one. Nothing is sent.
  IDATableInfoBase(IDatastoreBaseCLI* datastore, const IDATableDescription* description);
  ~IDATableInfoBase() override;

  IString catalogName() const { return catalog_; }
  IString schemaName() const { return schema_; }
  IString tableName() const { return table_; }
  // A null text counts as empty; a change sends the filter's notification.
  void setCatalogName(const char* catalog);
  void setSchemaName(const char* schema);
  void setTableName(const char* table);
  void setFromDescription(const IDATableDescription* description);

  // Runs the catalog function, fetches every row, closes; the row count.
  unsigned long getTableInformation();
  // As getTableInformation, each row handed to the visitor as it arrives
  // instead of kept (IDAResultSet::fetchEach); the row is of the query's
  // row class (newResultObject) and valid only during the call.
  unsigned long readTableInformation(const std::function<void(const IDADataObject&)>& visit);

  // "heading - datastore [catalog]schema.table", the title of every query.
  IString baseAsString(const char* heading) const;
  // "schema.table", or the table alone.
  IString asTarget() const;
  // As asTarget, with the table name quoted in the data source's
  // identifier quote character (a quote inside the name is doubled); the
  // schema is left as it is.
  IString asQuotedTarget() const;

protected:
  // The text of a filter as a catalog argument: null when it is empty.
  static const char* argument(const IString& filter);

  // Each kind of catalog query makes one catalog call, whose results have
  // the same columns on one connection: its class names the shape.
  const char* resultShape() const override;

private:
  void setFilter(IString& filter, const char* text, INotificationId id);

  IString catalog_;
  IString schema_;
  IString table_;
};

// Tables, views and the other objects SQLTables lists.
class KIV_RUNTIME_API IDATables : public IDATableInfoBase {
public:
  static const INotificationId tableTypeId;

  explicit IDATables(IDatastoreBaseCLI* datastore);
  ~IDATables() override;

  // Type names separated by commas, as SQLTables reads them ("TABLE,VIEW").
  IString tableType() const { return tableType_; }
  void setTableType(const char* tableType);

  void getTables();
  const Results* tables() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;

private:
  IString tableType_;
};

class KIV_RUNTIME_API IDAColumns : public IDATableInfoBase {
public:
  static const INotificationId columnPatternId;

  IDAColumns(IDatastoreBaseCLI* datastore, const IDATableDescription* description);
  ~IDAColumns() override;

  IString columnPattern() const { return columnPattern_; }
  void setColumnPattern(const char* pattern);

  void getColumns();
  const Results* columns() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;

private:
  IString columnPattern_;
};

class KIV_RUNTIME_API IDATablePrivileges : public IDATableInfoBase {
public:
  IDATablePrivileges(IDatastoreBaseCLI* datastore, const IDATableDescription* description);
  ~IDATablePrivileges() override;

  void getPrivileges();
  const Results* privileges() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;
};

class KIV_RUNTIME_API IDAPrimaryKeys : public IDATableInfoBase {
public:
  IDAPrimaryKeys(IDatastoreBaseCLI* datastore, const IDATableDescription* description);
  ~IDAPrimaryKeys() override;

  void getPrimaryKeys();
  const Results* primaryKeys() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;
};

// The foreign keys the table holds, one row per key column; keys of other
// tables on this one are not listed.
class KIV_RUNTIME_API IDAForeignKeys : public IDATableInfoBase {
public:
  IDAForeignKeys(IDatastoreBaseCLI* datastore, const IDATableDescription* description);
  ~IDAForeignKeys() override;

  void getForeignKeys();
  const Results* foreignKeys() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;
};

// Every row SQLStatistics returns for the unique indices, in its order,
// the table's statistics row included when the data source gives one.
class KIV_RUNTIME_API IDAUniqueIndices : public IDATableInfoBase {
public:
  IDAUniqueIndices(IDatastoreBaseCLI* datastore, const IDATableDescription* description);
  ~IDAUniqueIndices() override;

  void getUniqueIndices();
  const Results* uniqueIndices() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;
};
