// A database of the test's own on the private PostgreSQL server: what psql
// is given arrives as written, and the database goes with its object even
// while a connection to it is still open.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_database.h"
#include "kiv/testing/pg_server.h"

namespace kiv::testing {
namespace {

TEST(PgDatabase, TakesSqlAsWrittenAndGoesWithItsObjectDespiteAnOpenConnection) {
  KIV_REQUIRE_PG();
  OdbcWorld world;
  auto database = std::make_unique<PgDatabase>("kiv_support");
  PgDatabase other("kiv_support");
  EXPECT_NE(database->name(), other.name());

  // Quotes, a dollar, a back quote and a backslash, which a command line
  // would take for its own; the last statement has no semicolon.
  const std::string odd = "it's \"$HOME\" `id` \\";
  CommandResult shown = database->psql(
      "CREATE TABLE t (a TEXT, b TEXT);\n"
      "INSERT INTO t VALUES ('it''s \"$HOME\" `id` \\', 'ä😀');\n"
      "SELECT a, b FROM t");
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_EQ(shown.output, odd + "|ä😀\n");
  CommandResult failed = database->psql("SELECT nosuch;\nSELECT 'not reached'");
  EXPECT_NE(failed.status, 0);
  EXPECT_EQ(failed.output.find("not reached"), std::string::npos) << failed.output;

  // The data source over it reads the row; its connection stays open while
  // the object goes.
  database->addSource(world, "kiv_own");
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string dsn = "DSN=kiv_own;";
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)dsn.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                  SQL_DRIVER_NOPROMPT);
  ASSERT_TRUE(SQL_SUCCEEDED(rc));
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  char a[64] = {};
  SQLLEN length = 0;
  EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"SELECT a FROM t", SQL_NTS)));
  EXPECT_TRUE(SQL_SUCCEEDED(SQLFetch(stmt)));
  EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, a, sizeof a, &length)));
  EXPECT_EQ(std::string(a), odd);
  SQLCloseCursor(stmt);

  const std::string name = database->name();
  database.reset();
  EXPECT_EQ(other.psql("SELECT count(*) FROM pg_database WHERE datname = '" + name + "'").output, "0\n");

  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace
}  // namespace kiv::testing
