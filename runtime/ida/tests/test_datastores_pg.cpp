// The datastore suite against the private PostgreSQL server, and the cancel
// of a running statement from another thread.
#include "datastore_suite.hpp"

#include "trellis/ithread.hpp"


namespace dssuite {

INSTANTIATE_TEST_SUITE_P(
    Pg, DatastoreDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the PostgreSQL driver cancels a running statement, so this test of
// the suite lives here.
TEST_P(DatastoreDatabase, RunningStatementIsCancelledFromAnotherThread) {
  IConsolePump pump;
  NotificationLog log;
  std::unique_ptr<IVBDatastoreODBC> store;
  pump.invoke([&] {
    store = std::make_unique<IVBDatastoreODBC>(OdbcWorld::kPgDsn, nullptr);
    log.handleNotificationsFor(*store);
    store->connect(nullptr);
  });
  ASSERT_TRUE(log.waitFor("connected"));
  // Nothing runs yet: nothing to cancel.
  store->cancel();

  pump.invoke([&] { store->executeSQL("SELECT pg_sleep(30)"); });
  IThread::sleep(500);
  store->cancel();
  // The statement sleeps for 30 s: only a cancel ends it with 1260.
  ASSERT_TRUE(log.waitFor("failure 1260"));
  EXPECT_FALSE(store->isBusy());

  // The datastore goes on working after the cancel.
  log.take();
  pump.invoke([&] {
    store->rollback();
  });
  ASSERT_TRUE(log.waitFor("transacted"));
  pump.invoke([&] { store->disconnect(); });
  ASSERT_TRUE(log.waitFor("disconnected"));
  pump.invoke([&] { store.reset(); });
}

} // namespace dssuite
