// The Skarn datastore through the client stand-ins over the SQLite sample:
// a connect that finds the database manager stopped starts it and connects
// again; the ODBC datastore learns the kind of database from the user's
// data-source list.
#include "datastore_log.hpp"

#include "ida/idamsg.hpp"
#include "ida/idsmcdb.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using dstest::Lines;
using dstest::NotificationLog;
using kiv::testing::OdbcWorld;
using kiv::testing::ScopedEnv;

// One world for the program: the ODBC installer library keeps the first
// user configuration it reads.
class SkarnDatastore : public ::testing::Test {
protected:
  // Runs once before the first test, so world_ is set by the time a fixture is constructed. The
  // list is appended, which keeps what the file already holds.
  static void SetUpTestSuite() {
    world_ = new OdbcWorld;
    // The user's data-source list, naming each source's driver.
    std::ofstream(world_->odbcIni(), std::ios::app) << "[ODBC Data Sources]\n"
                                                       "ora = Oracle 19 driver\n"
                                                       "both = Skarn gateway to Oracle\n"
                                                       "access = MSAccess driver\n";
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }

  // Each test gets the variable anew, but the state file outlives it in the shared world, so a
  // test that depends on the manager's state sets it first.
  SkarnDatastore() : state_("KIV_SKARN_STATE", (world_->dir() / "manager.state").string()) {}

  static void setManager(const char* word) {
    // Opening without append truncates the file, leaving just this one word for manager() to read
    // back.
    std::ofstream(world_->dir() / "manager.state") << word << "\n";
  }
  static std::string manager() {
    std::string word;
    std::ifstream(world_->dir() / "manager.state") >> word;
    return word;
  }

  // Static because GoogleTest builds a new fixture object for each test, while the world must last
  // for all of them.
  static inline OdbcWorld* world_ = nullptr;
  ScopedEnv state_;
};

TEST_F(SkarnDatastore, ConnectStartsAStoppedDatabaseManagerAndConnectsAgain) {
  setManager("stopped");
  IDatastoreSkarn store(OdbcWorld::kSqliteDsn, nullptr);
  NotificationLog log;
  log.handleNotificationsFor(store);
  store.connect(nullptr);
  // The first busy belongs to the attempt that finds the manager stopped, the second to the
  // attempt after the start, which ends in connected.
  EXPECT_EQ(log.take(), (Lines{"busy", "databaseManagerStarted", "isConnected", "busy", "connected"}));
  EXPECT_EQ(manager(), "started");
  EXPECT_TRUE(store.isConnected());
  store.disconnect();
}

TEST_F(SkarnDatastore, RefusedStartFailsTheConnect) {
  setManager("stopped");
  // Local to this test: the variable is restored when the scope ends, so later starts are not
  // refused.
  ScopedEnv refuse("KIV_SKARNAPP_START_RC", "-9");
  IDatastoreSkarn store(OdbcWorld::kSqliteDsn, nullptr);
  NotificationLog log;
  log.handleNotificationsFor(store);
  // Written out instead of EXPECT_THROW because the error number is checked too.
  try {
    store.connect(nullptr);
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), IDA_MSG_DBM_START_FAILED);
  }
  EXPECT_EQ(log.take(), (Lines{"busy", "busy"}));
  EXPECT_FALSE(store.isConnected());
}

TEST_F(SkarnDatastore, ForeignFailureOfTheConnectIsNotRetried) {
  setManager("started");
  IDatastoreSkarn store("no_such_source", nullptr);
  EXPECT_THROW(store.connect(nullptr), IDAException);
  EXPECT_EQ(manager(), "started");
}

TEST_F(SkarnDatastore, OdbcDatastoreLearnsTheKindOfDatabaseFromItsDriver) {
  struct Case {
    const char* name;
    unsigned char kind;
  };
  // The driver text of "both" names Skarn as well as Oracle, and Skarn wins: kind 0, the same as a
  // Skarn datastore reports below. A source without a line in the list, such as "unlisted", gets
  // 7.
  for (const Case& c : {Case{"ora", 1}, Case{"both", 0}, Case{"access", 5},
                        Case{OdbcWorld::kSqliteDsn, 7}, Case{"unlisted", 7}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IDatastoreODBC(c.name, nullptr).getDBType(), c.kind);
  }
}

TEST_F(SkarnDatastore, OnlyTheOdbcDatastoresAnswerIsODBC) {
  EXPECT_TRUE(IVBDatastoreODBC("x", nullptr).isODBC());
  EXPECT_TRUE(IDatastoreODBC("x", nullptr).isODBC());
  EXPECT_FALSE(IVBDatastoreSkarn("x", nullptr).isODBC());
  EXPECT_FALSE(IVBDatastore("x", "u", "p").isODBC());
  EXPECT_EQ(IDatastoreSkarn("x", nullptr).getDBType(), 0);
}

TEST_F(SkarnDatastore, FirstOdbcDatastoreIsTheApplicationDefault) {
  // Held by pointer so that it can be destroyed while the second one still lives.
  auto first = std::make_unique<IDatastoreODBC>("a", nullptr);
  IDatastoreODBC second("b", nullptr);
  EXPECT_EQ(IDatastoreODBC::applicationDefault(), first.get());
  first.reset();
  // The surviving second datastore is not promoted; the default stays empty until another one is
  // constructed, as the third then shows.
  EXPECT_EQ(IDatastoreODBC::applicationDefault(), nullptr);
  IDatastoreODBC third("c", nullptr);
  EXPECT_EQ(IDatastoreODBC::applicationDefault(), &third);
}

}  // namespace
