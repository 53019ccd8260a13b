// The class-creation suite on the SQLite sample through the ODBC plug-in.
#include "creation_suite.hpp"

namespace creationsuite {

INSTANTIATE_TEST_SUITE_P(Sqlite, ClassCreation, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("OdbcSqlite"); });

}  // namespace creationsuite
