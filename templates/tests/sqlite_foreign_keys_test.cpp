// Foreign keys on SQLite through the generated Java classes. SQLite keeps
// REFERENCES and ON DELETE CASCADE only on a connection that turns foreign
// keys on; the SQLite ODBC driver does so by the data source's FKSupport.
// The Java classes, which connect through sqlite-jdbc with the URL the
// mapping took from the data source, keep the same rules as the data
// source: with FKSupport=1 deleting a member deletes its loans and a loan
// of no member is refused; without it neither happens.
#include "templatetest.hpp"

#include "core/codegen/defaultmethods.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/modelsession.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::OdbcWorld;
using kiv::testing::runCommand;

class SqliteForeignKeys : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = kiv::testing::makeScratchDir("kiv-foreign-keys-");
    ModelSession::install(codaModel::instance());
    installDefaultMethods();
  }
  void TearDown() override {
    codaModel::instance()->reset();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }

  // Maps the tables of the data source dsn through the ODBC plug-in and
  // generates their Java classes in the package "library" into folder,
  // with the staged zoracmd, compiled there with LoansCheck.java; returns
  // the URL the mapping took.
  std::string mapAndBuild(const std::string& dsn, const std::filesystem::path& folder) {
    codaModel::instance()->reset();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, dsn.c_str());
    creator.createPO(tables);
    ClassInfo* loans = GlobClass::instance()->findClass("Loans", false);
    if (loans == nullptr) {
      ADD_FAILURE() << "no class Loans mapped from " << dsn;
      return "";
    }
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->setPackageName("library");
    std::filesystem::create_directories(folder);
    CommandResult generated = saveAndGenerate(folder / "library.kiv", folder);
    EXPECT_EQ(generated.status, 0) << generated.output;
    CommandResult compiled = runCommand("cd '" + folder.string() + "' && find . -name '*.java' > sources.txt && '" +
                                        env("KIV_JAVAC") + "' -encoding UTF-8 -d classes @sources.txt " +
                                        sourceFile("templates/tests/java/LoansCheck.java"));
    EXPECT_EQ(compiled.status, 0) << compiled.output;
    return loans->getUrl().str();
  }

  std::string java(const std::filesystem::path& folder, const std::string& args) {
    CommandResult ran = runCommand("cd '" + folder.string() + "' && '" + env("KIV_JAVA") + "' -cp 'classes:" +
                                   env("KIV_SQLITE_JDBC_JAR") + "' LoansCheck " + args);
    EXPECT_EQ(ran.status, 0) << args << "\n" << ran.output;
    return ran.output;
  }

  OdbcWorld world_;
  std::filesystem::path dir_;
};

TEST_F(SqliteForeignKeys, JavaClassesKeepForeignKeysAsTheDataSourceSays) {
  std::ofstream(dir_ / "library.sql")
      << "CREATE TABLE members (member_id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20));\n"
         "CREATE TABLE loans (loan_id INTEGER NOT NULL PRIMARY KEY, member_id INTEGER NOT NULL\n"
         "  REFERENCES members (member_id) ON DELETE CASCADE);\n"
         "INSERT INTO members VALUES (1, 'Ann'), (2, 'Bo');\n"
         "INSERT INTO loans VALUES (10, 1), (11, 1), (20, 2);\n";
  // The same database twice: with the README's FKSupport=1, and without.
  const std::filesystem::path enforced = world_.addSqliteSource("kiv_fk_on", "on.sqlite", dir_ / "library.sql");
  const std::filesystem::path ignored = world_.dir() / "off.sqlite";
  std::filesystem::copy_file(enforced, ignored);
  world_.addDataSource("kiv_fk_off", OdbcWorld::kSqliteDriver, {{"Database", ignored.string()}});

  struct Case {
    const char* dsn;
    std::filesystem::path database;
    const char* parameter;  // of the URL the mapping takes
    const char* lent;       // what adding a loan of member 999 prints
    const char* loans;      // the loans left after deleting member 1 and that loan
  };
  const Case cases[] = {
      {"kiv_fk_on", enforced, "?foreign_keys=true", "refused 19\n", "20 2\n"},
      {"kiv_fk_off", ignored, "?foreign_keys=false", "added 1\n", "10 1\n11 1\n20 2\n30 999\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsn);
    const std::filesystem::path folder = dir_ / c.dsn;
    EXPECT_EQ(mapAndBuild(c.dsn, folder), "jdbc:sqlite:" + c.database.string() + c.parameter);
    if (HasFailure()) return;
    EXPECT_EQ(java(folder, "delete 1"), "deleted 1\n");
    EXPECT_EQ(java(folder, "lend 30 999"), c.lent);
    EXPECT_EQ(java(folder, "loans"), c.loans);
  }
}

}  // namespace
