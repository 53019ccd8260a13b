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

// The SQLite driver hands exact numeric columns on as VARCHAR (DECIMAL) or
// DOUBLE (NUMERIC); their catalog type name keeps the declaration, and
// that is what they are mapped as. Other types stay as the driver says.
using SqliteDeclarations = Catalog;

TEST_P(SqliteDeclarations, ExactNumericColumnsTakeTheirDeclaredTypeAndSizes) {
  colInfoSeq columns;
  module_->getAllColumns(table("declared_numbers"), columns);
  std::vector<std::string> read;
  for (colInfo* column : columns) {
    read.push_back(column->getName().str() + " " + column->getColumnType().getBaseType().str() + " " +
                   std::to_string(column->getLengthOrPrecision()) + "," + std::to_string(column->getScale()));
    delete column;
  }
  ASSERT_EQ(read.size(), 8u);
  EXPECT_EQ(read[0], "price DECIMAL 9,2");
  EXPECT_EQ(read[1], "whole DECIMAL 9,0");
  EXPECT_EQ(read[2], "spaced DECIMAL 7,1");
  EXPECT_EQ(read[3], "ratio NUMERIC 12,3");
  EXPECT_EQ(read[4], "amount DECIMAL 5,2");
  // Without a precision there is nothing to map a decimal with.
  EXPECT_EQ(read[5].substr(0, 13), "bare VARCHAR ");
  EXPECT_EQ(read[6].substr(0, 13), "cash VARCHAR ");
  EXPECT_EQ(read[7].substr(0, 17), "label VARCHAR 20,");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteDeclarations,
                         ::testing::Values(Road{"OdbcSqlite", "ODBC", SampleDatabase::Sqlite},
                                           Road{"SkarnSqlite", "Skarn", SampleDatabase::Sqlite}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace catalogsuite
