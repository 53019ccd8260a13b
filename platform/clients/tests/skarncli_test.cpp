// The Skarn client stand-in over a real SQLite data source: standard calls
// reach the database through unixODBC, SQLSetConnection knows only its own
// connections, a stopped database manager refuses connects, and the locator
// and file-binding calls are absent.
#include "stand_in_library.h"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kiv::testing::OdbcWorld;
using kiv::testing::ScopedEnv;

#define CLI(name) lib_.get<decltype(name)>(#name)

// The Skarn client's own call; sql.h does not declare it.
extern "C" SQLRETURN SQLSetConnection(SQLHDBC);

class SkarnClient : public ::testing::Test {
protected:
  SkarnClient() : state_("KIV_SKARN_STATE", (world_.dir() / "manager.state").string()) {}

  void SetUp() override {
    ASSERT_EQ(CLI(SQLAllocEnv)(&env_), SQL_SUCCESS);
    ASSERT_EQ(CLI(SQLAllocConnect)(env_, &dbc_), SQL_SUCCESS);
  }
  // Disconnecting comes first because ODBC refuses to free a connection that is still open. The
  // results are ignored, since some tests never connect and the disconnect then fails.
  void TearDown() override {
    CLI(SQLDisconnect)(dbc_);
    CLI(SQLFreeConnect)(dbc_);
    CLI(SQLFreeEnv)(env_);
  }

  SQLRETURN connect() {
    auto dsn = reinterpret_cast<SQLCHAR*>(const_cast<char*>(OdbcWorld::kSqliteDsn));
    return CLI(SQLConnect)(dbc_, dsn, SQL_NTS, nullptr, 0, nullptr, 0);
  }

  // The temporary stream closes at the end of the statement, so the word is on disk before the
  // next connect reads it.
  void writeState(const char* word) {
    std::ofstream(world_.dir() / "manager.state") << word << '\n';
  }

  // world_ must stay ahead of state_, whose value is a path inside the world's folder.
  OdbcWorld world_;
  ScopedEnv state_;
  StandInLibrary lib_{"skarncli.so"};
  SQLHENV env_ = nullptr;
  SQLHDBC dbc_ = nullptr;
};

TEST_F(SkarnClient, ReachesTheDatabaseThroughTheDriverManager) {
  ASSERT_EQ(connect(), SQL_SUCCESS);
  SQLHSTMT stmt;
  ASSERT_EQ(CLI(SQLAllocStmt)(dbc_, &stmt), SQL_SUCCESS);
  SQLCHAR sql[] = "SELECT COUNT(*) FROM customers";
  ASSERT_EQ(CLI(SQLExecDirect)(stmt, sql, SQL_NTS), SQL_SUCCESS);
  // Starts at -1, so a fetch that wrote nothing would fail the check for a positive count.
  SQLINTEGER count = -1;
  SQLLEN indicator;
  ASSERT_EQ(CLI(SQLBindCol)(stmt, 1, SQL_C_LONG, &count, 0, &indicator), SQL_SUCCESS);
  ASSERT_EQ(CLI(SQLFetch)(stmt), SQL_SUCCESS);
  EXPECT_GT(count, 0);
  // COUNT(*) yields exactly one row, so the second fetch finds the end.
  EXPECT_EQ(CLI(SQLFetch)(stmt), SQL_NO_DATA);
  CLI(SQLFreeStmt)(stmt, SQL_DROP);

  std::vector<std::string> names;
  SQLCHAR name[33], description[256];
  // The first call restarts the listing and later ones continue it; any code but SQL_SUCCESS ends
  // the loop, even a truncation warning.
  for (SQLUSMALLINT d = SQL_FETCH_FIRST;
       CLI(SQLDataSources)(env_, d, name, 33, nullptr, description, 256, nullptr) == SQL_SUCCESS;
       d = SQL_FETCH_NEXT)
    names.emplace_back(reinterpret_cast<char*>(name));
  EXPECT_NE(std::find(names.begin(), names.end(), OdbcWorld::kSqliteDsn), names.end());
}

TEST_F(SkarnClient, SetConnectionKnowsOnlyItsOwnConnections) {
  // No connect is needed: SQLAllocConnect already entered the handle in the client's set.
  EXPECT_EQ(CLI(SQLSetConnection)(dbc_), SQL_SUCCESS);
  // A non-null address that was never allocated as a connection. The client only searches its set
  // for it and does not follow the pointer.
  int stranger = 0;
  EXPECT_EQ(CLI(SQLSetConnection)(&stranger), SQL_INVALID_HANDLE);
  SQLHDBC other;
  ASSERT_EQ(CLI(SQLAllocConnect)(env_, &other), SQL_SUCCESS);
  EXPECT_EQ(CLI(SQLSetConnection)(other), SQL_SUCCESS);
  ASSERT_EQ(CLI(SQLFreeConnect)(other), SQL_SUCCESS);
  // Freeing took the handle out of the set, so the same value that was accepted two calls earlier
  // is now refused.
  EXPECT_EQ(CLI(SQLSetConnection)(other), SQL_INVALID_HANDLE);
}

TEST_F(SkarnClient, StoppedManagerRefusesConnects) {
  writeState("stopped");
  ASSERT_EQ(connect(), SQL_ERROR);
  SQLCHAR state[6], text[256];
  SQLINTEGER native = 0;
  // The refusal is the client's own diagnostic, held per connection, so the call must pass dbc_
  // with a null statement to get it. Reading it also removes it.
  ASSERT_EQ(CLI(SQLError)(env_, dbc_, nullptr, state, &native, text, sizeof text, nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(native, -1032);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "08001");

  // Starting the manager through the administration stand-in lets the next
  // connect through.
  StandInLibrary admin("skarnapp.so");
  // Both libraries find the state through KIV_SKARN_STATE. The file says "stopped", so the start
  // answers 0 rather than -1026 and rewrites it for the connect that follows.
  ASSERT_EQ(admin.get<int()>("sqlestar_api")(), 0);
  EXPECT_EQ(connect(), SQL_SUCCESS);
}

TEST_F(SkarnClient, LocatorAndFileBindingCallsAreAbsent) {
  // Plain strings instead of CLI, because that macro needs each name to be declared.
  for (const char* name : {"SQLBindFileToCol", "SQLBindFileToParam", "SQLGetLength",
                           "SQLGetPosition", "SQLGetSubString", "SQLGetSQLCA",
                           "SQLSetColAttributes"})
    EXPECT_FALSE(lib_.has(name)) << name;
}

} // namespace
