// One suite of call-level tests against real databases, instantiated per
// data source by test_cli_odbc.cpp (SQLite, through unixODBC and through the
// Skarn stand-in) and test_cli_pg.cpp (PostgreSQL). Each test connects to the
// sample "orders" database in a fresh ODBC world.
#pragma once

#include "ida/idadsrc.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace clisuite {

using kiv::testing::OdbcWorld;

// The type goes to the environment's constructor and the dsn to each connect; needsPg decides
// whether SetUp asks for the PostgreSQL server first.
struct Source {
  const char* name;
  IDABase::EnvironmentType type;
  const char* dsn;
  bool needsPg;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Source;
// without it a parameter is printed as raw bytes.
inline void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

class CliDatabase : public ::testing::TestWithParam<Source> {
protected:
  void SetUp() override {
    // Comes before any member is built. TearDown runs even when SetUp ends here: resetting an
    // empty pointer does nothing, and connected_ is still false.
    if (GetParam().needsPg)
      KIV_REQUIRE_PG();
    world_ = std::make_unique<OdbcWorld>();
    env_ = std::make_unique<IDASQLEnvironment>(GetParam().type);
    conn_ = std::make_unique<IDASQLConnection>(env_.get());
  }
  // Takes things down in reverse order of dependence: the statement before its connection is
  // closed, the connection before its environment, and the ODBC world last, since the others run
  // on its configuration.
  void TearDown() override {
    stmt_.reset();
    if (connected_)
      conn_->disconnect();
    conn_.reset();
    env_.reset();
    world_.reset();
  }

  void connect() {
    conn_->connect(GetParam().dsn, nullptr, nullptr);
    // Set only once connect has returned, so TearDown does not disconnect a connection that failed
    // to open.
    connected_ = true;
  }
  // Each call destroys the statement of the call before, so a reference kept from an earlier call
  // dangles.
  IDASQLStatement& statement() {
    stmt_ = std::make_unique<IDASQLStatement>(conn_.get());
    return *stmt_;
  }
  // Uses a statement of its own, which leaves stmt_ and references to it intact. The start value
  // of -1 keeps a fetch that delivers nothing from passing as a count of 0.
  long count(const char* sql) {
    IDASQLStatement s(conn_.get());
    s.executeDirect(sql);
    int32_t n = -1;
    IDABase::Indicator indicator = 0;
    s.bindColumn(1, IDABase::KIV_C_LONG, &n, 0, indicator);
    // fetch answers true at the end of the data, so false means that a row arrived.
    EXPECT_FALSE(s.fetch());
    return n;
  }

  std::unique_ptr<OdbcWorld> world_;
  std::unique_ptr<IDASQLEnvironment> env_;
  std::unique_ptr<IDASQLConnection> conn_;
  std::unique_ptr<IDASQLStatement> stmt_;
  bool connected_ = false;
};

TEST_P(CliDatabase, ConnectSetAndGetOptionsAndInfo) {
  connect();
  conn_->setAutoCommit(IDABase::KIV_AUTOCOMMIT_OFF);
  EXPECT_EQ(conn_->getAutoCommit(), IDABase::KIV_AUTOCOMMIT_OFF);
  conn_->setAutoCommit(IDABase::KIV_AUTOCOMMIT_ON);
  EXPECT_EQ(conn_->getAutoCommit(), IDABase::KIV_AUTOCOMMIT_ON);
  // Autocommit is on again here, so no transaction is open; ODBC does not allow the isolation
  // level to change during one.
  conn_->setIsolationLevel(IDABase::KIV_TXN_DEFAULT);
  conn_->setIsolationLevel(IDABase::KIV_TXN_SERIALIZABLE);
  EXPECT_EQ(conn_->getIsolationLevel(), IDABase::KIV_TXN_SERIALIZABLE);

  EXPECT_EQ(conn_->getInfoAsString(SQL_IDENTIFIER_QUOTE_CHAR), "\"");
  EXPECT_FALSE(conn_->getInfoAsString(SQL_DBMS_NAME).isEmpty());
  EXPECT_NE(conn_->getInfo(SQL_DEFAULT_TXN_ISOLATION), 0);
  EXPECT_TRUE(conn_->getFunctions(SQL_API_SQLPREPARE));
}

TEST_P(CliDatabase, PrepareDescribeExecuteAndFetch) {
  connect();
  IDASQLStatement& s = statement();
  s.prepare("SELECT customer_id, name FROM customers WHERE customer_id = ? ORDER BY 1");
  EXPECT_EQ(s.numParams(), 1);
  ASSERT_EQ(s.numResultCols(), 2);

  IDABase::SQLType type;
  unsigned long precision = 0;
  short scale = -1;
  IDABase::Nullable nullable = -1;
  EXPECT_EQ(s.describeCol(2, type, precision, scale, nullable), "name");
  EXPECT_EQ(type, IDABase::SQLType(IDABase::KIV_VARCHAR));
  EXPECT_EQ(precision, 60u);
  EXPECT_EQ(s.describeCol(1, type, precision, scale, nullable), "customer_id");
  EXPECT_EQ(type, IDABase::SQLType(IDABase::KIV_INTEGER));
  // Only has to return without raising; what it writes to the shared output variables is not read.
  s.describeParam(1, type, precision, scale, nullable);

  int32_t id = 1;
  IDABase::Indicator idIndicator = 0;
  // The parameter is bound by address: id is read at each execute, so it must outlive them, and a
  // new value needs no new binding.
  s.bindParameter(1, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_LONG, IDABase::KIV_INTEGER, 10, 0,
                  &id, 0, idIndicator);
  int32_t gotId = 0;
  // Room for the 60 characters described above and the terminating null.
  char name[61] = {0};
  IDABase::Indicator gotIdIndicator = 0, nameIndicator = 0;
  s.bindColumn(1, IDABase::KIV_C_LONG, &gotId, 0, gotIdIndicator);
  s.bindColumn(2, IDABase::KIV_C_CHAR, name, sizeof name, nameIndicator);
  s.execute();
  ASSERT_FALSE(s.fetch());
  EXPECT_EQ(gotId, 1);
  EXPECT_GT(nameIndicator, 0);
  // The indicator holds the length of the text without its terminator.
  EXPECT_EQ(std::string(name).size(), static_cast<size_t>(nameIndicator));
  EXPECT_TRUE(s.fetch());
  // The cursor must be closed before the statement can run again; the bindings survive this.
  s.closeStmt();

  // No customer has this id, so the second run reaches the end of the data at its first fetch.
  id = -42;
  s.execute();
  EXPECT_TRUE(s.fetch());
}

// Both drivers give a cursor type of their own for a dynamic cursor and say
// so with a warning; the option is set all the same.
TEST_P(CliDatabase, SubstitutedOptionValueIsNoFailure) {
  connect();
  IDASQLStatement& s = statement();
  s.setStatementOption(SQL_CURSOR_TYPE, static_cast<unsigned long>(SQL_CURSOR_DYNAMIC));
  EXPECT_NE(s.getStatementOption(SQL_CURSOR_TYPE), SQL_CURSOR_DYNAMIC);
  s.executeDirect("SELECT name FROM customers");
  EXPECT_FALSE(s.fetch());
}

TEST_P(CliDatabase, TruncatingFetchRaisesWithTheDriversDiagnostic) {
  connect();
  IDASQLStatement& s = statement();
  s.executeDirect("SELECT name FROM customers ORDER BY customer_id");
  // Holds two characters and the terminator, so a name of three or more is cut. ODBC reports that
  // as a warning only, yet fetch must raise it.
  char tiny[3];
  IDABase::Indicator indicator = 0;
  s.bindColumn(1, IDABase::KIV_C_CHAR, tiny, sizeof tiny, indicator);
  try {
    s.fetch();
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1260u);
    EXPECT_EQ(e.errorState(), "01004");
    std::string text = e.text();
    // The text ends with the state, the driver's native code and the ODBC call; a native code of 5
    // would give "[01004][5] [SQLFetch]".
    EXPECT_TRUE(text.ends_with("[01004][" + std::to_string(e.errorCode()) + "] [SQLFetch]"))
        << text;
  }
}

TEST_P(CliDatabase, CommitAndRollback) {
  connect();
  // Created while autocommit is still on, so the rollback below undoes the inserted row and not
  // the table.
  statement().executeDirect("CREATE TEMPORARY TABLE cli_scratch (n INTEGER)");
  conn_->setAutoCommit(IDABase::KIV_AUTOCOMMIT_OFF);
  IDASQLStatement& s = statement();
  s.executeDirect("INSERT INTO cli_scratch VALUES (1)");
  EXPECT_EQ(s.rowCount(), 1);
  conn_->rollback();
  EXPECT_EQ(count("SELECT COUNT(*) FROM cli_scratch"), 0);
  statement().executeDirect("INSERT INTO cli_scratch VALUES (2)");
  conn_->commit();
  // Has nothing left to undo: row 2 was committed just before, and the count of 1 shows that it
  // stayed.
  conn_->rollback();
  EXPECT_EQ(count("SELECT COUNT(*) FROM cli_scratch"), 1);
  // The count above opened a new transaction; this ends it, since ODBC refuses to disconnect while
  // one is open.
  env_->commitAllConnections();
}

TEST_P(CliDatabase, CatalogFunctionsAnswerForTheSampleTables) {
  connect();
  IDASQLStatement& s = statement();
  // A null argument leaves that filter open, so only the table name narrows the result.
  s.tables(nullptr, nullptr, "customers", nullptr);
  EXPECT_GE(s.numResultCols(), 5);
  EXPECT_FALSE(s.fetch());
  EXPECT_EQ(s.colAttributesAsString(3, SQL_COLUMN_NAME), "TABLE_NAME");
  s.closeStmt();
  s.columns(nullptr, nullptr, "customers", nullptr);
  int rows = 0;
  while (!s.fetch())
    ++rows;
  EXPECT_EQ(rows, 9);
  s.closeStmt();
  s.primaryKeys(nullptr, nullptr, "customers");
  EXPECT_FALSE(s.fetch());
}

TEST_P(CliDatabase, DriverConnectCompletesTheConnectionString) {
  IString completed = conn_->driverConnect(GetParam().dsn, nullptr, nullptr, nullptr,
                                           IWindowHandle(), IDABase::KIV_DRIVER_NOPROMPT);
  // This test bypasses connect(), so it sets the flag itself; otherwise TearDown would not
  // disconnect.
  connected_ = true;
  EXPECT_NE(completed.indexOf(GetParam().dsn), 0u) << completed;
  EXPECT_EQ(count("SELECT COUNT(*) FROM products") > 0, true);
}

TEST_P(CliDatabase, DataSourceListShowsTheConfiguredSources) {
  std::vector<std::string> names;
  IString name, description;
  // The first call passes false to start the list, later ones true to go on; the loop ends when no
  // source is left.
  for (bool next = false; env_->dataSource(name, description, next); next = true)
    names.push_back(name.c_str());
  EXPECT_NE(std::find(names.begin(), names.end(), GetParam().dsn), names.end());

  IDADataSources sources;
  sources.getAll();
  std::string listing = sources.asString().c_str();
  // The blanks before the name and the colon after it keep a longer name that merely contains this
  // one from matching.
  EXPECT_NE(listing.find(std::string("  ") + GetParam().dsn + ": "), std::string::npos)
      << listing;
}

} // namespace clisuite
