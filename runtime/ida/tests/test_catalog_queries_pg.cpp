// The catalog and table queries on the PostgreSQL sample.
#include "catalog_query_suite.hpp"

namespace catsuite {

INSTANTIATE_TEST_SUITE_P(Pg, CatalogDatabase,
                         ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace catsuite
