// Attribute binding against the private PostgreSQL server.
#include "attribute_binding_suite.hpp"

namespace bindingsuite {

INSTANTIATE_TEST_SUITE_P(Pg, AttributeBinding, ::testing::Values(Source{"Odbc", OdbcWorld::kPgDsn, true, 6}));

}  // namespace bindingsuite
