// javafixture.hpp - shared scaffolding of the Java template tests: a model
// with the Java template set of the build tree, builders for tables and
// classes of the "orders" sample, generation into a private folder by the
// staged zoracmd on a saved mapping, javac and java runs over what was
// generated, and a table of values that a generated class must write back
// as they were or refuse naming their column.
#ifndef TEMPLATES_TESTS_JAVAFIXTURE_HPP
#define TEMPLATES_TESTS_JAVAFIXTURE_HPP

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
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"

#include "kiv/testing/command.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// ODBC type codes, as the catalog reader hands them to columns.
enum : short {
  sqlChar = 1, sqlNumeric = 2, sqlDecimal = 3, sqlInteger = 4, sqlSmallint = 5, sqlFloat = 6, sqlReal = 7,
  sqlDouble = 8, sqlDate = 9, sqlTime = 10, sqlTimestamp = 11, sqlVarchar = 12, sqlLongvarchar = -1,
  sqlBinary = -2, sqlVarbinary = -3, sqlLongvarbinary = -4, sqlBigint = -5, sqlTinyint = -6, sqlBit = -7
};

using kiv::testing::CommandResult;
using kiv::testing::runCommand;

class JavaTemplatesTest : public ModelSessionTest {
protected:
  JavaTemplatesTest() : ModelSessionTest("kiv-java-") {}
  // The session's classes get their default methods from these templates.
  void SetUp() override {
    templates_.emplace(StagedTemplates::Java);
    ModelSessionTest::SetUp();
    std::filesystem::create_directories(dir_ / "src");
  }

  static tableInfo* table(const IString& name, dbType kind = dbODBC, const IString& db = "orders") {
    auto* t = new tableInfo(QualName(kind, db, "", name), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    return t;
  }
  static colInfo* column(columnSetInfo* set, const IString& name, short odbcType, bool nullable = true,
                         long length = 10, long scale = 0) {
    auto* c = new colInfo(name, columnType(odbcType, set->getQualNameObject().getDbType(), false),
                          nullable ? "Y" : "N", length, scale, "", 0);
    set->addColumn(c);
    return c;
  }
  static ClassInfo* javaClass(const IString& name, columnSetInfo* set, const IString& package = "orders") {
    ClassInfo* cls = GlobClass::instance()->createClass(name, set, langJava, apiJDBCODBC);
    cls->setPackageName(package);
    return cls;
  }
  static attrInfo* attribute(ClassInfo* cls, colInfo* col, const IString& name, bool dataId = false) {
    auto* a = new attrInfo(name, cls, col);
    cls->addAttribute(a);
    if (dataId) a->setIsDataId(true);
    return a;
  }

  // The products table of the sample and its class Product, keyed by
  // productId, with the query cheaperThan(maxPrice), the user method
  // raisePrice(amount) and the user query readStock(). The user statements
  // write the table with the qualifier marker, which the empty qualifier
  // of the class removes.
  ClassInfo* productClass(dbType kind) {
    tableInfo* t = table("products", kind);
    ClassInfo* cls = javaClass("Product", t);
    attribute(cls, column(t, "product_id", sqlInteger, false), "productId", true);
    attribute(cls, column(t, "sku", sqlChar, false, 8), "sku");
    attribute(cls, column(t, "name", sqlVarchar, false, 80), "name");
    attribute(cls, column(t, "unit_price", sqlDecimal, false, 9, 2), "unitPrice");
    attribute(cls, column(t, "weight_kg", sqlReal), "weightKg");
    attribute(cls, column(t, "rating", sqlDouble), "rating");
    attribute(cls, column(t, "stock", sqlSmallint, false), "stock");
    attribute(cls, column(t, "picture", kind == dbODBC ? sqlLongvarbinary : sqlLongvarbinary), "picture");
    attribute(cls, column(t, "description", sqlLongvarchar), "description");

    IString fixed;
    codeGenerator* generator = codeGenerator::instance(langJava);
    generator->resolve(cls);
    generator->generateSQL(&fixed, "displayFixedPart");
    auto* statement = new SqlStatementInfo("cheaperThan", fixed, "WHERE unit_price < ? ORDER BY product_id");
    auto* marker = new SqlParamInfo("maxPrice", columnType(sqlDecimal, kind, false), 9, 2, "N");
    statement->addParameter(marker);
    auto* query = new PreDefinedQuery("cheaperThan", statement, cls);
    query->addParameter(new OOParamInfo("maxPrice", marker, query, "BigDecimal", dirInput, styleArgument));
    cls->addPDQ(query);

    auto* raise = new SqlStatementInfo("raisePrice", "UPDATE %QUAL%products SET unit_price = unit_price + ?",
                                       "WHERE product_id = ?");
    auto* amount = new SqlParamInfo("amount", columnType(sqlDecimal, kind, false), 9, 2, "N");
    auto* key = new SqlParamInfo("id", columnType(sqlInteger, kind, false), 10, 0, "N");
    raise->addParameter(amount);
    raise->addParameter(key);
    auto* raisePrice = new UserDefinedMethod("raisePrice", raise, cls);
    raisePrice->addParameter(new OOParamInfo("amount", amount, raisePrice, "BigDecimal", dirInput, styleArgument));
    raisePrice->addParameter(new OOParamInfo("productId", key, raisePrice, "", dirInput, styleAttribute));
    cls->addUDM(raisePrice);

    auto* read = new SqlStatementInfo("readStock", "SELECT stock FROM %QUAL%products", "WHERE product_id = ?");
    auto* readKey = new SqlParamInfo("id", columnType(sqlInteger, kind, false), 10, 0, "N");
    auto* stock = new SqlParamInfo("stock", columnType(sqlSmallint, kind, false), 5, 0, "N", "", dirResultColumn);
    read->addParameter(readKey);
    read->addParameter(stock);
    auto* readStock = new UserDefinedMethod("readStock", read, cls);
    readStock->addParameter(new OOParamInfo("productId", readKey, readStock, "", dirInput, styleAttribute));
    readStock->addParameter(new OOParamInfo("stock", stock, readStock, "", dirResultColumn, styleAttribute));
    cls->addUDM(readStock);
    return cls;
  }

  // The files that generating the class writes, under src/.
  std::vector<std::filesystem::path> outputFiles(ClassInfo* cls) {
    codeGenerator* generator = codeGenerator::instance(langJava);
    generator->resolve(cls);
    std::vector<std::filesystem::path> files;
    for (const OutputFile& file : generator->getOutputFiles()) files.push_back(dir_ / "src" / file.fileName.str());
    return files;
  }

  // Saves the session as the mapping file orders.kiv and runs the staged
  // zoracmd on it in src/.
  CommandResult zoracmd() { return saveAndGenerate(dir_ / "orders.kiv", dir_ / "src"); }

  // Compiles every generated file, and the given extra sources, into
  // classes/; any javac warning fails, so generated code stays lint-clean.
  CommandResult javac(const std::string& extraSources = "") {
    return runCommand("cd '" + dir_.string() + "' && find src -name '*.java' > sources.txt && '" + env("KIV_JAVAC") +
                      "' -Xlint:all -Werror -encoding UTF-8 -d classes @sources.txt " + extraSources);
  }
  // Runs a class of the compiled tree with a JDBC driver jar.
  CommandResult java(const std::string& jar, const std::string& mainClass, const std::string& args) {
    return runCommand("cd '" + dir_.string() + "' && '" + env("KIV_JAVA") + "' -Djava.awt.headless=true -cp 'classes:" +
                      jar + "' " + mainClass + " " + args);
  }
  // A Java test program kept beside these tests.
  static std::string checkProgram(const std::string& name = "OrdersCheck") {
    return "'" + env("KIV_SOURCE_DIR") + "/templates/tests/java/" + name + ".java'";
  }

  // One value of the table "kinds": a column of the database's own
  // definition, which the model knows by odbcType, read as javaType; the
  // value an SQL literal; filler what the column holds in the other rows
  // (anything but NULL makes the column NOT NULL); held whether the class
  // can hold the value, else it must fail naming the column.
  struct ValueKind {
    std::string definition;
    short odbcType;
    std::string javaType;
    std::string value;
    bool held;
    std::string filler = "NULL";
  };

  // The table "kinds" (id, note, one column per case; row k holds case k's
  // value), mapped to the class kinds.Kind, generated and compiled with
  // ValueKindsCheck, which reads each row, writes it back by an updateAll
  // of its note and copies it by add (id + 1000), in each of two time
  // zones on a table made afresh. A held value must come back byte for
  // byte, in its row and in the copy, as the shell shows it (show: the SQL
  // expression of a column's exact text); any other must fail naming its
  // column, leaving its row as it was and adding no copy. shell runs SQL
  // on the database; run starts a program there with the JDBC jar.
  void expectValueKinds(const std::vector<ValueKind>& cases, const std::string& driver, const std::string& url,
                        const std::function<std::string(const std::string&)>& shell,
                        const std::function<std::string(const std::string&)>& show, const std::string& jar,
                        const std::string& credentials = "") {
    tableInfo* kinds = table("kinds");
    ClassInfo* cls = javaClass("Kind", kinds, "kinds");
    attribute(cls, column(kinds, "id", sqlInteger, false), "id", true);
    attribute(cls, column(kinds, "note", sqlVarchar), "note");
    std::string definition = "id INTEGER PRIMARY KEY, note VARCHAR(10)", select = "SELECT id || '|' || note";
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const ValueKind& c = cases[k];
      const std::string name = "c" + std::to_string(k + 1);
      const bool nullable = c.filler == "NULL";
      attrInfo* a = attribute(cls, column(kinds, name.c_str(), c.odbcType, nullable, 30), name.c_str());
      if (a->getType() != c.javaType.c_str()) {
        ASSERT_TRUE(a->setType(c.javaType.c_str())) << c.definition << " as " << c.javaType;
      }
      definition += ", " + name + " " + c.definition + (nullable ? "" : " NOT NULL");
      select += " || '|' || " + show(name);
    }
    select += " FROM kinds ORDER BY id;\n";
    cls->setDriverName(driver.c_str());
    cls->setUrl(url.c_str());
    CommandResult generated = zoracmd();
    ASSERT_EQ(generated.status, 0) << generated.output;
    CommandResult compiled = javac(checkProgram("ValueKindsCheck"));
    ASSERT_EQ(compiled.status, 0) << compiled.output;

    std::string make = "DROP TABLE IF EXISTS kinds;\nCREATE TABLE kinds (" + definition + ");\n";
    for (std::size_t row = 0; row < cases.size(); ++row) {
      make += "INSERT INTO kinds VALUES (" + std::to_string(row + 1) + ", 'n'";
      for (std::size_t k = 0; k < cases.size(); ++k) make += ", " + (k == row ? cases[k].value : cases[k].filler);
      make += ");\n";
    }
    for (const char* zone : {"America/New_York", "Australia/Lord_Howe"}) {
      SCOPED_TRACE(zone);
      shell(make);
      const std::vector<std::string> before = splitLines(shell(select));
      ASSERT_EQ(before.size(), cases.size()) << shell(select);
      CommandResult ran = runCommand("cd '" + dir_.string() + "' && TZ=" + zone + " '" + env("KIV_JAVA") +
                                     "' -cp 'classes:" + jar + "' ValueKindsCheck " + std::to_string(cases.size()) +
                                     " " + credentials);
      ASSERT_EQ(ran.status, 0) << ran.output;
      const std::vector<std::string> output = splitLines(ran.output), after = splitLines(shell(select));
      ASSERT_EQ(output.size(), cases.size()) << ran.output;
      std::vector<std::string> copies;
      for (std::size_t k = 0; k < cases.size(); ++k) {
        const ValueKind& c = cases[k];
        SCOPED_TRACE(c.definition + " as " + c.javaType + ": " + c.value);
        const std::string id = std::to_string(k + 1);
        std::string row = before[k];
        if (c.held) {
          EXPECT_EQ(output[k], id + ": 1 1");
          row.replace(row.find("|n|"), 3, "|x|");
          copies.push_back(std::to_string(k + 1001) + row.substr(row.find('|')));
        } else {
          EXPECT_EQ(output[k], id + ": The value of column c" + id + " cannot be read as " + c.javaType + ".");
        }
        EXPECT_EQ(k < after.size() ? after[k] : "(none)", row);
      }
      EXPECT_EQ(std::vector<std::string>(after.begin() + std::min(after.size(), cases.size()), after.end()), copies)
          << "the copies";
    }
  }

  // The lines of a text, without the empty last one.
  static std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      result.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return result;
  }

private:
  // The settings are put back as the test ends.
  std::optional<StagedTemplates> templates_;
};

#endif
