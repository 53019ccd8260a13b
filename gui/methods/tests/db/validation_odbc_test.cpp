// The method editors on the SQLite sample through the ODBC plug-in.
#include "roundtrip_suite.hpp"
#include "validation_suite.hpp"

namespace validationsuite {
INSTANTIATE_TEST_SUITE_P(Sqlite, MethodEditorsOnDatabase, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("OdbcSqlite"); });
INSTANTIATE_TEST_SUITE_P(Sqlite, SessionMatchesReload,
                         ::testing::Values(RoundTrip{SampleDatabase::Sqlite, true}, RoundTrip{SampleDatabase::Sqlite, false}),
                         roundTripName);
}  // namespace validationsuite
