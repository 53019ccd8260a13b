// The environment smoke tests against the private PostgreSQL server's sample
// data source. The Unicode driver reports its character types as the narrow
// ones to a narrow caller; bytea is a long binary by the data source's
// setting, text a long character type.
#include <sqlext.h>

#include "odbc_smoke.h"

namespace kiv::testing {

INSTANTIATE_TEST_SUITE_P(
    Pg, OdbcSmoke,
    ::testing::Values(SmokeSource{SampleDatabase::Pg,
                                  "PostgreSQL",
                                  {{"product_id", SQL_INTEGER, "int4", false},
                                   {"sku", SQL_CHAR, "bpchar", false},
                                   {"name", SQL_VARCHAR, "varchar", false},
                                   {"unit_price", SQL_NUMERIC, "numeric", false},
                                   {"weight_kg", SQL_REAL, "float4", true},
                                   {"rating", SQL_FLOAT, "float8", true},
                                   {"stock", SQL_SMALLINT, "int2", false},
                                   {"picture", SQL_LONGVARBINARY, "bytea", true},
                                   {"description", SQL_LONGVARCHAR, "text", true}}}));

}  // namespace kiv::testing
