// idasqlfn.cpp - binding the entry points of the client libraries.
//
// Each client kind has one function table for the whole process, made by
// the first environment of that kind under that kind's own lock and kept
// until the process ends: its library stays loaded, and nothing ever
// deletes it, because environments on other threads may still be reading
// it. A failed load is not remembered; the next environment tries again.
#include "ida/idasql.hpp"

#include "ida/idamodule.hpp"
#include "ida/idamsg.hpp"

#include "trellis/imodule.hpp"
#include "trellis/iexception.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <memory>

namespace {

const char* const skarnLibraryName = "SKARNCLI";
const char* const odbcLibraryName = "ODBC32";
const char* const jdbcLibraryName = "zorajd10";

// Makes the table of one kind on first use, checking the pointer again
// under the lock so that concurrent first users make only one table.
template <class Table>
IDSCLIFunctions* allocateTable(std::atomic<IDSCLIFunctions*>& table, IPrivateResource& lock) {
  if (IDSCLIFunctions* made = table.load(std::memory_order_acquire))
    return made;
  IResourceLock guard(lock);
  IDSCLIFunctions* made = table.load(std::memory_order_relaxed);
  if (!made) {
    made = new Table();
    table.store(made, std::memory_order_release);
  }
  return made;
}

IPrivateResource& skarnLock() {
  static IPrivateResource lock;
  return lock;
}

IPrivateResource& odbcLock() {
  static IPrivateResource lock;
  return lock;
}

IPrivateResource& jdbcLock() {
  static IPrivateResource lock;
  return lock;
}

} // namespace

std::atomic<IDSCLIFunctions*> IDASQLEnvironment::pSkarnFunctions{nullptr};
std::atomic<IDSCLIFunctions*> IDASQLEnvironment::pODBCFunctions{nullptr};
std::atomic<IDSCLIFunctions*> IDASQLEnvironment::pJDBCFunctions{nullptr};

IDSCLIFunctions::IDSCLIFunctions(const char* libraryName) : library_(nullptr) {
  ITraceScope scope;
  try {
    library_ = new IDynamicLinkLibrary(libraryName, idaModule());
  } catch (...) {
    throwLocated(IDAEnvironmentNotAvailable(IDAMessage(IDA_MSG_CLIENT_NOT_LOADED, libraryName),
                                            IDA_MSG_CLIENT_NOT_LOADED, IException::unrecoverable,
                                            0, nullptr));
  }
  // The library object must not leak when a lookup fails for a reason
  // other than a missing name.
  std::unique_ptr<IDynamicLinkLibrary> owner(library_);

  // The order of lookups is the client's historical binding order.
  bind(pfnSQLAllocStmt, "SQLAllocStmt");
  bind(pfnSQLFreeStmt, "SQLFreeStmt");
  bind(pfnSQLCancel, "SQLCancel");
  bind(pfnSQLExecDirect, "SQLExecDirect");
  bind(pfnSQLBindParameter, "SQLBindParameter");
  bind(pfnSQLError, "SQLError");
  bind(pfnSQLRowCount, "SQLRowCount");
  bind(pfnSQLFetch, "SQLFetch");
  bind(pfnSQLMoreResults, "SQLMoreResults");
  bind(pfnSQLBindCol, "SQLBindCol");
  bind(pfnSQLNumResultCols, "SQLNumResultCols");
  bind(pfnSQLColAttributes, "SQLColAttributes");
  bind(pfnSQLPrepare, "SQLPrepare");
  bind(pfnSQLNumParams, "SQLNumParams");
  bind(pfnSQLExecute, "SQLExecute");
  bind(pfnSQLGetCursorName, "SQLGetCursorName");
  bind(pfnSQLDescribeCol, "SQLDescribeCol");
  bind(pfnSQLTables, "SQLTables");
  bind(pfnSQLTablePrivileges, "SQLTablePrivileges");
  bind(pfnSQLDataSources, "SQLDataSources");
  bind(pfnSQLAllocEnv, "SQLAllocEnv");
  bind(pfnSQLFreeEnv, "SQLFreeEnv");
  bind(pfnSQLAllocConnect, "SQLAllocConnect");
  bind(pfnSQLFreeConnect, "SQLFreeConnect");
  bind(pfnSQLConnect, "SQLConnect");
  bind(pfnSQLDisconnect, "SQLDisconnect");
  bind(pfnSQLDriverConnect, "SQLDriverConnect");
  bind(pfnSQLTransact, "SQLTransact");
  bind(pfnSQLSetConnectOption, "SQLSetConnectOption");
  bind(pfnSQLGetConnectOption, "SQLGetConnectOption");
  bind(pfnSQLGetInfo, "SQLGetInfo");
  bind(pfnSQLGetFunctions, "SQLGetFunctions");
  bind(pfnSQLColumns, "SQLColumns");
  bind(pfnSQLPrimaryKeys, "SQLPrimaryKeys");
  bind(pfnSQLForeignKeys, "SQLForeignKeys");
  bind(pfnSQLProcedures, "SQLProcedures");
  bind(pfnSQLProcedureColumns, "SQLProcedureColumns");
  bind(pfnSQLDescribeParam, "SQLDescribeParam");
  bind(pfnSQLGetStmtOption, "SQLGetStmtOption");
  bind(pfnSQLGetTypeInfo, "SQLGetTypeInfo");
  bind(pfnSQLParamData, "SQLParamData");
  bind(pfnSQLPutData, "SQLPutData");
  bind(pfnSQLSetStmtOption, "SQLSetStmtOption");
  bind(pfnSQLSpecialColumns, "SQLSpecialColumns");
  bind(pfnSQLStatistics, "SQLStatistics");
  bind(pfnSQLSetConnection, "SQLSetConnection");
  bind(pfnSQLBindFileToCol, "SQLBindFileToCol");
  bind(pfnSQLBindFileToParam, "SQLBindFileToParam");
  bind(pfnSQLGetLength, "SQLGetLength");
  bind(pfnSQLGetPosition, "SQLGetPosition");
  bind(pfnSQLGetSQLCA, "SQLGetSQLCA");
  bind(pfnSQLGetSubString, "SQLGetSubString");
  bind(pfnSQLSetColAttributes, "SQLSetColAttributes");
  bind(pfnSQLGetEnvAttr, "SQLGetEnvAttr");
  bind(pfnSQLSetEnvAttr, "SQLSetEnvAttr");
  bind(pfnSQLGetData, "SQLGetData");
  bind(pfnSQLGetConnectAttr, "SQLGetConnectAttr");
  owner.release();
}

// The table keeps its library loaded for the rest of the process.
IDSCLIFunctions::~IDSCLIFunctions() = default;

void* IDSCLIFunctions::getFunction(const char* name) {
  try {
    return library_->procAddress(name);
  } catch (const IAccessError&) {
    return reinterpret_cast<void*>(&nullSQLFunction);
  }
}

void IDSCLIFunctions::nullSQLFunction() {
  throw IDAException(IDA_MSG_ENTRY_POINT_MISSING, IException::unrecoverable, 0, nullptr);
}

IDSSkarnFunctions::IDSSkarnFunctions() : IDSCLIFunctions(skarnLibraryName) {}
IDSSkarnFunctions::~IDSSkarnFunctions() = default;

IDSODBCFunctions::IDSODBCFunctions() : IDSCLIFunctions(odbcLibraryName) {}
IDSODBCFunctions::~IDSODBCFunctions() = default;

IDSJDBCFunctions::IDSJDBCFunctions() : IDSCLIFunctions(jdbcLibraryName) {}
IDSJDBCFunctions::~IDSJDBCFunctions() = default;

IDSCLIFunctions* IDASQLEnvironment::allocateForSkarn() {
  return allocateTable<IDSSkarnFunctions>(pSkarnFunctions, skarnLock());
}

IDSCLIFunctions* IDASQLEnvironment::allocateForODBC() {
  return allocateTable<IDSODBCFunctions>(pODBCFunctions, odbcLock());
}

IDSCLIFunctions* IDASQLEnvironment::allocateForJDBC() {
  return allocateTable<IDSJDBCFunctions>(pJDBCFunctions, jdbcLock());
}
