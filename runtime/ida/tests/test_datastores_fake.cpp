// Tests of the call-level datastores over the scriptable fake client, bound
// as the Skarn client: the connection strings they build, what a failed
// connect leaves behind, renaming from the driver's connection string, the
// quote character, and the database-manager calls of the Skarn stand-in.
#include "datastore_log.hpp"
#include "fake_client.hpp"

#include "ida/idamsg.hpp"
#include "ida/idsmcdb.hpp"

#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using dstest::Lines;
using dstest::NotificationLog;
using kiv::testing::ScopedEnv;

class FakeDatastore : public ::testing::Test {
protected:
  FakeClient fake;
};

TEST_F(FakeDatastore, ModeClauseIsWrittenIntoTheConnectString) {
  struct Case {
    const char* connectString;
    std::optional<bool> exclusive;  // enableShareModeExclusive, when given
    const char* sent;
  };
  const Case cases[] = {
      // A clause in the middle goes with its ";", the new one is appended.
      {"A=1;MODE=SHARE;B=2;", true, "DSN=db;A=1;B=2;MODE=EXCLUSIVE;"},
      // A clause at the end without ";" goes to the end of the string.
      {"A=1;MODE=SHARE", true, "DSN=db;A=1;MODE=EXCLUSIVE;"},
      {nullptr, false, "DSN=db;MODE=SHARE;"},
      // The string's own clause is kept when no mode is chosen...
      {"mode=share;", std::nullopt, "DSN=db;mode=share;"},
      // ...and the exact-case search does not find a lower-case one.
      {"a=1;mode=share;", true, "DSN=db;a=1;mode=share;MODE=EXCLUSIVE;"},
      {nullptr, std::nullopt, "DSN=db;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connectString ? c.connectString : "(null)");
    IDatastoreSkarn store("db", c.connectString);
    if (c.exclusive)
      store.enableShareModeExclusive(*c.exclusive);
    store.connect(nullptr);
    EXPECT_EQ(fake.lastText("SQLDriverConnect"), c.sent);
    // The rewritten string is the datastore's from now on, so a second
    // connect sends the same.
    store.connect(nullptr);
    EXPECT_EQ(fake.lastText("SQLDriverConnect"), c.sent);
  }
}

TEST_F(FakeDatastore, ConnectionModeFollowsTheTextsAndTheSwitch) {
  IDatastoreSkarn store("db", "Mode=Share;");
  EXPECT_EQ(store.connectionMode(), IDatastoreSkarn::modeOwnClause);
  NotificationLog log;
  log.handleNotificationsFor(store);
  store.enableShareModeExclusive(true);
  store.enableShareModeExclusive(true);
  EXPECT_EQ(store.connectionMode(), IDatastoreSkarn::modeExclusive);
  // A text without a clause leaves a chosen mode alone; one with a clause
  // hands the choice back to the text.
  store.setConnectionString("DSN=db;");
  EXPECT_EQ(store.connectionMode(), IDatastoreSkarn::modeExclusive);
  store.setConnectionString("DSN=db;MODE=SHARE;");
  EXPECT_EQ(store.connectionMode(), IDatastoreSkarn::modeOwnClause);
  EXPECT_EQ(log.take(), (Lines{"shareModeExclusive", "connectionString", "connectionString"}));
}

TEST_F(FakeDatastore, ConnectCallsFollowNameUserAndPrompt) {
  {
    IDatastoreSkarn store("", nullptr);
    store.connect(nullptr);
    EXPECT_EQ(fake.calls("SQLConnect"), 1);
    EXPECT_EQ(fake.calls("SQLDriverConnect"), 0);
  }
  {
    // A user name and password go as values of their own, whatever the
    // prompt: the fake notes their lengths (user as the option, password as
    // the number), never a connection string.
    IDatastoreSkarn store("db", nullptr);
    store.connect("db", "ann", "");
    EXPECT_EQ(fake.lastText("SQLConnect"), "db");
    EXPECT_EQ(fake.lastOption("SQLConnect"), 3);
    store.setDriverPrompt(IDABase::KIV_DRIVER_COMPLETE_REQUIRED);
    store.connect("db", "ann", "pw");
    EXPECT_EQ(fake.lastNumber("SQLConnect"), 2);
    EXPECT_EQ(fake.calls("SQLDriverConnect"), 0);
  }
  {
    // Further attributes go only in a connection string: a user name and
    // password join them there only as plain values; one the string would
    // read as more than itself is refused naming which, nothing sent.
    IDatastoreSkarn store("db", "X=1;");
    store.connect("db", "ann", "pw");
    EXPECT_EQ(fake.lastText("SQLDriverConnect"), "DSN=db;UID=ann;PWD=pw;X=1;");
    store.disconnect();
    const int sent = fake.calls("SQLDriverConnect");
    const struct {
      const char* user;
      const char* password;
      const char* which;
    } refused[] = {{"ann;Database=/x.db", "pw", "user name"}, {"ann", "p;w", "password"},
                   {"{ann}", "pw", "user name"},            {"ann", "p=w", "password"},
                   {"ann ", "pw", "user name"},             {"ann", " pw", "password"}};
    for (const auto& c : refused) {
      try {
        store.connect("db", c.user, c.password);
        ADD_FAILURE() << "connected as " << c.user;
      } catch (const IDAConnectFailed& e) {
        EXPECT_EQ(e.errorId(), IDA_MSG_ATTRIBUTES_WITH_USER);
        const std::string text = e.text();
        EXPECT_NE(text.find("\"db\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.which), std::string::npos) << text;
        EXPECT_EQ(text.find(c.password), std::string::npos) << text;
      }
      EXPECT_FALSE(store.isConnected());
    }
    EXPECT_EQ(fake.calls("SQLDriverConnect"), sent);
    // Without them the attributes go as before.
    store.connect(nullptr);
    EXPECT_EQ(fake.lastText("SQLDriverConnect"), "DSN=db;X=1;");
  }
}

TEST_F(FakeDatastore, FailureAfterTheDriverConnectClosesTheDriverConnection) {
  IDatastoreSkarn store("db", nullptr);
  fake.setDiagnostic("HY024", -99, "option refused");
  fake.queueReturn("SQLSetConnectOption", SQL_ERROR);
  EXPECT_THROW(store.connect(nullptr), IDAException);
  EXPECT_FALSE(store.isConnected());
  EXPECT_FALSE(store.isBusy());
  EXPECT_EQ(fake.calls("SQLDisconnect"), 1);

  store.connect(nullptr);
  EXPECT_TRUE(store.isConnected());
  EXPECT_EQ(fake.calls("SQLDisconnect"), 1);
}

TEST_F(FakeDatastore, SavedConnectionStringRenamesTheDatastore) {
  IDatastoreSkarn store("db", nullptr);
  store.enableSaveConnectionString();
  NotificationLog log;
  log.handleNotificationsFor(store);

  fake.setAnswer("SQLDriverConnect", 0, "DSN=other;UID=x;");
  store.connect(nullptr);
  EXPECT_EQ(store.datastoreName(), "other");
  EXPECT_EQ(store.connectionString(), "DSN=other;UID=x;");
  EXPECT_EQ(log.take(), (Lines{"busy", "DatastoreName", "connectionString", "isConnected", "busy",
                               "connected"}));
  // The next connect names the data source once.
  store.connect(nullptr);
  EXPECT_EQ(fake.lastText("SQLDriverConnect"), "DSN=other;");

  fake.setAnswer("SQLDriverConnect", 0, "dsn=third;");
  store.connect(nullptr);
  EXPECT_EQ(store.datastoreName(), "other");
}

TEST_F(FakeDatastore, QuoteCharacterComesFromTheDriverAndABlankMeansNone) {
  struct Case {
    const char* answer;
    char expected;
  };
  for (const Case& c : {Case{"`", '`'}, Case{" ", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.answer);
    IDatastoreSkarn store("db", nullptr);
    fake.setAnswer("SQLGetInfo", 0, c.answer);
    store.connect(nullptr);
    EXPECT_EQ(store.identifierQuoteChar(), c.expected);
  }
  // A driver that fails the question still connects.
  IDatastoreSkarn store("db", nullptr);
  fake.setDiagnostic("HY096", 0, "no such information");
  // The first question is the default isolation level, the second the
  // quote character.
  fake.queueReturn("SQLGetInfo", SQL_SUCCESS);
  fake.queueReturn("SQLGetInfo", SQL_ERROR);
  store.connect(nullptr);
  EXPECT_TRUE(store.isConnected());
  EXPECT_EQ(store.identifierQuoteChar(), 0);
}

TEST_F(FakeDatastore, ReconnectUsesTheConnectStringOrTheName) {
  IDatastoreSkarn store("db", "DSN=own;X=1;");
  store.setUserName("ann");
  store.reconnect();
  EXPECT_EQ(fake.lastText("SQLDriverConnect"), "DSN=own;X=1;");

  IDatastoreSkarn nameless("", "X=1;");
  try {
    nameless.reconnect();
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAConnectFailed& e) {
    EXPECT_EQ(e.errorId(), IDA_MSG_NO_DATA_SOURCE);
    EXPECT_TRUE(e.isRecoverable());
  }
  EXPECT_FALSE(nameless.isBusy());
}

TEST_F(FakeDatastore, ReadOnlyDatastoreDisconnectsWithoutCommitOnDestruction) {
  {
    IDatastore store("db", "ann", "pw");
    EXPECT_EQ(store.accessMode(), IDABase::KIV_MODE_READ_ONLY);
    store.connect(nullptr);
    EXPECT_EQ(fake.lastText("SQLConnect"), "db");
    store.setActionOnDestruct(IDatastoreBase::commitOnDestruct);
  }
  EXPECT_EQ(fake.calls("SQLTransact"), 0);
  EXPECT_EQ(fake.calls("SQLDisconnect"), 1);
}

TEST_F(FakeDatastore, FirstSkarnDatastoreIsTheApplicationDefault) {
  auto first = std::make_unique<IDatastoreSkarn>("a", nullptr);
  IDatastoreSkarn second("b", nullptr);
  EXPECT_EQ(IDatastoreSkarn::applicationDefault(), first.get());
  first.reset();
  EXPECT_EQ(IDatastoreSkarn::applicationDefault(), nullptr);
  IDatastoreSkarn third("c", nullptr);
  EXPECT_EQ(IDatastoreSkarn::applicationDefault(), &third);
}

TEST_F(FakeDatastore, CancelWithoutARunningStatementDoesNothing) {
  IDatastoreSkarn store("db", nullptr);
  store.connect(nullptr);
  store.cancel();
  store.executeSQL("update t set a = 1");
  store.cancel();
  EXPECT_EQ(fake.calls("SQLCancel"), 0);
}

// The database manager through the "SKARNAPP" stand-in, whose answers the
// test forces.
class DatabaseManager : public FakeDatastore {
protected:
  DatabaseManager()
      : state_("KIV_SKARN_STATE",
               (std::filesystem::temp_directory_path() /
                ("kiv-dbm-test-" + std::to_string(::getpid()) + ".state"))
                   .string()) {
    log.handleNotificationsFor(store);
  }
  ~DatabaseManager() override {
    std::error_code ignored;
    std::filesystem::remove(*kiv::testing::envValue("KIV_SKARN_STATE"), ignored);
  }

  ScopedEnv state_;
  IDatastoreSkarn store{"db", nullptr};
  NotificationLog log;
};

TEST_F(DatabaseManager, AcceptedAnswersCompleteWithTheirNotification) {
  struct Case {
    const char* variable;
    const char* code;
    std::function<void(IDatastoreSkarn&)> run;
    const char* notification;
  };
  const Case cases[] = {
      {"KIV_SKARNAPP_START_RC", "0", [](auto& s) { s.startDatabaseManager(); }, "databaseManagerStarted"},
      {"KIV_SKARNAPP_START_RC", "-1026", [](auto& s) { s.startDatabaseManager(); }, "databaseManagerStarted"},
      {"KIV_SKARNAPP_START_RC", "-1220", [](auto& s) { s.startDatabaseManager(); }, "databaseManagerStarted"},
      {"KIV_SKARNAPP_STOP_RC", "0", [](auto& s) { s.stopDatabaseManager(); }, "databaseManagerStopped"},
      {"KIV_SKARNAPP_STOP_RC", "-1032", [](auto& s) { s.stopDatabaseManager(); }, "databaseManagerStopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.code);
    ScopedEnv forced(c.variable, c.code);
    c.run(store);
    EXPECT_EQ(log.take(), (Lines{"busy", "busy", c.notification}));
  }
}

TEST_F(DatabaseManager, RefusedStartAndStopRaiseWithTheCode) {
  {
    ScopedEnv forced("KIV_SKARNAPP_START_RC", "-5");
    try {
      store.startDatabaseManager();
      ADD_FAILURE() << "nothing was raised";
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), IDA_MSG_DBM_START_FAILED);
      EXPECT_EQ(std::string(e.text()), std::string(IDAMessage(IDA_MSG_DBM_START_FAILED, "-5").view()));
      EXPECT_FALSE(e.errorProvided());
    }
  }
  {
    ScopedEnv forced("KIV_SKARNAPP_STOP_RC", "-7");
    try {
      store.stopDatabaseManager();
      ADD_FAILURE() << "nothing was raised";
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), IDA_MSG_DBM_STOP_FAILED);
      EXPECT_EQ(e.errorCode(), -7);
      EXPECT_EQ(e.errorState(), "58004");
    }
  }
  EXPECT_EQ(log.take(), (Lines{"busy", "busy", "busy", "busy"}));
  EXPECT_FALSE(store.isBusy());
}

}  // namespace
