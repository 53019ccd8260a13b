// Dates and times on SQLite between the three programs that write them: the
// sqlite3 shell, the generated C++ classes (through the SQLite ODBC driver)
// and the generated Java classes (through sqlite-jdbc, with the driver and
// URL that the mapping took from the data source). Each writes one row of a
// table with DATE, TIME and TIMESTAMP columns, and each reads back every
// row with the same values, to the millisecond that SQLite keeps.
#include "templatetest.hpp"

#include "core/codegen/defaultmethods.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/modelsession.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::OdbcWorld;
using kiv::testing::runCommand;

constexpr const char* kDsn = "kiv_clinic";

class SqliteDates : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = kiv::testing::makeScratchDir("kiv-dates-");
    std::ofstream(dir_ / "clinic.sql") << "CREATE TABLE visits (visit_id INTEGER NOT NULL PRIMARY KEY, "
                                          "visit_date DATE, visit_time TIME, seen_at TIMESTAMP);\n";
    database_ = world_.addSqliteSource(kDsn, "clinic.sqlite", dir_ / "clinic.sql");
    ModelSession::install(codaModel::instance());
    installDefaultMethods();
  }
  void TearDown() override {
    codaModel::instance()->reset();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }

  // Maps the table through the ODBC plug-in for the language KIVLANG names
  // and generates its classes with the staged zoracmd into `folder`.
  ClassInfo* mapAndGenerate(const std::filesystem::path& folder) {
    codaModel* model = codaModel::instance();
    model->reset();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, kDsn);
    creator.createPO(tables);
    ClassInfo* visits = GlobClass::instance()->findClass("Visits", false);
    if (visits == nullptr) return nullptr;
    visits->setPackageName("clinic");
    visits->setFilename("visits");
    std::filesystem::create_directories(folder);
    CommandResult generated = saveAndGenerate(folder / "clinic.kiv", folder);
    EXPECT_EQ(generated.status, 0) << generated.output;
    return visits;
  }

  OdbcWorld world_;
  std::filesystem::path dir_;
  std::filesystem::path database_;
};

TEST_F(SqliteDates, TheShellCppAndJavaReadEachOthersDatesAndTimes) {
  // The Java classes, which connect as their data source says.
  std::string javaClasses;
  {
    const StagedTemplates templates(StagedTemplates::Java);
    ClassInfo* visits = mapAndGenerate(dir_ / "java");
    ASSERT_NE(visits, nullptr);
    EXPECT_EQ(visits->getDriverName().str(), "org.sqlite.JDBC");
    EXPECT_EQ(visits->getUrl().str(), "jdbc:sqlite:" + database_.string());
    CommandResult compiled = runCommand("cd '" + dir_.string() + "/java' && find . -name '*.java' > sources.txt && '" +
                                        env("KIV_JAVAC") + "' -encoding UTF-8 -d classes @sources.txt '" +
                                        env("KIV_SOURCE_DIR") + "/templates/tests/java/VisitsCheck.java'");
    ASSERT_EQ(compiled.status, 0) << compiled.output;
  }
  // The C++ classes, on the same data source through ODBC.
  {
    const StagedTemplates templates(StagedTemplates::Cpp);
    ASSERT_NE(mapAndGenerate(dir_ / "cpp"), nullptr);
    CommandResult compiled = compileCpp(dir_ / "cpp", "*.cpp " + sourceFile("templates/tests/cpp/visits_check.cpp"));
    ASSERT_EQ(compiled.status, 0) << compiled.output;
  }

  const std::string shell = "sqlite3 '" + database_.string() + "' ";
  auto java = [&](const std::string& args) {
    return runCommand("cd '" + dir_.string() + "/java' && '" + env("KIV_JAVA") + "' -cp 'classes:" +
                      env("KIV_SQLITE_JDBC_JAR") + "' VisitsCheck " + args);
  };
  auto cpp = [&](const std::string& args) {
    return runCommand("cd '" + dir_.string() + "/cpp' && ./check " + kDsn + " " + args);
  };

  // Each writes one row as a user of it would.
  CommandResult written =
      runCommand(shell + "\"INSERT INTO visits VALUES (1, '1980-02-29', '10:30:15', '2024-01-02 10:30:15.250')\"");
  ASSERT_EQ(written.status, 0) << written.output;
  written = cpp("add 2 1999-12-31 23:59:58 '2000-01-01 00:00:01.500'");
  ASSERT_EQ(written.status, 0) << written.output;
  written = java("add 3 2024-02-29 07:05:00 '2024-03-01 12:00:00.125'");
  ASSERT_EQ(written.status, 0) << written.output;

  const std::string rows =
      "1 1980-02-29 10:30:15 2024-01-02 10:30:15.250\n"
      "2 1999-12-31 23:59:58 2000-01-01 00:00:01.500\n"
      "3 2024-02-29 07:05:00 2024-03-01 12:00:00.125\n";
  CommandResult read = runCommand(shell + "-separator ' ' \"SELECT visit_id, visit_date, visit_time, seen_at "
                                          "FROM visits ORDER BY 1\"");
  EXPECT_EQ(read.output, rows) << "as the shell reads them";
  read = cpp("read");
  EXPECT_EQ(read.output, rows) << "as the C++ classes read them";
  read = java("read");
  EXPECT_EQ(read.output, rows) << "as the Java classes read them";
}

}  // namespace
