// The catalog suite on the PostgreSQL sample through the ODBC plug-in, and
// the stored function's parameters, which only PostgreSQL has.
#include "catalog_suite.hpp"

namespace catalogsuite {

INSTANTIATE_TEST_SUITE_P(Pg, Catalog, ::testing::Values(Road{"OdbcPg", "ODBC", SampleDatabase::Pg}),
                         [](const auto& info) { return std::string(info.param.name); });

// The quoted-name table exists in the SQLite database only.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(QuotedNames);

using PgProcedures = Catalog;

TEST_P(PgProcedures, ReadsTheFunctionsParametersInOrdinalOrder) {
  ISequence<IString> procedures;
  module_->getStoreProcs(IString(), IString(), IString(), procedures);
  EXPECT_TRUE(procedures.contains("order_summary"));

  SqlParamInfoPtrSeq params;
  EXPECT_TRUE(module_->getStoreProcParams("order_summary", params));
  std::vector<std::string> names;
  std::vector<int> directions;
  for (SqlParamInfo* param : params) {
    names.push_back(param->getName().str());
    directions.push_back(param->getDirection());
    delete param;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"p_order_id", "line_count", "total"}));
  EXPECT_EQ(directions, (std::vector<int>{dirInput, dirOutput, dirOutput}));

  SqlParamInfoPtrSeq filled;
  filled.addAsLast(nullptr);
  EXPECT_THROW(module_->getStoreProcParams("order_summary", filled), IException);
}

INSTANTIATE_TEST_SUITE_P(Pg, PgProcedures, ::testing::Values(Road{"OdbcPg", "ODBC", SampleDatabase::Pg}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace catalogsuite
