// Generated Java classes compiled with javac and run against the SQLite
// sample through sqlite-jdbc: the shapes of class that the templates must
// handle each compile, and the products class does its work on a database.
#include "javafixture.hpp"

#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "kiv/testing/odbc_world.h"

namespace {

// Every Java type that the attribute type table offers, with a column type
// that allows it.
const std::vector<std::pair<IString, short>> kEveryJavaType = {
    {"Boolean", sqlBit},      {"Byte", sqlTinyint},     {"Short", sqlSmallint},   {"Integer", sqlInteger},
    {"Long", sqlBigint},      {"Float", sqlDouble},     {"Double", sqlDouble},    {"BigDecimal", sqlDecimal},
    {"byte", sqlTinyint},     {"short", sqlSmallint},   {"int", sqlInteger},      {"long", sqlBigint},
    {"float", sqlReal},       {"double", sqlDouble},    {"boolean", sqlBit},      {"String", sqlVarchar},
    {"java.sql.Date", sqlDate}, {"Time", sqlTime},      {"Timestamp", sqlTimestamp}, {"DAIOStream", sqlLongvarchar},
    {"byte[]", sqlVarbinary}, {"unknown", 9999}};

}  // namespace

TEST_F(JavaTemplatesTest, EveryShapeOfClassGeneratesAndCompiles) {
  // Composite key, with a column set to the current time on insert and
  // update, and a stored-procedure call on the object.
  tableInfo* lines = table("order_lines");
  ClassInfo* line = javaClass("OrderLine", lines, "orders.lines");
  attribute(line, column(lines, "order_id", sqlBigint, false), "orderId", true);
  attribute(line, column(lines, "line_no", sqlSmallint, false), "lineNo", true);
  attribute(line, column(lines, "quantity", sqlInteger, false), "quantity");
  attribute(line, column(lines, "added_at", sqlTimestamp), "addedAt")->setUpdateMethod(attrInfo::currentOnBoth);
  // A call on the object: the key in, the quantity in and out, a note out.
  auto* check = new StoredProcedureInfo("check_line");
  auto* orderId = new SqlParamInfo("p_order_id", columnType(sqlBigint, dbODBC, false), 19, 0, "N", "", dirInput);
  auto* quantity = new SqlParamInfo("p_quantity", columnType(sqlInteger, dbODBC, false), 10, 0, "N", "", dirInputOutput);
  auto* note = new SqlParamInfo("p_note", columnType(sqlVarchar, dbODBC, false), 80, 0, "Y", "", dirOutput);
  for (SqlParamInfo* param : {orderId, quantity, note}) check->addParameter(param);
  line->getDbInfo()->addSP(check);
  auto* call = new StoredProcedureCall("checkLine", line, check, true);
  call->addParameter(new OOParamInfo("orderId", orderId, call, "", dirInput, styleAttribute));
  call->addParameter(new OOParamInfo("quantity", quantity, call, "", dirInputOutput, styleAttribute));
  call->addParameter(new OOParamInfo("note", note, call, "String", dirOutput, styleArgument));
  line->addSPCPO(call);

  // Read-only, with a key: retrieve only.
  tableInfo* customers = table("customers");
  ClassInfo* customer = javaClass("Customer", customers, "orders.customers");
  attribute(customer, column(customers, "customer_id", sqlInteger, false), "customerId", true);
  attribute(customer, column(customers, "name", sqlVarchar, false, 60), "name");
  customer->setReadOnly(true);

  // A view without key: add only.
  tableInfo* totals = table("order_totals");
  ClassInfo* total = javaClass("OrderTotal", totals, "orders.totals");
  attribute(total, column(totals, "order_id", sqlBigint), "orderId");
  attribute(total, column(totals, "total", sqlDecimal, true, 12, 2), "total");

  // A query with a host variable: its manager selects by the parameter.
  auto* query = new ValueObjectInfo(QualName(dbODBC, "orders", "", "CustomersByCountry"),
                                    "SELECT customer_id, name FROM customers WHERE country = ?");
  query->addSqlParam(new SqlParamInfo("country", columnType(sqlChar, dbODBC, false), 2, 0, "N"));
  ColumnSetDictionary::instance()->createVO(query);
  ClassInfo* byCountry = javaClass("CustomerByCountry", query, "orders.query");
  attribute(byCountry, column(query, "customer_id", sqlInteger, false), "customerId");
  attribute(byCountry, column(query, "name", sqlVarchar, false, 60), "name");

  // Every attribute type of the JDBC table, the first one the key.
  tableInfo* everything = table("every_type");
  ClassInfo* every = javaClass("EveryType", everything, "orders.types");
  int n = 0;
  for (const auto& [type, sqlType] : kEveryJavaType) {
    IString name = "value" + IString(++n);
    attrInfo* a = attribute(every, column(everything, name, sqlType, false), name, n == 1);
    if (type != "unknown") {
      EXPECT_TRUE(a->getType() == type || a->setType(type)) << type.str();
    }
  }

  // Attributes named like the locals of generated methods.
  tableInfo* terse = table("terse");
  ClassInfo* shortNames = javaClass("Terse", terse, "orders.terse");
  for (const char* name : {"c", "p", "st", "rs"})
    attribute(shortNames, column(terse, name, sqlVarchar), name, std::string(name) == "c");

  for (ClassInfo* cls : {line, customer, total, byCountry, every, shortNames}) {
    for (const auto& file : generate(cls)) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ / "src/orders/query/CustomerByCountryManagerForm.java"));

  CommandResult compiled = javac();
  EXPECT_EQ(compiled.status, 0) << compiled.output;
}

TEST_F(JavaTemplatesTest, ProductsWorkOnTheSqliteSample) {
  kiv::testing::OdbcWorld world;
  ClassInfo* product = productClass(dbODBC);
  product->setDriverName("org.sqlite.JDBC");
  product->setUrl(("jdbc:sqlite:" + (world.dir() / "orders.sqlite").string()).c_str());
  generate(product);

  CommandResult compiled = javac(checkProgram() + " " + checkProgram("OrdersQueryCheck"));
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult run = java(env("KIV_SQLITE_JDBC_JAR"), "OrdersCheck", "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("all checks passed"), std::string::npos) << run.output;
  CommandResult query = java(env("KIV_SQLITE_JDBC_JAR"), "OrdersQueryCheck", "");
  EXPECT_EQ(query.status, 0) << query.output;
}
