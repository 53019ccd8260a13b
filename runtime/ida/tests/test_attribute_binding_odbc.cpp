// Attribute binding against SQLite through unixODBC.
#include "attribute_binding_suite.hpp"

namespace bindingsuite {

INSTANTIATE_TEST_SUITE_P(Sqlite, AttributeBinding, ::testing::Values(Source{"Odbc", OdbcWorld::kSqliteDsn, false, 3}));

}  // namespace bindingsuite
