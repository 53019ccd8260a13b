// idaproc.cpp - catalog queries about stored procedures: filters, titles
// and the catalog call of each query.
#include "ida/idaproc.hpp"

#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"
#include "ida/idastmt.hpp"

// Holds the filters of a procedure query, turns them into the arguments of a catalog call, and
// words them for display. The base class keeps catalog, schema and name and runs the whole fetch;
// the derived classes supply the catalog call, the row object and the title. A filter change only
// stores the text and notifies observers, so rows already fetched stay as they are until the next
// fetch.
const INotificationId IDAProcedureInfoBase::procedureCatalogId =
    "IDAProcedureInfoBase::procedureCatalog";
const INotificationId IDAProcedureInfoBase::procedureSchemaId =
    "IDAProcedureInfoBase::procedureSchema";
const INotificationId IDAProcedureInfoBase::procedureNameId = "IDAProcedureInfoBase::procedureName";
const INotificationId IDAProcedureColumns::columnNameId = "IDAProcedureColumns::columnName";

// ---------------------------------------------------------------------------
// IDAProcedureInfoBase

IDAProcedureInfoBase::IDAProcedureInfoBase(IDatastoreBaseCLI* datastore,
                                           const IDAProcedureDescription* description)
    : IDAResultSet(datastore, nullptr) {
  // The members are set directly, not through the setters, so construction sends no notifications.
  if (description) {
    catalog_ = description->procedureCatalog();
    schema_ = description->procedureSchema();
    name_ = description->procedureName();
  }
}

IDAProcedureInfoBase::~IDAProcedureInfoBase() = default;

// The pointer reaches into the filter's own text, so the string passed in must outlive its use.
const char* IDAProcedureInfoBase::argument(const IString& filter) {
  return filter.isEmpty() ? nullptr : filter.c_str();
}

// Observers are told after the new text is stored, so one that reads the filter back sees the new
// value. Setting an equal text, or null over an empty filter, notifies nobody.
void IDAProcedureInfoBase::setFilter(IString& filter, const char* text, INotificationId id) {
  IString value(text);
  if (value == filter)
    return;
  filter = value;
  notifyObservers(id);
}

void IDAProcedureInfoBase::setProcedureCatalog(const char* catalog) {
  setFilter(catalog_, catalog, procedureCatalogId);
}

void IDAProcedureInfoBase::setProcedureSchema(const char* schema) {
  setFilter(schema_, schema, procedureSchemaId);
}

void IDAProcedureInfoBase::setProcedureName(const char* name) {
  setFilter(name_, name, procedureNameId);
}

// Needs a description, unlike the constructor. Each filter that differs notifies separately, so an
// observer of the catalog change still finds the old schema and name.
void IDAProcedureInfoBase::setFromDescription(const IDAProcedureDescription* description) {
  setProcedureCatalog(description->procedureCatalog());
  setProcedureSchema(description->procedureSchema());
  setProcedureName(description->procedureName());
}

// No SQL text is passed, because the request is a catalog call made in executeFunction. The
// statement is closed only after the rows are fetched.
unsigned long IDAProcedureInfoBase::fetchAllResults(int clear) {
  statement()->executeDirect(nullptr);
  unsigned long rows = fetchAllCopied(clear);
  statement()->close();
  return rows;
}

IString IDAProcedureInfoBase::baseAsString(const char* heading) const {
  IString out(heading);
  if (!out.isEmpty())
    out += " - ";
  out += datastore()->asString() + " ";
  if (!catalog_.isEmpty())
    out += "[" + catalog_ + "]";
  out += schema_;
  // The dot needs a schema here: catalog C and name P alone give "[C]P".
  if (!schema_.isEmpty() && !name_.isEmpty())
    out += ".";
  out += name_;
  return out;
}

IString IDAProcedureInfoBase::asFullName() const {
  IString out;
  if (!catalog_.isEmpty())
    out += "[" + catalog_ + "]";
  out += schema_;
  // The test is on the text so far, so a catalog alone also brings the dot: C and P give "[C].P".
  if (!out.isEmpty() && !name_.isEmpty())
    out += ".";
  out += name_;
  return out;
}

// ---------------------------------------------------------------------------
// IDAProcedures

IDAProcedures::IDAProcedures(IDatastoreBaseCLI* datastore)
    : IDAProcedureInfoBase(datastore, nullptr) {}
IDAProcedures::~IDAProcedures() = default;

unsigned long IDAProcedures::getProcedures() { return fetchAllResults(1); }

IString IDAProcedures::title() const { return baseAsString("Procedures"); }

IDADataObject* IDAProcedures::newResultObject() const { return new IDAProcedureDescription(); }

void IDAProcedures::executeFunction(IDASQLStatement* statement) {
  // The getters return temporary strings, which live until this call ends. Keeping an argument()
  // result in a local variable first would leave it dangling.
  statement->procedures(argument(procedureCatalog()), argument(procedureSchema()),
                        argument(procedureName()));
}

// ---------------------------------------------------------------------------
// IDAProcedureColumns

IDAProcedureColumns::IDAProcedureColumns(IDatastoreBaseCLI* datastore,
                                         const IDAProcedureDescription* description)
    : IDAProcedureInfoBase(datastore, description) {}
IDAProcedureColumns::~IDAProcedureColumns() = default;

// Repeats the steps of setFilter, which is private to the base class.
void IDAProcedureColumns::setColumnName(const char* name) {
  IString value(name);
  if (value == columnName_)
    return;
  columnName_ = value;
  notifyObservers(columnNameId);
}

unsigned long IDAProcedureColumns::getProcedureColumns() { return fetchAllResults(1); }

IString IDAProcedureColumns::title() const { return baseAsString("Procedure Columns"); }

IDADataObject* IDAProcedureColumns::newResultObject() const {
  return new IDAProcedureColumnDescription();
}

void IDAProcedureColumns::executeFunction(IDASQLStatement* statement) {
  statement->procedureColumns(argument(procedureCatalog()), argument(procedureSchema()),
                              argument(procedureName()), argument(columnName_));
}
