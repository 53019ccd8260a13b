// idasql.hpp - the call-level layer of the data-access runtime.
//
// The runtime links no database client. It loads one of three client
// libraries by name ("SKARNCLI", "ODBC32", "zorajd10") and reaches it only
// through a table of its entry points, made once per kind and shared by the
// whole process (IDSCLIFunctions). Over the table sit thin wrappers of the
// three handles of the call-level interface: IDASQLEnvironment,
// IDASQLConnection and the statements IDASQLStatementBase, IDASQLStatement
// and IDALOBStatement. Each wrapper call is one CLI call followed by the
// return-code check of its object, which turns every failure into an
// exception that carries the client's diagnostic, the SQLSTATE and the
// native error, and ends with a bracketed label naming the CLI function.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/itimestmp.hpp"

#include "trellis/ibase.hpp"
#include "trellis/istring.hpp"

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class IDynamicLinkLibrary;
class IDASQLEnvironment;
class IDASQLConnection;

// One CLI handle each, passed by value; a null handle means none.
class KIV_RUNTIME_API IDAEnvironmentHandle {
public:
  IDAEnvironmentHandle(SQLHENV handle = SQL_NULL_HENV) : handle_(handle) {}
  operator SQLHENV() const { return handle_; }

private:
  SQLHENV handle_;
};

class KIV_RUNTIME_API IDAConnectionHandle {
public:
  IDAConnectionHandle(SQLHDBC handle = SQL_NULL_HDBC) : handle_(handle) {}
  operator SQLHDBC() const { return handle_; }

private:
  SQLHDBC handle_;
};

class KIV_RUNTIME_API IDAStatementHandle {
public:
  IDAStatementHandle(SQLHSTMT handle = SQL_NULL_HSTMT) : handle_(handle) {}
  operator SQLHSTMT() const { return handle_; }

private:
  SQLHSTMT handle_;
};

// The entry points of one client library. A name the library does not
// export is bound to nullSQLFunction; invoke() recognises it and raises
// message 1257 without calling anything, so a missing function never runs
// under a signature that is not its own. The entry points are the client
// layer's alone: only its wrappers of the handles read them, so no code
// above binds, reads or sets a value around the runtime's binder and
// reader, and the compiler refuses any that tries.
class KIV_RUNTIME_API IDSCLIFunctions {
public:
  // The Skarn client's own calls, which sql.h does not declare.
  using SetConnectionFn = SQLRETURN (*)(SQLHDBC);
  using BindFileToColFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT*,
                                        SQLUINTEGER*, SQLSMALLINT, SQLLEN*, SQLLEN*);
  using BindFileToParamFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLCHAR*,
                                          SQLSMALLINT*, SQLUINTEGER*, SQLSMALLINT, SQLLEN*);
  using GetLengthFn = SQLRETURN (*)(SQLHSTMT, SQLSMALLINT, SQLINTEGER, SQLLEN*, SQLLEN*);
  using GetPositionFn = SQLRETURN (*)(SQLHSTMT, SQLSMALLINT, SQLINTEGER, SQLINTEGER, SQLCHAR*,
                                      SQLLEN, SQLULEN, SQLULEN*, SQLLEN*);
  using GetSQLCAFn = SQLRETURN (*)(SQLHENV, SQLHDBC, SQLHSTMT, SQLPOINTER);
  using GetSubStringFn = SQLRETURN (*)(SQLHSTMT, SQLSMALLINT, SQLINTEGER, SQLULEN, SQLULEN,
                                       SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*, SQLLEN*);
  using SetColAttributesFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT,
                                           SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLSMALLINT);

  // Loads the library and binds the 55 entry points. A library that cannot
  // be loaded raises IDAEnvironmentNotAvailable (1271) naming it.
  explicit IDSCLIFunctions(const char* libraryName);
  virtual ~IDSCLIFunctions();
  IDSCLIFunctions(const IDSCLIFunctions&) = delete;
  IDSCLIFunctions& operator=(const IDSCLIFunctions&) = delete;

  // The address of the named entry point, or of nullSQLFunction when the
  // library does not export it.
  void* getFunction(const char* name);

  // Stands in for every missing entry point: raises IDAException 1257.
  [[noreturn]] static void nullSQLFunction();

  IDynamicLinkLibrary* library() const { return library_; }

  // Calls an entry point of the table, or raises 1257 when it is missing.
  template <class Fn, class... Args>
  static SQLRETURN invoke(Fn fn, Args... args) {
    if (reinterpret_cast<void*>(fn) == reinterpret_cast<void*>(&nullSQLFunction))
      nullSQLFunction();
    return fn(args...);
  }

private:
  friend class IDASQLEnvironment;
  friend class IDASQLConnection;
  friend class IDASQLStatementBase;
  friend class IDASQLStatement;
  friend class IDALOBStatement;

  decltype(&::SQLAllocConnect) pfnSQLAllocConnect;
  decltype(&::SQLAllocStmt) pfnSQLAllocStmt;
  decltype(&::SQLFreeStmt) pfnSQLFreeStmt;
  decltype(&::SQLFreeConnect) pfnSQLFreeConnect;
  decltype(&::SQLConnect) pfnSQLConnect;
  decltype(&::SQLDriverConnect) pfnSQLDriverConnect;
  decltype(&::SQLTransact) pfnSQLTransact;
  decltype(&::SQLDisconnect) pfnSQLDisconnect;
  decltype(&::SQLCancel) pfnSQLCancel;
  decltype(&::SQLPrepare) pfnSQLPrepare;
  decltype(&::SQLNumParams) pfnSQLNumParams;
  decltype(&::SQLExecute) pfnSQLExecute;
  decltype(&::SQLExecDirect) pfnSQLExecDirect;
  decltype(&::SQLBindParameter) pfnSQLBindParameter;
  decltype(&::SQLBindCol) pfnSQLBindCol;
  decltype(&::SQLNumResultCols) pfnSQLNumResultCols;
  decltype(&::SQLColAttributes) pfnSQLColAttributes;
  decltype(&::SQLDescribeCol) pfnSQLDescribeCol;
  decltype(&::SQLDescribeParam) pfnSQLDescribeParam;
  decltype(&::SQLGetCursorName) pfnSQLGetCursorName;
  decltype(&::SQLRowCount) pfnSQLRowCount;
  decltype(&::SQLFetch) pfnSQLFetch;
  decltype(&::SQLMoreResults) pfnSQLMoreResults;
  decltype(&::SQLError) pfnSQLError;
  decltype(&::SQLDataSources) pfnSQLDataSources;
  decltype(&::SQLTables) pfnSQLTables;
  decltype(&::SQLColumns) pfnSQLColumns;
  decltype(&::SQLTablePrivileges) pfnSQLTablePrivileges;
  decltype(&::SQLPrimaryKeys) pfnSQLPrimaryKeys;
  decltype(&::SQLForeignKeys) pfnSQLForeignKeys;
  decltype(&::SQLAllocEnv) pfnSQLAllocEnv;
  decltype(&::SQLFreeEnv) pfnSQLFreeEnv;
  decltype(&::SQLSetConnectOption) pfnSQLSetConnectOption;
  decltype(&::SQLGetConnectOption) pfnSQLGetConnectOption;
  decltype(&::SQLGetInfo) pfnSQLGetInfo;
  decltype(&::SQLGetFunctions) pfnSQLGetFunctions;
  decltype(&::SQLProcedures) pfnSQLProcedures;
  decltype(&::SQLProcedureColumns) pfnSQLProcedureColumns;
  decltype(&::SQLGetStmtOption) pfnSQLGetStmtOption;
  decltype(&::SQLGetTypeInfo) pfnSQLGetTypeInfo;
  decltype(&::SQLParamData) pfnSQLParamData;
  decltype(&::SQLPutData) pfnSQLPutData;
  decltype(&::SQLSetStmtOption) pfnSQLSetStmtOption;
  decltype(&::SQLSpecialColumns) pfnSQLSpecialColumns;
  decltype(&::SQLStatistics) pfnSQLStatistics;
  SetConnectionFn pfnSQLSetConnection;
  BindFileToColFn pfnSQLBindFileToCol;
  BindFileToParamFn pfnSQLBindFileToParam;
  GetLengthFn pfnSQLGetLength;
  GetPositionFn pfnSQLGetPosition;
  GetSQLCAFn pfnSQLGetSQLCA;
  GetSubStringFn pfnSQLGetSubString;
  SetColAttributesFn pfnSQLSetColAttributes;
  decltype(&::SQLGetEnvAttr) pfnSQLGetEnvAttr;
  decltype(&::SQLSetEnvAttr) pfnSQLSetEnvAttr;
  decltype(&::SQLGetData) pfnSQLGetData;
  decltype(&::SQLGetConnectAttr) pfnSQLGetConnectAttr;

  template <class Fn> void bind(Fn& field, const char* name) {
    field = reinterpret_cast<Fn>(getFunction(name));
  }

  IDynamicLinkLibrary* library_;
};

class KIV_RUNTIME_API IDSSkarnFunctions : public IDSCLIFunctions {
public:
  IDSSkarnFunctions();
  ~IDSSkarnFunctions() override;
};

class KIV_RUNTIME_API IDSODBCFunctions : public IDSCLIFunctions {
public:
  IDSODBCFunctions();
  ~IDSODBCFunctions() override;
};

class KIV_RUNTIME_API IDSJDBCFunctions : public IDSCLIFunctions {
public:
  IDSJDBCFunctions();
  ~IDSJDBCFunctions() override;
};

// A handle or return-code failure of the client layer: the text of a
// message followed directly by the label of the CLI call.
class KIV_RUNTIME_API InvalidHandleException : public IDAException {
public:
  InvalidHandleException(long messageNumber, const char* label);
  InvalidHandleException(const InvalidHandleException& other);
  ~InvalidHandleException() override;
};

class KIV_RUNTIME_API ReturnCodeException : public IDAException {
public:
  ReturnCodeException(long returnCode, const char* label);
  ReturnCodeException(const ReturnCodeException& other);
  ~ReturnCodeException() override;
};

// A connect or disconnect failure carrying the data of the exception that
// the client layer raised, so callers catch them by their exported bases.
class KIV_RUNTIME_API IDASQLConnectFailed : public IDAConnectFailed {
public:
  explicit IDASQLConnectFailed(const IDAException& cause);
  IDASQLConnectFailed(const IDASQLConnectFailed& other);
  ~IDASQLConnectFailed() override;
};

class KIV_RUNTIME_API IDASQLDisconnectError : public IDADisconnectError {
public:
  explicit IDASQLDisconnectError(const IDAException& cause);
  IDASQLDisconnectError(const IDASQLDisconnectError& other);
  ~IDASQLDisconnectError() override;
};

class KIV_RUNTIME_API IDASQLEnvironment : public IVBase {
public:
  // The process-wide function tables, null until the first environment of
  // their kind is made. Atomic: they are read without the lock.
  static std::atomic<IDSCLIFunctions*> pSkarnFunctions;
  static std::atomic<IDSCLIFunctions*> pODBCFunctions;
  static std::atomic<IDSCLIFunctions*> pJDBCFunctions;

  static IDSCLIFunctions* allocateForSkarn();
  static IDSCLIFunctions* allocateForODBC();
  static IDSCLIFunctions* allocateForJDBC();

  // Type 0 uses the Skarn client, 2 the JDBC bridge, anything else ODBC.
  explicit IDASQLEnvironment(IDABase::EnvironmentType type);
  ~IDASQLEnvironment() override;
  IDASQLEnvironment(const IDASQLEnvironment&) = delete;
  IDASQLEnvironment& operator=(const IDASQLEnvironment&) = delete;

  IDAConnectionHandle allocConnect();

  // The next data source (the first when next is false). False at the end
  // of the list, leaving both strings unchanged.
  IBoolean dataSource(IString& name, IString& description, IBoolean next);

  void setEnvAttr(long attribute, char* value, long length);
  void getEnvAttr(long attribute, char* value, long bufferLength, long* stringLength);

  void commitAllConnections();
  void rollbackAllConnections();

  IDABase::EnvironmentType environmentType() const { return type_; }
  const IDSCLIFunctions* functions() const { return functions_; }
  IDAEnvironmentHandle handle() const { return handle_; }
  IDynamicLinkLibrary* library() const;

  void checkRC(long rc, const char* label, const char* detail = nullptr);
  void checkTransactionRC(long rc, const char* label, IBase::Boolean commit);

  // The first diagnostic record of the handles as text: the message, then
  // "[SQLSTATE][native error]", then the label and the detail.
  IString errorInfo(IDAConnectionHandle connection, IDAStatementHandle statement,
                    long& nativeError, IString& sqlState, const char* label,
                    const char* detail = nullptr);

private:
  IDAEnvironmentHandle handle_;
  IDABase::EnvironmentType type_;
  IDSCLIFunctions* functions_;
};

// The types a parameter is bound with. A handle handed on with its
// parameters bound (IDASQLConnection::recycleStmt) keeps them only for a
// statement that binds each with the same types: psqlODBC runs the
// statement it prepared on the server for the first binding's types. The
// size and digits, which follow each value, are left out: the server's
// types do not.
struct IDAParameterKind {
  short parameterType = 0;
  short cType = 0;
  short sqlType = 0;
  friend bool operator==(const IDAParameterKind&, const IDAParameterKind&) = default;
};

// A buffer and indicator of a statement handle's own, to which an input of
// a few bytes is bound: the statement copies the input's value there before
// every run (IDASQLStatement). It goes with the handle, so the binding never
// points at a statement that has ended.
struct IDAParameterSlot {
  explicit IDAParameterSlot(SQLLEN size) : data(new char[static_cast<std::size_t>(size)]()), capacity(size) {}
  std::unique_ptr<char[]> data;
  SQLLEN capacity;
  SQLLEN indicator = 0;
};

// A parameter as it is bound on a statement handle (from 1), which the
// handle takes along when the connection hands it on. An input bound to
// the handle's slot stays bound to it: a next statement of the same text
// that binds the input with the same types, size, digits and buffer length
// calls the driver for nothing, as a program that binds once and runs a row
// at a time. Without a slot the parameter is bound to the buffers of the
// statement that bound it, which a next statement must bind over.
struct IDAHandleParameter {
  IDAParameterKind kind;
  SQLULEN precision = 0;
  short scale = 0;
  SQLLEN bufferLength = 0;
  std::unique_ptr<IDAParameterSlot> slot;
};

class KIV_RUNTIME_API IDASQLConnection : public IVBase {
public:
  explicit IDASQLConnection(IDASQLEnvironment* environment);
  // Frees the handle; the owner disconnects first. A destructor cannot
  // raise, so a failed free call of any of the three handles is written to
  // the trace instead.
  ~IDASQLConnection() override;
  IDASQLConnection(const IDASQLConnection&) = delete;
  IDASQLConnection& operator=(const IDASQLConnection&) = delete;

  // The one road a program's user name and password take: SQLConnect, the
  // data source name, the user and the password each a value of its own,
  // which no driver parses for attributes. A value the call cannot carry
  // whole is refused naming it (IDAConnectFailed: 1338 and 1351 the data
  // source name, 1352 the user name, 1353 the password) before the driver
  // is called.
  void connect(const char* dataSource, const char* user, const char* password);
  // With a user name (a password goes only with one) and no further text:
  // connect, returning an empty text. Otherwise connects with
  // "DSN=<name>;", the user and password (refused with 1354 where one
  // holds ; { } = or a blank at an end), then the further text unchanged, where the
  // text does not name its own data source or driver: the road of further
  // attributes and of the driver's prompt. A data source name the text
  // could not hold as one value is refused as connect refuses it.
  IString driverConnect(const char* dataSource, const char* furtherText, const char* user,
                        const char* password, IWindowHandle window,
                        IDABase::DriverPrompt prompt);
  // Returns the completed connection string.
  IString driverConnectWith(const char* connectionString, IWindowHandle window,
                            IDABase::DriverPrompt prompt);
  // Frees the spare statement handle first.
  void disconnect();

  void commit();
  void rollback();

  void setConnectOption(unsigned short option, const char* value);
  void setConnectOption(unsigned short option, unsigned long value);
  void setAccessMode(IDABase::AccessMode mode);
  void setAutoCommit(IDABase::AutoCommit autoCommit);
  void setIsolationLevel(IDABase::IsolationLevel level);

  int32_t getConnectOption(unsigned short option);
  IString getConnectOptionAsString(unsigned short option);
  IDABase::AccessMode getAccessMode();
  IDABase::AutoCommit getAutoCommit();
  IDABase::IsolationLevel getIsolationLevel();

  int32_t getInfo(unsigned short infoType);
  IString getInfoAsString(unsigned short infoType);
  IBoolean getFunctions(unsigned short function);
  // Whether the database keeps dates, times and time stamps as text of its
  // own (SQLite): its driver reads a text that is no date as NULL, and
  // writes a time-stamp structure with exactly three digits of fraction.
  // Asked of the driver once a connection; a driver that cannot say keeps
  // them as values. Binding asks it of every value, so the answer kept is
  // read in place.
  IBoolean keepsDateTimeAsText() {
    const int known = dateTimeAsText_;
    return known >= 0 ? known == 1 : askKeepsDateTimeAsText();
  }
  // Whether the database is PostgreSQL, whose driver hands some values
  // over as stand-ins (infinity as 9999-12-31 23:59:59). Asked of the
  // driver once a connection, as keepsDateTimeAsText.
  IBoolean isPostgreSQL() {
    const int known = postgreSQL_;
    return known >= 0 ? known == 1 : askIsPostgreSQL();
  }
  // How the server writes floating-point values in this session, which is
  // the text a driver reads a double or real column's value from: in their
  // shortest exact digits (PostgreSQL 12 on, with extra_float_digits above
  // 0, as psqlODBC sets it when it connects), so that the value read is the
  // value kept; rounded to fewer digits (extra_float_digits 0 or below);
  // or unknown (another server, or one that did not answer). Asked of the
  // server once a connection, at the first value that needs it, and again
  // after a statement of the program's that may have changed the setting
  // (forgetFloatDigits).
  enum class FloatDigits { unknown, shortest, rounded };
  FloatDigits floatDigits() {
    const int known = floatDigits_;
    return known >= 0 ? static_cast<FloatDigits>(known) : askFloatDigits();
  }
  // Whether a statement's text may change the setting: it names it, or
  // resets or discards session settings. Running such a text makes the
  // next floatDigits ask again (forgetFloatDigits).
  static bool mayChangeFloatDigits(const char* sql);
  void forgetFloatDigits() { floatDigits_ = -1; }
  // How many rows of a query the driver reads from the server's cursor at
  // a time: 0 where it reads every result whole and keeps no server cursor
  // (psqlODBC's UseDeclareFetch=0), -1 where the driver cannot say. Only
  // psqlODBC says, through connection attributes of its own.
  long serverFetchSize();
  // Whether the driver sends a statement's parameters apart from its text
  // (psqlODBC's UseServerSidePrepare), so that the server's session never
  // sees their values in the statement; false where it writes them into
  // the text or cannot say.
  bool sendsParametersApart();

  // A new statement handle, or the connection's spare one; `prepared`
  // becomes the text the handle is still prepared with (empty for none),
  // and `parameters` the parameters still bound on it (from 1), to its
  // slots or to buffers of the statement that had it before. `kinds`
  // becomes a buffer (contents unspecified) that an earlier statement gave
  // back with its handle, so that a statement made for every row allocates
  // no new one for its parameters' types.
  IDAStatementHandle allocStmt(std::string& prepared, std::vector<IDAHandleParameter>& parameters,
                               std::vector<IDAParameterKind>& kinds);
  // Takes back the handle of a statement whose options were never changed:
  // closed and unbound it becomes the connection's one spare for the next
  // allocStmt, since a driver sets up a new handle at length and the
  // catalog reads allocate one per call. It keeps the text it is prepared
  // with, if any, for a next statement of the same text, and with that
  // text its `parameters` bound as they are; without one, its parameters
  // are released. psqlODBC sets a released parameter up anew at several
  // times the cost of a parameter bound again over its old binding, for
  // every row a program adds. The next statement binds them again or releases them before it
  // runs (IDASQLStatement). A handle that does not reset cleanly, or finds
  // a spare already there, is freed. Failures go to the trace: this runs
  // from destructors.
  // A handle on which no column was ever bound (`columnsBound` false)
  // needs no unbinding, and one whose last run opened no cursor
  // (`cursorMayBeOpen` false) no closing. `kinds` is a buffer kept for
  // the next allocStmt along with the handle. Each of the three is taken
  // only when the handle becomes the spare.
  void recycleStmt(IDAStatementHandle handle, std::string&& prepared, std::vector<IDAHandleParameter>&& parameters,
                   std::vector<IDAParameterKind>&& kinds, bool columnsBound, bool cursorMayBeOpen);
  // Makes this the client's current connection (Skarn client).
  void setConnection();

  IDAConnectionHandle handle() const { return handle_; }
  IDASQLEnvironment* environment() const { return environment_; }
  const IDSCLIFunctions* functions() const { return environment_->functions(); }

  void checkRC(long rc, const char* label, const char* detail = nullptr);
  void checkTransactionRC(long rc, const char* label, IBase::Boolean commit);
  void checkConnectRC(long rc, const char* label, const char* detail = nullptr);
  void checkDisconnectRC(long rc, const char* label, const char* detail = nullptr);

  IString errorInfo(IDAStatementHandle statement, long& nativeError, IString& sqlState,
                    const char* label, const char* detail = nullptr);

private:
  void freeSpare();
  // Ask the driver what keepsDateTimeAsText and isPostgreSQL tell, and
  // keep the answer.
  bool askKeepsDateTimeAsText();
  bool askIsPostgreSQL();
  FloatDigits askFloatDigits();

  IDAConnectionHandle handle_;
  IDASQLEnvironment* environment_;
  // Guards the spare handle. A holder only moves a few members, so a
  // thread that finds it taken yields until it is free; taking and giving
  // it back untaken is one atomic operation each, where a mutex costs every
  // statement, made once a row, some dozens of instructions more.
  class SpareLock {
  public:
    void lock() {
      if (taken_.test_and_set(std::memory_order_acquire)) waitFor();
    }
    void unlock() { taken_.clear(std::memory_order_release); }

  private:
    void waitFor();
    std::atomic_flag taken_;
  };
  // Taken and given back under the lock: statements of one connection may
  // be made and dropped on different threads.
  SpareLock spareLock_;
  SQLHSTMT spare_ = SQL_NULL_HSTMT;
  std::string sparePrepared_;
  std::vector<IDAHandleParameter> spareParameters_;
  std::vector<IDAParameterKind> spareKinds_;
  // keepsDateTimeAsText: -1 until asked, then 0 or 1.
  std::atomic<int> dateTimeAsText_{-1};
  // isPostgreSQL: -1 until asked, then 0 or 1.
  std::atomic<int> postgreSQL_{-1};
  // floatDigits: -1 until asked, then a FloatDigits.
  std::atomic<int> floatDigits_{-1};
};

class KIV_RUNTIME_API IDASQLStatementBase : public IVBase {
public:
  explicit IDASQLStatementBase(IDASQLConnection* connection);
  ~IDASQLStatementBase() override;
  IDASQLStatementBase(const IDASQLStatementBase&) = delete;
  IDASQLStatementBase& operator=(const IDASQLStatementBase&) = delete;

  // May be called from another thread while the statement executes.
  void cancel();
  // Closes the open cursor and keeps the handle.
  void closeStmt();
  // True when there is no further row.
  IBoolean fetch();
  // As fetch, but a row with values longer than their buffers (SQLSTATE
  // 01004) counts as fetched: the values that fit are in their buffers, and
  // the error the cut would have raised is handed back in `cut`, for a
  // caller that cannot read the rest whole (IDASQLStatement::getData).
  IBoolean fetch(std::optional<IDAException>& cut);

  void checkRC(long rc, const char* label, const char* detail = nullptr);
  IString errorInfo(long& nativeError, IString& sqlState, const char* label,
                    const char* detail = nullptr);

  IDAStatementHandle handle() const { return handle_; }
  IDASQLConnection* connection() const { return connection_; }
  IDASQLEnvironment* environment() const { return connection_->environment(); }
  const IDSCLIFunctions* functions() const { return connection_->functions(); }

protected:
  // The handle goes back to the connection for reuse when the statement
  // ends (IDASQLConnection::recycleStmt), unless an option of it was set.
  void allowRecycling(bool allowed) { recyclable_ = allowed; }
  // The text the handle is prepared with, when a statement of the same
  // text may run it again without preparing it anew; empty otherwise.
  std::string& preparedText() { return prepared_; }
  // The types of the parameters bound on the handle (from 1) by the
  // statement that had it before this one, until this one settled them.
  const std::vector<IDAParameterKind>& inheritedParameters() const { return inherited_; }
  void forgetInheritedParameters() { inherited_.clear(); }
  // What is bound on the handle now (from 1): what the statement before
  // left, and this statement's own bindings as it makes them.
  std::vector<IDAHandleParameter>& handleParameters() { return handed_; }
  // Whether the handle goes back to the connection with its parameters
  // bound (recycleStmt); otherwise, or when the statement never settled
  // those it inherited, they are all released.
  void keepParametersOnRecycling(bool keep) { keepParameters_ = keep; }
  // Called before a column is bound or unbound: the handle is then
  // unbound before it is handed on.
  void noteColumnsBound() { columnsBound_ = true; }
  // Whether the handle may hold an open cursor, closed before it is handed
  // on: true unless the statement's last run is known to return no rows.
  void noteCursorMayBeOpen(bool open) { cursorMayBeOpen_ = open; }

private:
  IDASQLConnection* connection_;
  std::string prepared_;
  std::vector<IDAHandleParameter> handed_;
  std::vector<IDAParameterKind> inherited_;
  bool keepParameters_ = false;
  bool columnsBound_ = false;
  bool cursorMayBeOpen_ = true;
  IDAStatementHandle handle_;
  bool recyclable_ = false;
};

class KIV_RUNTIME_API IDASQLStatement : public IDASQLStatementBase {
public:
  enum Recycled { recycled };

  explicit IDASQLStatement(IDASQLConnection* connection);
  // A statement whose handle the connection may hand on when it ends,
  // provided its options stay as the driver set them.
  IDASQLStatement(IDASQLConnection* connection, Recycled);
  ~IDASQLStatement() override;

  void prepare(const char* sql);
  void execute();
  // As execute, but a warning that values were cut (SQLSTATE 01004: an
  // output parameter longer than its buffer) is handed back in `cut`
  // instead of raised, for a caller that reads those values whole. With
  // `direct`, the bound statement runs as that text (SQLExecDirect).
  void execute(std::optional<IDAException>& cut, const char* direct = nullptr);
  void executeDirect(const char* sql);
  IBoolean fetch();
  using IDASQLStatementBase::fetch;

  long rowCount();
  short numResultCols();
  short numParams();
  // True when a further result set is there.
  IBoolean moreResults();

  // Returns the column name; the type, precision, scale and nullability go
  // to the out arguments.
  IString describeCol(short column, IDABase::SQLType& type, unsigned long& precision,
                      short& scale, IDABase::Nullable& nullable);
  void describeParam(short parameter, IDABase::SQLType& type, unsigned long& precision,
                     short& scale, IDABase::Nullable& nullable);
  long colAttributes(short column, short descriptor);
  IString colAttributesAsString(short column, short descriptor);
  // As colAttributesAsString, but a descriptor the driver refuses
  // (SQL_ERROR) gives an empty text instead of an exception: for an
  // attribute that only some drivers know, asked of every column.
  IString colAttributesAsStringIfKnown(short column, short descriptor);
  IString getCursorName();

  IBoolean bindColumn(short column, IDABase::SQLCType cType, void* buffer, long bufferLength,
                      IDABase::Indicator& indicator);
  // Leaves the column unbound: the fetch neither converts nor writes it.
  void unbindColumn(short column);
  // A mark of the column bindings as they stand: it changes whenever a
  // column is bound or unbound on the handle, or the bindings are
  // forgotten (prepare, execute), and no two statements ever hold the same
  // one. A caller that bound a row keeps it: while it holds, nobody bound
  // the columns another way since.
  std::uint64_t columnBindingsMark() const { return columnBindingsMark_; }
  // The whole value of a column of the fetched row (SQLGetData), read in
  // pieces where it does not come at once: text of C type CHAR without its
  // terminator, or the bytes of C type BINARY. `expected` is the length the
  // fetch reported, which sizes the first piece; SQL_NO_TOTAL when unknown.
  // A NULL column gives the empty text.
  IString getData(short column, IDABase::SQLCType cType, long expected);
  // The same, and whether the column is NULL.
  IString getData(short column, IDABase::SQLCType cType, long expected, IBoolean& null);
  // Whether the client has SQLGetData (the JDBC bridge has not).
  IBoolean canGetData() const;
  void bindParameter(short parameter, IDABase::ParameterType parameterType,
                     IDABase::SQLCType cType, IDABase::SQLType sqlType, long precision,
                     short scale, void* buffer, long bufferLength,
                     IDABase::Indicator& indicator);
  // Binds a double input by its value: it is copied now into a buffer the
  // statement's handle keeps, and stays bound there until the parameter
  // (from 1; 1366 for another number) is bound again. For a double the
  // binding makes of an input (a number read from its text), which has no
  // buffer of its own to point at.
  void bindDoubleInput(short parameter, IDABase::SQLType sqlType, double value);
  // The SQL type the parameter was last bound with; 0 for one not bound
  // (or bound to a file).
  short boundSQLType(short parameter) const;
  // Notes that the parameter, bound for the column or parameter `name`,
  // holds a local time the program's zone skips. Before the statement runs
  // on PostgreSQL it asks the server which of its parameters are zoned time
  // stamps (ida::zoned), and fails (1322) naming the first such parameter
  // that holds a skipped time: the server would keep another instant. A
  // binding of the parameter again forgets the note.
  void holdsSkippedLocalTime(short parameter, const IString& name, const ITimeStamp& stamp);

  void tables(const char* catalog, const char* schema, const char* table, const char* tableType);
  void columns(const char* catalog, const char* schema, const char* table, const char* column);
  void tablePrivileges(const char* catalog, const char* schema, const char* table);
  void procedures(const char* catalog, const char* schema, const char* procedure);
  void procedureColumns(const char* catalog, const char* schema, const char* procedure,
                        const char* column);
  void primaryKeys(const char* catalog, const char* schema, const char* table);
  void foreignKeys(const char* pkCatalog, const char* pkSchema, const char* pkTable,
                   const char* fkCatalog, const char* fkSchema, const char* fkTable);
  void specialColumns(unsigned short identifierType, const char* catalog, const char* schema,
                      const char* table, unsigned short scope, IDABase::Nullable nullable);
  void statistics(const char* catalog, const char* schema, const char* table,
                  unsigned short unique, unsigned short accuracy);
  void getTypeInfo(IDABase::SQLType type);

  void setStatementOption(unsigned short option, const char* value);
  void setStatementOption(unsigned short option, unsigned long value);
  int32_t getStatementOption(unsigned short option);
  IString getStatementOptionAsString(unsigned short option);

  // The buffer of the parameter that needs data, or null once the
  // statement has executed.
  void* paramData();
  void putData(const char* data, unsigned short length);

  void bindFileToCol(unsigned short column, const char* fileName, SQLUINTEGER* fileOptions,
                     SQLLEN* stringLength, IDABase::Indicator& indicator);
  void bindFileToParam(unsigned short parameter, IDABase::SQLType sqlType, const char* fileName,
                       SQLUINTEGER* fileOptions, IDABase::Indicator& indicator);

private:
  // Forgets what the handle held before a call that makes a new statement
  // or result on it (a direct execution, a catalog function).
  void replaceStatement();

  // A column's binding as last made (SQLBindCol), by its number from 1.
  struct ColumnBinding {
    short cType = 0;
    void* buffer = nullptr;
    long length = 0;
    IDABase::Indicator* indicator = nullptr;
    friend bool operator==(const ColumnBinding&, const ColumnBinding&) = default;
  };

  // Before the statement runs: a parameter the statement before it left
  // bound on the handle and this one has not bound again, or bound another
  // way, would read that statement's buffers or run with its types, so
  // then every binding is released and this statement's own are made
  // again.
  void settleParameters();
  // Releases every parameter binding on the handle, when the statement
  // before left some, and binds this statement's own again.
  void releaseInheritedParameters();
  // The text the statement was prepared with: the handle's own where it
  // came prepared with that text.
  const char* preparedSQL();
  // Fails (1322) where a parameter noted by holdsSkippedLocalTime goes to
  // a zoned time stamp in `text`, the statement about to run.
  void refuseSkippedZonedTimes(const char* text);

  // What each parameter is bound to, by its number from 1: an input bound
  // to the handle's slot (IDAHandleParameter) has the value's own buffer
  // and indicator as its source, copied into the slot before every run.
  struct ParameterBinding {
    IDAParameterKind kind;
    SQLULEN precision = 0;
    short scale = 0;
    void* buffer = nullptr;
    SQLLEN bufferLength = 0;
    IDABase::Indicator* indicator = nullptr;
    const void* source = nullptr;
    const IDABase::Indicator* sourceIndicator = nullptr;
  };
  // Calls the driver to bind the parameter as `binding` says.
  void bindOnHandle(short parameter, const ParameterBinding& binding, long reportedIndicator);
  // Makes `binding` name the slot, its source the input's own buffer; the
  // value is copied in before each run (fillSlots).
  static void pointAtSlot(IDAParameterSlot& slot, ParameterBinding& binding);
  // As pointAtSlot, and copies the input's value into the slot now.
  static void takeIntoSlot(IDAParameterSlot& slot, ParameterBinding& binding);
  // Where the handle, prepared with this text, has the input bound to its
  // slot with the same types, digits, size and buffer length (any, for a
  // NULL): `binding` then names the slot, its source the input's own
  // buffer, whose value fillSlots copies there before the run; false
  // otherwise.
  bool takeIntoBoundSlot(short parameter, ParameterBinding& binding);
  // Binds an input of a few bytes to the handle's slot; `binding` then
  // names the slot.
  void bindToSlot(short parameter, ParameterBinding& binding, long reportedIndicator);
  // The handle's record of the parameter, made where there is none.
  IDAHandleParameter& handleParameter(short parameter);
  // Copies each slotted input's value into its slot, before a run.
  void fillSlots();
  // Whether the handle's parameter bindings are this text's own: the handle
  // came prepared with the very text this statement prepares.
  bool bindingsOfThisText_ = false;
  // The prepared text may change how the server writes floating-point
  // values (IDASQLConnection::mayChangeFloatDigits).
  bool changesFloatDigits_ = false;
  std::vector<std::optional<ParameterBinding>> boundParameters_;
  // The parameters that hold a local time the program's zone skips, with
  // the name the refusal gives, and the text the statement is prepared
  // with, which the server is asked about.
  struct SkippedLocalTime {
    short parameter = 0;
    IString name;
    ITimeStamp stamp;
  };
  std::vector<SkippedLocalTime> skippedLocalTimes_;
  std::string preparedSQL_;
  // Whether a parameter was bound to a file, which no binding replays.
  bool fileParameters_ = false;
  // What each column is bound to: a query binds a row's buffers where
  // they are not the ones bound, and the driver keeps a binding until it
  // changes.
  std::vector<std::optional<ColumnBinding>> boundColumns_;
  // Forgets the column bindings (the handle is bound again before a fetch).
  void forgetColumnBindings();
  // Gives the bindings a mark no statement held before.
  void markColumnBindings();
  std::uint64_t columnBindingsMark_ = 0;
};

// The large-object locator calls. A locator is given by its C type (31 BLOB,
// 41 CLOB, -351 DBCLOB) and its 32-bit value; the locator classes call these
// with their own type and value.
class KIV_RUNTIME_API IDALOBStatement : public IDASQLStatement {
public:
  explicit IDALOBStatement(IDASQLConnection* connection);
  ~IDALOBStatement() override;

  long getLength(short locatorCType, SQLINTEGER locator);
  long getPosition(short locatorCType, SQLINTEGER source, SQLINTEGER search,
                   unsigned long start);
  long getPosition(short locatorCType, SQLINTEGER source, const IString& search,
                   unsigned long start);
  // length characters from start (from 1). The result always has the size
  // asked for: bytes the client does not deliver keep their fill, 0 for a
  // BLOB and blanks for a CLOB or DBCLOB; a DBCLOB character is two bytes.
  IString getSubString(short locatorCType, SQLINTEGER locator, unsigned long start,
                       unsigned long length);
  // A new locator for the part.
  long getSubStringAsLoc(short locatorCType, SQLINTEGER locator, unsigned long start,
                         unsigned long length);
};
