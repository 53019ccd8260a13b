// The clock-values suite against SQLite through unixODBC.
#include "clock_values_suite.hpp"

namespace clocksuite {

INSTANTIATE_TEST_SUITE_P(
    Sqlite, ClockValues, ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Sqlite}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace clocksuite
