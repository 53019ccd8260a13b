// Generated C++ classes of the "orders" sample, compiled with g++ -Wall
// -Wextra -Werror against the staged runtime and run against the SQLite
// sample through ODBC and through the Skarn stand-in client, and against the
// PostgreSQL sample with its stored function; the embedded-SQL variant is
// checked as text against the mapping.
#include "templatetest.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_database.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// ODBC type codes, as the catalog reader hands them to columns.
enum : short { sqlChar = 1, sqlNumeric = 2, sqlDecimal = 3, sqlInteger = 4, sqlSmallint = 5, sqlReal = 7, sqlDouble = 8,
               sqlVarchar = 12, sqlLongvarchar = -1, sqlBigint = -5, sqlLongvarbinary = -4 };

using kiv::testing::CommandResult;
using kiv::testing::runCommand;

[[maybe_unused]] std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CppTemplatesTest : public ModelSessionTest {
protected:
  CppTemplatesTest() : ModelSessionTest("kiv-cpp-") {}
  // The session's classes get their default methods from these templates,
  // and the session saves the mapping that zoracmd reads.
  void SetUp() override {
    templates_.emplace(StagedTemplates::Cpp);
    ModelSessionTest::SetUp();
  }

  static colInfo* column(columnSetInfo* set, const IString& name, short odbcType, bool nullable = true,
                         long length = 10, long scale = 0) {
    auto* c = new colInfo(name, columnType(odbcType, dbODBC, false), nullable ? "Y" : "N", length, scale, "", 0);
    set->addColumn(c);
    return c;
  }
  static attrInfo* attribute(ClassInfo* cls, colInfo* col, const IString& name, bool dataId = false) {
    auto* a = new attrInfo(name, cls, col);
    cls->addAttribute(a);
    if (dataId) a->setIsDataId(true);
    return a;
  }

  // The products table of the sample as the class Product (file "product"),
  // keyed by productId, with the predefined query cheaperThan(maxPrice).
  ClassInfo* productClass(genDataAPI api) {
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", "products"), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    ClassInfo* cls = GlobClass::instance()->createClass("Product", t, langCpp, api);
    cls->setFilename("product");
    cls->setGenMakefile(true);
    attribute(cls, column(t, "product_id", sqlInteger, false), "productId", true);
    attribute(cls, column(t, "sku", sqlChar, false, 8), "sku");
    attribute(cls, column(t, "name", sqlVarchar, false, 80), "name");
    attribute(cls, column(t, "unit_price", sqlDecimal, false, 9, 2), "unitPrice");
    attribute(cls, column(t, "weight_kg", sqlReal), "weightKg");
    attribute(cls, column(t, "rating", sqlDouble), "rating");
    attribute(cls, column(t, "stock", sqlSmallint, false), "stock");
    attribute(cls, column(t, "picture", sqlLongvarbinary), "picture");
    attribute(cls, column(t, "description", sqlLongvarchar), "description");

    IString fixed;
    codeGenerator* generator = codeGenerator::instance(langCpp);
    generator->resolve(cls);
    generator->generateSQL(&fixed, "displayFixedPart");
    auto* statement = new SqlStatementInfo("cheaperThan", fixed, "WHERE unit_price < ? ORDER BY product_id");
    auto* marker = new SqlParamInfo("maxPrice", columnType(sqlDecimal, dbODBC, false), 9, 2, "N");
    statement->addParameter(marker);
    auto* query = new PreDefinedQuery("cheaperThan", statement, cls);
    query->addParameter(
        new OOParamInfo("maxPrice", marker, query, "IBinaryCodedDecimal", dirInput, styleArgument));
    cls->addPDQ(query);
    return cls;
  }

  // Saves the session as orders-cpp.kiv through the model root and runs the
  // staged zoracmd on it in the test's folder, the way a user generates;
  // returns the names of the class's output files.
  std::vector<std::string> generate(ClassInfo* cls) {
    CommandResult generated = saveAndGenerate(dir_ / "orders-cpp.kiv", dir_);
    EXPECT_EQ(generated.status, 0) << generated.output;
    codeGenerator* generator = codeGenerator::instance(langCpp);
    generator->resolve(cls);
    std::vector<std::string> files;
    for (const OutputFile& file : generator->getOutputFiles()) files.push_back(file.fileName.str());
    return files;
  }

  // Compiles the generated sources with a check program of
  // templates/cpp/tests/cpp into "check". Each source is a translation
  // unit of its own, so that a generated file lacking an include fails.
  CommandResult compile(const std::string& defines = "", const std::string& program = "orders_check.cpp") {
    return compileCpp(dir_, "*.cpp " + sourceFile("templates/cpp/tests/cpp/" + program), "check", defines);
  }
  CommandResult run(const std::string& args) { return runCommand("cd '" + dir_.string() + "' && ./check " + args); }

private:
  // The settings are put back as the test ends.
  std::optional<StagedTemplates> templates_;
};

// order_summary(IN p_order_id BIGINT, OUT line_count INTEGER, OUT total
// DECIMAL) of the PostgreSQL sample as a call on the manager of the class.
[[maybe_unused]] void addOrderSummaryCall(ClassInfo* cls) {
  auto* sp = new StoredProcedureInfo("order_summary");
  auto* orderId = new SqlParamInfo("p_order_id", columnType(sqlBigint, dbODBC, false), 19, 0, "N", "", dirInput);
  auto* lineCount = new SqlParamInfo("line_count", columnType(sqlInteger, dbODBC, false), 10, 0, "Y", "", dirOutput);
  auto* total = new SqlParamInfo("total", columnType(sqlNumeric, dbODBC, false), 12, 2, "Y", "", dirOutput);
  for (SqlParamInfo* param : {orderId, lineCount, total}) sp->addParameter(param);
  cls->getDbInfo()->addSP(sp);
  auto* call = new StoredProcedureCall("orderSummary", cls, sp, false);
  call->addParameter(new OOParamInfo("orderId", orderId, call, "long", dirInput, styleArgument));
  call->addParameter(new OOParamInfo("lineCount", lineCount, call, "int", dirOutput, styleArgument));
  call->addParameter(new OOParamInfo("total", total, call, "IBinaryCodedDecimal", dirOutput, styleArgument));
  cls->addSPCManager(call);
}

// The SQLite runs and the PostgreSQL run are two programs built from this
// file, so the PostgreSQL one carries the "pg" label.
#ifndef KIV_CPP_PG_TESTS

TEST_F(CppTemplatesTest, ProductsWorkOnTheSqliteSampleThroughOdbc) {
  kiv::testing::OdbcWorld world;
  std::vector<std::string> files = generate(productClass(apiODBC));
  EXPECT_EQ(files.back(), "product.cpp");
  for (const std::string& file : files) EXPECT_TRUE(std::filesystem::exists(dir_ / file)) << file;

  CommandResult compiled = compile();
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult ran = run(kiv::testing::OdbcWorld::kSqliteDsn);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_NE(ran.output.find("all checks passed"), std::string::npos) << ran.output;
}

TEST_F(CppTemplatesTest, ProductsWorkThroughTheSkarnClientStandIn) {
  kiv::testing::OdbcWorld world;
  kiv::testing::ScopedEnv state("KIV_SKARN_STATE", (dir_ / "manager.state").string());
  generate(productClass(apiCLI));
  EXPECT_NE(readFile(dir_ / "product.hpp").find(": public IDatastoreSkarn"), std::string::npos);

  CommandResult compiled = compile();
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult ran = run(kiv::testing::OdbcWorld::kSqliteDsn);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_NE(ran.output.find("all checks passed"), std::string::npos) << ran.output;
}

// A query class whose middle attribute was deleted, as the window deletes
// it: the query still selects that column, and the attributes after it
// read their own columns, never the deleted one's.
TEST_F(CppTemplatesTest, AQueryClassReadsItsOwnColumnsAfterAnAttributeIsDeleted) {
  kiv::testing::OdbcWorld world;
  auto* query = new ValueObjectInfo(QualName(dbODBC, "orders", "", "OrderByStatus"),
                                    "select o.order_id, c.name, o.remark from orders o join customers c on "
                                    "c.customer_id = o.customer_id where o.status = ? order by o.order_id");
  query->addSqlParam(new SqlParamInfo("status", columnType(sqlChar, dbODBC, false), 1, 0, "N"));
  ColumnSetDictionary::instance()->createVO(query);
  ClassInfo* cls = GlobClass::instance()->createClass("OrderByStatus", query, langCpp, apiODBC);
  cls->setFilename("orderbystatus");
  attribute(cls, column(query, "order_id", sqlBigint), "orderId");
  attribute(cls, column(query, "name", sqlVarchar, true, 60), "name");
  attribute(cls, column(query, "remark", sqlVarchar, true, 200), "remark");
  ASSERT_EQ(GlobClass::instance()->deleteAttr("OrderByStatus", "name"), 0);
  generate(cls);

  CommandResult compiled = compile("", "query_columns_check.cpp");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult ran = run(kiv::testing::OdbcWorld::kSqliteDsn);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_NE(ran.output.find("all checks passed"), std::string::npos) << ran.output;
}

// A control character in a comment or a display text (a NUL in the class
// comment and in a column's label and comment) is written as an escape:
// the classes compile without a warning.
TEST_F(CppTemplatesTest, ControlCharactersInTextsCompileAsEscapes) {
  ClassInfo* product = productClass(apiODBC);
  product->setClassComment(std::string("the\0products\x1b", 13));
  attrInfo* sku = product->findAttribute("sku", true);
  sku->setDisplayName(std::string("stock\0keeping unit", 18));
  sku->setComment(std::string("stock\0keeping unit", 18));
  generate(product);
  CommandResult compiled = compile();
  EXPECT_EQ(compiled.status, 0) << compiled.output;
  const std::string header = readFile(dir_ / "product.hpp");
  EXPECT_NE(header.find("// the\\u0000products\\u001B\n"), std::string::npos) << header;
  EXPECT_NE(header.find("stock\\u0000keeping unit"), std::string::npos) << header;
}

// A file name with a "-" and a "." (the class window takes both) names
// every output, while the header's include guard is made an identifier:
// the classes compile without a warning, and a second inclusion of the
// header is skipped.
TEST_F(CppTemplatesTest, AFileNameWithADashAndADotCompiles) {
  ClassInfo* product = productClass(apiODBC);
  product->setFilename("prod-1.x");
  std::vector<std::string> files = generate(product);
  EXPECT_EQ(files.back(), "prod-1.x.cpp");
  EXPECT_NE(readFile(dir_ / "prod-1.x.hpp").find("#ifndef KIV_GENERATED_PROD_1_X_HPP\n"), std::string::npos);
  std::ofstream(dir_ / "twice.cpp") << "#include \"prod-1.x.hpp\"\n#include \"prod-1.x.hpp\"\n"
                                    << "int main() { return Product().productId() == 0 ? 0 : 1; }\n";
  CommandResult compiled = compileCpp(dir_, "prod-1.x.cpp twice.cpp");
  EXPECT_EQ(compiled.status, 0) << compiled.output;
}

// The unsigned types that the attribute page offers for numeric columns,
// chosen through the attribute's type setter as the page writes it: each
// generated class compiles and works as the signed one does, as far as
// the type holds the sample's values. A stock of 300 is beyond an
// unsigned char: reading every product fails there, naming the column,
// where the stock would have read as 44.
TEST_F(CppTemplatesTest, UnsignedAttributeTypesCompileAndWork) {
  kiv::testing::OdbcWorld world;
  struct Case {
    const char* type;
    const char* outcome;
  };
  // The key as unsigned long, the stock as each of the narrower two.
  for (const Case& c : {Case{"unsigned short", "all checks passed"},
                        Case{"unsigned char", "FAILED with an exception (after: rows of the predefined query in "
                                              "order): The value of column stock cannot be read as unsigned char: 300 "
                                              "lies beyond what unsigned char holds. Choose the attribute type "
                                              "IString instead, which holds it."}}) {
    SCOPED_TRACE(c.type);
    ClassInfo* product = productClass(apiODBC);
    product->findAttribute("productId", true)->setType("unsigned long");
    product->findAttribute("stock", true)->setType(c.type);
    ASSERT_EQ(product->findAttribute("stock", true)->getType(), c.type);
    generate(product);

    CommandResult compiled = compile();
    ASSERT_EQ(compiled.status, 0) << compiled.output;
    CommandResult ran = run(kiv::testing::OdbcWorld::kSqliteDsn);
    EXPECT_EQ(ran.status, std::string(c.outcome) == "all checks passed" ? 0 : 1) << ran.output;
    EXPECT_NE(ran.output.find(c.outcome), std::string::npos) << ran.output;
    clearModel();
  }
}

// The embedded-SQL variant: a ".sqx" whose host variables and statements
// follow the class's attributes and the predefined query's argument.
TEST_F(CppTemplatesTest, EmbeddedSqlSourceMatchesTheMapping) {
  ClassInfo* product = productClass(apiESQL);
  std::vector<std::string> files = generate(product);
  ASSERT_EQ(files.back(), "product.sqx");
  const std::string sqx = readFile(dir_ / "product.sqx");

  std::vector<std::string> columns, hosts, keyConditions, updates, selected;
  int n = 0;
  for (attrInfo* a : product->getAttributes()) {
    const std::string column = a->getColumn()->getName().str();
    const std::string host = "_HV_BUFFER" + std::to_string(++n);
    columns.push_back(column);
    hosts.push_back(":" + host + " :" + host + "_IND");
    // Columns read or compared are named through their table; those SET
    // writes stay bare.
    if (a->isDataId()) keyConditions.push_back("products." + column + " = :" + host + " :" + host + "_IND");
    else {
      updates.push_back(column + " = :" + host + " :" + host + "_IND");
      selected.push_back("products." + column);
    }
    // Each attribute's host variable is declared with its host type.
    std::string type = a->getHostBufferType().str();
    std::string declaration = type == "char*" ? "char " + host + "[" : type + " " + host + ";";
    if (type == "clob" || type == "blob") declaration = "SQL TYPE IS " + IString(type).upperCase().str() + "(";
    EXPECT_NE(sqx.find(declaration), std::string::npos) << declaration;
    EXPECT_NE(sqx.find("short " + host + "_IND;"), std::string::npos) << host;
  }
  auto join = [](const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  };
  EXPECT_NE(sqx.find("EXEC SQL INSERT INTO products (" + join(columns) + ") VALUES (" + join(hosts) + ")"),
            std::string::npos) << sqx;
  EXPECT_NE(sqx.find("EXEC SQL DELETE FROM products WHERE " + keyConditions[0]), std::string::npos) << sqx;
  EXPECT_NE(sqx.find("EXEC SQL UPDATE products SET " + join(updates) + " WHERE " + keyConditions[0]),
            std::string::npos) << sqx;
  std::vector<std::string> into;
  for (int i = 2; i <= n; ++i) into.push_back(":_HV_BUFFER" + std::to_string(i) + " :_HV_BUFFER" + std::to_string(i) + "_IND");
  EXPECT_NE(sqx.find("EXEC SQL SELECT " + join(selected) + " INTO " + join(into) + " FROM products WHERE products.product_id = :_HV_BUFFER1"),
            std::string::npos) << sqx;
  // The predefined query's argument has a host variable of its own.
  EXPECT_NE(sqx.find("_HV_PDQ1_PARM1"), std::string::npos) << sqx;
}

#else

TEST_F(CppTemplatesTest, ProductsAndTheStoredFunctionWorkOnPostgresql) {
  KIV_REQUIRE_PG();
  kiv::testing::OdbcWorld world;
  ClassInfo* product = productClass(apiODBC);
  addOrderSummaryCall(product);
  generate(product);

  CommandResult compiled = compile("-DORDERS_CHECK_CALL");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult ran = run(kiv::testing::OdbcWorld::kPgDsn);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_NE(ran.output.find("all checks passed"), std::string::npos) << ran.output;
}

// A function that returns a value, "{ ? = call patient_due(?) }" on the
// manager of a class, run through a data source that OdbcWorld makes the
// way the README tells a user to. The function lives in a database of its
// own, so that the sample's catalog keeps its one procedure.
TEST_F(CppTemplatesTest, AFunctionsReturnValueComesBackOnPostgresql) {
  KIV_REQUIRE_PG();
  kiv::testing::OdbcWorld world;
  kiv::testing::PgDatabase database("kiv_due");
  CommandResult made = database.psql(
      "CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL); "
      "CREATE FUNCTION patient_due(p_patient_id INTEGER) RETURNS NUMERIC LANGUAGE sql STABLE "
      "AS 'SELECT 12.25 * p_patient_id';");
  ASSERT_EQ(made.status, 0) << made.output;
  database.addSource(world, "kiv_clinic");

  auto* table = new tableInfo(QualName(dbODBC, "kiv_clinic", "", "patients"), "", false);
  ColumnSetDictionary::instance()->createTable(table);
  ClassInfo* patient = GlobClass::instance()->createClass("Patient", table, langCpp, apiODBC);
  patient->setFilename("patient");
  attribute(patient, column(table, "patient_id", sqlInteger, false), "patientId", true);
  attribute(patient, column(table, "name", sqlVarchar, false, 40), "name");
  // As the call chooser maps a function: its return value first.
  auto* sp = new StoredProcedureInfo("patient_due");
  auto* due = new SqlParamInfo("returnValue", columnType(sqlNumeric, dbODBC, false), 12, 2, "Y", "", dirReturnValue);
  auto* id = new SqlParamInfo("p_patient_id", columnType(sqlInteger, dbODBC, false), 10, 0, "Y", "", dirInput);
  sp->addParameter(due);
  sp->addParameter(id);
  patient->getDbInfo()->addSP(sp);
  auto* call = new StoredProcedureCall("patientDue", patient, sp, false);
  call->addParameter(new OOParamInfo("due", due, call, "IBinaryCodedDecimal", dirReturnValue, styleReturnValue));
  call->addParameter(new OOParamInfo("patientId", id, call, "long", dirInput, styleArgument));
  patient->addSPCManager(call);
  generate(patient);
  EXPECT_NE(readFile(dir_ / "patient.cpp").find("{ ? = call patient_due(?) }"), std::string::npos);

  CommandResult compiled = compile("", "patient_due_check.cpp");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult ran = run("kiv_clinic 3");
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, "due: 36.75\n");
}

#endif

}  // namespace
