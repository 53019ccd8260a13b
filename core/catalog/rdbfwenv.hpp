// rdbfwenv.hpp - the catalog reader that both catalog plug-ins share.
//
// A plug-in's environment derives from rdbfwEnvironment and adds only what
// differs between database kinds: its dbType, its cache of open
// connections (a SavedConnections that makes datastores of its kind) and
// how it lists data sources. Everything else, connecting and reading the
// catalog into model objects, lives here so the two plug-ins cannot drift
// apart. The plug-in's strings (table-type names by bit value, the product
// name as 3500) come from its own resource module.
#ifndef CORE_CATALOG_RDBFWENV_HPP
#define CORE_CATALOG_RDBFWENV_HPP

#include "core/catalog/rdbmgrdll.hpp"
#include "trellis/ibase.hpp"
#include "trellis/iresourcelibrary.hpp"

#include <memory>
#include <vector>

class IDADataSources;
class IDatastoreBaseCLI;
class IObserver;

// The open connections of one plug-in, one datastore per data-source name
// (compared exactly); it owns them and deletes them when emptied.
class SavedConnections : public ISequence<IDatastoreBaseCLI*> {
public:
  SavedConnections();
  virtual ~SavedConnections();
  SavedConnections(const SavedConnections&) = delete;
  SavedConnections& operator=(const SavedConnections&) = delete;

  // The datastore of that name; a new one, switched to auto-commit and
  // read-write access, when there is none yet.
  IDatastoreBaseCLI* getDatastore(const IString& name);
  // Deletes every datastore (which ends its connection) and forgets them.
  void empty();

protected:
  // Makes a datastore of the plug-in's kind, adds it and returns it.
  virtual IDatastoreBaseCLI* newDatastore(const IString& name) = 0;
};

class rdbfwEnvironment {
public:
  // moduleName names the plug-in's resource module ("ZORA0O10").
  explicit rdbfwEnvironment(const char* moduleName);
  virtual ~rdbfwEnvironment();
  rdbfwEnvironment(const rdbfwEnvironment&) = delete;
  rdbfwEnvironment& operator=(const rdbfwEnvironment&) = delete;

  virtual dbType getDbType() const = 0;
  virtual SavedConnections* savedConnections() = 0;
  virtual void getDataSources(IDADataSources& sources) = 0;

  // Appends the resource string of a table-type id to the type list.
  void addTableType(unsigned long id);
  // The default table type is the list entry at that position (from 1).
  void setDefaultTableType(unsigned int position);
  // Replaces the list by the plug-in's table-type names.
  void whichTblTypesAvail(ISequence<IString>& types) const;
  IString whichTblTypeDft() const { return defaultType_; }
  const IString& moduleName() const { return moduleName_; }

  // Appends the names of the plug-in's data sources.
  void getDatabases(ISequence<IString>& names);
  // Connects the cached datastore of the name, reusing an open connection;
  // a failed first attempt is retried once with the driver's prompt.
  void connectTo(const IString& name, IDatastoreBaseCLI*& datastore, IWindowHandle window, IObserver* observer);
  void disconnect(IDatastoreBaseCLI* datastore);
  // Appends the tables that match the owner, name and type filters ("*"
  // and "?" become the catalog's "%" and "_"). An owner of "*" or "%" is
  // every schema but the database system's own.
  void getTables(IDatastoreBaseCLI* datastore, QualNameSeq& names, const IString& owner, const IString& name,
                 const IString& type);
  // Whether the plug-in's client library is there; the product name out.
  bool isInstalled(IString& product);
  void getQuoteChar(IDatastoreBaseCLI* datastore, char* quote) const;

  // Reads of one table, procedure or statement.
  void getTableInfo(IDatastoreBaseCLI* datastore, QualName& table);
  // Appends the table's columns in the order a statement over it gives
  // them. A column the catalog does not list cannot be mapped: it is left
  // out, and once the others are appended message 545 naming every such
  // column is thrown, with that message number as its error id.
  void getAllColumns(IDatastoreBaseCLI* datastore, const QualName& table, colInfoSeq& columns);
  void getPrimaryKeys(IDatastoreBaseCLI* datastore, const QualName& table, ISequence<IString>& columns);
  // False when the data source cannot be asked for foreign keys.
  int getForeignKeys(IDatastoreBaseCLI* datastore, const QualName& table, constraintList& keys);
  void getUniqueIndices(IDatastoreBaseCLI* datastore, const QualName& table, ISequence<SecondaryIndex>& indices);
  // The lists below must come empty.
  // Procedure names sorted and each once. The schema is a catalog pattern;
  // an empty one, or "%", means every schema but the system's own
  // (pg_catalog, information_schema), whose functions would bury the
  // database's own procedures.
  void getStoreProcs(IDatastoreBaseCLI* datastore, const IString& catalog, const IString& schema,
                     const IString& name, ISequence<IString>& names);
  // False when a parameter of unknown kind was met. The parameters are
  // those of the routine locateRoutine finds; a name that stands for more
  // than one routine there is refused with message 549, which names them.
  int getStoreProcParams(IDatastoreBaseCLI* datastore, const IString& procedure, SqlParamInfoPtrSeq& params);

  // Where the catalog finds a routine named as getStoreProcs lists it: by
  // its own name when the connection's search path holds its schema, else
  // by its schema, a dot and its name. On PostgreSQL a name that matches
  // neither way but names routines of one schema only finds those.
  struct RoutineLocation {
    bool found = false;
    IString schema;                  // the routine's schema
    IString name;                    // its own name
    bool onSearchPath = false;       // found by its name alone
    std::vector<IString> routines;   // every routine of that schema and name, with its argument types
  };
  // Data sources other than PostgreSQL find nothing here: their routines
  // are read by name as the data source finds them.
  static RoutineLocation locateRoutine(IDatastoreBaseCLI* datastore, const IString& procedure);
  // True when the catalog calls the routine a procedure rather than a
  // function: the driver's procedure type, or, where the driver reports
  // every routine as a function (psqlODBC), PostgreSQL's own catalog.
  // A failing read counts as a function.
  static bool isProcedure(IDatastoreBaseCLI* datastore, const IString& procedure);
  // False when the statement has parameters the data source cannot
  // describe.
  int getStatementInfo(IDatastoreBaseCLI* datastore, const IString& statement, MngColInfoSeq& columns,
                       SqlParamInfoPtrSeq& params);

  // A filter in the user's wildcards ("*", "?") as a catalog pattern.
  static IString catalogPattern(const IString& filter);
  // Whether a schema holds the database system's own tables and routines
  // rather than the user's (PostgreSQL's catalog and information schema).
  static bool isSystemSchema(const IString& schema);

  // The catalog type text of a type filter: the list's names stand for
  // fixed type sets, "*" and "%" for every type.
  IString catalogTableType(const IString& filter) const;

private:
  static bool readIsProcedure(IDatastoreBaseCLI* datastore, const IString& procedure);

  ISequence<IString> types_;
  std::unique_ptr<IResourceLibrary> resources_;
  IString defaultType_;
  IString moduleName_;
};

#endif
