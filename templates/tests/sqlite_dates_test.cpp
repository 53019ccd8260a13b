// Dates and times on SQLite between the three programs that write them: the
// sqlite3 shell, the generated C++ classes (through the SQLite ODBC driver)
// and the generated Java classes (through sqlite-jdbc, with the driver and
// URL that the mapping took from the data source). Each writes one row of a
// table with DATE, TIME and TIMESTAMP columns, and each reads back every
// row with the same values, to the millisecond that SQLite keeps. Rows the
// shell stores are met by their time-stamp keys and keep their text when
// the classes write them back, and a text that is no time stamp fails
// naming its column instead of reading as NULL.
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

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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
                                          "visit_date DATE, visit_time TIME, seen_at TIMESTAMP);\n"
                                          "CREATE TABLE stamps (seen TIMESTAMP NOT NULL PRIMARY KEY, "
                                          "note VARCHAR(10), ends TIMESTAMP, opens TIME);\n";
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

  // Maps the tables through the ODBC plug-in for the language KIVLANG names
  // and generates their classes in the package "clinic", each in the file of
  // its table's name, with the staged zoracmd into `folder`.
  ClassInfo* mapAndGenerate(const std::filesystem::path& folder) {
    codaModel* model = codaModel::instance();
    model->reset();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, kDsn);
    creator.createPO(tables);
    ClassInfo* visits = GlobClass::instance()->findClass("Visits", false);
    if (visits == nullptr) return nullptr;
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
      std::string file = name.str();
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      cls->setPackageName("clinic");
      cls->setFilename(file.c_str());
    }
    std::filesystem::create_directories(folder);
    CommandResult generated = saveAndGenerate(folder / "clinic.kiv", folder);
    EXPECT_EQ(generated.status, 0) << generated.output;
    return visits;
  }

  // Generates the classes of both languages and builds each with its check
  // program: javaCheck (a file in templates/tests/java) in java/, cppCheck
  // (in templates/tests/cpp) as the program "check" in cpp/.
  void buildChecks(const std::string& javaCheck, const std::string& cppCheck) {
    {
      const StagedTemplates templates(StagedTemplates::Java);
      ClassInfo* visits = mapAndGenerate(dir_ / "java");
      ASSERT_NE(visits, nullptr);
      EXPECT_EQ(visits->getDriverName().str(), "org.sqlite.JDBC");
      EXPECT_EQ(visits->getUrl().str(), "jdbc:sqlite:" + database_.string() + "?foreign_keys=true");
      CommandResult compiled = runCommand("cd '" + dir_.string() + "/java' && find . -name '*.java' > sources.txt && '" +
                                          env("KIV_JAVAC") + "' -encoding UTF-8 -d classes @sources.txt '" +
                                          env("KIV_SOURCE_DIR") + "/templates/tests/java/" + javaCheck + "'");
      ASSERT_EQ(compiled.status, 0) << compiled.output;
    }
    {
      const StagedTemplates templates(StagedTemplates::Cpp);
      ASSERT_NE(mapAndGenerate(dir_ / "cpp"), nullptr);
      std::vector<std::string> sources = cppSourcesIn(dir_ / "cpp");
      sources.push_back(sourcePath("templates/tests/cpp/" + cppCheck));
      CommandResult compiled = compileCppTogether(dir_ / "cpp", sources);
      ASSERT_EQ(compiled.status, 0) << compiled.output;
    }
  }

  // Runs the Java check program, or the C++ one on the data source, with
  // the arguments (shell words).
  CommandResult java(const std::string& program, const std::string& args) {
    return runCommand("cd '" + dir_.string() + "/java' && '" + env("KIV_JAVA") + "' -cp 'classes:" +
                      env("KIV_SQLITE_JDBC_JAR") + "' " + program + " " + args);
  }
  CommandResult cpp(const std::string& args) {
    return runCommand("cd '" + dir_.string() + "/cpp' && ./check " + kDsn + " " + args);
  }

  // The sqlite3 shell on the database: its output, one line a row.
  std::string shell(const std::string& sql) {
    CommandResult done = runCommand("sqlite3 -batch '" + database_.string() + "' \"" + sql + "\"");
    EXPECT_EQ(done.status, 0) << sql << "\n" << done.output;
    return done.output;
  }

  OdbcWorld world_;
  std::filesystem::path dir_;
  std::filesystem::path database_;
};

TEST_F(SqliteDates, TheShellCppAndJavaReadEachOthersDatesAndTimes) {
  buildChecks("VisitsCheck.java", "visits_check.cpp");
  ASSERT_FALSE(HasFailure());
  const std::string shell = "sqlite3 '" + database_.string() + "' ";
  auto java = [&](const std::string& args) { return this->java("VisitsCheck", args); };
  auto cpp = [&](const std::string& args) { return this->cpp(args); };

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

// Years past 9999: the Java classes write the whole year, in the ISO form
// with its sign, and read it back as itself; the C++ classes, which write
// and read the years 1 to 9999, refuse to write such a year and refuse to
// read the Java row, naming the column, rather than read another day.
TEST_F(SqliteDates, YearsPastFourDigitsGoWholeOrAreRefused) {
  buildChecks("VisitsCheck.java", "visits_check.cpp");
  ASSERT_FALSE(HasFailure());
  auto java = [&](const std::string& args) { return this->java("VisitsCheck", args); };
  CommandResult written = java("add 1 +10000-01-01 07:05:00 '+32767-12-31 23:59:59.125'");
  ASSERT_EQ(written.status, 0) << written.output;
  written = java("add 2 9999-12-31 07:05:00 '9999-12-31 23:59:59.999'");
  ASSERT_EQ(written.status, 0) << written.output;
  EXPECT_EQ(shell("SELECT visit_id, visit_date, seen_at FROM visits ORDER BY 1"),
            "1|+10000-01-01|+32767-12-31 23:59:59.125\n2|9999-12-31|9999-12-31 23:59:59.999\n");
  EXPECT_EQ(java("read").output,
            "1 +10000-01-01 07:05:00 +32767-12-31 23:59:59.125\n2 9999-12-31 07:05:00 9999-12-31 23:59:59.999\n");

  CommandResult refused = cpp("add 3 10000-01-01 07:05:00 '2024-01-01 00:00:00.000'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("visit_date"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("1 to 9999"), std::string::npos) << refused.output;
  refused = cpp("read");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("The value of column visit_date cannot be read as IDate."), std::string::npos)
      << refused.output;
  shell("DELETE FROM visits WHERE visit_id = 1");
  EXPECT_EQ(cpp("read").output, "2 9999-12-31 07:05:00 9999-12-31 23:59:59.999\n");
}

// Rows as the shell and SQLite's own date functions store them: keys
// without a fraction (datetime()'s form), with microseconds and with
// strftime's milliseconds, and times with a fraction of a second. Through
// the classes of each language, every row is met by retrieve on its key,
// updateAll of the note leaves the other columns' text as it was, and
// deleting and adding every row again brings back the same text.
TEST_F(SqliteDates, ShellStampsAreMetByTheirKeysAndKeepTheirText) {
  buildChecks("StampsCheck.java", "stamps_check.cpp");
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string> keys = {"2024-02-29 12:00:00", "2020-01-01 07:08:09.123456",
                                         "2001-02-03 04:05:06.250", "1970-01-01 00:00:00"};
  const std::string seed =
      "DELETE FROM stamps; INSERT INTO stamps VALUES "
      "(datetime('2024-02-29 12:00:00'), 'a', '2026-03-29 02:30:00', '12:34:56.5'), "
      "('2020-01-01 07:08:09.123456', 'b', '2020-01-01 23:59:59', '07:08:09'), "
      "(strftime('%Y-%m-%d %H:%M:%f', '2001-02-03 04:05:06.25'), 'c', '1999-12-31 23:59:59.999', '23:59:59.999'), "
      "('1970-01-01 00:00:00', 'd', NULL, NULL)";
  const std::string select = "SELECT seen, ends, opens FROM stamps ORDER BY seen";
  shell(seed);
  const std::string stored = shell(select);
  ASSERT_EQ(stored,
            "1970-01-01 00:00:00||\n"
            "2001-02-03 04:05:06.250|1999-12-31 23:59:59.999|23:59:59.999\n"
            "2020-01-01 07:08:09.123456|2020-01-01 23:59:59|07:08:09\n"
            "2024-02-29 12:00:00|2026-03-29 02:30:00|12:34:56.5\n");

  struct Language {
    const char* name;
    std::function<CommandResult(const std::string&)> run;
  };
  for (const Language& language : {Language{"C++", [&](const std::string& args) { return cpp(args); }},
                                   Language{"Java", [&](const std::string& args) { return java("StampsCheck", args); }}}) {
    SCOPED_TRACE(language.name);
    shell(seed);
    for (const std::string& key : keys) {
      CommandResult met = language.run("retrieve '" + key + "'");
      EXPECT_EQ(met.status, 0) << key << "\n" << met.output;
    }
    CommandResult touched = language.run("touch");
    EXPECT_EQ(touched.status, 0) << touched.output;
    EXPECT_EQ(shell(select), stored) << "updateAll of the note";
    EXPECT_EQ(shell("SELECT note FROM stamps ORDER BY seen"), "x\nx\nx\nx\n");
    CommandResult readded = language.run("readd");
    EXPECT_EQ(readded.status, 0) << readded.output;
    EXPECT_EQ(shell(select), stored) << "deleted and added again";
  }
}

// A text in a date or time column that is no such value (a MySQL-style zero
// date, a word, an hour of 25) fails naming the column and the type, in
// retrieve and in selectAll, in both languages; nothing is written over it.
TEST_F(SqliteDates, TextThatIsNoTimeStampFailsNamingTheColumn) {
  buildChecks("StampsCheck.java", "stamps_check.cpp");
  ASSERT_FALSE(HasFailure());
  shell("INSERT INTO stamps VALUES ('2024-01-01 00:00:00', 'a', '0000-00-00 00:00:00', NULL), "
        "('2024-01-02 00:00:00', 'b', 'soon', '10:00:00'), ('2024-01-03 00:00:00', 'c', NULL, '25:61:00'), "
        "('2024-01-04 00:00:00', 'd', '2024-01-04 10:00:00', '10:00:00')");
  const std::string select = "SELECT seen, note, ends, opens FROM stamps ORDER BY seen";
  const std::string stored = shell(select);

  struct Case {
    const char* key;
    const char* cppError;   // what the C++ program prints
    const char* javaError;  // what the Java program's exception says
  };
  const Case cases[] = {
      {"2024-01-01 00:00:00", "error: The value of column ends cannot be read as ITimeStamp.\n",
       "SQLException: The value of column ends cannot be read as Timestamp."},
      {"2024-01-02 00:00:00", "error: The value of column ends cannot be read as ITimeStamp.\n",
       "SQLException: The value of column ends cannot be read as Timestamp."},
      {"2024-01-03 00:00:00", "error: The value of column opens cannot be read as ITime.\n",
       "SQLException: The value of column opens cannot be read as Time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CommandResult cppRead = cpp(std::string("retrieve '") + c.key + "'");
    EXPECT_EQ(cppRead.status, 1);
    EXPECT_EQ(cppRead.output, c.cppError);
    CommandResult javaRead = java("StampsCheck", std::string("retrieve '") + c.key + "'");
    EXPECT_NE(javaRead.status, 0);
    EXPECT_NE(javaRead.output.find(c.javaError), std::string::npos) << javaRead.output;
  }
  // The one good row is read; a selectAll meets the first bad one.
  EXPECT_EQ(cpp("retrieve '2024-01-04 00:00:00'").status, 0);
  EXPECT_EQ(java("StampsCheck", "retrieve '2024-01-04 00:00:00'").status, 0);
  CommandResult all = cpp("touch");
  EXPECT_EQ(all.output, cases[0].cppError);
  all = java("StampsCheck", "touch");
  EXPECT_NE(all.output.find(cases[0].javaError), std::string::npos) << all.output;
  EXPECT_EQ(shell(select), stored);
}

}  // namespace
