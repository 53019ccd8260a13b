// samples/orders.kiv is what mapping the SQLite sample through the ODBC
// plug-in writes.
#include "samplemapping.hpp"

TEST(SampleMapping, OrdersKivIsWhatMappingTheSqliteSampleWrites) {
  kiv::testing::OdbcWorld world;
  // The world's own sample database, under the sample's data source name.
  world.addDataSource(samplemapping::kSqlite.dsn, kiv::testing::OdbcWorld::kSqliteDriver,
                      {{"Database", (world.dir() / "orders.sqlite").string()}, {"FKSupport", "1"}});
  samplemapping::checkSample(samplemapping::kSqlite);
}
