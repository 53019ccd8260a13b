// Mapping the PostgreSQL sample through the guide's pages.
#include "mapping_suite.hpp"

namespace mappingsuite {

INSTANTIATE_TEST_SUITE_P(Pg, GuideMapping, ::testing::Values(SampleDatabase::Pg),
                         [](const auto&) { return std::string("Pg"); });

}  // namespace mappingsuite
