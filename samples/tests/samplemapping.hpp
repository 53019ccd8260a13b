// samplemapping.hpp - maps the "orders" sample database the way a user does
// through the class-creation interface, and saves the mapping with the
// mapping-file library; the checked-in samples/orders.kiv and
// samples/orders-pg.kiv are what this writes.
//
// The mapping holds only names that are the same on every machine: the data
// source is "orders" (SQLite) or "orders_pg" (PostgreSQL), the classes' JDBC
// URL names the database without a host path, and the generated sources go
// to the folder zoracmd runs in.
//
// Each test program compares a fresh mapping with the checked-in file byte
// for byte. With KIV_UPDATE_SAMPLES set it writes the checked-in file
// instead.
#pragma once

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"

#include "kiv/testing/odbc_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace samplemapping {

// ODBC type code of SMALLINT, as the catalog reader hands it to columns.
constexpr short kSqlSmallint = 5;

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Sample {
  const char* dsn;       // the data source the classes are mapped from
  const char* driver;    // the JDBC driver class the classes name
  const char* url;       // the JDBC URL the classes name
  const char* fileName;  // the mapping file under samples/
  bool storedProcedure;  // whether the sample has the function order_summary
};

inline const Sample kSqlite = {"orders", "org.sqlite.JDBC", "jdbc:sqlite:orders.sqlite?foreign_keys=true", "orders.kiv",
                               false};
inline const Sample kPg = {"orders_pg", "org.postgresql.Driver", "jdbc:postgresql:orders", "orders-pg.kiv", true};

// The tables (or views) of the given type that the data source lists.
inline QualNameSeq listed(KivCreateClass& creator, const Sample& sample, const char* type) {
  creator.queryTableNames(sample.dsn, "*", "%", type);
  QualNameSeq names;
  creator.getAllTableNames(names);
  return names;
}

inline QualNameSeq named(const QualNameSeq& all, const std::vector<std::string>& names) {
  QualNameSeq picked;
  for (const std::string& name : names)
    for (const QualName& table : all)
      if (table.getName() == name) picked.addAsLast(table);
  return picked;
}

// Products.lowStock(maxStock): the products with less in stock, by number.
inline void addLowStockQuery(ClassInfo* products) {
  IString fixed;
  codeGenerator* generator = codeGenerator::instance(langJava);
  generator->resolve(products);
  generator->generateSQL(&fixed, "displayFixedPart");
  auto* statement = new SqlStatementInfo("lowStock", fixed, "WHERE stock < ? ORDER BY product_id");
  auto* marker = new SqlParamInfo("maxStock", columnType(kSqlSmallint, dbODBC, false), 5, 0, "N");
  statement->addParameter(marker);
  auto* query = new PreDefinedQuery("lowStock", statement, products);
  query->addParameter(new OOParamInfo("maxStock", marker, query, "short", dirInput, styleArgument));
  products->addPDQ(query);
}

// Orders manager's orderSummary(orderId): the stored function read from the
// catalog, its input an argument and its outputs the call's results.
inline void addOrderSummaryCall(ClassInfo* orders) {
  DbInfo* db = orders->getDbInfo();
  codaModel::instance()->addSpFromDb("order_summary", db);
  StoredProcedureInfo* sp = db->getSP("order_summary");
  ASSERT_NE(sp, nullptr);
  auto* call = new StoredProcedureCall("orderSummary", orders, sp, false);
  for (SqlParamInfo* param : sp->getParameterList()) {
    std::string name = param->getName().str();
    if (name == "p_order_id")
      call->addParameter(new OOParamInfo("orderId", param, call, "Long", dirInput, styleArgument));
    else if (name == "line_count")
      call->addParameter(new OOParamInfo("lineCount", param, call, "Integer", dirOutput, styleArgument));
    else if (name == "total")
      call->addParameter(new OOParamInfo("total", param, call, "BigDecimal", dirOutput, styleArgument));
  }
  ASSERT_EQ(call->getParameters().size(), 3u);
  orders->addSPCManager(call);
}

// Maps every table and the view, a query class with a parameter, a
// predefined query and (where the sample has it) a stored-procedure call,
// and saves the mapping as `file`.
inline void mapAndSave(const Sample& sample, const std::filesystem::path& file) {
  codaModel* model = codaModel::instance();
  model->reset();
  {
    KivCreateClass creator;
    creator.setDbType("ODBC");
    creator.connectDb(sample.dsn);
    creator.setClassComment("From the orders sample");
    QualNameSeq tables = listed(creator, sample, "TABLE");
    ASSERT_EQ(tables.numberOfElements(), 4u);
    creator.createPO(tables);
    QualNameSeq views = listed(creator, sample, "VIEW");
    ASSERT_EQ(views.numberOfElements(), 1u);
    creator.createPO(views);

    VoObject query;
    query.setName("OrderByStatus");
    query.setClause("select o.order_id, c.name, o.remark from orders o join customers c "
                    "on c.customer_id = o.customer_id where o.status = ?");
    ASSERT_EQ(creator.validateVo(query), KivCreateClass::voValid);
    ISequence<VoObject> queries;
    queries.addAsLast(query);
    creator.createVO(queries, named(tables, {"orders", "customers"}));
  }

  ASSERT_EQ(GlobClass::instance()->numElements(), 6u);
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    cls->setPackageName("orders");
    cls->setDriverName(sample.driver);
    cls->setUrl(sample.url);
  }
  ClassInfo* products = GlobClass::instance()->findClass("Products", false);
  ASSERT_NE(products, nullptr);
  addLowStockQuery(products);
  if (sample.storedProcedure) {
    ClassInfo* orders = GlobClass::instance()->findClass("Orders", false);
    ASSERT_NE(orders, nullptr);
    addOrderSummaryCall(orders);
  }

  // Generated sources go to the folder zoracmd runs in.
  model->setGenToCWD(true);
  model->setGenDirectory(".");
  model->kivSave(file.c_str(), false);
}

// Maps the sample into a temporary file and compares it with the
// checked-in one, or replaces the checked-in one when asked to.
inline void checkSample(const Sample& sample) {
  ::setenv("KIVLANG", "JAVA", 1);
  ::setenv("ZORASNIP", (std::string(std::getenv("KIV_STAGE_DIR")) + "/share/kiv/java").c_str(), 1);
  std::filesystem::path checkedIn = std::filesystem::path(std::getenv("KIV_SOURCE_DIR")) / "samples" / sample.fileName;
  std::filesystem::path fresh =
      std::filesystem::temp_directory_path() / ("kiv-sample-" + std::to_string(::getpid()) + "-" + sample.fileName);
  mapAndSave(sample, fresh);
  if (::testing::Test::HasFatalFailure()) return;
  std::string written = readBytes(fresh);
  ASSERT_FALSE(written.empty()) << "nothing saved to " << fresh;
  // Saving again gives the same bytes: nothing in the file changes by itself.
  codaModel::instance()->kivSave(fresh.c_str(), false);
  EXPECT_EQ(readBytes(fresh), written);
  std::filesystem::remove(fresh);
  if (std::getenv("KIV_UPDATE_SAMPLES")) {
    std::ofstream(checkedIn, std::ios::binary) << written;
    return;
  }
  EXPECT_TRUE(readBytes(checkedIn) == written)
      << checkedIn << " is not what the system writes for the sample; run this test with KIV_UPDATE_SAMPLES=1 "
      << "to write it again, and check the difference in.";
}

}  // namespace samplemapping
