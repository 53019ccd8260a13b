// The clock-values suite against the private PostgreSQL server.
#include "clock_values_suite.hpp"

namespace clocksuite {

INSTANTIATE_TEST_SUITE_P(
    Pg, ClockValues, ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace clocksuite
