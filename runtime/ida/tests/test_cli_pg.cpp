// The call-level suite against the private PostgreSQL server.
#include "cli_database_suite.hpp"

namespace clisuite {

INSTANTIATE_TEST_SUITE_P(
    Pg, CliDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, OdbcWorld::kPgDsn, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace clisuite
