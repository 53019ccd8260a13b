// idadeclared.cpp - the check that a table declares the columns a
// generated class names as SQLite names a table's rowid (see
// requireDeclaredColumns in idastmt.hpp).
#include "ida/idaattr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idastmt.hpp"
#include "trellis/iexception.hpp"

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// SQLite compares column names with ASCII letters folded to lower case.
std::string folded(const char* name) {
  std::string text(name != nullptr ? name : "");
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A text parameter of the table-valued pragma, bound as a value.
IDAAttribute nameParameter(const char* name, const char* text) {
  const long length = static_cast<long>(std::strlen(text));
  IDAAttribute value(name, IDABase::KIV_VARCHAR, length > 0 ? length : 1, 0, IDABase::KIV_NO_NULLS, 0,
                     IDABase::KIV_PARAM_INPUT);
  value.setAsString(text);
  return value;
}

}  // namespace

void requireDeclaredColumns(IDatastoreBaseCLI& datastore, const char* schema, const char* table,
                            std::initializer_list<const char*> columns) {
  IDASQLConnection* connection = datastore.sqlConnection();
  // The connection is SQLite's where it keeps dates as text (the driver's
  // own name of its database); elsewhere the names are ordinary ones.
  if (connection == nullptr || columns.size() == 0 || !connection->keepsDateTimeAsText()) return;
  const bool inSchema = schema != nullptr && *schema != '\0';
  IDADataObject parameters;
  parameters.addAttribute(nameParameter("table", table));
  if (inSchema) parameters.addAttribute(nameParameter("schema", schema));
  IDAQueryStatement statement(&datastore, inSchema ? "SELECT name FROM pragma_table_xinfo(?, ?)"
                                                   : "SELECT name FROM pragma_table_xinfo(?)");
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::set<std::string> declared;
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    const IDAAttribute& name = row->attributeAt(1);
    if (!name.isNull()) declared.insert(folded(name.asString().c_str()));
  }
  statement.close();
  for (const char* column : columns) {
    if (declared.count(folded(column)) != 0) continue;
    throwLocated(IDAException(IDAMessage(IDA_MSG_COLUMN_TAKEN_FOR_ROWID, column, table),
                              IDA_MSG_COLUMN_TAKEN_FOR_ROWID, IException::unrecoverable, 0, "42S22"));
  }
}
