// The method editors on the PostgreSQL sample through the ODBC plug-in.
#include "roundtrip_suite.hpp"
#include "validation_suite.hpp"

namespace validationsuite {
INSTANTIATE_TEST_SUITE_P(Pg, MethodEditorsOnDatabase, ::testing::Values(SampleDatabase::Pg),
                         [](const auto&) { return std::string("OdbcPg"); });
INSTANTIATE_TEST_SUITE_P(Pg, SessionMatchesReload,
                         ::testing::Values(RoundTrip{SampleDatabase::Pg, true}, RoundTrip{SampleDatabase::Pg, false}),
                         roundTripName);
}  // namespace validationsuite
