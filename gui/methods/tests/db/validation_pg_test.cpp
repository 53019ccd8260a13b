// The method editors on the PostgreSQL sample through the ODBC plug-in.
#include "validation_suite.hpp"

namespace validationsuite {
INSTANTIATE_TEST_SUITE_P(Pg, MethodEditorsOnDatabase, ::testing::Values(SampleDatabase::Pg),
                         [](const auto&) { return std::string("OdbcPg"); });
}  // namespace validationsuite
