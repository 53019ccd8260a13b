// idasqlstm.cpp - CLI statements: preparing and executing, describing,
// binding, the catalog functions, options, data at execution and the
// large-object locator calls.
//
// The statement check is stricter than the connection's: a warning and "no
// data" raise too, because on a statement they mean cut data or a missing
// row that the caller would otherwise not notice. The one warning let
// through is a substituted option value (SQLSTATE 01S02). A diagnostic of
// SQLSTATE class 00 is no warning but success: psqlODBC hands a server's
// NOTICE (a trigger's or a routine's RAISE NOTICE) over as "success with
// information" of SQLSTATE 00000, after the statement did its work; it goes
// to the trace.
// Operations for which no data is an ordinary answer (fetch, moreResults,
// paramData) test for it before the check.
#include "ida/idasql.hpp"

#include "ida/idamsg.hpp"
#include "ida/idavalcheck.hpp"
#include "ida/idazoned.hpp"

#include "trellis/itrace.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

// The largest name buffer a call with a SQLSMALLINT length can take.
constexpr std::size_t kLongestName = 32767;

// Whether a name of that reported length filled the buffer, so that it may
// have been cut.
bool fills(SQLSMALLINT length, const std::vector<SQLCHAR>& buffer) {
  return length >= 0 && static_cast<std::size_t>(length) + 1 >= buffer.size() && buffer.size() < kLongestName;
}

// Room for a name of that reported length, and at least twice the last.
std::size_t grown(SQLSMALLINT length, const std::vector<SQLCHAR>& buffer) {
  return std::min(kLongestName, std::max(static_cast<std::size_t>(length) + 1, 2 * buffer.size()));
}

SQLSMALLINT lengthOf(const char* text) {
  return text ? static_cast<SQLSMALLINT>(std::strlen(text)) : 0;
}

SQLCHAR* cliText(const char* text) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

const char* stateOrNone(const IString& state) {
  return state.isEmpty() ? nullptr : state.c_str();
}

IDAException clientError(const IString& text, long native, const IString& state) {
  return IDAException(text, IDA_MSG_CLIENT_ERROR, IException::unrecoverable, native, stateOrNone(state));
}

// One diagnostic record of a statement.
struct Diagnostic {
  IString text;
  long native = 0;
  IString state;
};

// The most records read off one answer: a driver that hands the same
// record over again and again never holds the statement up.
constexpr int kMostDiagnostics = 64;

// The first diagnostic of a "success with information" that is a warning,
// read off the statement (reading takes each record off). A record of
// SQLSTATE class 00, a server's notice, says the statement succeeded: it
// goes to the trace and the next record is read. Nothing where every
// record was of class 00, or there was none.
std::optional<Diagnostic> firstWarning(IDASQLStatementBase& statement, const char* label, const char* detail = nullptr) {
  for (int records = 0; records < kMostDiagnostics; ++records) {
    Diagnostic diagnostic;
    diagnostic.text = statement.errorInfo(diagnostic.native, diagnostic.state, label, detail);
    if (diagnostic.state.isEmpty()) return std::nullopt;
    if (!diagnostic.state.view().starts_with("00")) return diagnostic;
    ITrace::write(IString("Database notice: ") + diagnostic.text);
  }
  return std::nullopt;
}

// Whether the warning a call answered with says that data was cut (01004).
// Reading the diagnostic takes it off the statement, so a warning's error
// is kept in `error` either way; a notice (class 00) leaves it empty.
bool isCut(IDASQLStatementBase& statement, const char* label, std::optional<IDAException>& error) {
  std::optional<Diagnostic> warning = firstWarning(statement, label);
  if (!warning) return false;
  error.emplace(clientError(warning->text, warning->native, warning->state));
  return warning->state == "01004";
}

// Whether a statement, prepared once, may run again later as it was
// prepared: a single INSERT, UPDATE or DELETE that returns no rows. Such a
// statement has no result whose shape could change under it (a server that
// prepared a query refuses to run it once a table it reads has other
// columns), and the server plans it again when a table it names changes.
bool runsAgainAsPrepared(std::string_view sql) {
  const std::size_t start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || sql.find(';') != std::string_view::npos)
    return false;
  auto startsWith = [&](std::string_view word) {
    return sql.size() - start > word.size() && strncasecmp(sql.data() + start, word.data(), word.size()) == 0 &&
           std::isspace(static_cast<unsigned char>(sql[start + word.size()]));
  };
  if (!startsWith("INSERT") && !startsWith("UPDATE") && !startsWith("DELETE"))
    return false;
  std::string upper(sql);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper.find("RETURNING") == std::string::npos;
}

} // namespace

// ---------------------------------------------------------------------------
// IDASQLStatementBase

IDASQLStatementBase::IDASQLStatementBase(IDASQLConnection* connection)
    : connection_(connection), handle_(connection->allocStmt(prepared_, handed_, inherited_)) {
  inherited_.clear();
  for (const IDAHandleParameter& parameter : handed_)
    inherited_.push_back(parameter.kind);
}

IDASQLStatementBase::~IDASQLStatementBase() {
  ITraceScope scope;
  if (recyclable_) {
    // Parameters not kept are released there, before their slots go with
    // this statement's members.
    std::vector<IDAHandleParameter> none;
    connection_->recycleStmt(handle_, std::move(prepared_),
                             inherited_.empty() && keepParameters_ ? std::move(handed_) : std::move(none),
                             std::move(inherited_), columnsBound_, cursorMayBeOpen_);
    return;
  }
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLFreeStmt, SQLHSTMT(handle_),
                                         static_cast<SQLUSMALLINT>(SQL_DROP));
  // A destructor cannot raise: the failure goes to the trace.
  try {
    checkRC(rc, "[SQLFreeStmt]");
  } catch (const IException& e) {
    ITrace::write(IString("Freeing a handle failed: ") + e.text());
  }
}

void IDASQLStatementBase::cancel() {
  ITraceScope scope;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLCancel, SQLHSTMT(handle_)), "[SQLCancel]");
}

void IDASQLStatementBase::closeStmt() {
  ITraceScope scope;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLFreeStmt, SQLHSTMT(handle_),
                                  static_cast<SQLUSMALLINT>(SQL_CLOSE)),
          "[SQLFreeStmt]");
}

IBoolean IDASQLStatementBase::fetch() {
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLFetch, SQLHSTMT(handle_));
  if (rc == SQL_NO_DATA)
    return true;
  checkRC(rc, "[SQLFetch]");
  return false;
}

IBoolean IDASQLStatementBase::fetch(std::optional<IDAException>& cut) {
  cut.reset();
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLFetch, SQLHSTMT(handle_));
  if (rc == SQL_NO_DATA)
    return true;
  if (rc == SQL_SUCCESS_WITH_INFO) {
    std::optional<IDAException> warning;
    if (isCut(*this, "[SQLFetch]", warning)) {
      cut = std::move(warning);
      return false;
    }
    if (warning) throwLocated(*warning);
    return false;
  }
  checkRC(rc, "[SQLFetch]");
  return false;
}

void IDASQLStatementBase::checkRC(long rc, const char* label, const char* detail) {
  switch (rc) {
  case SQL_SUCCESS:
    return;
  case SQL_NO_DATA:
    throwLocated(
        IDADataObjectNotFound(IDA_MSG_NO_DATA, IException::unrecoverable, 0, nullptr));
  case SQL_INVALID_HANDLE:
    throwLocated(InvalidHandleException(IDA_MSG_INVALID_STATEMENT, label));
  case SQL_SUCCESS_WITH_INFO: {
    // Notices (class 00) pass; the call did its work.
    const std::optional<Diagnostic> warning = firstWarning(*this, label, detail);
    if (!warning) return;
    // "Option value changed": the driver took a value of its own for an
    // option or cursor type it cannot give, and the call did its work. Both
    // drivers answer so to everyday option settings; it is traced, not
    // raised.
    if (warning->state == "01S02") {
      ITrace::write(IString("Driver substituted an option value: ") + warning->text);
      return;
    }
    throwLocated(clientError(warning->text, warning->native, warning->state));
  }
  case SQL_ERROR: {
    // The error, past any notice the statement raised before it failed.
    long native = 0;
    IString state;
    IString text = errorInfo(native, state, label, detail);
    if (state.view().starts_with("00"))
      if (const std::optional<Diagnostic> error = firstWarning(*this, label, detail)) {
        ITrace::write(IString("Database notice: ") + text);
        throwLocated(clientError(error->text, error->native, error->state));
      }
    throwLocated(clientError(text, native, state));
  }
  default:
    throwLocated(ReturnCodeException(rc, label));
  }
}

IString IDASQLStatementBase::errorInfo(long& nativeError, IString& sqlState, const char* label,
                                       const char* detail) {
  return connection_->errorInfo(handle_, nativeError, sqlState, label, detail);
}

// ---------------------------------------------------------------------------
// IDASQLStatement

IDASQLStatement::IDASQLStatement(IDASQLConnection* connection) : IDASQLStatementBase(connection) {
  markColumnBindings();
}
IDASQLStatement::IDASQLStatement(IDASQLConnection* connection, Recycled) : IDASQLStatementBase(connection) {
  markColumnBindings();
  allowRecycling(true);
}
IDASQLStatement::~IDASQLStatement() {
  // A statement prepared to run again as it is hands its parameters on
  // bound with its handle, for the next statement of its text to bind
  // over: all of them, none bound to a file.
  const bool keep = !fileParameters_ && !preparedText().empty() && !boundParameters_.empty() &&
                    std::all_of(boundParameters_.begin(), boundParameters_.end(),
                                [](const std::optional<ParameterBinding>& binding) { return binding.has_value(); });
  keepParametersOnRecycling(keep);
}

void IDASQLStatement::replaceStatement() {
  noteCursorMayBeOpen(true);
  // The text this statement prepared stays its own once the handle holds
  // another.
  if (bindingsOfThisText_)
    preparedSQL_ = preparedText();
  preparedText().clear();
  forgetColumnBindings();
  bindingsOfThisText_ = false;
}

void IDASQLStatement::prepare(const char* sql) {
  ITraceScope scope;
  // A handle handed on still prepared with this very text runs it again as
  // it is: preparing anew would cost a driver that prepares on the server
  // (psqlODBC) the statement's release and its parse, a round trip each,
  // for every row a program adds.
  forgetColumnBindings();
  std::string& prepared = preparedText();
  bindingsOfThisText_ = sql != nullptr && !prepared.empty() && prepared == sql;
  if (bindingsOfThisText_) {
    // The handle's own copy of the text serves (preparedSQL): an INSERT,
    // UPDATE or DELETE, which changes no setting.
    preparedSQL_.clear();
    changesFloatDigits_ = false;
    return;
  }
  preparedSQL_ = sql != nullptr ? sql : "";
  prepared.clear();
  changesFloatDigits_ = sql != nullptr && IDASQLConnection::mayChangeFloatDigits(sql);
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLPrepare, SQLHSTMT(handle()), cliText(sql),
                                  static_cast<SQLINTEGER>(SQL_NTS)),
          "[SQLPrepare]");
  if (sql != nullptr && runsAgainAsPrepared(sql))
    prepared = sql;
}

const char* IDASQLStatement::preparedSQL() {
  return bindingsOfThisText_ ? preparedText().c_str() : preparedSQL_.c_str();
}

void IDASQLStatement::execute() {
  ITraceScope scope;
  forgetColumnBindings();
  refuseSkippedZonedTimes(preparedSQL());
  settleParameters();
  if (changesFloatDigits_) connection()->forgetFloatDigits();
  const SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLExecute, SQLHSTMT(handle()));
  // A text that runs again as prepared (an INSERT, UPDATE or DELETE) returns
  // no rows, so its run, done or failed, leaves no cursor to close before
  // the handle goes on; one still waiting for data at execution does.
  noteCursorMayBeOpen(preparedText().empty() || rc == SQL_NEED_DATA);
  checkRC(rc, "[SQLExecute]");
}

void IDASQLStatement::execute(std::optional<IDAException>& cut, const char* direct) {
  ITraceScope scope;
  cut.reset();
  refuseSkippedZonedTimes(direct != nullptr ? direct : preparedSQL());
  if (direct != nullptr)
    replaceStatement();
  if (direct != nullptr ? IDASQLConnection::mayChangeFloatDigits(direct) : changesFloatDigits_)
    connection()->forgetFloatDigits();
  settleParameters();
  noteCursorMayBeOpen(true);
  const char* entry = direct != nullptr ? "[SQLExecDirect]" : "[SQLExecute]";
  SQLRETURN rc = direct != nullptr
                     ? IDSCLIFunctions::invoke(functions()->pfnSQLExecDirect, SQLHSTMT(handle()), cliText(direct),
                                               static_cast<SQLINTEGER>(SQL_NTS))
                     : IDSCLIFunctions::invoke(functions()->pfnSQLExecute, SQLHSTMT(handle()));
  if (rc == SQL_SUCCESS_WITH_INFO) {
    // Read here, the diagnostics are gone for checkRC: notices and a
    // substituted option value are let through as checkRC lets them, any
    // other warning raised.
    const std::optional<Diagnostic> warning = firstWarning(*this, entry);
    if (!warning) return;
    if (warning->state == "01004") {
      cut.emplace(clientError(warning->text, warning->native, warning->state));
      return;
    }
    if (warning->state == "01S02") {
      ITrace::write(IString("Driver substituted an option value: ") + warning->text);
      return;
    }
    throwLocated(clientError(warning->text, warning->native, warning->state));
  }
  checkRC(rc, entry);
}

void IDASQLStatement::executeDirect(const char* sql) {
  ITraceScope scope;
  refuseSkippedZonedTimes(sql);
  replaceStatement();
  if (sql != nullptr && IDASQLConnection::mayChangeFloatDigits(sql)) connection()->forgetFloatDigits();
  settleParameters();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLExecDirect, SQLHSTMT(handle()), cliText(sql),
                                  static_cast<SQLINTEGER>(SQL_NTS)),
          "[SQLExecDirect]");
}

IBoolean IDASQLStatement::fetch() {
  return IDASQLStatementBase::fetch();
}

long IDASQLStatement::rowCount() {
  ITraceScope scope;
  SQLLEN count = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLRowCount, SQLHSTMT(handle()), &count),
          "[SQLRowCount]");
  return count;
}

short IDASQLStatement::numResultCols() {
  ITraceScope scope;
  SQLSMALLINT count = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLNumResultCols, SQLHSTMT(handle()), &count),
          "[SqlNumResultCols]");
  return count;
}

short IDASQLStatement::numParams() {
  ITraceScope scope;
  SQLSMALLINT count = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLNumParams, SQLHSTMT(handle()), &count),
          "[SqlNumParams]");
  return count;
}

IBoolean IDASQLStatement::moreResults() {
  ITraceScope scope;
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLMoreResults, SQLHSTMT(handle()));
  if (rc == SQL_NO_DATA)
    return false;
  checkRC(rc, "[SQLMoreResults]");
  return true;
}

IString IDASQLStatement::describeCol(short column, IDABase::SQLType& type,
                                     unsigned long& precision, short& scale,
                                     IDABase::Nullable& nullable) {
  ITraceScope scope;
  // Names have no length limit (SQLite takes any, and 32 accented letters
  // are 64 bytes): the driver reports the whole length, and a name that did
  // not fit is asked for again with room for all of it.
  std::vector<SQLCHAR> name(128);
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT sqlType = 0;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nulls = 0;
  for (;;) {
    SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLDescribeCol, SQLHSTMT(handle()),
                                           static_cast<SQLUSMALLINT>(column), name.data(),
                                           static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType,
                                           &size, &digits, &nulls);
    // A name that did not fit comes with a warning (01004) and its whole
    // length; SQLite's driver cuts it without a word and reports the cut
    // length, so a name that filled the buffer is asked for again with
    // twice the room.
    if (SQL_SUCCEEDED(rc) && fills(nameLength, name)) {
      name.assign(grown(nameLength, name), 0);
      continue;
    }
    checkRC(rc, "[SqlDescribeCol]");
    break;
  }
  type = static_cast<IDABase::SQLTypeValues>(sqlType);
  precision = size;
  scale = digits;
  nullable = nulls;
  name.back() = 0;
  return IString(reinterpret_cast<char*>(name.data()));
}

void IDASQLStatement::describeParam(short parameter, IDABase::SQLType& type,
                                    unsigned long& precision, short& scale,
                                    IDABase::Nullable& nullable) {
  ITraceScope scope;
  SQLSMALLINT sqlType = 0;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nulls = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLDescribeParam, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(parameter), &sqlType, &size, &digits,
                                  &nulls),
          "[SqlDescribeParam]");
  type = static_cast<IDABase::SQLTypeValues>(sqlType);
  precision = size;
  scale = digits;
  nullable = nulls;
}

long IDASQLStatement::colAttributes(short column, short descriptor) {
  ITraceScope scope;
  SQLLEN number = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLColAttributes, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(column),
                                  static_cast<SQLUSMALLINT>(descriptor),
                                  static_cast<SQLPOINTER>(nullptr), static_cast<SQLSMALLINT>(0),
                                  static_cast<SQLSMALLINT*>(nullptr), &number),
          "[SqlColAttributes]");
  return number;
}

namespace {

// The text of a column attribute: the driver's text, or its number when it
// gave no text.
IString attributeText(char* text, std::size_t size, SQLLEN number) {
  text[size - 1] = 0;
  if (text[0] == 0 && number != 0)
    return IString(static_cast<long>(number));
  return IString(text);
}

}  // namespace

IString IDASQLStatement::colAttributesAsString(short column, short descriptor) {
  ITraceScope scope;
  char text[1025] = {0};
  SQLSMALLINT length = 0;
  SQLLEN number = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLColAttributes, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(column),
                                  static_cast<SQLUSMALLINT>(descriptor),
                                  static_cast<SQLPOINTER>(text),
                                  static_cast<SQLSMALLINT>(sizeof text), &length, &number),
          "[SqlColAttributes]");
  return attributeText(text, sizeof text, number);
}

IString IDASQLStatement::colAttributesAsStringIfKnown(short column, short descriptor) {
  ITraceScope scope;
  char text[1025] = {0};
  SQLSMALLINT length = 0;
  SQLLEN number = 0;
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLColAttributes, SQLHSTMT(handle()),
                                         static_cast<SQLUSMALLINT>(column),
                                         static_cast<SQLUSMALLINT>(descriptor),
                                         static_cast<SQLPOINTER>(text),
                                         static_cast<SQLSMALLINT>(sizeof text), &length, &number);
  // Raising and catching for every column of every table costs more than
  // the call itself; a refused descriptor is an answer here, not a fault.
  if (rc == SQL_ERROR)
    return IString();
  checkRC(rc, "[SqlColAttributes]");
  return attributeText(text, sizeof text, number);
}

IString IDASQLStatement::getCursorName() {
  ITraceScope scope;
  std::vector<SQLCHAR> name(128);
  SQLSMALLINT length = 0;
  for (;;) {
    SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLGetCursorName, SQLHSTMT(handle()),
                                           name.data(), static_cast<SQLSMALLINT>(name.size()), &length);
    if (SQL_SUCCEEDED(rc) && fills(length, name)) {
      name.assign(grown(length, name), 0);
      continue;
    }
    checkRC(rc, "[SqlGetCursorName]");
    break;
  }
  name.back() = 0;
  return IString(reinterpret_cast<char*>(name.data()));
}

IBoolean IDASQLStatement::bindColumn(short column, IDABase::SQLCType cType, void* buffer,
                                     long bufferLength, IDABase::Indicator& indicator) {
  // The same binding again is left as it is: psqlODBC sets a column's
  // binding up anew at each call, which cost a query on it more than a
  // tenth of its time. Asked again for each column of a row bound anew
  // (most of them bound so already), it returns before the trace scope,
  // which costs more than the comparison.
  const ColumnBinding binding{cType.asStorage(), buffer, bufferLength, &indicator};
  const std::size_t at = column > 0 ? static_cast<std::size_t>(column) : 0;
  if (at > 0 && at <= boundColumns_.size() && boundColumns_[at - 1] == binding)
    return false;
  ITraceScope scope;
  noteColumnsBound();
  markColumnBindings();
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLBindCol, SQLHSTMT(handle()),
                                         static_cast<SQLUSMALLINT>(column),
                                         static_cast<SQLSMALLINT>(cType.asStorage()),
                                         static_cast<SQLPOINTER>(buffer),
                                         static_cast<SQLLEN>(bufferLength),
                                         static_cast<SQLLEN*>(&indicator));
  if (rc != SQL_SUCCESS) {
    // The buffer's address is left out: it tells a reader nothing.
    IString detail = IString("[paramList={") + IString(static_cast<long>(column)) + "," +
                     IString(static_cast<long>(cType.asStorage())) + ",," +
                     IString(bufferLength) + "," + IString(static_cast<long>(indicator)) + "}]";
    if (at > 0 && at <= boundColumns_.size())
      boundColumns_[at - 1].reset();
    checkRC(rc, "[SQLBindCol]", detail);
  }
  if (at > 0 && rc == SQL_SUCCESS) {
    if (boundColumns_.size() < at)
      boundColumns_.resize(at);
    boundColumns_[at - 1] = binding;
  }
  return rc == SQL_SUCCESS_WITH_INFO;
}

void IDASQLStatement::unbindColumn(short column) {
  ITraceScope scope;
  // An unbound column is remembered as an empty binding, so that asking
  // again when a row is bound anew costs no call.
  const ColumnBinding none{};
  const std::size_t at = column > 0 ? static_cast<std::size_t>(column) : 0;
  if (at == 0 || (at <= boundColumns_.size() && boundColumns_[at - 1] == none))
    return;
  noteColumnsBound();
  markColumnBindings();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLBindCol, SQLHSTMT(handle()), static_cast<SQLUSMALLINT>(column),
                                  static_cast<SQLSMALLINT>(SQL_C_DEFAULT), static_cast<SQLPOINTER>(nullptr),
                                  static_cast<SQLLEN>(0), static_cast<SQLLEN*>(nullptr)),
          "[SQLBindCol]");
  if (boundColumns_.size() < at)
    boundColumns_.resize(at);
  boundColumns_[at - 1] = none;
}

namespace {

// The last mark given to any statement's column bindings.
std::atomic<std::uint64_t> lastColumnBindingsMark{0};

}  // namespace

void IDASQLStatement::markColumnBindings() {
  columnBindingsMark_ = ++lastColumnBindingsMark;
}

void IDASQLStatement::forgetColumnBindings() {
  boundColumns_.clear();
  markColumnBindings();
}

IBoolean IDASQLStatement::canGetData() const {
  return reinterpret_cast<void*>(functions()->pfnSQLGetData) !=
         reinterpret_cast<void*>(&IDSCLIFunctions::nullSQLFunction);
}

IString IDASQLStatement::getData(short column, IDABase::SQLCType cType, long expected) {
  IBoolean null = false;
  return getData(column, cType, expected, null);
}

IString IDASQLStatement::getData(short column, IDABase::SQLCType cType, long expected, IBoolean& null) {
  ITraceScope scope;
  null = false;
  // Text comes with a terminator in every piece; bytes fill a piece whole.
  const std::size_t terminator = cType.asStorage() == SQL_C_CHAR ? 1 : 0;
  // A value of unknown length is asked for in a short piece first, on the
  // stack: most values fit, and a long one says how much is left when its
  // piece is cut. Clearing a 64 KiB piece for every short value cost more
  // than the rest of the fetch.
  constexpr std::size_t kShortPiece = 512;
  constexpr std::size_t kPiece = 65536;
  std::size_t room = expected >= 0 ? static_cast<std::size_t>(expected) + terminator : kShortPiece;
  std::array<char, kShortPiece> shortPiece{};
  std::vector<char> longPiece;
  std::span<char> piece;
  std::string whole;
  for (;;) {
    room = std::max<std::size_t>(room, terminator + 1);
    if (room <= shortPiece.size()) {
      piece = std::span<char>(shortPiece.data(), room);
    } else {
      longPiece.assign(room, '\0');
      piece = longPiece;
    }
    SQLLEN indicator = 0;
    SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLGetData, SQLHSTMT(handle()),
                                           static_cast<SQLUSMALLINT>(column),
                                           static_cast<SQLSMALLINT>(cType.asStorage()),
                                           static_cast<SQLPOINTER>(piece.data()),
                                           static_cast<SQLLEN>(piece.size()), &indicator);
    if (rc == SQL_NO_DATA)  // every piece has been read
      break;
    if (rc == SQL_SUCCESS) {
      if (indicator == SQL_NULL_DATA)
        null = true;
      else if (indicator == SQL_NO_TOTAL)
        whole.append(piece.data(), terminator ? strnlen(piece.data(), piece.size() - 1) : piece.size());
      else if (indicator > 0)
        whole.append(piece.data(), std::min(static_cast<std::size_t>(indicator), piece.size() - terminator));
      break;
    }
    std::optional<IDAException> error;
    if (rc != SQL_SUCCESS_WITH_INFO || !isCut(*this, "[SQLGetData]", error)) {
      if (error)
        throwLocated(*error);
      checkRC(rc, "[SQLGetData]");
    }
    // A piece that did not hold the rest is full; a text piece up to its
    // terminator (a driver may stop short of a character it cannot split).
    const std::size_t filled = terminator ? strnlen(piece.data(), piece.size() - 1) : piece.size();
    whole.append(piece.data(), filled);
    // The indicator counted what was left before this piece, when known.
    if (indicator != SQL_NO_TOTAL && indicator > static_cast<SQLLEN>(filled))
      room = static_cast<std::size_t>(indicator) - filled + terminator;
    else
      room = kPiece + terminator;
  }
  return IString(whole.data(), whole.size());
}

namespace {

// The largest input bound to a slot of the handle: a value copied before
// every run costs next to nothing up to here, a long text or bytes would
// cost more than the binding it spares.
constexpr SQLLEN kSlotBytes = 512;

// Whether the driver reads the input through SQLParamData and SQLPutData
// rather than from its buffer, whose address it hands back as the token.
bool isDataAtExecution(SQLLEN indicator) {
  return indicator == SQL_DATA_AT_EXEC || indicator <= SQL_LEN_DATA_AT_EXEC_OFFSET;
}

}  // namespace

void IDASQLStatement::bindParameter(short parameter, IDABase::ParameterType parameterType,
                                    IDABase::SQLCType cType, IDABase::SQLType sqlType,
                                    long precision, short scale, void* buffer, long bufferLength,
                                    IDABase::Indicator& indicator) {
  ParameterBinding binding{{parameterType.asStorage(), cType.asStorage(), sqlType.asStorage()},
                           static_cast<SQLULEN>(precision), scale, buffer, static_cast<SQLLEN>(bufferLength),
                           &indicator};
  const bool input = parameter > 0 && parameterType.asStorage() == SQL_PARAM_INPUT;
  const bool slotted = input && buffer != nullptr && bufferLength > 0 && bufferLength <= kSlotBytes &&
                       !isDataAtExecution(indicator);
  // An input the handle has bound to its slot alike only takes its value
  // there: a program that adds rows binds every input of every row, and
  // nothing reaches the driver (or the trace) for it. A NULL, which may
  // come without a buffer, takes a slot bound for a value of its types.
  const bool null = input && indicator == SQL_NULL_DATA;
  if (!(slotted || null) || !takeIntoBoundSlot(parameter, binding)) {
    ITraceScope scope;
    if (slotted) {
      bindToSlot(parameter, binding, static_cast<long>(indicator));
    } else {
      // Unknown until the driver takes the binding, as in bindToSlot.
      if (parameter > 0)
        handleParameter(parameter).kind = IDAParameterKind{};
      bindOnHandle(parameter, binding, static_cast<long>(indicator));
      if (parameter > 0) {
        // Bound to this statement's buffer now: the slot, if any, is free.
        IDAHandleParameter& on = handleParameter(parameter);
        on = IDAHandleParameter{binding.kind, binding.precision, binding.scale, binding.bufferLength, nullptr};
      }
    }
  }
  if (!skippedLocalTimes_.empty())
    std::erase_if(skippedLocalTimes_,
                  [parameter](const SkippedLocalTime& each) { return each.parameter == parameter; });
  if (parameter > 0) {
    const auto at = static_cast<std::size_t>(parameter);
    if (boundParameters_.size() < at) {
      // Room for a statement's usual parameters at once, small enough for
      // the allocator's quick road: they are bound one by one, from the
      // first, for every row a program adds.
      constexpr std::size_t kUsualParameters = 8;
      if (boundParameters_.capacity() < at) boundParameters_.reserve(std::max(at, kUsualParameters));
      boundParameters_.resize(at - 1);
      boundParameters_.emplace_back(binding);
    } else {
      boundParameters_[at - 1] = binding;
    }
  }
}

void IDASQLStatement::bindDoubleInput(short parameter, IDABase::SQLType sqlType, double value) {
  if (parameter < 1)
    throw IDAException(IDAMessage(IDA_MSG_NOT_BINDABLE_BY_VALUE, IString(static_cast<long>(parameter))),
                       IDA_MSG_NOT_BINDABLE_BY_VALUE, IException::unrecoverable, 0, nullptr);
  // Bound as any input of a few bytes is, to the handle's slot, which the
  // value is then copied into at once. With no source left, the copies
  // before each run (fillSlots) pass it by.
  IDABase::Indicator indicator = sizeof value;
  bindParameter(parameter, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_DOUBLE, sqlType, 15, 0, &value, sizeof value,
                indicator);
  ParameterBinding& bound = *boundParameters_[static_cast<std::size_t>(parameter) - 1];
  IDAParameterSlot& slot = *handleParameter(parameter).slot;
  std::memcpy(slot.data.get(), &value, sizeof value);
  slot.indicator = sizeof value;
  bound.source = nullptr;
  bound.sourceIndicator = nullptr;
}

void IDASQLStatement::bindOnHandle(short parameter, const ParameterBinding& b, long reportedIndicator) {
  SQLRETURN rc = IDSCLIFunctions::invoke(
      functions()->pfnSQLBindParameter, SQLHSTMT(handle()), static_cast<SQLUSMALLINT>(parameter),
      static_cast<SQLSMALLINT>(b.kind.parameterType), static_cast<SQLSMALLINT>(b.kind.cType),
      static_cast<SQLSMALLINT>(b.kind.sqlType), b.precision, static_cast<SQLSMALLINT>(b.scale),
      static_cast<SQLPOINTER>(b.buffer), b.bufferLength, static_cast<SQLLEN*>(b.indicator));
  if (rc != SQL_SUCCESS) {
    IString detail = IString("[paramList={") + IString(static_cast<long>(parameter)) + "," +
                     IString(static_cast<long>(b.kind.parameterType)) + "," +
                     IString(static_cast<long>(b.kind.cType)) + "," + IString(static_cast<long>(b.kind.sqlType)) +
                     "," + IString(static_cast<long>(b.precision)) + "," + IString(static_cast<long>(b.scale)) +
                     ",," + IString(static_cast<long>(b.bufferLength)) + "," + IString(reportedIndicator) + "}]";
    checkRC(rc, "[SQLBindParameter]", detail);
  }
}

IDAHandleParameter& IDASQLStatement::handleParameter(short parameter) {
  std::vector<IDAHandleParameter>& on = handleParameters();
  const auto at = static_cast<std::size_t>(parameter);
  if (on.size() < at) on.resize(at);
  return on[at - 1];
}

void IDASQLStatement::pointAtSlot(IDAParameterSlot& slot, ParameterBinding& binding) {
  binding.source = binding.buffer;
  binding.sourceIndicator = binding.indicator;
  binding.buffer = slot.data.get();
  binding.indicator = &slot.indicator;
}

void IDASQLStatement::takeIntoSlot(IDAParameterSlot& slot, ParameterBinding& binding) {
  pointAtSlot(slot, binding);
  if (binding.source != nullptr)
    std::memcpy(slot.data.get(), binding.source, static_cast<std::size_t>(binding.bufferLength));
  slot.indicator = *binding.sourceIndicator;
}

bool IDASQLStatement::takeIntoBoundSlot(short parameter, ParameterBinding& binding) {
  std::vector<IDAHandleParameter>& on = handleParameters();
  if (!bindingsOfThisText_ || on.size() < static_cast<std::size_t>(parameter))
    return false;
  IDAHandleParameter& held = on[static_cast<std::size_t>(parameter) - 1];
  // A NULL goes in as NULL whatever C type, column size and buffer length
  // the binding has, as long as its SQL type is the slot's (the type the
  // server's statement was prepared for): the driver reads no buffer of a
  // NULL. So a column that holds NULL in every few rows (a double is bound
  // as a text when NULL) does not rebind its input twice, nor make the
  // next statement release and bind again every parameter for a type
  // that changed. Its buffer, copied there before every run, must still
  // fit the slot.
  const bool null = *binding.indicator == SQL_NULL_DATA;
  const bool alike = held.kind == binding.kind ||
                     (null && held.kind.parameterType == binding.kind.parameterType &&
                      held.kind.sqlType == binding.kind.sqlType && held.kind.cType != 0);
  if (held.slot == nullptr || !alike || held.scale != binding.scale)
    return false;
  const bool sized = null ? binding.bufferLength <= held.slot->capacity
                          : held.precision == binding.precision && held.bufferLength == binding.bufferLength;
  if (!sized)
    return false;
  // The NULL stands bound as the slot is, which the next statement of the
  // text finds alike.
  if (null)
    binding.kind = held.kind;
  // The value is not copied yet: fillSlots copies every slotted input's
  // value in before the run, which also takes a change the value had after
  // binding, so a copy here would be made twice for every value.
  pointAtSlot(*held.slot, binding);
  return true;
}

void IDASQLStatement::bindToSlot(short parameter, ParameterBinding& binding, long reportedIndicator) {
  IDAHandleParameter& on = handleParameter(parameter);
  // A slot too small is replaced only once the driver took the binding to
  // the new one: until then the handle may still read the old.
  std::unique_ptr<IDAParameterSlot> fresh;
  if (on.slot == nullptr || on.slot->capacity < binding.bufferLength)
    fresh = std::make_unique<IDAParameterSlot>(std::max(binding.bufferLength, SQLLEN{32}));
  takeIntoSlot(fresh != nullptr ? *fresh : *on.slot, binding);
  // Unknown until the driver takes the binding: a failure leaves the
  // parameter to be bound again.
  on.kind = IDAParameterKind{};
  bindOnHandle(parameter, binding, reportedIndicator);
  if (fresh != nullptr)
    on.slot = std::move(fresh);
  on.kind = binding.kind;
  on.precision = binding.precision;
  on.scale = binding.scale;
  on.bufferLength = binding.bufferLength;
}

void IDASQLStatement::fillSlots() {
  std::vector<IDAHandleParameter>& on = handleParameters();
  // The count is read once: a run of a row added copies every one of its
  // inputs here, and the copies would have it read again each time.
  const std::size_t count = boundParameters_.size();
  for (std::size_t at = 0; at < count; ++at) {
    std::optional<ParameterBinding>& bound = boundParameters_[at];
    if (!bound || bound->sourceIndicator == nullptr)
      continue;
    // A slotted input has its record on the handle.
    IDAHandleParameter& handle = on[at];
    ParameterBinding& b = *bound;
    const SQLLEN indicator = *b.sourceIndicator;
    if (isDataAtExecution(indicator)) {
      // The driver hands the buffer's address back as the token of the
      // value it asks for: the input's own buffer, bound again.
      b.buffer = const_cast<void*>(b.source);
      b.indicator = const_cast<IDABase::Indicator*>(b.sourceIndicator);
      b.source = nullptr;
      b.sourceIndicator = nullptr;
      handle.kind = IDAParameterKind{};
      bindOnHandle(static_cast<short>(at + 1), b, static_cast<long>(indicator));
      handle = IDAHandleParameter{b.kind, b.precision, b.scale, b.bufferLength, nullptr};
      continue;
    }
    if (b.source != nullptr)
      std::memcpy(handle.slot->data.get(), b.source, static_cast<std::size_t>(b.bufferLength));
    handle.slot->indicator = indicator;
  }
}

void IDASQLStatement::settleParameters() {
  // Whether this statement bound again, alike, every parameter the one
  // before it left bound on the handle.
  const std::vector<IDAParameterKind>& inherited = inheritedParameters();
  bool rebound = inherited.size() <= boundParameters_.size();
  for (std::size_t at = 0; rebound && at < inherited.size(); ++at)
    rebound = boundParameters_[at] && boundParameters_[at]->kind == inherited[at];
  if (rebound)
    forgetInheritedParameters();
  else
    releaseInheritedParameters();
  fillSlots();
}

void IDASQLStatement::releaseInheritedParameters() {
  if (inheritedParameters().empty())
    return;
  forgetInheritedParameters();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLFreeStmt, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(SQL_RESET_PARAMS)),
          "[SQLFreeStmt]");
  // Nothing is bound on the handle now but what is bound again below: the
  // slots of the parameters this statement bound stay theirs.
  std::vector<IDAHandleParameter>& on = handleParameters();
  on.resize(std::min(on.size(), boundParameters_.size()));
  for (std::size_t at = 0; at < on.size(); ++at)
    if (!boundParameters_[at])
      on[at] = IDAHandleParameter{};
  for (std::size_t at = 0; at < boundParameters_.size(); ++at) {
    if (!boundParameters_[at])
      continue;
    const ParameterBinding& b = *boundParameters_[at];
    checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLBindParameter, SQLHSTMT(handle()),
                                    static_cast<SQLUSMALLINT>(at + 1), b.kind.parameterType, b.kind.cType,
                                    b.kind.sqlType, b.precision, b.scale, static_cast<SQLPOINTER>(b.buffer),
                                    b.bufferLength, static_cast<SQLLEN*>(b.indicator)),
            "[SQLBindParameter]");
  }
}

void IDASQLStatement::holdsSkippedLocalTime(short parameter, const IString& name, const ITimeStamp& stamp) {
  skippedLocalTimes_.push_back({parameter, name, stamp});
}

void IDASQLStatement::refuseSkippedZonedTimes(const char* text) {
  // Only a statement that holds a skipped local time asks: every other
  // runs without a word more to the server.
  if (skippedLocalTimes_.empty() || text == nullptr || !connection()->isPostgreSQL())
    return;
  const std::vector<unsigned int> zoned = ida::zoned::zonedParameters(connection(), text);
  for (const SkippedLocalTime& each : skippedLocalTimes_)
    if (std::find(zoned.begin(), zoned.end(), static_cast<unsigned int>(each.parameter)) != zoned.end())
      ida::check::requireExistingLocalTime(each.name, each.stamp);
}

short IDASQLStatement::boundSQLType(short parameter) const {
  const auto at = static_cast<std::size_t>(parameter);
  return parameter > 0 && at <= boundParameters_.size() && boundParameters_[at - 1]
             ? boundParameters_[at - 1]->kind.sqlType
             : 0;
}

void IDASQLStatement::tables(const char* catalog, const char* schema, const char* table,
                             const char* tableType) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLTables, SQLHSTMT(handle()), cliText(catalog),
                                  lengthOf(catalog), cliText(schema), lengthOf(schema),
                                  cliText(table), lengthOf(table), cliText(tableType),
                                  lengthOf(tableType)),
          "[SQLTables]");
}

void IDASQLStatement::columns(const char* catalog, const char* schema, const char* table,
                              const char* column) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLColumns, SQLHSTMT(handle()),
                                  cliText(catalog), lengthOf(catalog), cliText(schema),
                                  lengthOf(schema), cliText(table), lengthOf(table),
                                  cliText(column), lengthOf(column)),
          "[SQLColumns]");
}

void IDASQLStatement::tablePrivileges(const char* catalog, const char* schema, const char* table) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLTablePrivileges, SQLHSTMT(handle()),
                                  cliText(catalog), lengthOf(catalog), cliText(schema),
                                  lengthOf(schema), cliText(table), lengthOf(table)),
          "[SQLTablePrivileges]");
}

void IDASQLStatement::procedures(const char* catalog, const char* schema, const char* procedure) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLProcedures, SQLHSTMT(handle()),
                                  cliText(catalog), lengthOf(catalog), cliText(schema),
                                  lengthOf(schema), cliText(procedure), lengthOf(procedure)),
          "[SQLProcedures]");
}

void IDASQLStatement::procedureColumns(const char* catalog, const char* schema,
                                       const char* procedure, const char* column) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLProcedureColumns, SQLHSTMT(handle()),
                                  cliText(catalog), lengthOf(catalog), cliText(schema),
                                  lengthOf(schema), cliText(procedure), lengthOf(procedure),
                                  cliText(column), lengthOf(column)),
          "[SQLProcedureColumns]");
}

void IDASQLStatement::primaryKeys(const char* catalog, const char* schema, const char* table) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLPrimaryKeys, SQLHSTMT(handle()),
                                  cliText(catalog), lengthOf(catalog), cliText(schema),
                                  lengthOf(schema), cliText(table), lengthOf(table)),
          "[SQLPrimaryKeys]");
}

void IDASQLStatement::foreignKeys(const char* pkCatalog, const char* pkSchema,
                                  const char* pkTable, const char* fkCatalog,
                                  const char* fkSchema, const char* fkTable) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLForeignKeys, SQLHSTMT(handle()),
                                  cliText(pkCatalog), lengthOf(pkCatalog), cliText(pkSchema),
                                  lengthOf(pkSchema), cliText(pkTable), lengthOf(pkTable),
                                  cliText(fkCatalog), lengthOf(fkCatalog), cliText(fkSchema),
                                  lengthOf(fkSchema), cliText(fkTable), lengthOf(fkTable)),
          "[SQLForeignKeys]");
}

void IDASQLStatement::specialColumns(unsigned short identifierType, const char* catalog,
                                     const char* schema, const char* table, unsigned short scope,
                                     IDABase::Nullable nullable) {
  ITraceScope traceScope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLSpecialColumns, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(identifierType), cliText(catalog),
                                  lengthOf(catalog), cliText(schema), lengthOf(schema),
                                  cliText(table), lengthOf(table),
                                  static_cast<SQLUSMALLINT>(scope),
                                  static_cast<SQLUSMALLINT>(nullable)),
          "[SQLSpecialColumns]");
}

void IDASQLStatement::statistics(const char* catalog, const char* schema, const char* table,
                                 unsigned short unique, unsigned short accuracy) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLStatistics, SQLHSTMT(handle()),
                                  cliText(catalog), lengthOf(catalog), cliText(schema),
                                  lengthOf(schema), cliText(table), lengthOf(table),
                                  static_cast<SQLUSMALLINT>(unique),
                                  static_cast<SQLUSMALLINT>(accuracy)),
          "[SQLStatistics]");
}

void IDASQLStatement::getTypeInfo(IDABase::SQLType type) {
  ITraceScope scope;
  replaceStatement();
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetTypeInfo, SQLHSTMT(handle()),
                                  static_cast<SQLSMALLINT>(type.asStorage())),
          "[SQLGetTypeInfo]");
}

void IDASQLStatement::setStatementOption(unsigned short option, const char* value) {
  ITraceScope scope;
  // A changed option would outlive the statement on a handed-on handle.
  allowRecycling(false);
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLSetStmtOption, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(option),
                                  static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value))),
          "[SQLSetStmtOption]");
}

void IDASQLStatement::setStatementOption(unsigned short option, unsigned long value) {
  ITraceScope scope;
  // A changed option would outlive the statement on a handed-on handle.
  allowRecycling(false);
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLSetStmtOption, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(option), static_cast<SQLULEN>(value)),
          "[SQLSetStmtOption]");
}

int32_t IDASQLStatement::getStatementOption(unsigned short option) {
  ITraceScope scope;
  // Cleared first, so an answer narrower than 32 bits reads exactly.
  char buffer[256] = {0};
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetStmtOption, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(option),
                                  static_cast<SQLPOINTER>(buffer)),
          "[SQLGetStmtOption]");
  int32_t value;
  std::memcpy(&value, buffer, sizeof value);
  return value;
}

IString IDASQLStatement::getStatementOptionAsString(unsigned short option) {
  ITraceScope scope;
  char buffer[256] = {0};
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetStmtOption, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(option),
                                  static_cast<SQLPOINTER>(buffer)),
          "[SQLGetStmtOption]");
  buffer[sizeof buffer - 1] = 0;
  return IString(buffer);
}

void* IDASQLStatement::paramData() {
  ITraceScope scope;
  SQLPOINTER value = nullptr;
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLParamData, SQLHSTMT(handle()), &value);
  if (rc == SQL_NEED_DATA)
    return value;
  checkRC(rc, "[SQLParamData]");
  return nullptr;
}

void IDASQLStatement::putData(const char* data, unsigned short length) {
  ITraceScope scope;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLPutData, SQLHSTMT(handle()),
                                  static_cast<SQLPOINTER>(const_cast<char*>(data)),
                                  static_cast<SQLLEN>(length)),
          "[SQLPutData]");
}

void IDASQLStatement::bindFileToCol(unsigned short column, const char* fileName,
                                    SQLUINTEGER* fileOptions, SQLLEN* stringLength,
                                    IDABase::Indicator& indicator) {
  ITraceScope scope;
  noteColumnsBound();
  SQLSMALLINT maxLength = fileName ? static_cast<SQLSMALLINT>(std::strlen(fileName) + 1) : 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLBindFileToCol, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(column), cliText(fileName),
                                  static_cast<SQLSMALLINT*>(nullptr), fileOptions, maxLength,
                                  stringLength, static_cast<SQLLEN*>(&indicator)),
          "[SQLBindFileToCol]");
}

void IDASQLStatement::bindFileToParam(unsigned short parameter, IDABase::SQLType sqlType,
                                      const char* fileName, SQLUINTEGER* fileOptions,
                                      IDABase::Indicator& indicator) {
  ITraceScope scope;
  // A file binding is not replayed: the statement before's parameters are
  // released first, and this statement's go back released.
  releaseInheritedParameters();
  fileParameters_ = true;
  SQLSMALLINT maxLength = lengthOf(fileName);
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLBindFileToParam, SQLHSTMT(handle()),
                                  static_cast<SQLUSMALLINT>(parameter),
                                  static_cast<SQLSMALLINT>(sqlType.asStorage()), cliText(fileName),
                                  static_cast<SQLSMALLINT*>(nullptr), fileOptions, maxLength,
                                  static_cast<SQLLEN*>(&indicator)),
          "[SQLBindFileToParam]");
  // The parameter reads the file now, not a buffer or slot.
  const auto at = static_cast<std::size_t>(parameter);
  if (at > 0 && at <= boundParameters_.size())
    boundParameters_[at - 1].reset();
  if (at > 0 && at <= handleParameters().size())
    handleParameters()[at - 1] = IDAHandleParameter{};
}

// ---------------------------------------------------------------------------
// IDALOBStatement

IDALOBStatement::IDALOBStatement(IDASQLConnection* connection) : IDASQLStatement(connection) {}
IDALOBStatement::~IDALOBStatement() = default;

long IDALOBStatement::getLength(short locatorCType, SQLINTEGER locator) {
  ITraceScope scope;
  SQLLEN length = 0;
  SQLLEN indicator = -1;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetLength, SQLHSTMT(handle()),
                                  static_cast<SQLSMALLINT>(locatorCType), locator, &length,
                                  &indicator),
          "[SQLGetLength]");
  return length;
}

long IDALOBStatement::getPosition(short locatorCType, SQLINTEGER source, SQLINTEGER search,
                                  unsigned long start) {
  ITraceScope scope;
  SQLULEN position = 0;
  SQLLEN indicator = -1;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetPosition, SQLHSTMT(handle()),
                                  static_cast<SQLSMALLINT>(locatorCType), source, search,
                                  static_cast<SQLCHAR*>(nullptr), static_cast<SQLLEN>(0),
                                  static_cast<SQLULEN>(start), &position, &indicator),
          "[SQLGetPosition]");
  return static_cast<long>(position);
}

long IDALOBStatement::getPosition(short locatorCType, SQLINTEGER source, const IString& search,
                                  unsigned long start) {
  ITraceScope scope;
  SQLULEN position = 0;
  SQLLEN indicator = -1;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetPosition, SQLHSTMT(handle()),
                                  static_cast<SQLSMALLINT>(locatorCType), source,
                                  static_cast<SQLINTEGER>(0), cliText(search.c_str()),
                                  static_cast<SQLLEN>(search.length()),
                                  static_cast<SQLULEN>(start), &position, &indicator),
          "[SQLGetPosition]");
  return static_cast<long>(position);
}

IString IDALOBStatement::getSubString(short locatorCType, SQLINTEGER locator, unsigned long start,
                                      unsigned long length) {
  ITraceScope scope;
  // The result is made first at its full size, so whatever the client does
  // not deliver keeps the fill of its kind.
  const bool doubleByte = locatorCType == IDABase::KIV_C_DBCLOB_LOCATOR;
  const bool binary = locatorCType == IDABase::KIV_C_BLOB_LOCATOR;
  std::string result(doubleByte ? 2 * length : length, binary ? '\0' : ' ');
  SQLLEN returned = 0;
  SQLLEN indicator = -1;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetSubString, SQLHSTMT(handle()),
                                  static_cast<SQLSMALLINT>(locatorCType), locator,
                                  static_cast<SQLULEN>(start), static_cast<SQLULEN>(length),
                                  static_cast<SQLSMALLINT>(SQL_C_BINARY),
                                  static_cast<SQLPOINTER>(result.data()),
                                  static_cast<SQLLEN>(result.size()), &returned,
                                  doubleByte ? static_cast<SQLLEN*>(nullptr) : &indicator),
          "[SQLGetSubString]");
  return IString(std::move(result));
}

long IDALOBStatement::getSubStringAsLoc(short locatorCType, SQLINTEGER locator,
                                        unsigned long start, unsigned long length) {
  ITraceScope scope;
  SQLINTEGER part = 0;
  SQLLEN returned = 0;
  checkRC(IDSCLIFunctions::invoke(functions()->pfnSQLGetSubString, SQLHSTMT(handle()),
                                  static_cast<SQLSMALLINT>(locatorCType), locator,
                                  static_cast<SQLULEN>(start), static_cast<SQLULEN>(length),
                                  static_cast<SQLSMALLINT>(locatorCType),
                                  static_cast<SQLPOINTER>(&part),
                                  static_cast<SQLLEN>(sizeof part), &returned,
                                  static_cast<SQLLEN*>(nullptr)),
          "[SQLGetSubString]");
  return part;
}
