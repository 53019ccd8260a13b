// The statement and result-set suite against the private PostgreSQL server.
#include "statement_suite.hpp"

namespace stsuite {

INSTANTIATE_TEST_SUITE_P(
    Pg, StatementDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace stsuite
