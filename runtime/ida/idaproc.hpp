// idaproc.hpp - catalog queries about stored procedures.
//
// IDAProcedures lists procedures (SQLProcedures) and IDAProcedureColumns
// their parameters and result columns (SQLProcedureColumns). They work like
// the table queries of idacatlg.hpp on a base of their own that holds a
// procedure catalog, schema and name filter; each empty filter is passed to
// the function as a null pointer. Unlike the table queries they write no
// trace.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idacatrow.hpp"
#include "ida/idarset.hpp"

#include "trellis/istring.hpp"

class IDatastoreBaseCLI;
class IDASQLStatement;

class KIV_RUNTIME_API IDAProcedureInfoBase : public IDAResultSet {
public:
  static const INotificationId procedureCatalogId;
  static const INotificationId procedureSchemaId;
  static const INotificationId procedureNameId;

  // The filters are the description's catalog, schema and name (after its
  // "library!" part), or empty without one. Nothing is sent.
  IDAProcedureInfoBase(IDatastoreBaseCLI* datastore, const IDAProcedureDescription* description);
  ~IDAProcedureInfoBase() override;

  IString procedureCatalog() const { return catalog_; }
  IString procedureSchema() const { return schema_; }
  IString procedureName() const { return name_; }
  // A null text counts as empty; a change sends the filter's notification.
  void setProcedureCatalog(const char* catalog);
  void setProcedureSchema(const char* schema);
  void setProcedureName(const char* name);
  void setFromDescription(const IDAProcedureDescription* description);

  // Runs the catalog function and fetches every row (after clearing the
  // earlier ones when clear is set); the row count.
  unsigned long fetchAllResults(int clear);

  // "heading - datastore [catalog]schema.name".
  IString baseAsString(const char* heading) const;
  // "[catalog]schema.name" without the parts that are empty.
  virtual IString asFullName() const;

protected:
  static const char* argument(const IString& filter);

private:
  void setFilter(IString& filter, const char* text, INotificationId id);

  IString catalog_;
  IString schema_;
  IString name_;
};

class KIV_RUNTIME_API IDAProcedures : public IDAProcedureInfoBase {
public:
  explicit IDAProcedures(IDatastoreBaseCLI* datastore);
  ~IDAProcedures() override;

  unsigned long getProcedures();
  const Results* procedures() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;
};

class KIV_RUNTIME_API IDAProcedureColumns : public IDAProcedureInfoBase {
public:
  static const INotificationId columnNameId;

  IDAProcedureColumns(IDatastoreBaseCLI* datastore, const IDAProcedureDescription* description);
  ~IDAProcedureColumns() override;

  IString columnName() const { return columnName_; }
  void setColumnName(const char* name);

  unsigned long getProcedureColumns();
  const Results* columns() const { return results(); }

  IString title() const override;
  IDADataObject* newResultObject() const override;
  void executeFunction(IDASQLStatement* statement) override;

private:
  IString columnName_;
};
