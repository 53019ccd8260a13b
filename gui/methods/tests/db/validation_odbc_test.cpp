// The method editors on the SQLite sample through the ODBC plug-in.
#include "validation_suite.hpp"

namespace validationsuite {
INSTANTIATE_TEST_SUITE_P(Sqlite, MethodEditorsOnDatabase, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("OdbcSqlite"); });
}  // namespace validationsuite
