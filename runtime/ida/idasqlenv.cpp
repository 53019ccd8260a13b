// idasqlenv.cpp - CLI environments and connections, and their return-code
// checks. Connecting itself, and every connection string, is the
// connection road's (idaconnect.cpp).
//
// Every wrapper call is one CLI call through the environment's function
// table followed by a check. The checks differ on purpose: environment and
// connection calls pass "success with information" and "no data", a commit
// or rollback passes only plain success, and a connect that finds no data
// fails. Failures carry the client's first diagnostic record, the SQLSTATE
// and the native error, so the caller sees what the database said and which
// CLI function said it.
#include "ida/idasql.hpp"

#include "ida/idamsg.hpp"

#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8Of(const SQLWCHAR* text, std::size_t length) {
  std::string out;
  for (std::size_t at = 0; at < length; ++at) {
    char32_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < length && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++at] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t follow = lead < 0x80            ? 0
                               : (lead >> 5) == 0x6  ? 1
                               : (lead >> 4) == 0xE  ? 2
                               : (lead >> 3) == 0x1E ? 3
                                                     : 9;
    if (follow == 9 || at + follow >= bytes.size()) return false;
    for (std::size_t next = 1; next <= follow; ++next)
      if ((static_cast<unsigned char>(bytes[at + next]) & 0xC0) != 0x80) return false;
    at += follow + 1;
  }
  return true;
}

// The text of a message the wide call gave. The driver manager widens an
// ANSI driver's message byte by byte; such a driver (SQLite's) writes
// UTF-8, whose bytes are then the text. Any other message is UTF-16.
std::string messageText(const SQLWCHAR* text, std::size_t length) {
  std::string bytes;
  for (std::size_t at = 0; at < length; ++at) {
    if (text[at] > 0xFF) return utf8Of(text, length);
    bytes += static_cast<char>(text[at]);
  }
  return isUtf8(bytes) ? bytes : utf8Of(text, length);
}

// The state as the exception constructors want it: null when there is none,
// so that an empty state is not padded into five blanks.
const char* stateOrNull(const IString& state) {
  return state.isEmpty() ? nullptr : state.c_str();
}

// A destructor cannot raise: the failure its check would raise goes to the
// trace (the check itself has logged it there with its location).
template <class Check>
void checkInDestructor(Check check) {
  try {
    check();
  } catch (const IException& e) {
    ITrace::write(IString("Freeing a handle failed: ") + e.text());
  }
}

[[noreturn]] void raiseTransactionFailure(long nativeError, const IString& sqlState,
                                          const IString& driverText, IBase::Boolean commit) {
  unsigned long number = commit ? IDA_MSG_COMMIT_FAILED : IDA_MSG_ROLLBACK_FAILED;
  IString text = IDAMessage(number);
  text += " SQLCODE: ";
  text += IString(nativeError);
  text += ", SQLSTATE: ";
  text += sqlState;
  // What the database said, as for any other refused call: a key refused
  // at the commit (a deferred constraint) is named only there.
  if (!driverText.isEmpty()) {
    text += "\n";
    text += driverText;
  }
  throwLocated(IDAConnectionNotOpen(text, number, IException::unrecoverable, nativeError,
                                    stateOrNull(sqlState)));
}

// The plain check of environment and connection calls: "success with
// information" and "no data" pass, an invalid handle raises the message
// given, and an error raises the first diagnostic record of the connection
// (SQL_NULL_HDBC for the environment's own). The raised exception records
// the member check that called, at where.
void checkHandleRC(long rc, const char* label, const char* detail, long invalidHandleMessage,
                   IDASQLEnvironment& environment, IDAConnectionHandle connection,
                   const std::source_location& where) {
  switch (rc) {
  case SQL_SUCCESS:
  case SQL_SUCCESS_WITH_INFO:
  case SQL_NO_DATA:
    return;
  case SQL_INVALID_HANDLE:
    throwLocated(InvalidHandleException(invalidHandleMessage, label), where);
  case SQL_ERROR: {
    long native = 0;
    IString state;
    IString text =
        environment.errorInfo(connection, SQL_NULL_HSTMT, native, state, label, detail);
    throwLocated(IDAException(text, IDA_MSG_CLIENT_ERROR, IException::unrecoverable, native,
                              stateOrNull(state)),
                 where);
  }
  default:
    throwLocated(ReturnCodeException(rc, label), where);
  }
}

// The check of a commit or rollback: only plain success passes; an error or
// an invalid handle raises the transaction failure with the connection's
// diagnostic record (SQL_NULL_HDBC for all connections of the environment).
void checkTransactionCallRC(long rc, const char* label, IBase::Boolean commit,
                            IDASQLEnvironment& environment, IDAConnectionHandle connection,
                            const std::source_location& where) {
  if (rc == SQL_SUCCESS)
    return;
  if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
    long native = 0;
    IString state;
    IString said = environment.errorInfo(connection, SQL_NULL_HSTMT, native, state, label);
    raiseTransactionFailure(native, state, said, commit);
  }
  throwLocated(ReturnCodeException(rc, label), where);
}

} // namespace

// ---------------------------------------------------------------------------
// The exceptions of the client layer.

InvalidHandleException::InvalidHandleException(long messageNumber, const char* label)
    : IDAException(IDAMessage(messageNumber) + (label ? label : ""), messageNumber,
                   IException::unrecoverable, 0, nullptr) {}
InvalidHandleException::InvalidHandleException(const InvalidHandleException& other) = default;
InvalidHandleException::~InvalidHandleException() = default;

ReturnCodeException::ReturnCodeException(long returnCode, const char* label)
    : IDAException(IDAMessage(IDA_MSG_CLIENT_ERROR, IString(returnCode)) + (label ? label : ""),
                   IDA_MSG_CLIENT_ERROR, IException::unrecoverable, 0, nullptr) {}
ReturnCodeException::ReturnCodeException(const ReturnCodeException& other) = default;
ReturnCodeException::~ReturnCodeException() = default;

IDASQLConnectFailed::IDASQLConnectFailed(const IDAException& cause)
    : IDAConnectFailed(cause.text(), cause.errorId(),
                       cause.isRecoverable() ? IException::recoverable : IException::unrecoverable,
                       cause.errorCode(),
                       cause.errorProvided() ? stateOrNull(cause.errorState()) : nullptr) {}
IDASQLConnectFailed::IDASQLConnectFailed(const IDASQLConnectFailed& other) = default;
IDASQLConnectFailed::~IDASQLConnectFailed() = default;

IDASQLDisconnectError::IDASQLDisconnectError(const IDAException& cause)
    : IDADisconnectError(cause.text(), cause.errorId(),
                         cause.isRecoverable() ? IException::recoverable
                                               : IException::unrecoverable,
                         cause.errorCode(),
                         cause.errorProvided() ? stateOrNull(cause.errorState()) : nullptr) {}
IDASQLDisconnectError::IDASQLDisconnectError(const IDASQLDisconnectError& other) = default;
IDASQLDisconnectError::~IDASQLDisconnectError() = default;

// ---------------------------------------------------------------------------
// IDASQLEnvironment

IDASQLEnvironment::IDASQLEnvironment(IDABase::EnvironmentType type)
    : handle_(SQL_NULL_HENV), type_(type), functions_(nullptr) {
  ITraceScope scope;
  switch (type) {
  case IDABase::KIV_SKARN:
    functions_ = allocateForSkarn();
    break;
  case IDABase::KIV_JDBC:
    functions_ = allocateForJDBC();
    break;
  default:
    functions_ = allocateForODBC();
    break;
  }
  SQLHENV handle = SQL_NULL_HENV;
  SQLRETURN rc = IDSCLIFunctions::invoke(functions_->pfnSQLAllocEnv, &handle);
  checkRC(rc, "SQLAllocEnv");
  handle_ = handle;
}

IDASQLEnvironment::~IDASQLEnvironment() {
  ITraceScope scope;
  if (handle_ != SQL_NULL_HENV)
    checkInDestructor([this] {
      checkRC(IDSCLIFunctions::invoke(functions_->pfnSQLFreeEnv, SQLHENV(handle_)), "SQLFreeEnv");
    });
}

IDynamicLinkLibrary* IDASQLEnvironment::library() const {
  return functions_ ? functions_->library() : nullptr;
}

IDAConnectionHandle IDASQLEnvironment::allocConnect() {
  ITraceScope scope;
  SQLHDBC dbc = SQL_NULL_HDBC;
  checkRC(IDSCLIFunctions::invoke(functions_->pfnSQLAllocConnect, SQLHENV(handle_), &dbc),
          "[SQLAllocConnect]");
  return dbc;
}

IBoolean IDASQLEnvironment::dataSource(IString& name, IString& description, IBoolean next) {
  ITraceScope scope;
  SQLCHAR nameBuffer[33] = {0};
  SQLCHAR descriptionBuffer[256] = {0};
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  SQLRETURN rc = IDSCLIFunctions::invoke(
      functions_->pfnSQLDataSources, SQLHENV(handle_),
      static_cast<SQLUSMALLINT>(next ? SQL_FETCH_NEXT : SQL_FETCH_FIRST), nameBuffer,
      static_cast<SQLSMALLINT>(sizeof nameBuffer), &nameLength, descriptionBuffer,
      static_cast<SQLSMALLINT>(sizeof descriptionBuffer), &descriptionLength);
  if (rc == SQL_NO_DATA)
    return false;
  checkRC(rc, "[SQLDataSources]");
  description = reinterpret_cast<char*>(descriptionBuffer);
  name = reinterpret_cast<char*>(nameBuffer);
  return true;
}

void IDASQLEnvironment::setEnvAttr(long attribute, char* value, long length) {
  ITraceScope scope;
  SQLRETURN rc = IDSCLIFunctions::invoke(functions_->pfnSQLSetEnvAttr, SQLHENV(handle_),
                                         static_cast<SQLINTEGER>(attribute),
                                         static_cast<SQLPOINTER>(value),
                                         static_cast<SQLINTEGER>(length));
  if (rc != SQL_SUCCESS) {
    // A value that is a string comes with its length or SQL_NTS; any other
    // length means a number carried in the pointer, which must not be read.
    IString shown;
    if (value && length > 0)
      shown = IString(value, static_cast<std::size_t>(length));
    else if (value && length == SQL_NTS)
      shown = IString(value);
    else
      shown = IString(static_cast<long>(reinterpret_cast<intptr_t>(value)));
    IString detail = IString("[paramList={") + IString(attribute) + "," + shown + "," +
                     IString(length) + "}]";
    checkRC(rc, "[SQLSetEnvAttr]", detail);
  }
}

void IDASQLEnvironment::getEnvAttr(long attribute, char* value, long bufferLength,
                                   long* stringLength) {
  ITraceScope scope;
  SQLINTEGER returned = 0;
  SQLRETURN rc = IDSCLIFunctions::invoke(functions_->pfnSQLGetEnvAttr, SQLHENV(handle_),
                                         static_cast<SQLINTEGER>(attribute),
                                         static_cast<SQLPOINTER>(value),
                                         static_cast<SQLINTEGER>(bufferLength), &returned);
  if (stringLength)
    *stringLength = returned;
  if (rc != SQL_SUCCESS) {
    // A numeric attribute fills the buffer with a number, not a string; only
    // a buffer with a terminator within its length is shown as text.
    IString shown;
    if (value && bufferLength > 0 && std::memchr(value, 0, bufferLength))
      shown = IString(value);
    IString detail = IString("[paramList={") + IString(attribute) + "," + shown + "," +
                     IString(bufferLength) + "," + IString(static_cast<long>(returned)) + "}]";
    checkRC(rc, "[SQLGetEnvAttr]", detail);
  }
}

void IDASQLEnvironment::commitAllConnections() {
  ITraceScope scope;
  checkTransactionRC(IDSCLIFunctions::invoke(functions_->pfnSQLTransact, SQLHENV(handle_),
                                             SQLHDBC(SQL_NULL_HDBC),
                                             static_cast<SQLUSMALLINT>(SQL_COMMIT)),
                     "[SQLTransact(commit)]", true);
}

void IDASQLEnvironment::rollbackAllConnections() {
  ITraceScope scope;
  checkTransactionRC(IDSCLIFunctions::invoke(functions_->pfnSQLTransact, SQLHENV(handle_),
                                             SQLHDBC(SQL_NULL_HDBC),
                                             static_cast<SQLUSMALLINT>(SQL_ROLLBACK)),
                     "[SQLTransact(rollback)]", false);
}

void IDASQLEnvironment::checkRC(long rc, const char* label, const char* detail) {
  checkHandleRC(rc, label, detail, IDA_MSG_INVALID_ENVIRONMENT, *this, SQL_NULL_HDBC,
                std::source_location::current());
}

void IDASQLEnvironment::checkTransactionRC(long rc, const char* label, IBase::Boolean commit) {
  checkTransactionCallRC(rc, label, commit, *this, SQL_NULL_HDBC, std::source_location::current());
}

IString IDASQLEnvironment::errorInfo(IDAConnectionHandle connection, IDAStatementHandle statement,
                                     long& nativeError, IString& sqlState, const char* label,
                                     const char* detail) {
  ITraceScope scope;
  SQLCHAR state[6] = {0};
  SQLCHAR message[1025] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLRETURN rc = SQL_ERROR;
  std::string text8;
  // The driver manager narrows a Unicode driver's message to one byte a
  // character ("Gr\374\337e" for the server's UTF-8 "Größe"): where the
  // client library has the wide call, the message is read through it and
  // kept as UTF-8, the encoding of every other text of the runtime.
  using ErrorW = SQLRETURN (*)(SQLHENV, SQLHDBC, SQLHSTMT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT,
                               SQLSMALLINT*);
  void* const wide = functions_->getFunction("SQLErrorW");
  if (wide != reinterpret_cast<void*>(&IDSCLIFunctions::nullSQLFunction)) {
    SQLWCHAR wideState[6] = {0};
    SQLWCHAR wideMessage[1025] = {0};
    rc = reinterpret_cast<ErrorW>(wide)(SQLHENV(handle_), SQLHDBC(connection), SQLHSTMT(statement), wideState,
                                        &native, wideMessage, static_cast<SQLSMALLINT>(1025), &length);
    for (int at = 0; at < 5; ++at) state[at] = static_cast<SQLCHAR>(wideState[at]);
    std::size_t size = 0;
    while (size < 1024 && wideMessage[size] != 0) ++size;
    text8 = messageText(wideMessage, size);
  } else {
    rc = IDSCLIFunctions::invoke(functions_->pfnSQLError, SQLHENV(handle_), SQLHDBC(connection),
                                 SQLHSTMT(statement), state, &native, message,
                                 static_cast<SQLSMALLINT>(sizeof message), &length);
    text8 = reinterpret_cast<char*>(message);
  }
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
    throwLocated(IDAException(IDAMessage(IDA_MSG_ERROR_INFO_FAILED, IString(static_cast<long>(rc))),
                              IDA_MSG_ERROR_INFO_FAILED, IException::unrecoverable, 0, nullptr));
  nativeError = native;
  sqlState = reinterpret_cast<char*>(state);
  IString text(text8.c_str());
  text += "[";
  text += sqlState;
  text += "][";
  text += IString(nativeError);
  text += "]";
  if (label) {
    text += " ";
    text += label;
  }
  if (detail) {
    text += " ";
    text += detail;
  }
  return text;
}

// ---------------------------------------------------------------------------
// IDASQLConnection

IDASQLConnection::IDASQLConnection(IDASQLEnvironment* environment)
    : handle_(environment->allocConnect()), environment_(environment) {}

IDASQLConnection::~IDASQLConnection() {
  ITraceScope scope;
  freeSpare();
  checkInDestructor([this] {
    checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLFreeConnect, SQLHDBC(handle_)),
            "[SQLFreeConnect]");
  });
}

void IDASQLConnection::disconnect() {
  ITraceScope scope;
  freeSpare();
  checkDisconnectRC(IDSCLIFunctions::invoke(functions()->pfnSQLDisconnect, SQLHDBC(handle_)),
                    "[SQLDisconnect]");
}

void IDASQLConnection::commit() {
  ITraceScope scope;
  checkTransactionRC(IDSCLIFunctions::invoke(functions()->pfnSQLTransact,
                                             SQLHENV(environment_->handle()), SQLHDBC(handle_),
                                             static_cast<SQLUSMALLINT>(SQL_COMMIT)),
                     "[SQLTransact(commit)]", true);
}

void IDASQLConnection::rollback() {
  ITraceScope scope;
  checkTransactionRC(IDSCLIFunctions::invoke(functions()->pfnSQLTransact,
                                             SQLHENV(environment_->handle()), SQLHDBC(handle_),
                                             static_cast<SQLUSMALLINT>(SQL_ROLLBACK)),
                     "[SQLTransact(rollback)]", false);
}

void IDASQLConnection::setConnectOption(unsigned short option, const char* value) {
  ITraceScope scope;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLSetConnectOption, SQLHDBC(handle_),
                                  static_cast<SQLUSMALLINT>(option),
                                  static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value))),
          "[SQLSetConnectOption]");
}

void IDASQLConnection::setConnectOption(unsigned short option, unsigned long value) {
  ITraceScope scope;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLSetConnectOption, SQLHDBC(handle_),
                                  static_cast<SQLUSMALLINT>(option), static_cast<SQLULEN>(value)),
          "[SQLSetConnectOption]");
}

void IDASQLConnection::setAccessMode(IDABase::AccessMode mode) {
  setConnectOption(SQL_ACCESS_MODE, static_cast<unsigned long>(static_cast<unsigned char>(mode)));
}

void IDASQLConnection::setAutoCommit(IDABase::AutoCommit autoCommit) {
  setConnectOption(SQL_AUTOCOMMIT,
                   static_cast<unsigned long>(static_cast<unsigned char>(autoCommit)));
}

void IDASQLConnection::setIsolationLevel(IDABase::IsolationLevel level) {
  ITraceScope scope;
  if (level == IDABase::KIV_TXN_DEFAULT) {
    // The data source's own default; a driver that names none keeps its
    // current setting.
    int32_t fallback = getInfo(SQL_DEFAULT_TXN_ISOLATION);
    if (fallback != 0)
      setConnectOption(SQL_TXN_ISOLATION, static_cast<unsigned long>(fallback));
    return;
  }
  setConnectOption(SQL_TXN_ISOLATION,
                   static_cast<unsigned long>(static_cast<long>(static_cast<signed char>(level))));
}

int32_t IDASQLConnection::getConnectOption(unsigned short option) {
  ITraceScope scope;
  // Cleared first, so an answer narrower than 32 bits reads exactly.
  char buffer[256] = {0};
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetConnectOption, SQLHDBC(handle_),
                                  static_cast<SQLUSMALLINT>(option),
                                  static_cast<SQLPOINTER>(buffer)),
          "[SQLGetConnectOption]");
  int32_t value;
  std::memcpy(&value, buffer, sizeof value);
  return value;
}

IString IDASQLConnection::getConnectOptionAsString(unsigned short option) {
  ITraceScope scope;
  char buffer[256] = {0};
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetConnectOption, SQLHDBC(handle_),
                                  static_cast<SQLUSMALLINT>(option),
                                  static_cast<SQLPOINTER>(buffer)),
          "[SQLGetConnectOption]");
  buffer[sizeof buffer - 1] = 0;
  return IString(buffer);
}

IDABase::AccessMode IDASQLConnection::getAccessMode() {
  return static_cast<IDABase::AccessMode>(getConnectOption(SQL_ACCESS_MODE));
}

IDABase::AutoCommit IDASQLConnection::getAutoCommit() {
  return static_cast<IDABase::AutoCommit>(getConnectOption(SQL_AUTOCOMMIT));
}

IDABase::IsolationLevel IDASQLConnection::getIsolationLevel() {
  return static_cast<IDABase::IsolationLevel>(getConnectOption(SQL_TXN_ISOLATION));
}

int32_t IDASQLConnection::getInfo(unsigned short infoType) {
  ITraceScope scope;
  char buffer[256] = {0};
  SQLSMALLINT length = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetInfo, SQLHDBC(handle_),
                                  static_cast<SQLUSMALLINT>(infoType),
                                  static_cast<SQLPOINTER>(buffer),
                                  static_cast<SQLSMALLINT>(sizeof buffer), &length),
          "[SQLGetInfo]");
  int32_t value;
  std::memcpy(&value, buffer, sizeof value);
  return value;
}

IString IDASQLConnection::getInfoAsString(unsigned short infoType) {
  ITraceScope scope;
  char buffer[512] = {0};
  SQLSMALLINT length = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetInfo, SQLHDBC(handle_),
                                  static_cast<SQLUSMALLINT>(infoType),
                                  static_cast<SQLPOINTER>(buffer),
                                  static_cast<SQLSMALLINT>(sizeof buffer), &length),
          "[SQLGetInfo]");
  buffer[sizeof buffer - 1] = 0;
  return IString(buffer);
}

namespace {

// Whether the driver names the connection's database `name`; a driver that
// cannot say names none.
bool databaseNamed(IDASQLConnection& connection, const char* name) {
  try {
    return connection.getInfoAsString(SQL_DBMS_NAME) == name;
  } catch (const IException&) {
    return false;
  }
}

}  // namespace

bool IDASQLConnection::askKeepsDateTimeAsText() {
  const bool known = databaseNamed(*this, "SQLite");
  dateTimeAsText_ = known ? 1 : 0;
  return known;
}

bool IDASQLConnection::askIsPostgreSQL() {
  const bool known = databaseNamed(*this, "PostgreSQL");
  postgreSQL_ = known ? 1 : 0;
  return known;
}

IDASQLConnection::FloatDigits IDASQLConnection::askFloatDigits() {
  FloatDigits digits = FloatDigits::unknown;
  if (isPostgreSQL()) {
    ITraceScope scope;
    try {
      // Servers before 12 write extra_float_digits' digits whether or not
      // fewer would do: exact, but not the text the readers check against.
      IDASQLStatement asked(this);
      asked.executeDirect("SELECT pg_catalog.current_setting('extra_float_digits'),"
                          " pg_catalog.current_setting('server_version_num')");
      if (!asked.fetch()) {
        const long extra = std::atol(asked.getData(1, IDABase::KIV_C_CHAR, SQL_NO_TOTAL).c_str());
        const long version = std::atol(asked.getData(2, IDABase::KIV_C_CHAR, SQL_NO_TOTAL).c_str());
        if (extra <= 0)
          digits = FloatDigits::rounded;
        else if (version >= 120000)
          digits = FloatDigits::shortest;
      }
      asked.closeStmt();
    } catch (const IException&) {
      // A failed transaction refuses the question: unknown until asked again.
      return FloatDigits::unknown;
    }
  }
  floatDigits_ = static_cast<int>(digits);
  return digits;
}

bool IDASQLConnection::mayChangeFloatDigits(const char* sql) {
  // A text naming the setting (SET, set_config()), or a statement of its
  // own that resets settings (RESET, DISCARD ALL); a name such as
  // password_reset in a query changes nothing, and would have the setting
  // asked again for every query.
  const std::string_view text(sql);
  auto wordAt = [&text](std::size_t at, std::string_view word) {
    return text.size() - at >= word.size() &&
           std::equal(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char w, char c) { return w == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  };
  bool statementStart = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (wordAt(at, "float_digits") || (statementStart && (wordAt(at, "reset") || wordAt(at, "discard"))))
      return true;
    const char c = text[at];
    if (c == ';')
      statementStart = true;
    else if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
      statementStart = false;
  }
  return false;
}

namespace {

// psqlODBC's own connection attributes: its data source's UseDeclareFetch
// (a server cursor per query) and Fetch (rows read from it at a time).
constexpr SQLINTEGER psqlUseDeclareFetch = 65539;
constexpr SQLINTEGER psqlFetch = 65541;
// Its UseServerSidePrepare: parameters sent apart from the text.
constexpr SQLINTEGER psqlServerSidePrepare = 65540;

}  // namespace

bool IDASQLConnection::sendsParametersApart() {
  ITraceScope scope;
  try {
    if (!getInfoAsString(SQL_DRIVER_NAME).lowerCase().startsWith("psqlodbc"))
      return false;
    SQLINTEGER value = 0;
    SQLINTEGER length = 0;
    const SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLGetConnectAttr, SQLHDBC(handle_),
                                                 psqlServerSidePrepare, static_cast<SQLPOINTER>(&value),
                                                 SQLINTEGER(sizeof value), &length);
    return SQL_SUCCEEDED(rc) && value == 1;
  } catch (const IException&) {
    return false;
  }
}

long IDASQLConnection::serverFetchSize() {
  ITraceScope scope;
  try {
    // The attribute numbers are psqlODBC's alone: another driver may give
    // them another meaning, or none.
    if (!getInfoAsString(SQL_DRIVER_NAME).lowerCase().startsWith("psqlodbc"))
      return -1;
    auto ask = [this](SQLINTEGER attribute, SQLINTEGER& value) {
      value = 0;
      SQLINTEGER length = 0;
      SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLGetConnectAttr, SQLHDBC(handle_), attribute,
                                             static_cast<SQLPOINTER>(&value), SQLINTEGER(sizeof value), &length);
      return SQL_SUCCEEDED(rc);
    };
    SQLINTEGER declareFetch = 0;
    SQLINTEGER fetch = 0;
    if (!ask(psqlUseDeclareFetch, declareFetch))
      return -1;
    if (declareFetch == 0)
      return 0;
    if (!ask(psqlFetch, fetch) || fetch < 1)
      return -1;
    return fetch;
  } catch (const IException&) {
    // A client without SQLGetConnectAttr (1257) cannot say either.
    return -1;
  }
}

IBoolean IDASQLConnection::getFunctions(unsigned short function) {
  ITraceScope scope;
  SQLUSMALLINT supported = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetFunctions, SQLHDBC(handle_),
                                  static_cast<SQLUSMALLINT>(function), &supported),
          "[SQLGetFunctions]");
  return supported == 1;
}

IDAStatementHandle IDASQLConnection::allocStmt(std::string& prepared, std::vector<IDAHandleParameter>& parameters,
                                               std::vector<IDAParameterKind>& kinds) {
  ITraceScope scope;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  {
    // Moved and swapped, not copied: the caller's own buffers stay with
    // the connection, emptied, for the handle's next return.
    std::lock_guard<SpareLock> hold(spareLock_);
    std::swap(stmt, spare_);
    prepared = std::move(sparePrepared_);
    sparePrepared_.clear();
    parameters.swap(spareParameters_);
    spareParameters_.clear();
    kinds.swap(spareKinds_);
  }
  if (stmt != SQL_NULL_HSTMT)
    return stmt;
  prepared.clear();
  parameters.clear();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLAllocStmt, SQLHDBC(handle_), &stmt),
          "[SQLAllocStmt]");
  return stmt;
}

void IDASQLConnection::recycleStmt(IDAStatementHandle handle, std::string&& prepared,
                                   std::vector<IDAHandleParameter>&& parameters, std::vector<IDAParameterKind>&& kinds,
                                   bool columnsBound, bool cursorMayBeOpen) {
  const IDSCLIFunctions* f = functions();
  SQLHSTMT stmt = handle;
  // Parameters stay bound only with the text that binds them again.
  const bool keep = !prepared.empty() && !parameters.empty();
  bool reset = true;
  try {
    for (SQLUSMALLINT option : {SQL_CLOSE, SQL_UNBIND, SQL_RESET_PARAMS})
      if ((option != SQL_RESET_PARAMS || !keep) && (option != SQL_UNBIND || columnsBound) &&
          (option != SQL_CLOSE || cursorMayBeOpen))
        reset = reset && SQL_SUCCEEDED(IDSCLIFunctions::invoke(f->pfnSQLFreeStmt, stmt, option));
  } catch (...) {
    reset = false;
  }
  if (reset) {
    std::lock_guard<SpareLock> hold(spareLock_);
    if (spare_ == SQL_NULL_HSTMT) {
      spare_ = stmt;
      sparePrepared_ = std::move(prepared);
      if (keep)
        spareParameters_.swap(parameters);
      spareKinds_.swap(kinds);
      return;
    }
  }
  // The slots in `parameters` stay the caller's, freed once this returns:
  // after the handle bound to them.
  checkInDestructor([this, f, stmt] {
    checkRC(IDSCLIFunctions::invoke(f->pfnSQLFreeStmt, stmt, static_cast<SQLUSMALLINT>(SQL_DROP)),
            "[SQLFreeStmt]");
  });
}

void IDASQLConnection::SpareLock::waitFor() {
  while (taken_.test_and_set(std::memory_order_acquire))
    std::this_thread::yield();
}

void IDASQLConnection::freeSpare() {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  std::vector<IDAHandleParameter> slots;
  {
    std::lock_guard<SpareLock> hold(spareLock_);
    std::swap(stmt, spare_);
    sparePrepared_.clear();
    // Freed after the handle bound to their slots.
    slots.swap(spareParameters_);
  }
  if (stmt == SQL_NULL_HSTMT)
    return;
  checkInDestructor([this, stmt] {
    checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLFreeStmt, stmt, static_cast<SQLUSMALLINT>(SQL_DROP)),
            "[SQLFreeStmt]");
  });
}

void IDASQLConnection::setConnection() {
  ITraceScope scope;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLSetConnection, SQLHDBC(handle_)),
          "[SQLSetConnection]");
}

void IDASQLConnection::checkRC(long rc, const char* label, const char* detail) {
  checkHandleRC(rc, label, detail, IDA_MSG_INVALID_CONNECTION, *environment_, handle_,
                std::source_location::current());
}

void IDASQLConnection::checkTransactionRC(long rc, const char* label, IBase::Boolean commit) {
  checkTransactionCallRC(rc, label, commit, *environment_, handle_, std::source_location::current());
}

void IDASQLConnection::checkConnectRC(long rc, const char* label, const char* detail) {
  switch (rc) {
  case SQL_SUCCESS:
  case SQL_SUCCESS_WITH_INFO:
    return;
  case SQL_NO_DATA:
    throwLocated(IDAConnectFailed(IDA_MSG_CONNECT_NO_DATA, IException::unrecoverable, 0, nullptr));
  case SQL_INVALID_HANDLE:
    throwLocated(IDASQLConnectFailed(InvalidHandleException(IDA_MSG_INVALID_CONNECTION, label)));
  case SQL_ERROR: {
    long native = 0;
    IString state;
    IString text = errorInfo(SQL_NULL_HSTMT, native, state, label, detail);
    throwLocated(IDAConnectFailed(text, IDA_MSG_CLIENT_ERROR, IException::unrecoverable, native,
                                  stateOrNull(state)));
  }
  default:
    throwLocated(IDASQLConnectFailed(ReturnCodeException(rc, label)));
  }
}

void IDASQLConnection::checkDisconnectRC(long rc, const char* label, const char* detail) {
  switch (rc) {
  case SQL_SUCCESS:
  case SQL_SUCCESS_WITH_INFO:
  case SQL_NO_DATA:
    return;
  case SQL_INVALID_HANDLE:
    throwLocated(
        IDASQLDisconnectError(InvalidHandleException(IDA_MSG_INVALID_CONNECTION, label)));
  case SQL_ERROR: {
    long native = 0;
    IString state;
    IString text = errorInfo(SQL_NULL_HSTMT, native, state, label, detail);
    throwLocated(IDADisconnectError(text, IDA_MSG_CLIENT_ERROR, IException::unrecoverable, native,
                                    stateOrNull(state)));
  }
  default:
    throwLocated(IDASQLDisconnectError(ReturnCodeException(rc, label)));
  }
}

IString IDASQLConnection::errorInfo(IDAStatementHandle statement, long& nativeError,
                                    IString& sqlState, const char* label, const char* detail) {
  return environment_->errorInfo(handle_, statement, nativeError, sqlState, label, detail);
}
