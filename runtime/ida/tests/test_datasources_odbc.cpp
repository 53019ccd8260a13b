// Listing data sources: per interface and for all of them, what is told to
// observers, how a missing client library is treated, and the text form.
#include "ida/idadsrc.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"

#include "kiv/testing/notification_recorder.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using kiv::testing::OdbcWorld;
using kiv::testing::ScopedEnv;

using Recorder = kiv::testing::NotificationRecorder;

// Fixture that gives each test an ODBC configuration of its own and an empty source list watched
// by a recorder, so tests can check both what was listed and what observers were told.
class DataSources : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test binds the client libraries anew, as a fresh process would.
    IDASQLEnvironment::pSkarnFunctions.store(nullptr);
    IDASQLEnvironment::pODBCFunctions.store(nullptr);
    IDASQLEnvironment::pJDBCFunctions.store(nullptr);
    recorder_.handleNotificationsFor(sources_);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const IDADataSourceDescription* d : *sources_.descriptions())
      out.push_back(d->name().c_str());
    return out;
  }

  // Members are built in this order and destroyed in reverse: the world stands before the list
  // exists, and the recorder goes before the list it watches.
  OdbcWorld world_;
  IDADataSources sources_;
  Recorder recorder_;
};

TEST_F(DataSources, OdbcListsEachConfiguredSourceOnce) {
  sources_.getODBC();
  // The second call replaces the first one's list instead of adding to it, yet notifies again.
  sources_.getODBC();
  std::vector<std::string> expected{OdbcWorld::kSqliteDsn};
  if (world_.hasPg())
    expected.push_back(OdbcWorld::kPgDsn);
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(recorder_.ids, (std::vector<INotificationId>{IDADataSources::retrievedId,
                                                         IDADataSources::retrievedId}));
  const IDADataSourceDescription& first = *sources_.descriptions()->firstElement();
  EXPECT_STREQ(first.environmentType(), "KIV_ODBC");
  EXPECT_EQ(first.description(), "SQLite3");

  // Reading one environment twice appends twice.
  IDASQLEnvironment env(IDABase::KIV_ODBC);
  sources_.emptyDescriptions();
  sources_.getDescriptions(env);
  sources_.getDescriptions(env);
  // With the SQLite source alone this is 2, with the PostgreSQL one as well 4.
  EXPECT_EQ(names().size(), 2 * expected.size());
  // Still the two from getODBC: neither emptying the list nor reading a single environment
  // notifies.
  EXPECT_EQ(recorder_.ids.size(), 2u);
}

TEST_F(DataSources, AllPassesOverAMissingClient) {
  {
    ScopedEnv noSkarn("KIV_LIB_SKARNCLI", "/nonexistent/skarncli.so");
    sources_.getAll();
    EXPECT_EQ(names().front(), OdbcWorld::kSqliteDsn);
    EXPECT_EQ(recorder_.ids.back(), IDADataSources::retrievedId);

    // Asked for by name, the missing client raises, where getAll passed over it. The list is
    // emptied all the same, and no notification follows, so the count stays at getAll's one.
    try {
      sources_.getSkarn();
      ADD_FAILURE() << "nothing was raised";
    } catch (const IDAEnvironmentNotAvailable& e) {
      EXPECT_EQ(e.errorId(), 1271u);
    }
    EXPECT_TRUE(sources_.descriptions()->isEmpty());
    EXPECT_EQ(recorder_.ids.size(), 1u);
  }

  // The getAll above bound the ODBC library; without this reset the bad path set below would not
  // be tried.
  IDASQLEnvironment::pODBCFunctions.store(nullptr);
  ScopedEnv noSkarn("KIV_LIB_SKARNCLI", "/nonexistent/skarncli.so");
  ScopedEnv noOdbc("KIV_LIB_ODBC32", "/nonexistent/libodbc.so.2");
  sources_.getAll();
  EXPECT_TRUE(sources_.descriptions()->isEmpty());
  EXPECT_EQ(recorder_.ids.back(), IDADataSources::retrievedNoneId);
  EXPECT_STREQ(sources_.asString().c_str(), "Data Sources:\n\n\n");
}

// With both clients there, Skarn's sources (the ODBC ones, through the
// stand-in) come first.
TEST_F(DataSources, AllListsSkarnThenOdbc) {
  sources_.getAll();
  std::vector<std::string> got = names();
  // Each ODBC source appears once per client: one source gives 2 entries, two give 4.
  ASSERT_EQ(got.size() % 2, 0u);
  EXPECT_STREQ(sources_.descriptions()->firstElement()->environmentType(), "KIV_SKARN");
  EXPECT_STREQ(sources_.descriptions()->lastElement()->environmentType(), "KIV_ODBC");
}

TEST_F(DataSources, JdbcListsTheBridgesSourcesAsText) {
  std::string file = (world_.dir() / "jdbc.ini").string();
  ScopedEnv jdbc("KIV_JDBC_SOURCES", file);
  // The file does not exist yet, which counts as no sources and raises nothing.
  sources_.getJDBC();
  EXPECT_EQ(recorder_.ids.back(), IDADataSources::retrievedNoneId);

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next read.
  std::ofstream(file) << "[orders]\nDescription=Sample orders\n[bare]\n";
  sources_.getJDBC();
  EXPECT_EQ(recorder_.ids.back(), IDADataSources::retrievedId);
  // A source without a description gets no dash after its type.
  EXPECT_STREQ(sources_.asString().c_str(),
               "Data Sources:\n  orders: UNKNOWN(2) - Sample orders\n  bare: UNKNOWN(2)\n\n\n");
}

} // namespace
