// samples/orders-pg.kiv is what mapping the PostgreSQL sample through the
// ODBC plug-in writes.
#include "samplemapping.hpp"

#include "kiv/testing/pg_server.h"

TEST(SampleMapping, OrdersPgKivIsWhatMappingThePostgresqlSampleWrites) {
  KIV_REQUIRE_PG();
  kiv::testing::OdbcWorld world;
  world.addPgSource(samplemapping::kPg.dsn, "", {{"ByteaAsLongVarBinary", "1"}});
  samplemapping::checkSample(samplemapping::kPg);
}
