// The class-creation suite on the PostgreSQL sample through the ODBC plug-in.
#include "creation_suite.hpp"

namespace creationsuite {

INSTANTIATE_TEST_SUITE_P(Pg, ClassCreation, ::testing::Values(SampleDatabase::Pg),
                         [](const auto&) { return std::string("OdbcPg"); });

}  // namespace creationsuite
