// The call-level suite against SQLite, through unixODBC and through the
// Skarn client stand-in.
#include "cli_database_suite.hpp"

namespace clisuite {

INSTANTIATE_TEST_SUITE_P(
    Sqlite, CliDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, OdbcWorld::kSqliteDsn, false},
                      Source{"Skarn", IDABase::KIV_SKARN, OdbcWorld::kSqliteDsn, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace clisuite
