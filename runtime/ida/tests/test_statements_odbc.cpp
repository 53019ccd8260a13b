// The statement and result-set suite against SQLite, through unixODBC and
// through the Skarn client stand-in.
#include "statement_suite.hpp"

namespace stsuite {

INSTANTIATE_TEST_SUITE_P(
    Sqlite, StatementDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Sqlite},
                      Source{"Skarn", IDABase::KIV_SKARN, SampleDatabase::Sqlite}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace stsuite
