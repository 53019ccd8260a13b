// The catalog suite on the SQLite sample, through the ODBC plug-in and
// through the Skarn plug-in over the Skarn client stand-in.
#include "catalog_suite.hpp"

namespace catalogsuite {

INSTANTIATE_TEST_SUITE_P(Sqlite, Catalog,
                         ::testing::Values(Road{"OdbcSqlite", "ODBC", SampleDatabase::Sqlite},
                                           Road{"SkarnSqlite", "Skarn", SampleDatabase::Sqlite}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Sqlite, QuotedNames,
                         ::testing::Values(Road{"OdbcSqlite", "ODBC", SampleDatabase::Sqlite},
                                           Road{"SkarnSqlite", "Skarn", SampleDatabase::Sqlite}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace catalogsuite
