// rdbmgrdll.cpp - the 20 exported entry points of a catalog plug-in.
//
// Initialize and Deinitialize count the plug-in's users under the module
// lock and make or delete the one environment; every other entry forwards
// to the environment (the ModuleHandle) with the datastore of the
// connection (the ConnectionHandle), adding nothing and catching nothing.
#include "core/catalog/rdbmgrdll.hpp"

#include "core/model/keyrecords.hpp"
#include "plugins/catalog/pluginapi.hpp"
#include "plugins/catalog/pluginenvironment.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

namespace {

// The plug-in's state, made when the library is loaded. The environment
// pointer is only changed under the lock.
struct ModuleState {
  // Initialize calls not yet matched by a Deinitialize; the environment exists while this is above
  // zero.
  unsigned long users = 0;
  IPrivateResource lock;
  // Owned here and lent out as the ModuleHandle. Deleting through this base pointer works because
  // the destructor is virtual.
  rdbfwEnvironment* environment = nullptr;
};

// The static is constructed on the first call, which C++ makes thread-safe, so the lock exists
// before an entry point can take it.
ModuleState& state() {
  static ModuleState moduleState;
  return moduleState;
}

// Undoes the conversion made when Initialize returned its rdbfwEnvironment pointer, so the type
// named here must stay the same as that of ModuleState::environment. Nothing is checked: the
// handle must come from Initialize and still be covered by a use.
rdbfwEnvironment& env(ModuleHandle module) { return *static_cast<rdbfwEnvironment*>(module); }
// The counterpart for connections: the handle must be one that RdbMgrDllConnect stored from an
// IDatastoreBaseCLI pointer.
IDatastoreBaseCLI* ds(ConnectionHandle connection) { return static_cast<IDatastoreBaseCLI*>(connection); }

}  // namespace

extern "C" {

// Users share one environment: two calls leave users at 2 and return the same handle. The return
// value is read while the lock is still held.
KIV_PLUGIN_API ModuleHandle RdbMgrDllInitialize() {
  ITraceScope scope("RdbMgrDllInitialize()", __LINE__);
  IResourceLock lock(state().lock);
  if (state().users == 0)
    state().environment = new buildEnvironment;
  // Counted only after construction succeeded. If the constructor throws, users stays 0 and the
  // next call tries again.
  ++state().users;
  return state().environment;
}

// The handle is ignored, since there is only one environment. With two users the first call lowers
// the count to 1 and keeps it, and the second deletes it. Deletion happens under the lock, so an
// Initialize arriving meanwhile waits and then builds a new one.
KIV_PLUGIN_API void RdbMgrDllDeinitialize(ModuleHandle) {
  ITraceScope scope("RdbMgrDllDeinitialize(ModuleHandle)", __LINE__);
  IResourceLock lock(state().lock);
  // A surplus call stops here; decrementing the unsigned count at 0 would wrap it to a huge value.
  if (state().users == 0)
    return;
  if (--state().users == 0) {
    delete state().environment;
    state().environment = nullptr;
  }
}

// Like the entries below, this works from the handle alone and does not take the lock, so the
// caller must hold its use of the plug-in until the call has returned.
KIV_PLUGIN_API int RdbMgrDllIsInstalled(ModuleHandle module, IString& product) {
  ITraceScope scope("RdbMgrDllIsInstalled(ModuleHandle,IString&)", __LINE__);
  return env(module).isInstalled(product);
}

KIV_PLUGIN_API void RdbMgrDllGetDatabases(ModuleHandle module, ISequence<IString>& names) {
  ITraceScope scope("RdbMgrDllGetDatabases(ModuleHandle,ISequence<IString>&)", __LINE__);
  env(module).getDatabases(names);
}

// window must point to an IWindowHandle, because it is dereferenced even when there is no owner
// window; the catalog suite passes a default-made handle for that case.
KIV_PLUGIN_API void RdbMgrDllConnect(ModuleHandle module, ConnectionHandle& connection, void* window,
                                     const IString& database, IObserver* observer) {
  ITraceScope scope("RdbMgrDllConnect(ModuleHandle,ConnectionHandle&,void*,const IString&,IObserver*)", __LINE__);
  ITrace::write(IString("database: ") + database);
  IDatastoreBaseCLI* datastore = nullptr;
  env(module).connectTo(database, datastore, *static_cast<IWindowHandle*>(window), observer);
  // Stored only once connectTo() has returned, so when it throws the caller's handle keeps its
  // former value.
  connection = datastore;
}

// The handle comes by value, so the caller's copy is not cleared and must not be used for further
// calls.
KIV_PLUGIN_API void RdbMgrDllDisconnect(ModuleHandle module, ConnectionHandle connection) {
  ITraceScope scope("RdbMgrDllDisconnect(ModuleHandle,ConnectionHandle)", __LINE__);
  env(module).disconnect(ds(connection));
}

KIV_PLUGIN_API void RdbMgrDllGetTables(ModuleHandle module, ConnectionHandle connection, QualNameSeq& names,
                                       const IString& owner, const IString& name, const IString& type) {
  ITraceScope scope("RdbMgrDllGetTables(ModuleHandle,ConnectionHandle,QualNameSeq&,const IString&,const "
                    "IString&,const IString&)",
                    __LINE__);
  env(module).getTables(ds(connection), names, owner, name, type);
}

// table works both ways: it names the table on entry and receives the details, such as the table
// type.
KIV_PLUGIN_API void RdbMgrDllGetTableInfo(ModuleHandle module, ConnectionHandle connection, QualName& table) {
  ITraceScope scope("RdbMgrDllGetTableInfo(ModuleHandle,ConnectionHandle,QualName&)", __LINE__);
  env(module).getTableInfo(ds(connection), table);
}

// The sequence holds pointers to column records, which the receiver has to delete or pass on, as
// the catalog suite does.
KIV_PLUGIN_API void RdbMgrDllGetAllColumns(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                            colInfoSeq& columns) {
  ITraceScope scope("RdbMgrDllGetAllColumns(ModuleHandle,ConnectionHandle,const QualName&,colInfoSeq&)", __LINE__);
  env(module).getAllColumns(ds(connection), table, columns);
}

// The catalog suite files the table's columns in ColumnSetDictionary before it asks for foreign
// keys, as mapping does.
KIV_PLUGIN_API int RdbMgrDllGetForeignKeys(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                            constraintList& keys) {
  ITraceScope scope("RdbMgrDllGetForeignKeys(ModuleHandle,ConnectionHandle,const QualName&,constraintList&)",
                    __LINE__);
  return env(module).getForeignKeys(ds(connection), table, keys);
}

KIV_PLUGIN_API void RdbMgrDllGetPrimaryKeys(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                             ISequence<IString>& columns) {
  ITraceScope scope("RdbMgrDllGetPrimaryKeys(ModuleHandle,ConnectionHandle,const QualName&,ISequence<IString>&)",
                    __LINE__);
  // Traced before the call, so the table's name is on record even if the query throws.
  ITrace::write(table.getQualName());
  env(module).getPrimaryKeys(ds(connection), table, columns);
}

// The answer is the same in both builds and does not touch the handle. A caller tests single bits:
// 7 & 4 is 4, so the type filter is on.
KIV_PLUGIN_API int RdbMgrDllGetFilterEnable(ModuleHandle) {
  ITraceScope scope("RdbMgrDllGetFilterEnable(ModuleHandle)", __LINE__);
  return 7;  // owner (1), name (2) and type (4) filters
}

// A virtual call, so the build decides the answer: dbSkarn or dbODBC.
KIV_PLUGIN_API dbType RdbMgrDllGetDbType(ModuleHandle module) {
  ITraceScope scope("RdbMgrDllGetDbType(ModuleHandle)", __LINE__);
  return env(module).getDbType();
}

KIV_PLUGIN_API int RdbMgrDllWhichTblTypesAvail(ModuleHandle module, ISequence<IString>& types) {
  ITraceScope scope("RdbMgrDllWhichTblTypesAvail(ModuleHandle,ISequence<IString>&)", __LINE__);
  env(module).whichTblTypesAvail(types);
  // Constant, so it says nothing about whether types received entries; a failure shows only as an
  // exception.
  return 1;
}

KIV_PLUGIN_API void RdbMgrDllWhichTblTypeDft(ModuleHandle module, IString& type) {
  ITraceScope scope("RdbMgrDllWhichTblTypeDft(ModuleHandle,IString&)", __LINE__);
  type = env(module).whichTblTypeDft();
}

// Both lists must be empty on entry; the catalog suite expects an IException when columns still
// holds entries from an earlier statement.
KIV_PLUGIN_API int RdbMgrDllGetStmtInfo(ModuleHandle module, ConnectionHandle connection, const IString& statement,
                         MngColInfoSeq& columns, SqlParamInfoPtrSeq& params) {
  ITraceScope scope("RdbMgrDllGetStmtInfo(ModuleHandle,ConnectionHandle,const IString&,MngColInfoSeq&,"
                    "SqlParamInfoPtrSeq&)",
                    __LINE__);
  ITrace::write(statement);
  return env(module).getStatementInfo(ds(connection), statement, columns, params);
}

// On PostgreSQL the suite expects an empty or "%" schema to give only the database's own
// procedures, while naming pg_catalog lists the system's.
KIV_PLUGIN_API void RdbMgrDllGetStorProcs(ModuleHandle module, ConnectionHandle connection, const IString& catalog,
                           const IString& schema, const IString& name, ISequence<IString>& names) {
  ITraceScope scope("RdbMgrDllGetStorProcs(ModuleHandle,ConnectionHandle,const IString&,const IString&,const "
                    "IString&,ISequence<IString>&)",
                    __LINE__);
  env(module).getStoreProcs(ds(connection), catalog, schema, name, names);
}

// params must be empty on entry here too, and its records are pointers that the receiver deletes.
KIV_PLUGIN_API int RdbMgrDllGetStorProcParams(ModuleHandle module, ConnectionHandle connection,
                                              const IString& procedure, SqlParamInfoPtrSeq& params) {
  ITraceScope scope("RdbMgrDllGetStorProcParams(ModuleHandle,ConnectionHandle,const IString&,SqlParamInfoPtrSeq&)",
                    __LINE__);
  ITrace::write(procedure);
  return env(module).getStoreProcParams(ds(connection), procedure, params);
}

KIV_PLUGIN_API void RdbMgrDllGetUniqueIndices(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                               ISequence<SecondaryIndex>& indices) {
  ITraceScope scope("RdbMgrDllGetUniqueIndices(ModuleHandle,ConnectionHandle,const QualName&,"
                    "ISequence<SecondaryIndex>&)",
                    __LINE__);
  ITrace::write(table.getQualName());
  env(module).getUniqueIndices(ds(connection), table, indices);
}

// No length travels with quote, so the caller must provide room for what getQuoteChar() writes.
KIV_PLUGIN_API void RdbMgrDllGetQuoteChar(ModuleHandle module, ConnectionHandle connection, char* quote) {
  ITraceScope scope("RdbMgrDllGetQuoteChar(ModuleHandle,ConnectionHandle,char*)", __LINE__);
  env(module).getQuoteChar(ds(connection), quote);
}

}  // extern "C"
