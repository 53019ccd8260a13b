/*
 * "SKARNCLI", the stand-in for the Skarn call-level client library.
 *
 * There is no Skarn database on this platform, so the standard call-level
 * entry points are forwarded to the unixODBC driver manager: a Skarn
 * environment reaches real databases through the data sources of the ODBC
 * configuration. The driver manager is opened privately (RTLD_LOCAL) and its
 * functions are looked up by name, so our own exported names never shadow
 * the ones we forward to.
 *
 * Two things are the client's own rather than the driver manager's:
 *
 *  - SQLSetConnection makes a connection the client's current one. It is
 *    honest bookkeeping: it accepts a connection allocated here and refuses
 *    anything else as an invalid handle.
 *  - A connect is refused with native code -1032 while the database manager
 *    is stopped (see skarnstate.h; "SKARNAPP" starts and stops it).
 *
 * The file-binding and locator calls (SQLBindFileToCol, SQLBindFileToParam,
 * SQLGetLength, SQLGetPosition, SQLGetSubString), SQLGetSQLCA and
 * SQLSetColAttributes are not exported: ODBC has no server-side locators to
 * build them on, and a caller must learn that the client lacks them rather
 * than get an imitation.
 */
#include "cli_entrypoints.h"
#include "skarnstate.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {

void* driverManager() {
  static void* handle = dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

void* odbcProc(const char* name) {
  void* dm = driverManager();
  return dm ? dlsym(dm, name) : nullptr;
}

// Forwarders to the driver manager, one per standard entry point. A driver
// manager that cannot be opened makes every call fail as an error with no
// diagnostic, which is what a broken client installation looks like.
#define KIV_FORWARDER(name, params, args)                                      \
  SQLRETURN odbc_##name params {                                               \
    static const auto target = reinterpret_cast<decltype(&::name)>(odbcProc(#name)); \
    return target ? target args : SQL_ERROR;                                   \
  }
KIV_CLI_STANDARD_ENTRYPOINTS(KIV_FORWARDER)
#undef KIV_FORWARDER

// The client's own state: the live connections, the current one, and a
// diagnostic per connection that the client raised itself.
struct Diagnostic {
  std::string state;
  SQLINTEGER native = 0;
  std::string text;
};

std::mutex lock;
std::set<SQLHDBC> connections;
SQLHDBC current = nullptr;
std::map<SQLHDBC, Diagnostic> pending;

SQLRETURN refuseWhenStopped(SQLHDBC dbc) {
  if (skarnstate::running())
    return SQL_SUCCESS;
  std::lock_guard guard(lock);
  pending[dbc] = {"08001", skarnstate::notRunning,
                  "[SKARNCLI] The database manager is not running."};
  return SQL_ERROR;
}

SQLRETURN copyOut(const std::string& text, SQLCHAR* buffer, SQLSMALLINT size,
                  SQLSMALLINT* length) {
  if (length)
    *length = static_cast<SQLSMALLINT>(text.size());
  if (!buffer || size <= 0)
    return text.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n < text.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

} // namespace

extern "C" {

// Entry points with the client's own behaviour around the forwarded call.

SQLRETURN SQL_API SQLAllocConnect(SQLHENV env, SQLHDBC* dbc) {
  SQLRETURN rc = odbc_SQLAllocConnect(env, dbc);
  if (SQL_SUCCEEDED(rc) && dbc) {
    std::lock_guard guard(lock);
    connections.insert(*dbc);
  }
  return rc;
}

SQLRETURN SQL_API SQLFreeConnect(SQLHDBC dbc) {
  SQLRETURN rc = odbc_SQLFreeConnect(dbc);
  if (SQL_SUCCEEDED(rc)) {
    std::lock_guard guard(lock);
    connections.erase(dbc);
    pending.erase(dbc);
    if (current == dbc)
      current = nullptr;
  }
  return rc;
}

SQLRETURN SQL_API SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength,
                             SQLCHAR* user, SQLSMALLINT userLength,
                             SQLCHAR* password, SQLSMALLINT passwordLength) {
  if (SQLRETURN rc = refuseWhenStopped(dbc); rc != SQL_SUCCESS)
    return rc;
  return odbc_SQLConnect(dbc, dsn, dsnLength, user, userLength, password,
                         passwordLength);
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in,
                                   SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                   SQLUSMALLINT completion) {
  if (SQLRETURN rc = refuseWhenStopped(dbc); rc != SQL_SUCCESS)
    return rc;
  return odbc_SQLDriverConnect(dbc, window, in, inLength, out, outMax,
                               outLength, completion);
}

SQLRETURN SQL_API SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt,
                           SQLCHAR* state, SQLINTEGER* native, SQLCHAR* text,
                           SQLSMALLINT textMax, SQLSMALLINT* textLength) {
  if (dbc && !stmt) {
    std::unique_lock guard(lock);
    if (auto it = pending.find(dbc); it != pending.end()) {
      Diagnostic d = it->second;
      pending.erase(it);
      guard.unlock();
      if (state)
        std::memcpy(state, d.state.c_str(), 6);
      if (native)
        *native = d.native;
      return copyOut(d.text, text, textMax, textLength);
    }
  }
  return odbc_SQLError(env, dbc, stmt, state, native, text, textMax,
                       textLength);
}

SQLRETURN SQL_API SQLSetConnection(SQLHDBC dbc) {
  std::lock_guard guard(lock);
  if (!connections.count(dbc))
    return SQL_INVALID_HANDLE;
  current = dbc;
  return SQL_SUCCESS;
}

// Every other standard entry point goes straight to the driver manager.
#define KIV_PASSTHROUGH(name, params, args)                                    \
  SQLRETURN SQL_API name params { return odbc_##name args; }
#define KIV_SKIP(name, params, args)

#define KIV_EXPORT(name, params, args) KIV_EXPORT_##name(name, params, args)
#define KIV_EXPORT_SQLAllocConnect KIV_SKIP
#define KIV_EXPORT_SQLFreeConnect KIV_SKIP
#define KIV_EXPORT_SQLConnect KIV_SKIP
#define KIV_EXPORT_SQLDriverConnect KIV_SKIP
#define KIV_EXPORT_SQLError KIV_SKIP
#define KIV_EXPORT_SQLAllocStmt KIV_PASSTHROUGH
#define KIV_EXPORT_SQLFreeStmt KIV_PASSTHROUGH
#define KIV_EXPORT_SQLTransact KIV_PASSTHROUGH
#define KIV_EXPORT_SQLDisconnect KIV_PASSTHROUGH
#define KIV_EXPORT_SQLCancel KIV_PASSTHROUGH
#define KIV_EXPORT_SQLPrepare KIV_PASSTHROUGH
#define KIV_EXPORT_SQLNumParams KIV_PASSTHROUGH
#define KIV_EXPORT_SQLExecute KIV_PASSTHROUGH
#define KIV_EXPORT_SQLExecDirect KIV_PASSTHROUGH
#define KIV_EXPORT_SQLBindParameter KIV_PASSTHROUGH
#define KIV_EXPORT_SQLBindCol KIV_PASSTHROUGH
#define KIV_EXPORT_SQLNumResultCols KIV_PASSTHROUGH
#define KIV_EXPORT_SQLColAttributes KIV_PASSTHROUGH
#define KIV_EXPORT_SQLDescribeCol KIV_PASSTHROUGH
#define KIV_EXPORT_SQLDescribeParam KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetCursorName KIV_PASSTHROUGH
#define KIV_EXPORT_SQLRowCount KIV_PASSTHROUGH
#define KIV_EXPORT_SQLFetch KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetData KIV_PASSTHROUGH
#define KIV_EXPORT_SQLMoreResults KIV_PASSTHROUGH
#define KIV_EXPORT_SQLDataSources KIV_PASSTHROUGH
#define KIV_EXPORT_SQLTables KIV_PASSTHROUGH
#define KIV_EXPORT_SQLColumns KIV_PASSTHROUGH
#define KIV_EXPORT_SQLTablePrivileges KIV_PASSTHROUGH
#define KIV_EXPORT_SQLPrimaryKeys KIV_PASSTHROUGH
#define KIV_EXPORT_SQLForeignKeys KIV_PASSTHROUGH
#define KIV_EXPORT_SQLAllocEnv KIV_PASSTHROUGH
#define KIV_EXPORT_SQLFreeEnv KIV_PASSTHROUGH
#define KIV_EXPORT_SQLSetConnectOption KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetConnectOption KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetInfo KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetFunctions KIV_PASSTHROUGH
#define KIV_EXPORT_SQLProcedures KIV_PASSTHROUGH
#define KIV_EXPORT_SQLProcedureColumns KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetStmtOption KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetTypeInfo KIV_PASSTHROUGH
#define KIV_EXPORT_SQLParamData KIV_PASSTHROUGH
#define KIV_EXPORT_SQLPutData KIV_PASSTHROUGH
#define KIV_EXPORT_SQLSetStmtOption KIV_PASSTHROUGH
#define KIV_EXPORT_SQLSpecialColumns KIV_PASSTHROUGH
#define KIV_EXPORT_SQLStatistics KIV_PASSTHROUGH
#define KIV_EXPORT_SQLGetEnvAttr KIV_PASSTHROUGH
#define KIV_EXPORT_SQLSetEnvAttr KIV_PASSTHROUGH
KIV_CLI_STANDARD_ENTRYPOINTS(KIV_EXPORT)

} // extern "C"
