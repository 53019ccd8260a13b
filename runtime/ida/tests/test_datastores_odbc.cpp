// The datastore suite against SQLite, through unixODBC and through the Skarn
// client stand-in.
#include "datastore_suite.hpp"

namespace dssuite {

INSTANTIATE_TEST_SUITE_P(
    Sqlite, DatastoreDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Sqlite},
                      Source{"Skarn", IDABase::KIV_SKARN, SampleDatabase::Sqlite}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace dssuite
