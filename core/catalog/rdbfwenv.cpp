// rdbfwenv.cpp - the catalog reader's environment: strings, table types,
// data sources, the connection cache, connecting and listing tables.
#include "core/catalog/rdbfwenv.hpp"

#include "core/model/moduleidentity.hpp"
#include "ida/idacatlg.hpp"
#include "ida/idadsrc.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

// The catalog type text of each position of the table-type list; position 1
// ("ALL") and position 8 ("ALL BUT SYSTEM TABLE") stand for fixed sets.
const char* const kCatalogTypes[] = {
    "TABLE,VIEW,SYSTEM TABLE,ALIAS,SYNONYM", "TABLE", "VIEW", "TABLE,VIEW", "SYSTEM TABLE", "ALIAS",
    "SYNONYM", "TABLE,VIEW,ALIAS,SYNONYM", "GLOBAL TEMPORARY", "LOCAL TEMPORARY"};

bool equalsIgnoringCase(const IString& a, const char* b) {
  std::string x = a.str(), y = b;
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [](unsigned char c, unsigned char d) {
           return std::tolower(c) == std::tolower(d);
         });
}

// SQLite keeps tables of its own (sqlite_sequence, sqlite_stat1 ...) under
// names that begin with "sqlite_", which no table of the user may take.
// They belong to the database, as PostgreSQL's catalog does, and are not
// offered for mapping.
bool isSqliteInternal(IDatastoreBaseCLI* datastore, const IString& table) {
  constexpr short kDbmsName = 17;
  const std::string name = table.str();
  if (name.size() < 7 || !equalsIgnoringCase(IString(name.substr(0, 7).c_str()), "sqlite_")) return false;
  try {
    return datastore->getInfoAsString(kDbmsName) == "SQLite";
  } catch (const IException&) {
    return false;
  }
}

}  // namespace

IString rdbfwEnvironment::catalogPattern(const IString& filter) {
  std::string s = filter.str();
  std::replace(s.begin(), s.end(), '*', '%');
  std::replace(s.begin(), s.end(), '?', '_');
  return IString(s.c_str());
}

// --- SavedConnections

SavedConnections::SavedConnections() : ISequence<IDatastoreBaseCLI*>(100) {}

SavedConnections::~SavedConnections() { empty(); }

IDatastoreBaseCLI* SavedConnections::getDatastore(const IString& name) {
  for (IDatastoreBaseCLI* datastore : *this) {
    ITrace::write(IString("Found: ") + datastore->datastoreName());
    if (datastore->datastoreName() == name) {
      ITrace::write(IString("Matches: ") + name);
      return datastore;
    }
  }
  ITrace::write(IString("adding: ") + name);
  IDatastoreBaseCLI* datastore = newDatastore(name);
  datastore->enableAutoCommit(true);
  datastore->setAccessMode(IDABase::KIV_MODE_READ_WRITE);
  return datastore;
}

void SavedConnections::empty() {
  for (IDatastoreBaseCLI* datastore : *this)
    delete datastore;
  removeAll();
}

// --- rdbfwEnvironment

rdbfwEnvironment::rdbfwEnvironment(const char* moduleName)
    : types_(20), resources_(new IResourceLibrary(moduleName, coreModule())), moduleName_(moduleName) {}

rdbfwEnvironment::~rdbfwEnvironment() = default;

void rdbfwEnvironment::addTableType(unsigned long id) { types_.addAsLast(resources_->loadString(id)); }

void rdbfwEnvironment::setDefaultTableType(unsigned int position) {
  defaultType_ = types_.elementAtPosition(position);
}

void rdbfwEnvironment::whichTblTypesAvail(ISequence<IString>& types) const { types = types_; }

void rdbfwEnvironment::getDatabases(ISequence<IString>& names) {
  IDADataSources sources;
  getDataSources(sources);
  for (IDADataSourceDescription* description : *sources.descriptions())
    names.addAsLast(description->name());
}

void rdbfwEnvironment::connectTo(const IString& name, IDatastoreBaseCLI*& datastore, IWindowHandle window,
                                 IObserver*) {
  datastore = savedConnections()->getDatastore(name);
  datastore->setOwnerHandle(window);
  if (datastore->isConnected())
    return;
  try {
    datastore->setDriverPrompt(IDABase::KIV_DRIVER_NOPROMPT, IWindowHandle());
    ITrace::write("First attempt at connecting");
    datastore->connect(static_cast<const char*>(nullptr));
  } catch (const IDAException&) {
    // The driver may know how to ask for what the data source entry lacks
    // (a password, a host); its dialog needs the owner window set above.
    ITrace::write("First connection failed, reattempting");
    datastore->setDriverPrompt(IDABase::KIV_DRIVER_COMPLETE_REQUIRED, IWindowHandle());
    datastore->connect(static_cast<const char*>(nullptr));
  }
}

void rdbfwEnvironment::disconnect(IDatastoreBaseCLI* datastore) { datastore->disconnect(); }

bool rdbfwEnvironment::isSystemSchema(const IString& schema) {
  // PostgreSQL keeps every name that begins with "pg_" for its own schemas
  // (the catalog, TOAST storage, temporary schemas).
  const std::string name = schema.str();
  return (name.size() >= 3 && equalsIgnoringCase(IString(name.substr(0, 3).c_str()), "pg_")) ||
         equalsIgnoringCase(schema, "information_schema");
}

IString rdbfwEnvironment::catalogTableType(const IString& filter) const {
  if (filter == "%" || filter == "*")
    return kCatalogTypes[0];
  IPosition position = types_.positionOf(filter);
  if (position >= 1 && position <= std::size(kCatalogTypes))
    return kCatalogTypes[position - 1];
  return filter;
}

void rdbfwEnvironment::getTables(IDatastoreBaseCLI* datastore, QualNameSeq& names, const IString& owner,
                                 const IString& name, const IString& type) {
  ITrace::write(IString("getTables on ") + datastore->datastoreName());
  // Every schema is asked for by the pattern "%": without a schema
  // argument PostgreSQL's driver lists the current schema alone.
  const bool everySchema = owner == "*" || owner == "%";
  IString schema = everySchema ? IString("%") : catalogPattern(owner);
  IString table = catalogPattern(name);
  IString types = catalogTableType(type);
  IDATables query(datastore);
  query.setSchemaName(schema.c_str());
  query.setTableName(table.c_str());
  query.setTableType(types.c_str());
  query.getTables();
  // Public synonyms of an Oracle data source carry the schema "public",
  // which is no schema a statement could name.
  bool publicSynonyms = datastore->isODBC() && datastore->getDBType() == 1 && type == "SYNONYM";
  for (IDADataObject* object : *query.tables()) {
    const auto& row = static_cast<const IDATableDescription&>(*object);
    IString rowSchema = row.schemaName();
    if (publicSynonyms && equalsIgnoringCase(rowSchema, "public")) {
      ITrace::write("Oracle, synonym, schema=public, so its reset to ''");
      rowSchema = IString();
    }
    if (isSqliteInternal(datastore, row.tableName())) continue;
    if (everySchema && isSystemSchema(rowSchema)) continue;
    // A table name may begin or end with blanks of its own.
    QualName listed(getDbType(), datastore->datastoreName(), rowSchema, IString());
    listed.setWholeName(row.tableName());
    names.addAsLast(listed);
  }
}

bool rdbfwEnvironment::isInstalled(IString& product) {
  try {
    switch (getDbType()) {
      // Making an environment loads the client library and allocates a
      // client environment: exactly what a missing client cannot do.
      case dbSkarn: { IDASQLEnvironment probe(IDABase::KIV_SKARN); break; }
      case dbODBC: { IDASQLEnvironment probe(IDABase::KIV_ODBC); break; }
      case dbJDBC: { IDASQLEnvironment probe(IDABase::KIV_JDBC); break; }
      default: break;
    }
  } catch (const IException& e) {
    ITrace::write(IString("client library missing: ") + e.text());
    return false;
  }
  try {
    product = resources_->loadString(3500);
  } catch (const IException& e) {
    ITrace::write(IString("IException caught: ") + e.text());
    product = moduleName_;
  }
  return true;
}

void rdbfwEnvironment::getQuoteChar(IDatastoreBaseCLI* datastore, char* quote) const {
  *quote = datastore->identifierQuoteChar();
}
