// catalogreads.cpp - the catalog reader's reads of one table, procedure or
// statement, turned into the model's columns, keys and parameters.
//
// A table is named by its QualName: the qualifier is the catalog's schema
// filter and the name its table filter. Query objects and statements are
// local to each read; the model objects made here belong to the caller.
#include "core/catalog/rdbfwenv.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/columntype.hpp"
#include "core/model/keyrecords.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "ida/idaattr.hpp"
#include "ida/idacatlg.hpp"
#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idaproc.hpp"
#include "ida/idasql.hpp"
#include "ida/idastmt.hpp"
#include "ida/idsmcli.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Call-level function numbers asked through SQLGetFunctions.
constexpr short kTablePrivileges = 70;
constexpr short kPrimaryKeys = 65;
constexpr short kForeignKeys = 60;
constexpr short kStatistics = 53;

// Column attribute fields of SQLColAttributes.
constexpr short kColumnType = 2;
constexpr short kColumnUnsigned = 8;
constexpr short kColumnUpdatable = 10;
constexpr short kDistinctType = 1250;

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Row n (from 1) of a catalog query, as the query's own row class.
template <class Row> const Row& rowAt(const IDAResultSet& query, unsigned long position) {
  return static_cast<const Row&>(*query.results()->elementAtPosition(position));
}

// Runs a table query and hands each row, as the query's own row class, to
// the visitor as it is fetched: the reads of a table take a few fields of
// each row once, so no row is kept.
template <class Row, class Query, class Visit> unsigned long eachRow(Query& query, Visit visit) {
  return query.readTableInformation([&](const IDADataObject& row) { visit(static_cast<const Row&>(row)); });
}

// Information types of SQLGetInfo: the escape of search patterns, the
// database product's name.
constexpr short kSearchPatternEscape = 14;
constexpr short kDbmsName = 17;

bool isPostgres(IDatastoreBaseCLI* datastore) {
  try {
    return datastore->getInfoAsString(kDbmsName) == "PostgreSQL";
  } catch (const IException&) {
    return false;
  }
}

// The rows of a query over the catalog, each column as text, with the
// given texts bound to its markers in order.
std::vector<std::vector<IString>> textRows(IDatastoreBaseCLI* datastore, const char* sql, unsigned long columns,
                                           const std::vector<IString>& arguments = {}) {
  IDAQueryStatement statement(datastore, sql);
  statement.prepare();
  IDADataObject parameters;
  for (const IString& argument : arguments) {
    IDAAttribute value("p", IDABase::KIV_VARCHAR, static_cast<long>(argument.length()), 0, IDABase::KIV_NO_NULLS, 0,
                       IDABase::KIV_PARAM_INPUT);
    value.setAsString(argument);
    parameters.addAttribute(value);
  }
  if (!arguments.empty()) statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::vector<std::vector<IString>> rows;
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    std::vector<IString>& read = rows.emplace_back();
    for (unsigned long i = 1; i <= columns; ++i) read.push_back(row->attributeAt(i).asString());
  }
  return rows;
}

// The schemas the connection's search path finds a name in, on
// PostgreSQL: its own that exist and the system catalog.
std::vector<IString> searchPath(IDatastoreBaseCLI* datastore) {
  std::vector<IString> schemas;
  for (auto& row : textRows(datastore, "SELECT pg_catalog.unnest(pg_catalog.current_schemas(true))", 1))
    schemas.push_back(row[0]);
  return schemas;
}

// A table query filtered on the table's qualifier (schema) and name.
template <class Query> void nameTable(Query& query, const QualName& table) {
  query.setSchemaName(table.getQualifier().c_str());
  query.setTableName(table.getName().c_str());
}

// A name as a catalog search pattern that matches the name alone: "_",
// "%" and the escape itself behind the data source's search-pattern
// escape. Unescaped, "a_b" also matches "axb", and a driver may lose a long
// pattern that holds a wildcard where it finds the name given literally.
IString literalPattern(const IString& name, const IString& escape) {
  if (escape.isEmpty()) return name;
  const std::string mark = escape.str();
  std::string out;
  for (char c : name.str()) {
    if (c == '_' || c == '%' || mark.find(c) != std::string::npos) out += mark;
    out += c;
  }
  return IString(out.c_str());
}

// nameTable for the queries whose schema and table arguments are search
// patterns (tables, columns, table privileges).
template <class Query> void nameTableLiterally(Query& query, const QualName& table, IDatastoreBaseCLI* datastore) {
  IString escape;
  try {
    escape = datastore->getInfoAsString(kSearchPatternEscape);
  } catch (const IException&) {
    // A data source that cannot tell has no escape to offer.
  }
  query.setSchemaName(literalPattern(table.getQualifier(), escape).c_str());
  query.setTableName(literalPattern(table.getName(), escape).c_str());
}

// One identifier quoted for SQL text: the quote character around it and
// every quote character inside it doubled, so no name can end the
// identifier early and add SQL of its own.
std::string quoted(const IString& identifier, char quote) {
  std::string out(1, quote);
  for (char c : identifier.str()) {
    out += c;
    if (c == quote)
      out += quote;
  }
  out += quote;
  return out;
}

// "select * from" the table, schema and table both quoted. A data source
// that reports no quote character still takes the standard double quote.
IString selectAllFrom(IDatastoreBaseCLI* datastore, const IString& schema, const IString& table) {
  char quote = datastore->identifierQuoteChar();
  if (quote == 0 || quote == ' ')
    quote = '"';
  std::string text = "select * from ";
  if (!schema.isEmpty())
    text += quoted(schema, quote) + ".";
  text += quoted(table, quote);
  return IString(text.c_str());
}

IString withoutBlanks(const IString& text) {
  std::string out;
  for (char c : text.str())
    if (c != ' ')
      out += c;
  return IString(out.c_str());
}

char ruleCharacter(IDABase::AccessRule rule) {
  switch (rule) {
    case IDABase::KIV_CASCADE: return 'C';
    case IDABase::KIV_RESTRICT: return 'R';
    default: return 'N';
  }
}

[[noreturn]] void refuseNonEmpty(const char* list) {
  throw IDAException((IString("The list '") + list + "' was not empty.").c_str(), 0, IException::unrecoverable, 0,
                     nullptr);
}

// A described result-column name that generated code can use as it is:
// letters and underscores only, starting with a letter.
bool isUsableColumnName(const IString& name) {
  std::string s = name.str();
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
    return false;
  for (unsigned char c : s)
    if (!std::isalpha(c) && c != '_')
      return false;
  return true;
}

// An exact numeric type as a column's declaration in the catalog's type
// name spells it: DECIMAL, DEC or NUMERIC with a precision and an optional
// scale, any case, blanks allowed around the numbers.
struct DeclaredNumeric {
  short code = 0;  // the SQL type code; 0 when the name declares no such type
  long precision = 0;
  short scale = 0;
};

DeclaredNumeric declaredNumeric(const IString& typeName) {
  const std::string text = typeName.str();
  std::size_t open = text.find('(');
  if (open == std::string::npos || text.back() != ')')
    return {};
  std::string word;
  for (char c : text.substr(0, open))
    if (c != ' ')
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  DeclaredNumeric declared;
  if (word == "DECIMAL" || word == "DEC")
    declared.code = IDABase::KIV_DECIMAL;
  else if (word == "NUMERIC")
    declared.code = IDABase::KIV_NUMERIC;
  else
    return {};
  // "p" or "p,s" between the parentheses, nothing else.
  std::string inside;
  for (char c : text.substr(open + 1, text.size() - open - 2))
    if (c != ' ')
      inside += c;
  std::size_t comma = inside.find(',');
  std::string precision = inside.substr(0, comma);
  std::string scale = comma == std::string::npos ? "0" : inside.substr(comma + 1);
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 4 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  if (!digits(precision) || !digits(scale))
    return {};
  declared.precision = std::stol(precision);
  declared.scale = static_cast<short>(std::stoi(scale));
  if (declared.precision == 0 || declared.scale > declared.precision)
    return {};
  return declared;
}

// Whether a driver's type code is one that an exact numeric declaration
// must not end up as: a character type (SQLite's driver reports DECIMAL
// that way) or an approximate one (and NUMERIC as DOUBLE).
bool losesExactNumeric(short code) {
  switch (code) {
    case IDABase::KIV_CHAR:
    case IDABase::KIV_VARCHAR:
    case IDABase::KIV_LONGVARCHAR:
    case -8:  // the wide character types
    case -9:
    case -10:
    case IDABase::KIV_FLOAT:
    case IDABase::KIV_REAL:
    case IDABase::KIV_DOUBLE: return true;
    default: return false;
  }
}

OODirection directionOf(short kind, bool& known) {
  switch (kind) {
    case IDABase::KIV_PARAM_INPUT: return dirInput;
    case IDABase::KIV_PARAM_OUTPUT: return dirOutput;
    case IDABase::KIV_PARAM_INPUT_OUTPUT: return dirInputOutput;
    case IDABase::KIV_RETURN_VALUE: return dirReturnValue;
    case IDABase::KIV_RESULT_COL: return dirResultColumn;
    default: known = false; return dirInput;
  }
}

}  // namespace

void rdbfwEnvironment::getTableInfo(IDatastoreBaseCLI* datastore, QualName& table) {
  IDATables tables(datastore);
  nameTableLiterally(tables, table, datastore);
  // The row of exactly this name where there is one, else the first: a
  // data source whose escape does not work may list others that the
  // pattern matched too, and one that compares names without case lists
  // the name in its own case.
  struct Listed {
    IString catalog, schema, name, type, remarks;
  };
  std::optional<Listed> found;
  bool exact = false;
  const unsigned long rows = eachRow<IDATableDescription>(tables, [&](const IDATableDescription& row) {
    if (exact) return;
    IString name = row.tableName();
    exact = name == table.getName();
    if (found && !exact) return;
    found = Listed{row.catalogName(), row.schemaName(), name, row.tableType(), row.remarks()};
  });
  // A table the data source does not list under its name (dropped since it
  // was listed, or a name too long for the driver's patterns) cannot be
  // read; the error id lets a mapping run go on with its other tables.
  if (rows == 0)
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_NOT_IN_CATALOG, table.getName()),
                            KIV_MSG_NOT_IN_CATALOG));

  bool readOnly = true;
  if (datastore->getFunctions(kTablePrivileges)) {
    IDATablePrivileges privileges(datastore, nullptr);
    privileges.setCatalogName(tables.catalogName().c_str());
    nameTableLiterally(privileges, table, datastore);
    eachRow<IDATablePrivilege>(privileges, [&](const IDATablePrivilege& row) {
      if (!readOnly) return;
      IString privilege = row.privilege();
      for (const char* writing : {"INSERT", "UPDATE", "DELETE", "ALTER", "INDEX", "CONTROL"})
        if (privilege == writing)
          readOnly = false;
    });
  } else {
    IDAQueryStatement select(datastore, selectAllFrom(datastore, found->schema, found->name).c_str());
    select.prepare();
    unsigned int count = select.numberOfColumns();
    for (unsigned int i = 1; i <= count && readOnly; ++i)
      if (select.colAttributes(static_cast<short>(i), kColumnUpdatable) != 0)
        readOnly = false;
  }
  table.setReadOnly(readOnly);
  table.setComments(found->remarks);
  table.setTableType(found->type);
  table.setCatalog(found->catalog);
}

void rdbfwEnvironment::getAllColumns(IDatastoreBaseCLI* datastore, const QualName& table, colInfoSeq& columns) {
  IDAColumns catalog(datastore, nullptr);
  nameTableLiterally(catalog, table, datastore);
  // What the mapping takes of each catalog row.
  struct Listed {
    IString name, typeName, remarks;
    long precision;
    short scale;
    IDABase::Nullable nullable;
  };
  std::vector<Listed> listed;
  IString schema, name;
  eachRow<IDAColumnDescription>(catalog, [&](const IDAColumnDescription& row) {
    if (listed.empty()) {
      schema = row.schemaName();
      name = row.tableName();
    }
    listed.push_back({row.columnName(), row.typeName(), row.remarks(), row.precision(), row.scale(), row.nullable()});
  });
  IString target = !listed.empty() ? selectAllFrom(datastore, schema, name)
                                   : selectAllFrom(datastore, table.getQualifier(), table.getName());
  // A plain statement: a query statement would describe every column once
  // more for row buffers that are never fetched into.
  IDAStatement select(datastore, target.c_str());
  select.prepare();
  IDASQLStatement* described = select.sqlStatement();
  unsigned int count = static_cast<unsigned int>(described->numResultCols());
  IString leftOut;
  for (unsigned int i = 1; i <= count; ++i) {
    IDABase::SQLType type;
    unsigned long precision = 0;
    short scale = 0;
    IDABase::Nullable nullable = IDABase::KIV_NULLABLE_UNKNOWN;
    IString columnName = described->describeCol(static_cast<short>(i), type, precision, scale, nullable);
    // The statement gives the order, the catalog the sizes; a column that
    // the catalog lists twice takes its first row.
    auto match = std::find_if(listed.begin(), listed.end(), [&](const Listed& row) { return row.name == columnName; });
    if (match == listed.end()) {
      // Without the catalog's row there are no sizes to map it with; the
      // column is left out, and named once the others are read.
      ITrace::write("Column " + columnName + " of " + target + " is not in the catalog's column list; not mapped");
      leftOut += (leftOut.isEmpty() ? "\"" : ", \"") + columnName + "\"";
      continue;
    }
    short column = static_cast<short>(i);
    short code = static_cast<short>(described->colAttributes(column, kColumnType));
    long size = match->precision;
    short digits = match->scale;
    // A driver that does not know a declared exact numeric type hands it on
    // as text or as a floating type, with sizes that do not fit it; the
    // catalog's type name still holds the declaration, and that is the
    // column's type.
    if (DeclaredNumeric declared = declaredNumeric(match->typeName); declared.code && losesExactNumeric(code)) {
      code = declared.code;
      size = declared.precision;
      digits = declared.scale;
    }
    // PostgreSQL's money keeps two places and rounds the rest, though the
    // driver describes it as a floating-point column without places: the
    // column keeps its scale, by which the classes refuse a finer amount.
    if (digits == 0 && losesExactNumeric(code) && match->typeName.lowerCase() == "money")
      digits = 2;
    columnType colType(code, getDbType(), described->colAttributes(column, kColumnUnsigned) != 0);
    try {
      // Only the Skarn client knows distinct types; others refuse the
      // descriptor and leave it empty.
      colType.setUserDefinedType(withoutBlanks(described->colAttributesAsStringIfKnown(column, kDistinctType)));
    } catch (...) {
      // Any other failure of the question leaves it empty too.
    }
    columns.addAsLast(new colInfo(columnName, colType, match->nullable != IDABase::KIV_NO_NULLS ? "Y" : "N", size,
                                  digits, match->remarks, 0));
  }
  if (!leftOut.isEmpty())
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_COLUMNS_LEFT_OUT, table.getName(), leftOut),
                            KIV_MSG_COLUMNS_LEFT_OUT));
}

void rdbfwEnvironment::getPrimaryKeys(IDatastoreBaseCLI* datastore, const QualName& table,
                                      ISequence<IString>& columns) {
  if (!datastore->getFunctions(kPrimaryKeys))
    return;
  IDAPrimaryKeys keys(datastore, nullptr);
  nameTable(keys, table);
  eachRow<IDAPrimaryKey>(keys, [&](const IDAPrimaryKey& row) { columns.addAsLast(row.columnName()); });
}

int rdbfwEnvironment::getForeignKeys(IDatastoreBaseCLI* datastore, const QualName& table, constraintList& keys) {
  if (!datastore->getFunctions(kForeignKeys))
    return false;
  IDAForeignKeys rows(datastore, nullptr);
  nameTable(rows, table);
  // The local columns are the loaded table's own: the caller files the
  // table with its columns before it asks for foreign keys.
  tableInfo* loaded = ColumnSetDictionary::instance()->findTable(table.getFullyQualifiedName());
  // Gathered aside, so that a read that fails part way adds none.
  constraintList read;
  try {
    eachRow<IDAForeignKey>(rows, [&](const IDAForeignKey& row) {
      if (loaded == nullptr)
        codaDebug::assertFailed("tInfo != 0", __LINE__, __FILE__);
      if (read.empty() || row.ordinalPosition() < 2) {
        ForeignKey key(row.fkName());
        key.setReferencedTable(QualName(row.pkSchemaName(), row.pkTableName()));
        key.setDeleteRule(ruleCharacter(row.deleteRule()));
        key.setUpdateRule(ruleCharacter(row.updateRule()));
        read.push_back(key);
      }
      colInfo* column = loaded->findColumn(row.fkColumnName());
      if (column == nullptr)
        codaDebug::assertFailed("cInfo != 0", __LINE__, __FILE__);
      read.back().addColumn(column);
      read.back().addReferencedColumn(row.pkColumnName());
    });
  } catch (const IDAException& e) {
    ITrace::write(IString("foreign keys not readable: ") + e.text());
    return false;
  }
  for (ForeignKey& key : read) keys.push_back(key);
  return true;
}

void rdbfwEnvironment::getUniqueIndices(IDatastoreBaseCLI* datastore, const QualName& table,
                                        ISequence<SecondaryIndex>& indices) {
  if (!datastore->getFunctions(kStatistics))
    return;
  IDAUniqueIndices rows(datastore, nullptr);
  nameTable(rows, table);
  // One record per index: a many-column index comes as one row per column,
  // and the table's own statistics row names no index at all.
  unsigned long added = 0;
  IString previous;
  eachRow<IDAUniqueIndex>(rows, [&](const IDAUniqueIndex& row) {
    IString index = row.indexName();
    if (index.isEmpty() || (added && index == previous))
      return;
    indices.addAsLast(SecondaryIndex(index));
    previous = index;
    ++added;
  });
  if (ITrace::isEnabled()) ITrace::write(IString(" There are ") + IString(added) + " elements in the list ");
}

void rdbfwEnvironment::getStoreProcs(IDatastoreBaseCLI* datastore, const IString& catalog, const IString& schema,
                                     const IString& name, ISequence<IString>& names) {
  if (!names.isEmpty())
    refuseNonEmpty("ISequence<IString>");
  const bool everySchema = schema.isEmpty() || schema == "%";
  std::vector<std::string> found;
  try {
    IDAProcedures rows(datastore);
    rows.setProcedureCatalog(catalog.c_str());
    rows.setProcedureSchema(everySchema ? "" : schema.c_str());
    rows.setProcedureName(name.c_str());
    rows.getProcedures();
    // On PostgreSQL a routine of a schema off the search path is listed,
    // and called, by its schema and name; so is one whose own name holds a
    // dot, which would else read as the name of another schema's routine.
    std::optional<std::vector<IString>> path;
    if (isPostgres(datastore)) {
      try {
        path = searchPath(datastore);
      } catch (const IException&) {
        ITrace::write("cannot read the search path.");
      }
    }
    for (unsigned long i = 1; i <= rows.numberOfResults(); ++i) {
      const IDAProcedureDescription& row = rowAt<IDAProcedureDescription>(rows, i);
      if (everySchema && rdbfwEnvironment::isSystemSchema(row.procedureSchema())) continue;
      const IString schema = row.procedureSchema();
      if (path && !schema.isEmpty() &&
          (std::find(path->begin(), path->end(), schema) == path->end() ||
           row.procedureName().view().find('.') != std::string_view::npos))
        found.push_back((schema + "." + row.procedureName()).str());
      else
        found.push_back(row.procedureName().str());
    }
  } catch (...) {
    ITrace::write("cannot retrieve any procedures.");
  }
  // Overloads and same-named procedures of several schemas are one name
  // to choose; the case of a name is kept, the order ignores it.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    const std::string la = lowered(a), lb = lowered(b);
    return la != lb ? la < lb : a < b;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (const std::string& procedure : found) names.addAsLast(IString(procedure.c_str()));
}

rdbfwEnvironment::RoutineLocation rdbfwEnvironment::locateRoutine(IDatastoreBaseCLI* datastore,
                                                                  const IString& procedure) {
  RoutineLocation where;
  if (!isPostgres(datastore)) return where;
  // Every routine the text could name: by its own name, or by schema, dot
  // and name; with its place on the search path (0: off it).
  const auto rows = textRows(datastore,
                             "SELECT n.nspname, p.proname, p.oid::pg_catalog.regprocedure::text,"
                             " COALESCE(pg_catalog.array_position(pg_catalog.current_schemas(true), n.nspname), 0)"
                             " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                             " WHERE (p.proname = ? OR n.nspname || '.' || p.proname = ?)"
                             " AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
                             " ORDER BY 4, 1, 3",
                             4, {procedure, procedure});
  auto pathPlace = [](const std::vector<IString>& row) { return std::atol(row[3].c_str()); };
  // A schema and the routine's name first: the list gives a routine whose
  // own name holds a dot with its schema, so a name of schema, dot and
  // routine stands for that schema's routine.
  for (const auto& row : rows)
    if (row[0] + "." + row[1] == procedure) {
      where = {true, row[0], row[1], false, {}};
      break;
    }
  // Else the first schema of the search path that has it, by its name alone.
  if (!where.found)
    for (const auto& row : rows)
      if (pathPlace(row) > 0 && row[1] == procedure) {
        where = {true, row[0], row[1], true, {}};
        break;
      }
  if (!where.found) {
    // A name off the search path, without its schema: found when one
    // schema alone holds routines of that name.
    for (const auto& row : rows) {
      if (row[1] != procedure) continue;
      if (where.found && where.schema != row[0]) return {};
      where = {true, row[0], row[1], false, {}};
    }
  }
  for (const auto& row : rows)
    if (where.found && row[0] == where.schema && row[1] == where.name) where.routines.push_back(row[2]);
  return where;
}

int rdbfwEnvironment::getStoreProcParams(IDatastoreBaseCLI* datastore, const IString& procedure,
                                         SqlParamInfoPtrSeq& params) {
  if (!params.isEmpty())
    refuseNonEmpty("mngooParamInfoSeq");
  const RoutineLocation where = locateRoutine(datastore, procedure);
  // Overloads share one name, which a call cannot tell apart; their
  // parameters would come as one list with every name twice.
  if (where.routines.size() > 1) {
    IString all;
    for (const IString& routine : where.routines) all += (all.isEmpty() ? "" : ", ") + routine;
    throwLocated(
        IException(KivMessages::instance()->loadString(KIV_MSG_OVERLOADED_ROUTINE, procedure, all), KIV_MSG_OVERLOADED_ROUTINE));
  }
  IDAProcedureColumns rows(datastore, nullptr);
  if (where.found) {
    IString escape;
    try {
      escape = datastore->getInfoAsString(kSearchPatternEscape);
    } catch (const IException&) {
      // A data source that cannot tell has no escape to offer.
    }
    rows.setProcedureSchema(literalPattern(where.schema, escape).c_str());
    rows.setProcedureName(literalPattern(where.name, escape).c_str());
  } else {
    rows.setProcedureName(procedure.c_str());
  }
  rows.getProcedureColumns();
  auto row = [&](unsigned long i) -> const IDAProcedureColumnDescription& {
    return rowAt<IDAProcedureColumnDescription>(rows, i);
  };
  unsigned long count = rows.numberOfResults();
  // Parameters go to the position their row names when the client reports
  // positions, and every position lies in 1..count and is used once;
  // otherwise (no positions, a gap, a duplicate) catalog order is kept.
  bool byPosition = count > 0 && row(1).ordinalPosition() >= 1;
  if (byPosition) {
    std::vector<bool> seen(count + 1, false);
    for (unsigned long i = 1; i <= count && byPosition; ++i) {
      long position = row(i).ordinalPosition();
      if (position < 1 || static_cast<unsigned long>(position) > count || seen[position])
        byPosition = false;
      else
        seen[position] = true;
    }
  }
  std::vector<SqlParamInfo*> made(count, nullptr);
  bool known = true;
  const bool postgres = isPostgres(datastore);
  // The server's own type of each of the routine's arguments, by its place
  // among them (from 1, as the client's ordinal position counts every
  // argument and a table's result column; 0 for the return value), and, for
  // a client that gives no positions, by the argument's name: psqlODBC reports
  // several server types under one SQL type (a time stamp with and without
  // its zone, every character type, json, inet, an enum, a domain), and
  // names a time with time zone "unknown". Each type comes with its schema
  // and, for a domain over a numeric of declared places, those places.
  std::map<long, ServerType> serverTypes;
  std::map<std::string, ServerType> namedTypes;
  if (postgres && where.routines.size() == 1) {
    try {
      const std::string places =
          ", CASE WHEN t.typtype = 'd' AND t.typbasetype = CAST('pg_catalog.numeric' AS pg_catalog.regtype)"
          " AND t.typtypmod >= 4 THEN CAST((t.typtypmod - 4) % 65536 AS pg_catalog.text) ELSE '-1' END";
      for (const auto& typed : textRows(
               datastore,
               ("SELECT COALESCE(p.proargnames[a.k], ''), CAST(a.k AS pg_catalog.text), tn.nspname, t.typname" +
                places +
                " FROM pg_catalog.pg_proc p"
                " CROSS JOIN LATERAL pg_catalog.unnest(COALESCE(p.proallargtypes, CAST(p.proargtypes AS oid[])))"
                " WITH ORDINALITY AS a(o, k) JOIN pg_catalog.pg_type t ON t.oid = a.o"
                " JOIN pg_catalog.pg_namespace tn ON tn.oid = t.typnamespace"
                " WHERE p.oid = CAST(? AS pg_catalog.regprocedure)"
                " UNION ALL SELECT '', '0', tn.nspname, t.typname" +
                places +
                " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_type t ON t.oid = p.prorettype"
                " JOIN pg_catalog.pg_namespace tn ON tn.oid = t.typnamespace"
                " WHERE p.oid = CAST(? AS pg_catalog.regprocedure)")
                   .c_str(),
               5, {where.routines.front(), where.routines.front()})) {
        const ServerType type{typed[2], typed[3], std::atol(typed[4].c_str())};
        serverTypes[std::atol(typed[1].c_str())] = type;
        if (!typed[0].isEmpty()) namedTypes[typed[0].str()] = type;
      }
    } catch (const IException&) {
      // Without the server's names a zoned time stays the client's unknown,
      // and the calls name no argument's type.
      ITrace::write("cannot read the server's names of the routine's types.");
    }
  }
  for (unsigned long i = 1; i <= count; ++i) {
    const IDAProcedureColumnDescription& column = row(i);
    OODirection direction = directionOf(column.columnType().asStorage(), known);
    columnType type(column.dataType().asStorage(), getDbType(), false);
    ServerType serverType;
    // PostgreSQL's money, interval and time with time zone come under an
    // SQL type that stands for another (a double, a character string),
    // which a call cannot send them as nor read them by: the parameter keeps
    // the server's name of its type, as a distinct type's is kept. psqlODBC
    // names an interval by its fields ("interval year to month").
    if (postgres) {
      const std::string name = column.typeName().lowerCase().str();
      // Never by name alone where a place tells: an argument without a
      // name would find another's (or the return value's) entry. A result
      // column of a set of rows has no place among the arguments; one
      // without a name is the set's own type, the return value's.
      const long place = column.ordinalPosition();
      if (direction == dirReturnValue || (direction == dirResultColumn && place < 1 && column.columnName().isEmpty())) {
        if (auto server = serverTypes.find(0); server != serverTypes.end()) serverType = server->second;
      } else if (place >= 1) {
        if (auto server = serverTypes.find(place); server != serverTypes.end()) serverType = server->second;
      } else if (direction != dirResultColumn && !column.columnName().isEmpty()) {
        if (auto server = namedTypes.find(column.columnName().str()); server != namedTypes.end())
          serverType = server->second;
      }
      if (name == "money" || name == "timetz" || name == "time with time zone")
        type.setUserDefinedType(name == "money" ? "money" : "timetz");
      else if (name.rfind("interval", 0) == 0)
        type.setUserDefinedType("interval");
      else if (serverType.schema == "pg_catalog" && serverType.name == "timetz")
        type.setUserDefinedType("timetz");
    }
    auto* param = new SqlParamInfo(column.columnName(), type, column.columnSize(), column.decimalDigits(),
                                   column.nullableAsString(), column.remarks(), direction);
    param->setServerType(serverType);
    made[byPosition ? column.ordinalPosition() - 1 : i - 1] = param;
  }
  // A parameter the routine leaves unnamed (PostgreSQL's "twice(bigint)",
  // and a function's return value) is named as a statement's parameters
  // are, param and its place, or the next number free among the others.
  for (std::size_t at = 0; at < made.size(); ++at) {
    if (made[at] == nullptr || !made[at]->getName().isEmpty()) continue;
    auto taken = [&](const IString& name) {
      return std::any_of(made.begin(), made.end(), [&](const SqlParamInfo* p) { return p && p->getName() == name; });
    };
    IString name;
    for (unsigned long n = at + 1; name.isEmpty() || taken(name); ++n) name = IString("param") + IString(n);
    made[at]->setName(name);
  }
  for (SqlParamInfo* param : made)
    params.addAsLast(param);
  return known;
}

bool rdbfwEnvironment::isProcedure(IDatastoreBaseCLI* datastore, const IString& procedure) {
  try {
    return readIsProcedure(datastore, procedure);
  } catch (const IException&) {
    // A catalog that cannot say leaves the routine a function, as before.
    ITrace::write("cannot tell whether the routine is a procedure.");
    return false;
  }
}

bool rdbfwEnvironment::readIsProcedure(IDatastoreBaseCLI* datastore, const IString& procedure) {
  IDAProcedures rows(datastore);
  rows.setProcedureName(procedure.c_str());
  rows.getProcedures();
  for (unsigned long i = 1; i <= rows.numberOfResults(); ++i) {
    if (rowAt<IDAProcedureDescription>(rows, i).procedureType() == IDABase::KIV_PT_PROCEDURE) return true;
  }
  if (datastore->getInfoAsString(kDbmsName) != "PostgreSQL") return false;
  // The routine of that schema and name, where the catalog finds one.
  const RoutineLocation where = locateRoutine(datastore, procedure);
  if (where.found)
    return !textRows(datastore,
                     "SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                     " WHERE n.nspname = ? AND p.proname = ? AND p.prokind = 'p'",
                     1, {where.schema, where.name})
                .empty();
  // A routine that the search path finds under that name and that the
  // server keeps as a procedure: what an unqualified CALL would run.
  IDAQueryStatement statement(datastore, "SELECT 1 FROM pg_catalog.pg_proc WHERE proname = ? AND prokind = 'p'"
                                         " AND pg_catalog.pg_function_is_visible(oid)");
  statement.prepare();
  IDADataObject parameters;
  IDAAttribute name("proname", IDABase::KIV_VARCHAR, static_cast<long>(procedure.length()), 0, IDABase::KIV_NO_NULLS,
                    0, IDABase::KIV_PARAM_INPUT);
  name.setAsString(procedure);
  parameters.addAttribute(name);
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  return statement.fetchInto(row.get());
}

int rdbfwEnvironment::getStatementInfo(IDatastoreBaseCLI* datastore, const IString& text, MngColInfoSeq& columns,
                                       SqlParamInfoPtrSeq& params) {
  ITrace::write("Preparing the statement...");
  IDAQueryStatement statement(datastore, text.c_str());
  // Prepared as written: the query statement's own prepare wraps a query
  // to read exact values, and the driver would describe the wrapping
  // expressions in place of the query's columns.
  statement.IDAStatement::prepare();
  unsigned int count = statement.numberOfParameters();
  if (!params.isEmpty())
    refuseNonEmpty("mngRdbParamInfoSeq");
  bool described = true;
  if (count > 0) {
    described = statement.describeParametersSupported();
    for (unsigned int i = 1; i <= count; ++i) {
      IString name = IString("param") + IString(i);
      if (described) {
        IDABase::SQLType type;
        unsigned long precision = 0;
        short scale = 0;
        IDABase::Nullable nullable = IDABase::KIV_NULLABLE_UNKNOWN;
        statement.describeParam(static_cast<short>(i), type, precision, scale, nullable);
        params.addAsLast(new SqlParamInfo(name, columnType(type.asStorage(), getDbType(), false),
                                          static_cast<long>(precision), scale, IDABase::nullableAsString(nullable),
                                          IString(), dirInput));
      } else {
        params.addAsLast(new SqlParamInfo(name, columnType(codaEnum(0), getDbType()), 0, 0, IString(), IString(),
                                          dirInput));
      }
    }
  }
  if (!columns.isEmpty())
    refuseNonEmpty("mngColInfoSeq");
  unsigned int results = statement.numberOfColumns();
  for (unsigned int i = 1; i <= results; ++i) {
    IDABase::SQLType type;
    long precision = 0;
    short scale = 0;
    IDABase::Nullable nullable = IDABase::KIV_NULLABLE_UNKNOWN;
    IString name = statement.describeCol(i, type, precision, scale, nullable);
    if (!isUsableColumnName(name))
      name = IString("result") + IString(i);
    short column = static_cast<short>(i);
    columnType colType(static_cast<short>(statement.colAttributes(column, kColumnType)), getDbType(),
                       statement.colAttributes(column, kColumnUnsigned) != 0);
    columns.addAsLast(IMngElemPointer<colInfo>(
        new colInfo(name, colType, IDABase::nullableAsString(nullable), precision, scale, IString(), 0)));
  }
  return described;
}
