// The catalog suite on the PostgreSQL sample through the ODBC plug-in, and
// the stored function's parameters, which only PostgreSQL has.
#include "catalog_suite.hpp"

#include <strings.h>

#include <algorithm>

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

TEST_P(PgProcedures, ListsTheDatabasesOwnProceduresSortedUnlessASystemSchemaIsNamed) {
  auto list = [&](const char* schema) {
    ISequence<IString> names;
    module_->getStoreProcs(IString(), schema, IString(), names);
    std::vector<std::string> texts;
    for (const IString& name : names) texts.push_back(name.str());
    return texts;
  };
  auto isSortedAndUnique = [](const std::vector<std::string>& names) {
    for (std::size_t i = 1; i < names.size(); ++i)
      if (strcasecmp(names[i - 1].c_str(), names[i].c_str()) >= 0) return false;
    return true;
  };
  // Without a schema: the sample's function, none of the system's.
  for (const char* every : {"", "%"}) {
    SCOPED_TRACE(every);
    EXPECT_EQ(list(every), std::vector<std::string>{"order_summary"});
  }
  EXPECT_EQ(list("public"), std::vector<std::string>{"order_summary"});
  // A system schema named on purpose is listed, in order, each name once
  // although many of its functions are overloaded.
  std::vector<std::string> system = list("pg_catalog");
  EXPECT_GT(system.size(), 100u);
  EXPECT_TRUE(isSortedAndUnique(system));
  EXPECT_NE(std::find(system.begin(), system.end(), "now"), system.end());
}

INSTANTIATE_TEST_SUITE_P(Pg, PgProcedures, ::testing::Values(Road{"OdbcPg", "ODBC", SampleDatabase::Pg}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace catalogsuite
