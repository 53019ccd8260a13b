// The fake client answers from its script: queued codes before the standing
// one, its diagnostic through SQLError, its data-source list, and a record of
// what it was given.
#include "fakecli.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

namespace {

class FakeClient : public ::testing::Test {
protected:
  // The scripts and call records belong to the library, not to this fixture, so a code left queued
  // by one test would otherwise answer a call in the next.
  void SetUp() override { fakecli_reset(); }
};

TEST_F(FakeClient, QueuedCodesComeBeforeTheStandingOne) {
  fakecli_set_return("SQLExecute", SQL_ERROR);
  // Queued after the standing code and still answered first: the first SQLExecute uses up
  // SQL_NO_DATA, the second and third fall back to SQL_ERROR.
  fakecli_queue_return("SQLExecute", SQL_NO_DATA);
  EXPECT_EQ(SQLExecute(nullptr), SQL_NO_DATA);
  EXPECT_EQ(SQLExecute(nullptr), SQL_ERROR);
  EXPECT_EQ(SQLExecute(nullptr), SQL_ERROR);
  EXPECT_EQ(fakecli_calls("SQLExecute"), 3);
  // A null name counts the calls of every function together, so this must come before the SQLFetch
  // below, which would make it 4.
  EXPECT_EQ(fakecli_calls(nullptr), 3);
  // SQLFetch has no script here; its default is SQL_NO_DATA, not the SQL_SUCCESS most functions
  // give.
  EXPECT_EQ(SQLFetch(nullptr), SQL_NO_DATA);
}

TEST_F(FakeClient, ErrorInformationReportsTheScriptedDiagnostic) {
  // Five characters of SQLSTATE and a terminator, which the string comparison below relies on.
  SQLCHAR state[6], text[64];
  SQLINTEGER native = 0;
  EXPECT_EQ(SQLError(nullptr, nullptr, nullptr, state, &native, text, sizeof text, nullptr),
            SQL_NO_DATA);
  fakecli_set_diagnostic("42S02", -204, "no such table");
  EXPECT_EQ(SQLError(nullptr, nullptr, nullptr, state, &native, text, sizeof text, nullptr),
            SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "42S02");
  EXPECT_EQ(native, -204);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "no such table");
}

TEST_F(FakeClient, ListsItsDataSourcesAndRecordsInputs) {
  // The second entry has a name but an empty description, and the third call runs off the end of
  // the list.
  fakecli_set_answer("SQLDataSources", 0, "one=first;two=");
  SQLCHAR name[33], description[256];
  ASSERT_EQ(SQLDataSources(nullptr, SQL_FETCH_NEXT, name, 33, nullptr, description, 256, nullptr),
            SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "one");
  ASSERT_EQ(SQLDataSources(nullptr, SQL_FETCH_NEXT, name, 33, nullptr, description, 256, nullptr),
            SQL_SUCCESS);
  // The buffer still held "first" from the previous call, so an empty string shows that the empty
  // description was really written.
  EXPECT_STREQ(reinterpret_cast<char*>(description), "");
  EXPECT_EQ(SQLDataSources(nullptr, SQL_FETCH_NEXT, name, 33, nullptr, description, 256, nullptr),
            SQL_NO_DATA);

  SQLSetConnectOption(nullptr, SQL_TXN_ISOLATION, 8);
  EXPECT_EQ(fakecli_last_option("SQLSetConnectOption"), SQL_TXN_ISOLATION);
  EXPECT_EQ(fakecli_last_number("SQLSetConnectOption"), 8);
  SQLCHAR sql[] = "select 1";
  SQLPrepare(nullptr, sql, SQL_NTS);
  EXPECT_STREQ(fakecli_last_text("SQLPrepare"), "select 1");
}

} // namespace
