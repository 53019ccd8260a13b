// Smoke tests of the database environment: a test world's data source is
// reached through the unixODBC driver manager, lists the sample tables and
// the view, and describes a table's columns.
#include "odbc_smoke.h"

#include <gmock/gmock.h>
#include <sqlext.h>

#include <map>
#include <optional>

#include "kiv/testing/pg_server.h"

namespace kiv::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::Pair;

// Runs plain ODBC calls against the data source of the current SmokeSource parameter. SetUp makes
// the world, connects and allocates the statement on which a test runs its catalog query; TearDown
// undoes this from the innermost handle outwards. Result rows are read through textColumn and
// shortColumn and compared with what the parameter expects. ODBC declares its input strings
// non-const, hence the cast in sqlText.
SQLCHAR* sqlText(const char* text) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

// Every diagnostic record of a handle, for failure messages.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string text;
  SQLCHAR state[6];
  SQLCHAR message[512];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Diagnostic records are numbered from 1; past the last one the call gives SQL_NO_DATA, which
  // ends the loop.
  for (SQLSMALLINT i = 1; SQLGetDiagRec(type, handle, i, state, &native, message,
                                        sizeof message, &length) == SQL_SUCCESS;
       ++i) {
    text += std::string(reinterpret_cast<char*>(state)) + ": " +
            reinterpret_cast<char*>(message) + "\n";
  }
  return text;
}

// Gives nullopt both for a NULL and for a failed read, so callers put "?" in its place and the
// mismatch shows in the comparison.
std::optional<std::string> textColumn(SQLHSTMT stmt, SQLUSMALLINT column) {
  SQLCHAR buffer[256];
  SQLLEN indicator = 0;
  SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
  if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA) return std::nullopt;
  return std::string(reinterpret_cast<char*>(buffer));
}

SQLSMALLINT shortColumn(SQLHSTMT stmt, SQLUSMALLINT column) {
  SQLSMALLINT value = 0;
  SQLLEN indicator = 0;
  SQLGetData(stmt, column, SQL_C_SSHORT, &value, 0, &indicator);
  return value;
}

}  // namespace

void PrintTo(const SmokeSource& source, std::ostream* out) { *out << source.dbmsName; }

void OdbcSmoke::SetUp() {
  if (GetParam().database == SampleDatabase::Pg) KIV_REQUIRE_PG();
  world_ = std::make_unique<OdbcWorld>();
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_), SQL_SUCCESS);
  // The version must be set before a connection handle is allocated, or the driver manager refuses
  // that allocation.
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_SUCCESS);
  std::string in = OdbcWorld::connection(GetParam().database);
  SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, sqlText(in.c_str()), SQL_NTS, nullptr, 0,
                                  nullptr, SQL_DRIVER_NOPROMPT);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << in << "\n" << diagnostics(SQL_HANDLE_DBC, dbc_);
  connected_ = true;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_), SQL_SUCCESS);
}

// gtest calls this even when SetUp stopped at a fatal failure, so each step checks how far SetUp
// came. A connection must be disconnected before its handle is freed, and the environment goes
// last.
void OdbcSmoke::TearDown() {
  if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  if (connected_) SQLDisconnect(dbc_);
  if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

TEST_P(OdbcSmoke, ConnectsToTheSampleDatabase) {
  SQLCHAR name[128];
  SQLSMALLINT length = 0;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLGetInfo(dbc_, SQL_DBMS_NAME, name, sizeof name, &length)));
  EXPECT_EQ(reinterpret_cast<char*>(name), GetParam().dbmsName);
}

TEST_P(OdbcSmoke, ListsSampleTablesAndView) {
  SQLRETURN rc = SQLTables(stmt_, nullptr, 0, nullptr, 0, sqlText("%"), SQL_NTS,
                           sqlText("TABLE,VIEW"), SQL_NTS);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics(SQL_HANDLE_STMT, stmt_);
  std::map<std::string, std::string> tables;
  while (SQL_SUCCEEDED(SQLFetch(stmt_))) {
    // Columns 3 and 4 of SQLTables are the table's name and its type.
    tables[textColumn(stmt_, 3).value_or("?")] = textColumn(stmt_, 4).value_or("?");
  }
  // A superset is enough, since a driver may list further tables, such as those of the system.
  EXPECT_THAT(tables, IsSupersetOf({Pair("customers", "TABLE"), Pair("products", "TABLE"),
                                    Pair("orders", "TABLE"), Pair("order_lines", "TABLE"),
                                    Pair("order_totals", "VIEW")}));
}

TEST_P(OdbcSmoke, DescribesTheColumnsOfATable) {
  SQLRETURN rc = SQLColumns(stmt_, nullptr, 0, nullptr, 0, sqlText("products"), SQL_NTS,
                            sqlText("%"), SQL_NTS);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics(SQL_HANDLE_STMT, stmt_);
  std::vector<ColumnRow> columns;
  while (SQL_SUCCEEDED(SQLFetch(stmt_))) {
    // Columns 4, 5, 6 and 11 of SQLColumns are name, DATA_TYPE, TYPE_NAME and NULLABLE. An unknown
    // nullability counts as false here.
    columns.emplace_back(textColumn(stmt_, 4).value_or("?"), shortColumn(stmt_, 5),
                         textColumn(stmt_, 6).value_or("?"),
                         shortColumn(stmt_, 11) == SQL_NULLABLE);
  }
  EXPECT_THAT(columns, ElementsAreArray(GetParam().productColumns));
}

}  // namespace kiv::testing
