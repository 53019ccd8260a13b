// idacatlg.cpp - catalog queries about tables: filters, titles, targets and
// the catalog call of each query.
#include "ida/idacatlg.hpp"

#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"
#include "ida/idastmt.hpp"

#include "trellis/itrace.hpp"

#include <typeinfo>

// Runs the catalog queries about tables and keeps the name filters that narrow them. A caller sets
// filters, from a description or one by one, and then starts a run through getTableInformation or
// readTableInformation. The run executes the statement without text, which leads back to the query
// class's executeFunction, where the filters become the arguments of a single catalog call. Each
// query class supplies that call, the row class its results are read into and a title; IDATables
// and IDAColumns add one filter of their own. Setters notify observers with the ids below, and
// only when a text really changes.
const INotificationId IDATableInfoBase::catalogNameId = "IDATableInfoBase::catalogName";
const INotificationId IDATableInfoBase::schemaNameId = "IDATableInfoBase::schemaName";
const INotificationId IDATableInfoBase::tableNameId = "IDATableInfoBase::tableName";
const INotificationId IDATables::tableTypeId = "IDATables::tableType";
const INotificationId IDAColumns::columnPatternId = "IDAColumns::columnPattern";

// ---------------------------------------------------------------------------
// IDATableInfoBase

IDATableInfoBase::IDATableInfoBase(IDatastoreBaseCLI* datastore,
                                   const IDATableDescription* description)
    : IDAResultSet(datastore, nullptr) {
  ITraceScope scope;
  // Drivers describe the name columns of catalog results with a size of
  // their own (255 bytes is common), yet SQLite keeps names of any length:
  // 4 KiB holds every name a schema plausibly has, and a longer one fails
  // the call loudly rather than coming back cut.
  statement()->setMinimumTextSize(4096);
  // The filters are stored directly rather than through the setters, so construction sends no
  // notification. Without a description all three stay empty, and each is later passed as a null
  // pointer.
  if (description) {
    catalog_ = description->catalogName();
    schema_ = description->schemaName();
    table_ = description->tableName();
  }
}

IDATableInfoBase::~IDATableInfoBase() { ITraceScope scope; }

// typeid of *this yields the class of the finished object, so IDAColumns and IDAPrimaryKeys get
// different shapes without overriding this. While a constructor or destructor of a base is running
// it would name that base instead, so the shape should be asked only of a complete object.
const char* IDATableInfoBase::resultShape() const {
  return typeid(*this).name();
}

// An empty filter must become null, not "": to a catalog function null means no restriction, while
// an empty string can mean objects that have no catalog or schema. The pointer returned belongs to
// the string passed in and is good only as long as that string lives unchanged.
const char* IDATableInfoBase::argument(const IString& filter) {
  return filter.isEmpty() ? nullptr : filter.c_str();
}

// Shared by the three name setters. Setting the text already held does nothing, so observers are
// not told of a change that did not happen.
void IDATableInfoBase::setFilter(IString& filter, const char* text, INotificationId id) {
  IString value(text);
  if (value == filter)
    return;
  filter = value;
  // Sent after the new text is stored, so an observer that reads the filter back sees the new
  // value.
  notifyObservers(id);
}

void IDATableInfoBase::setCatalogName(const char* catalog) {
  ITraceScope scope;
  setFilter(catalog_, catalog, catalogNameId);
}

void IDATableInfoBase::setSchemaName(const char* schema) {
  ITraceScope scope;
  setFilter(schema_, schema, schemaNameId);
}

void IDATableInfoBase::setTableName(const char* table) {
  ITraceScope scope;
  setFilter(table_, table, tableNameId);
}

// Unlike the constructor, this needs a description that is not null. It sends up to three
// notifications, one for each filter that differs, and an observer of the first already sees the
// new catalog beside the old schema and table.
void IDATableInfoBase::setFromDescription(const IDATableDescription* description) {
  ITraceScope scope;
  setCatalogName(description->catalogName());
  setSchemaName(description->schemaName());
  setTableName(description->tableName());
}

unsigned long IDATableInfoBase::getTableInformation() {
  ITraceScope scope;
  // Executing with no text routes the statement's work to executeFunction,
  // where the query makes its catalog call.
  statement()->executeDirect(nullptr);
  // The rows must be read before the close below, which ends the cursor they come from.
  unsigned long rows = fetchAllCopied(1);
  statement()->close();
  // The test keeps the message from being built when tracing is off.
  if (ITrace::isEnabled()) ITrace::write(IString("number of rows : ") + IString(rows));
  return rows;
}

// Takes the same road as getTableInformation, but the count comes from fetchEach, which hands over
// each row instead of keeping it. The visitor runs while the statement is still open.
unsigned long IDATableInfoBase::readTableInformation(const std::function<void(const IDADataObject&)>& visit) {
  ITraceScope scope;
  statement()->executeDirect(nullptr);
  unsigned long rows = fetchEach(visit);
  statement()->close();
  if (ITrace::isEnabled()) ITrace::write(IString("number of rows : ") + IString(rows));
  return rows;
}

// With heading "Primary Keys", a datastore that prints as DS, catalog db, schema s and table t,
// the result is "Primary Keys - DS [db]s.t". An empty heading drops the " - " as well, and an
// empty table drops the ".", leaving "DS [db]s".
IString IDATableInfoBase::baseAsString(const char* heading) const {
  ITraceScope scope;
  IString out(heading);
  if (!out.isEmpty())
    out += " - ";
  out += datastore()->asString() + " ";
  if (!catalog_.isEmpty())
    out += "[" + catalog_ + "]";
  out += schema_;
  // Never empty here, so the "." stands even without a schema before it.
  if (!table_.isEmpty())
    out += ".";
  out += table_;
  return out;
}

// The catalog filter takes no part in the target, and the names are joined exactly as they are
// held.
IString IDATableInfoBase::asTarget() const {
  ITraceScope scope;
  return schema_.isEmpty() ? table_ : schema_ + "." + table_;
}

IString IDATableInfoBase::asQuotedTarget() const {
  ITraceScope scope;
  char quote = datastore()->identifierQuoteChar();
  IString target = table_;
  // A zero character means there is nothing to quote with, and the table name is then used as it
  // stands.
  if (quote) {
    // A quote inside the name is doubled, the identifier's own escape, so
    // the name cannot end the quoted identifier early and carry SQL after it.
    IString inner;
    // Each character is appended once and a quote a second time: with " as the quote character,
    // a"b becomes a""b here and "a""b" once the outer quotes are added.
    for (char c : table_.view()) {
      inner += c;
      if (c == quote)
        inner += c;
    }
    target = quote + inner + quote;
  }
  return schema_.isEmpty() ? target : schema_ + "." + target;
}

// ---------------------------------------------------------------------------
// IDATables

IDATables::IDATables(IDatastoreBaseCLI* datastore) : IDATableInfoBase(datastore, nullptr) {
  ITraceScope scope;
}

IDATables::~IDATables() { ITraceScope scope; }

// Compares, stores and notifies in the same order as setFilter, which is private to the base class
// and so cannot be called here.
void IDATables::setTableType(const char* tableType) {
  ITraceScope scope;
  IString value(tableType);
  if (value == tableType_)
    return;
  tableType_ = value;
  notifyObservers(tableTypeId);
}

void IDATables::getTables() {
  ITraceScope scope;
  getTableInformation();
}

IString IDATables::title() const {
  ITraceScope scope;
  IString heading("Tables");
  // With the type filter "TABLE,VIEW" the heading reads "Tables (TABLE,VIEW)"; without one it is
  // plain "Tables".
  if (!tableType_.isEmpty())
    heading += " (" + tableType_ + ")";
  return baseAsString(heading);
}

// The row class goes with the catalog call made in executeFunction: a change of that call's result
// columns has to be matched here.
IDADataObject* IDATables::newResultObject() const {
  ITraceScope scope;
  return new IDATableDescription();
}

// Reached from within executeDirect when a run starts. The name getters return strings by value,
// and those temporaries live until the end of the full expression; keeping an argument() pointer
// in a local variable first would leave it dangling before the call.
void IDATables::executeFunction(IDASQLStatement* statement) {
  ITraceScope scope;
  statement->tables(argument(catalogName()), argument(schemaName()), argument(tableName()),
                    argument(tableType_));
}

// ---------------------------------------------------------------------------
// IDAColumns

IDAColumns::IDAColumns(IDatastoreBaseCLI* datastore, const IDATableDescription* description)
    : IDATableInfoBase(datastore, description) {
  ITraceScope scope;
}

IDAColumns::~IDAColumns() { ITraceScope scope; }

void IDAColumns::setColumnPattern(const char* pattern) {
  ITraceScope scope;
  IString value(pattern);
  if (value == columnPattern_)
    return;
  columnPattern_ = value;
  notifyObservers(columnPatternId);
}

void IDAColumns::getColumns() {
  ITraceScope scope;
  getTableInformation();
}

IString IDAColumns::title() const {
  ITraceScope scope;
  return baseAsString("Table Columns");
}

IDADataObject* IDAColumns::newResultObject() const {
  ITraceScope scope;
  return new IDAColumnDescription();
}

// The column pattern narrows the result within the tables the other filters select; left empty, it
// goes as null and restricts nothing.
void IDAColumns::executeFunction(IDASQLStatement* statement) {
  ITraceScope scope;
  statement->columns(argument(catalogName()), argument(schemaName()), argument(tableName()),
                     argument(columnPattern_));
}

// ---------------------------------------------------------------------------
// Privileges, keys and unique indices

IDATablePrivileges::IDATablePrivileges(IDatastoreBaseCLI* datastore,
                                       const IDATableDescription* description)
    : IDATableInfoBase(datastore, description) {
  ITraceScope scope;
}
IDATablePrivileges::~IDATablePrivileges() { ITraceScope scope; }
void IDATablePrivileges::getPrivileges() {
  ITraceScope scope;
  getTableInformation();
}
IString IDATablePrivileges::title() const {
  ITraceScope scope;
  return baseAsString("Table Privileges");
}
IDADataObject* IDATablePrivileges::newResultObject() const {
  ITraceScope scope;
  return new IDATablePrivilege();
}
void IDATablePrivileges::executeFunction(IDASQLStatement* statement) {
  ITraceScope scope;
  statement->tablePrivileges(argument(catalogName()), argument(schemaName()),
                             argument(tableName()));
}

IDAPrimaryKeys::IDAPrimaryKeys(IDatastoreBaseCLI* datastore,
                               const IDATableDescription* description)
    : IDATableInfoBase(datastore, description) {
  ITraceScope scope;
}
IDAPrimaryKeys::~IDAPrimaryKeys() { ITraceScope scope; }
void IDAPrimaryKeys::getPrimaryKeys() {
  ITraceScope scope;
  getTableInformation();
}
IString IDAPrimaryKeys::title() const {
  ITraceScope scope;
  return baseAsString("Primary Keys");
}
IDADataObject* IDAPrimaryKeys::newResultObject() const {
  ITraceScope scope;
  return new IDAPrimaryKey();
}
// The filters go in as they stand, so an empty table filter reaches the call as a null table name.
void IDAPrimaryKeys::executeFunction(IDASQLStatement* statement) {
  ITraceScope scope;
  statement->primaryKeys(argument(catalogName()), argument(schemaName()), argument(tableName()));
}

IDAForeignKeys::IDAForeignKeys(IDatastoreBaseCLI* datastore,
                               const IDATableDescription* description)
    : IDATableInfoBase(datastore, description) {
  ITraceScope scope;
}
IDAForeignKeys::~IDAForeignKeys() { ITraceScope scope; }
void IDAForeignKeys::getForeignKeys() {
  ITraceScope scope;
  getTableInformation();
}
IString IDAForeignKeys::title() const {
  ITraceScope scope;
  return baseAsString("Foreign Keys");
}
IDADataObject* IDAForeignKeys::newResultObject() const {
  ITraceScope scope;
  return new IDAForeignKey();
}
void IDAForeignKeys::executeFunction(IDASQLStatement* statement) {
  ITraceScope scope;
  // The table is the foreign-key side; the referenced side is left open.
  statement->foreignKeys(nullptr, nullptr, nullptr, argument(catalogName()),
                         argument(schemaName()), argument(tableName()));
}

IDAUniqueIndices::IDAUniqueIndices(IDatastoreBaseCLI* datastore,
                                   const IDATableDescription* description)
    : IDATableInfoBase(datastore, description) {
  ITraceScope scope;
}
IDAUniqueIndices::~IDAUniqueIndices() { ITraceScope scope; }
void IDAUniqueIndices::getUniqueIndices() {
  ITraceScope scope;
  getTableInformation();
}
IString IDAUniqueIndices::title() const {
  ITraceScope scope;
  return baseAsString("Unique Indices");
}
IDADataObject* IDAUniqueIndices::newResultObject() const {
  ITraceScope scope;
  return new IDAUniqueIndex();
}
// SQL_INDEX_UNIQUE leaves non-unique indices out of the result. SQL_QUICK asks for cardinality and
// page counts only where the server has them at hand, so the query does not make it gather
// statistics.
void IDAUniqueIndices::executeFunction(IDASQLStatement* statement) {
  ITraceScope scope;
  statement->statistics(argument(catalogName()), argument(schemaName()), argument(tableName()),
                        SQL_INDEX_UNIQUE, SQL_QUICK);
}
