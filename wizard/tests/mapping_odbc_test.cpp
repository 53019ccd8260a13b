// Mapping the SQLite sample through the guide's pages.
#include "mapping_suite.hpp"

namespace mappingsuite {

INSTANTIATE_TEST_SUITE_P(Sqlite, GuideMapping, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("Sqlite"); });

}  // namespace mappingsuite
