// One suite of datastore tests against real databases, instantiated per data
// source by test_datastores_odbc.cpp (SQLite through unixODBC and through
// the Skarn client stand-in) and test_datastores_pg.cpp (PostgreSQL). Each
// suite works on the sample "orders" database in one ODBC world (see
// database_source.hpp). Tables of a test's own are temporary, and rows it
// adds it removes again.
#pragma once

#include "database_source.hpp"
#include "datastore_log.hpp"

#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "trellis/dispatch/iconsolepump.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace dssuite {

using dstest::Lines;
using dstest::NotificationLog;
using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;
using idasuite::Source;

// Takes datastores through connecting, executing, committing, rolling back, disconnecting and
// destruction, and checks the state, the rows and the notifications that result. The fixture holds
// no datastore: each test makes its own, so it can set options before connecting or destroy it
// half-way. Where the order of notifications matters, a NotificationLog observes the store, and
// take() empties it so that the next check sees only what came since. Rows are counted by count()
// on the store's SQL connection, beside the datastore's own operations.
class DatastoreDatabase : public idasuite::DatabaseSourceTest {
protected:
  void SetUp() override {
    if (isPg())
      KIV_REQUIRE_PG();
  }

  // The counterpart of make() for the asynchronous classes. The caller runs it on the thread that
  // is to receive the notifications.
  std::unique_ptr<IDatastoreBaseCLI> makeAsynchronous() const {
    if (GetParam().type == IDABase::KIV_SKARN)
      return std::make_unique<IVBDatastoreSkarn>(dsn(), nullptr);
    return std::make_unique<IVBDatastoreODBC>(dsn(), nullptr);
  }
};

TEST_P(DatastoreDatabase, ConnectsExecutesAndDisconnects) {
  auto store = make(dsn());
  NotificationLog log;
  log.handleNotificationsFor(*store);

  store->connect(nullptr);
  EXPECT_EQ(log.take(), (Lines{"busy", "isConnected", "busy", "connected"}));
  EXPECT_TRUE(store->isConnected());
  EXPECT_EQ(store->identifierQuoteChar(), '"');

  store->executeSQL("CREATE TEMPORARY TABLE ds_scratch (id INTEGER, name VARCHAR(20))");
  store->executeSQL("INSERT INTO ds_scratch VALUES (1, 'one')");
  store->executeSQL("INSERT INTO ds_scratch VALUES (2, 'two')");
  // Three lines a statement, nine in all: busy on both sides of the work, then the outcome.
  EXPECT_EQ(log.take(), (Lines{"busy", "busy", "executed", "busy", "busy", "executed", "busy",
                               "busy", "executed"}));
  EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM ds_scratch"), 2);

  store->commit();
  store->disconnect();
  // Four lines for the commit and four for the disconnect; the count before them went straight to
  // the connection and left none.
  EXPECT_EQ(log.take(), (Lines{"busy", "busy", "committed", "transacted", "busy", "isConnected",
                               "busy", "disconnected"}));
  EXPECT_FALSE(store->isConnected());
}

TEST_P(DatastoreDatabase, OptionsApplyAtConnectAndAtOnceWhileConnected) {
  auto store = make(dsn());
  store->enableAutoCommit(true);
  store->connect(nullptr);
  EXPECT_EQ(store->sqlConnection()->getAutoCommit(), IDABase::KIV_AUTOCOMMIT_ON);
  store->enableAutoCommit(false);
  EXPECT_EQ(store->sqlConnection()->getAutoCommit(), IDABase::KIV_AUTOCOMMIT_OFF);
  store->disconnect();
}

TEST_P(DatastoreDatabase, RollbackUndoesAndCommitKeeps) {
  auto store = make(dsn());
  store->connect(nullptr);
  store->executeSQL("CREATE TEMPORARY TABLE ds_scratch (id INTEGER)");
  // Commits the table on its own, so that the rollback below takes back the row and not the table
  // the count reads.
  store->commit();
  store->executeSQL("INSERT INTO ds_scratch VALUES (1)");
  store->rollback();
  EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM ds_scratch"), 0);
  store->executeSQL("INSERT INTO ds_scratch VALUES (2)");
  store->commit();
  store->rollback();
  EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM ds_scratch"), 1);
  store->commit();
  store->disconnect();
}

TEST_P(DatastoreDatabase, FailedStatementLeavesTheDatastoreConnectedAndIdle) {
  auto store = make(dsn());
  store->connect(nullptr);
  EXPECT_THROW(store->executeSQL("SELECT * FROM no_such_table"), IDAException);
  // A store left busy by the exception would refuse its next operation.
  EXPECT_FALSE(store->isBusy());
  EXPECT_TRUE(store->isConnected());
  // PostgreSQL takes no further statement in a failed transaction until it is rolled back.
  store->rollback();
  store->disconnect();
}

TEST_P(DatastoreDatabase, ReconnectUsesAConnectStringThatNamesTheDataSource) {
  auto store = make("");
  store->setConnectString(OdbcWorld::connection(GetParam().database).c_str());
  // Called on a store that was never connected, so reconnect has to manage without an earlier
  // connection.
  store->reconnect();
  EXPECT_TRUE(store->isConnected());
  EXPECT_GT(count(*store, "SELECT COUNT(*) FROM customers"), 0);
  // A driver may refuse to disconnect inside the transaction the query
  // opened.
  store->commit();
  store->disconnect();
}

TEST_P(DatastoreDatabase, DestroyedWhileConnectedCommitsOrRollsBackAsAsked) {
  struct Case {
    IDatastoreBase::ActionOnDestruct action;
    long rowsLeft;
  };
  for (const Case& c : {Case{IDatastoreBase::rollbackOnDestruct, 0},
                        Case{IDatastoreBase::commitOnDestruct, 1}}) {
    SCOPED_TRACE(c.rowsLeft);
    auto store = make(dsn());
    store->connect(nullptr);
    // A run that stopped half-way may have left the row on the server.
    store->executeSQL("DELETE FROM customers WHERE customer_id = 9001");
    // Without this commit the delete would share the insert's transaction, and a rollback on
    // destruction would bring a leftover row back: the count would be 1 where 0 is expected.
    store->commit();
    store->executeSQL("INSERT INTO customers (customer_id, name, country, created_at) "
                      "VALUES (9001, 'Destruct Test', 'NO', '2020-01-01 00:00:00')");
    store->setActionOnDestruct(c.action);
    store.reset();

    // A second connection sees only what was committed, so its count tells which action the
    // destructor took.
    auto check = make(dsn());
    check->connect(nullptr);
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM customers WHERE customer_id = 9001"), c.rowsLeft);
    check->executeSQL("DELETE FROM customers WHERE customer_id = 9001");
    check->commit();
    check->disconnect();
  }
}

TEST_P(DatastoreDatabase, AsynchronousOperationsCompleteOnTheStartingThread) {
  IConsolePump pump;
  NotificationLog log;
  // Lines delivered on another thread get a suffix, so the comparisons below check the thread as
  // well as the order.
  log.home = &pump;
  std::unique_ptr<IDatastoreBaseCLI> store;
  pump.invoke([&] {
    store = makeAsynchronous();
    // No transaction stays open to keep the disconnect from closing.
    store->enableAutoCommit(true);
    log.handleNotificationsFor(*store);
    store->connect(nullptr);
  });
  // The outcome is the last line of an operation, so once it is there the lines before it are too.
  // Waiting outside invoke leaves the pump free to deliver them.
  ASSERT_TRUE(log.waitFor("connected")) << ::testing::PrintToString(log.lines());
  EXPECT_EQ(log.takeDatastoreLines(), (Lines{"busy", "isConnected", "busy", "connected"}));

  unsigned long refused = 0;
  pump.invoke([&] {
    // Both calls share one invoke: while it holds the pump's thread, the completion cannot be
    // delivered there, so the store is still busy when disconnect is called, however fast the
    // query is.
    store->executeSQL("SELECT COUNT(*) FROM customers");
    try {
      store->disconnect();
    } catch (const IDAException& e) {
      refused = e.errorId();
    }
  });
  EXPECT_EQ(refused, IDA_MSG_BUSY);
  ASSERT_TRUE(log.waitFor("executed"));

  pump.invoke([&] { store->disconnect(); });
  ASSERT_TRUE(log.waitFor("disconnected")) << ::testing::PrintToString(log.lines());
  // Three lines for the query and four for the second disconnect: the refused one notified
  // nothing.
  EXPECT_EQ(log.takeDatastoreLines(), (Lines{"busy", "busy", "executed", "busy", "isConnected",
                                             "busy", "disconnected"}));
  pump.invoke([&] { store.reset(); });
}

}  // namespace dssuite
