// samples/orders-pg.kiv is what mapping the PostgreSQL sample through the
// ODBC plug-in writes.
#include "samplemapping.hpp"

#include "kiv/testing/pg_server.h"

TEST(SampleMapping, OrdersPgKivIsWhatMappingThePostgresqlSampleWrites) {
  KIV_REQUIRE_PG();
  kiv::testing::PgServer server = *kiv::testing::pgServer();
  kiv::testing::OdbcWorld world;
  world.addDataSource(samplemapping::kPg.dsn, kiv::testing::OdbcWorld::kPgDriver,
                      {{"Servername", server.host},
                       {"Port", std::to_string(server.port)},
                       {"Database", server.database},
                       {"Username", server.user},
                       {"Password", server.password},
                       {"ByteaAsLongVarBinary", "1"}});
  samplemapping::checkSample(samplemapping::kPg);
}
