// The catalog and table queries on the SQLite sample, through unixODBC and
// through the Skarn client stand-in; titles and select texts on a datastore
// that is not connected.
#include "catalog_query_suite.hpp"

namespace catsuite {

INSTANTIATE_TEST_SUITE_P(
    Sqlite, CatalogDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Sqlite},
                      Source{"Skarn", IDABase::KIV_SKARN, SampleDatabase::Sqlite}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueryTexts, TitlesNameTheDatastoreAndTheFilters) {
  IDatastoreODBC store("testdsn", nullptr);
  IDAColumns columns(&store, nullptr);
  columns.setTableName("T");
  // Without a schema the "." still stands before the table.
  EXPECT_EQ(columns.title(), "Table Columns - testdsn/KIV_ODBC .T");
  columns.setSchemaName("S");
  columns.setCatalogName("C");
  EXPECT_EQ(columns.title(), "Table Columns - testdsn/KIV_ODBC [C]S.T");
  // Not connected, the datastore knows no quote character.
  EXPECT_EQ(columns.asQuotedTarget(), "S.T");

  IDAProcedures procedures(&store);
  procedures.setProcedureName("N");
  EXPECT_EQ(procedures.title(), "Procedures - testdsn/KIV_ODBC N");
  EXPECT_EQ(procedures.asFullName(), "N");
  procedures.setProcedureCatalog("C");
  EXPECT_EQ(procedures.asFullName(), "[C].N");
  procedures.setProcedureSchema("S");
  EXPECT_EQ(procedures.title(), "Procedures - testdsn/KIV_ODBC [C]S.N");
}

TEST(QueryTexts, TableQueryJoinsItsPiecesAsGiven) {
  IDatastoreODBC store("testdsn", nullptr);
  IDATableQuery query(&store, "T", "A, B", "where X=1");
  EXPECT_EQ(query.selectStatement(), "select A, B from T where X=1");
  EXPECT_EQ(query.query(), "select A, B from T where X=1");
  query.setSuffix(nullptr);
  query.setColumns(nullptr);
  EXPECT_EQ(query.query(), "select  from T");
}

} // namespace catsuite
