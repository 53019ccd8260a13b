// Generated Java classes run against the PostgreSQL sample through
// postgresql-jdbc: the products class does its work, and a manager call
// runs the sample's stored function.
#include "javafixture.hpp"

#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "kiv/testing/pg_server.h"

namespace {

// Each test builds the JDBC address and login from the server that SetUp stores, so url() and
// credentials() hold real values only from then on.
class JavaPgTest : public JavaTemplatesTest {
protected:
  void SetUp() override {
    JavaTemplatesTest::SetUp();
    // Stands before pgServer() is dereferenced, since that line makes no check of its own.
    KIV_REQUIRE_PG();
    server_ = *kiv::testing::pgServer();
  }
  std::string url() const {
    return "jdbc:postgresql://" + server_.host + ":" + std::to_string(server_.port) + "/" + server_.database;
  }
  // Each part is quoted by itself, so an empty password still reaches the program as an argument.
  std::string credentials() const { return "'" + server_.user + "' '" + server_.password + "'"; }

  kiv::testing::PgServer server_;
};

// order_summary(IN p_order_id BIGINT, OUT line_count INTEGER, OUT total
// DECIMAL) as a call on the manager of the class.
void addOrderSummaryCall(ClassInfo* cls) {
  auto* sp = new StoredProcedureInfo("order_summary");
  auto* orderId = new SqlParamInfo("p_order_id", columnType(sqlBigint, dbODBC, false), 19, 0, "N", "", dirInput);
  auto* lineCount = new SqlParamInfo("line_count", columnType(sqlInteger, dbODBC, false), 10, 0, "Y", "", dirOutput);
  // Twelve digits, two of them decimals: the largest total described is 9999999999.99.
  auto* total = new SqlParamInfo("total", columnType(sqlNumeric, dbODBC, false), 12, 2, "Y", "", dirOutput);
  for (SqlParamInfo* param : {orderId, lineCount, total}) sp->addParameter(param);
  cls->getDbInfo()->addSP(sp);
  // The false puts the call on the manager rather than the object, and has to agree with
  // addSPCManager below.
  auto* call = new StoredProcedureCall("orderSummary", cls, sp, false);
  call->addParameter(new OOParamInfo("orderId", orderId, call, "Long", dirInput, styleArgument));
  // Outputs are nullable ("Y"), which the wrapper type Integer can express and a plain int could
  // not.
  call->addParameter(new OOParamInfo("lineCount", lineCount, call, "Integer", dirOutput, styleArgument));
  call->addParameter(new OOParamInfo("total", total, call, "BigDecimal", dirOutput, styleArgument));
  cls->addSPCManager(call);
}

TEST_F(JavaPgTest, ProductsWorkOnThePostgresqlSample) {
  ClassInfo* product = productClass(dbODBC);
  product->setDriverName("org.postgresql.Driver");
  product->setUrl(url().c_str());
  // Has to come before generate(), or the manager is written without orderSummary.
  addOrderSummaryCall(product);
  generate(product);

  CommandResult compiled =
      javac(checkProgram() + " " + checkProgram("OrdersQueryCheck") + " " + checkProgram("OrdersCallCheck"));
  // Stops the test here, as the three runs below need the compiled classes.
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult run = java(env("KIV_PG_JDBC_JAR"), "OrdersCheck", credentials());
  EXPECT_EQ(run.status, 0) << run.output;
  // Status 0 alone would also accept a program that ended before its last check.
  EXPECT_NE(run.output.find("all checks passed"), std::string::npos) << run.output;
  CommandResult query = java(env("KIV_PG_JDBC_JAR"), "OrdersQueryCheck", credentials());
  EXPECT_EQ(query.status, 0) << query.output;
  CommandResult call = java(env("KIV_PG_JDBC_JAR"), "OrdersCallCheck", credentials());
  EXPECT_EQ(call.status, 0) << call.output;
}

}  // namespace
