// The environment smoke tests against the SQLite sample data source. The
// driver reports the declared type as TYPE_NAME and derives DATA_TYPE from
// it only for the names it knows: CHAR, DECIMAL and CLOB come back as
// VARCHAR, REAL as DOUBLE, BLOB as BINARY.
#include <sqlext.h>

#include "odbc_smoke.h"

namespace kiv::testing {

INSTANTIATE_TEST_SUITE_P(
    Sqlite, OdbcSmoke,
    ::testing::Values(SmokeSource{SampleDatabase::Sqlite,
                                  "SQLite",
                                  {{"product_id", SQL_INTEGER, "INTEGER", false},
                                   {"sku", SQL_VARCHAR, "CHAR(8)", false},
                                   {"name", SQL_VARCHAR, "VARCHAR(80)", false},
                                   {"unit_price", SQL_VARCHAR, "DECIMAL(9,2)", false},
                                   {"weight_kg", SQL_DOUBLE, "REAL", true},
                                   {"rating", SQL_DOUBLE, "DOUBLE", true},
                                   {"stock", SQL_SMALLINT, "SMALLINT", false},
                                   {"picture", SQL_BINARY, "BLOB", true},
                                   {"description", SQL_VARCHAR, "CLOB", true}}}));

}  // namespace kiv::testing
