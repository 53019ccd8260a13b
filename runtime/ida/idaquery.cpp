// idaquery.cpp - program and table queries, and the positioned update and
// delete of a table query's fetched row on the cursor its query opened.
#include "ida/idaquery.hpp"

#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idastmt.hpp"
#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"

#include <string>
#include <string_view>

const INotificationId IDAQueryBase::preparedId = "IDAQueryBase::prepared";
const INotificationId IDAQueryBase::isPreparedId = "IDAQueryBase::isPrepared";
const INotificationId IDAQueryBase::executedId = "IDAQueryBase::executed";
const INotificationId IDAQueryBase::isExecutedId = "IDAQueryBase::isExecuted";
const INotificationId IDAQueryBase::closedId = "IDAQueryBase::closed";
const INotificationId IDAQuery::queryId = "IDAQuery::query";
const INotificationId IDATableQuery::queryId = "IDATableQuery::query";
const INotificationId IDATableQuery::targetId = "IDATableQuery::target";
const INotificationId IDATableQuery::columnsId = "IDATableQuery::columns";
const INotificationId IDATableQuery::suffixId = "IDATableQuery::suffix";
const INotificationId IDATableQuery::updatedFetchedId = "IDATableQuery::updatedFetched";
const INotificationId IDATableQuery::deletedFetchedId = "IDATableQuery::deletedFetched";

// ---------------------------------------------------------------------------
// IDAQueryBase

IDAQueryBase::IDAQueryBase(IDatastoreBaseCLI* datastore, const char* text)
    : IDAResultSet(datastore, text) {}

IDAQueryBase::~IDAQueryBase() = default;

void IDAQueryBase::prepare() { statement()->prepare(nullptr); }

void IDAQueryBase::execute(IDADataObject* parameters) {
  // Bound right before executing: setting a value may have replaced the
  // object an earlier binding pointed at.
  if (parameters)
    statement()->bindParametersUsing(*parameters, 1);
  statement()->execute();
}

void IDAQueryBase::executeDirect() { statement()->executeDirect(nullptr); }

unsigned long IDAQueryBase::select(IDADataObject* parameters) {
  if (parameters) {
    statement()->prepare(nullptr);
    statement()->bindParametersUsing(*parameters, 1);
    statement()->execute();
  } else {
    statement()->executeDirect(nullptr);
  }
  unsigned long rows = fetchResults(1, 0);
  statement()->close();
  return rows;
}

void IDAQueryBase::close() { statement()->close(); }

IBoolean IDAQueryBase::isPrepared() const { return statement()->isPrepared(); }

IBoolean IDAQueryBase::isExecuted() const { return statement()->isExecuted(); }

IBoolean IDAQueryBase::initializeParametersInto(IDADataObject& parameters) const {
  if (!statement()->describeParametersSupported())
    return false;
  parameters.removeAllAttributes();
  statement()->addParametersInto(parameters, 1);
  return true;
}

void IDAQueryBase::statementPrepared() {
  notifyObservers(preparedId);
  notifyObservers(isPreparedId);
}

void IDAQueryBase::statementExecuted() {
  notifyObservers(executedId);
  notifyObservers(isExecutedId);
}

void IDAQueryBase::statementClosed() {
  notifyObservers(closedId);
  notifyObservers(isExecutedId);
  notifyObservers(isPreparedId);
}

// ---------------------------------------------------------------------------
// IDAQuery

IDAQuery::IDAQuery(IDatastoreBaseCLI* datastore, const char* text) : IDAQueryBase(datastore, text) {}
IDAQuery::~IDAQuery() = default;

IString IDAQuery::query() const { return statement()->statement(); }

IString IDAQuery::title() const { return query(); }

void IDAQuery::setQuery(const char* text) {
  if (IString(text) == query())
    return;
  statement()->setStatement(text);
  notifyObservers(queryId);
}

void IDAQuery::prepare(const char* text) {
  if (text)
    setQuery(text);
  IDAQueryBase::prepare();
}

void IDAQuery::executeDirect(const char* text) {
  if (text)
    setQuery(text);
  IDAQueryBase::executeDirect();
}

// ---------------------------------------------------------------------------
// IDATableQuery

IDATableQuery::IDATableQuery(IDatastoreBaseCLI* datastore, const char* target,
                             const char* columns, const char* suffix)
    : IDAQueryBase(datastore, nullptr), target_(target), columns_(columns), suffix_(suffix) {
  setStatement();
}

IDATableQuery::~IDATableQuery() = default;

void IDATableQuery::setPiece(IString& piece, const char* text, INotificationId id) {
  IString value(text);
  if (value == piece)
    return;
  piece = value;
  setStatement();
  notifyObservers(id);
}

void IDATableQuery::setTarget(const char* target) { setPiece(target_, target, targetId); }
void IDATableQuery::setColumns(const char* columns) { setPiece(columns_, columns, columnsId); }
void IDATableQuery::setSuffix(const char* suffix) { setPiece(suffix_, suffix, suffixId); }

IString IDATableQuery::selectStatement() const {
  IString text = "select " + columns_ + " from " + target_;
  if (!suffix_.isEmpty())
    text += " " + suffix_;
  return text;
}

void IDATableQuery::setStatement() {
  statement()->setStatement(selectStatement());
  notifyObservers(queryId);
}

IString IDATableQuery::query() const { return statement()->statement(); }

IString IDATableQuery::title() const { return query(); }

namespace {

// Text between two quote characters, each one inside doubled: an SQL
// literal for '\'', a quoted name for the identifier quote.
IString quoted(const IString& text, char quote) {
  std::string out(1, quote);
  for (char c : std::string_view(text.c_str())) {
    out += c;
    if (c == quote)
      out += c;
  }
  return IString(out + quote);
}

}  // namespace

IString IDATableQuery::positionedClause() const {
  if (!isFetched())
    throw IDAException(IDA_MSG_NO_FETCHED_ROW, IException::unrecoverable, 0, nullptr);
  // Without an open cursor the clause is empty, and an update or delete
  // without it would change every row of the target: a row placed while
  // the statement is closed counts as not fetched.
  IString clause = whereClause();
  if (clause.isEmpty())
    throw IDAException(IDA_MSG_NO_FETCHED_ROW, IException::unrecoverable, 0, nullptr);
  IDASQLConnection* connection = datastore()->sqlConnection();
  if (connection == nullptr || !connection->isPostgreSQL())
    return clause;
  // The PostgreSQL driver keeps a server cursor for a query only where its
  // data source fetches through one (UseDeclareFetch=1). Without that
  // cursor the statement could only fail, so it is refused before it runs.
  // Where the driver reads the cursor's rows in blocks, the server's
  // cursor stands on the last row of the block, not on the one the program
  // holds, and "where current of" would change that other row: only a
  // driver that reads one row at a time is trusted.
  const long fetchSize = connection->serverFetchSize();
  if (fetchSize == 0)
    throw IDAException(IDA_MSG_NO_SERVER_CURSOR, IException::unrecoverable, 0, nullptr);
  if (fetchSize != 1)
    throw IDAException(IDA_MSG_SERVER_CURSOR_AHEAD, IException::unrecoverable, 0, nullptr);
  // The driver declares the cursor under its name in quotes, which keep
  // the name's case; unquoted, the server would look for the name in lower
  // case.
  const IString name = cursorName();
  IDAQuery cursors(datastore(), ("select name from pg_cursors where name = " + quoted(name, '\'')).c_str());
  if (cursors.select(nullptr) == 0)
    throw IDAException(IDA_MSG_NO_SERVER_CURSOR, IException::unrecoverable, 0, nullptr);
  return " where current of " + quoted(name, datastore()->identifierQuoteChar());
}

IBoolean IDATableQuery::updateFetched() {
  IString clause = positionedClause();
  IDADataObject& row = element();
  if (!row.isModified())
    return false;
  IDAStatement update(datastore(), nullptr);
  // Names of the described columns are quoted, so that a column "Remark"
  // is not taken for a column remark.
  update.prepare("update " + target_ + " set " + row.updateString(datastore()->identifierQuoteChar()) + " " + clause);
  update.bindParametersUsingModifiedOf(row, 1);
  update.execute();
  notifyObservers(updatedFetchedId);
  row.setModified(false);
  return true;
}

void IDATableQuery::deleteFetched() {
  IString clause = positionedClause();
  IDAStatement remove(datastore(), "delete from " + target_ + " " + clause);
  remove.executeDirect(nullptr);
  resetFetched();
  notifyObservers(deletedFetchedId);
}
