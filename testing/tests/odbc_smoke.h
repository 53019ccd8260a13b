// Smoke tests of the database environment, written once and instantiated
// per data source: plain ODBC calls against the sample "orders" database.
#pragma once

#include <gtest/gtest.h>
#include <sql.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "kiv/testing/odbc_world.h"

namespace kiv::testing {

// One row of SQLColumns: name, DATA_TYPE, TYPE_NAME, nullability.
using ColumnRow = std::tuple<std::string, SQLSMALLINT, std::string, bool>;

struct SmokeSource {
  SampleDatabase database;
  std::string dbmsName;
  // The columns of "products" as this driver reports them.
  std::vector<ColumnRow> productColumns;
};

// Names the source by its database in test names and messages.
void PrintTo(const SmokeSource& source, std::ostream* out);

// Connects to the source's data source in a fresh world and holds one
// statement handle.
class OdbcSmoke : public ::testing::TestWithParam<SmokeSource> {
protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<OdbcWorld> world_;
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  bool connected_ = false;
};

}  // namespace kiv::testing
