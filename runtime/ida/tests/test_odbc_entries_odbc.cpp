// Tests of reading ODBC data-source and driver entries through the driver
// manager's own configuration files.
#include "ida/idautil.hpp"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using kiv::testing::ScopedEnv;

// A private user's odbc.ini, and a system folder with odbcinst.ini and the
// system's odbc.ini, chosen through the variables that unixODBC reads.
class OdbcEntries : public ::testing::Test {
protected:
  // The variables are set before any file exists. Only the paths matter here, and the body fills
  // them in before a test makes its first lookup.
  OdbcEntries()
      : dir_(makeDir()),
        sysIni_("ODBCSYSINI", (dir_ / "system").string()),
        userIni_("ODBCINI", (dir_ / "odbc.ini").string()),
        instIni_("ODBCINSTINI", "odbcinst.ini") {
    // The spacing around the equals signs differs on purpose, so the lookups must trim it. The
    // 600-character value feeds the oversized case.
    write("odbc.ini",
          "[ODBC Data Sources]\n"
          "orders = SQLite3\n"
          "sales=PostgreSQL Unicode\n"
          "huge = " + std::string(600, 'x') + "\n"
          "\n[orders]\nDriver = SQLite3\nDatabase = /tmp/orders.sqlite\n");
    // An ofstream creates no folders, so without this step the two writes below would fail
    // silently.
    fs::create_directory(dir_ / "system");
    write("system/odbcinst.ini", "[SQLite3]\nDescription = SQLite3 ODBC driver\nDriver = /usr/lib/libsqlite3odbc.so\n");
    // The orders section also stands in the user's file with another Database, so the path that
    // comes back tells which file answered.
    write("system/odbc.ini",
          "[orders]\nDriver = SQLite3\nDatabase = /srv/shadowed.sqlite\n"
          "\n[shared]\nDriver = SQLite3\nDatabase = /srv/shared.sqlite\n");
  }
  ~OdbcEntries() override {
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, which in a destructor
    // would end the program.
    fs::remove_all(dir_, ignored);
  }

  static fs::path makeDir() {
    // mkdtemp replaces the six X characters in place, so it needs this writable string.
    std::string pattern = (fs::temp_directory_path() / "kiv-odbc-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it.
  void write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::string read(const char* name) {
    std::ifstream in(dir_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Must stay declared before the ScopedEnv members: members are initialized in declaration order,
  // and their paths are built from this one.
  fs::path dir_;
  ScopedEnv sysIni_, userIni_, instIni_;
};

std::string entry(bool user, const char* value, const char* key) {
  return std::string(getODBCentry(user, value, key).view());
}

TEST_F(OdbcEntries, ReadsDataSourceAndDriverEntries) {
  EXPECT_EQ(entry(true, "orders", "ODBC Data Sources"), "SQLite3");
  EXPECT_EQ(entry(true, "sales", "ODBC Data Sources"), "PostgreSQL Unicode");
  EXPECT_EQ(entry(true, "Database", "orders"), "/tmp/orders.sqlite");
  EXPECT_EQ(entry(false, "Description", "SQLite3"), "SQLite3 ODBC driver");
}

TEST_F(OdbcEntries, MissingOrOversizedEntriesAreEmptyAndChangeNothing) {
  const std::string before = read("odbc.ini");
  EXPECT_EQ(entry(true, "nosuch", "ODBC Data Sources"), "");
  EXPECT_EQ(entry(true, "orders", "No Such Section"), "");
  EXPECT_EQ(entry(false, "Description", "No Such Driver"), "");
  // A value too long comes back empty, not cut short.
  EXPECT_EQ(entry(true, "huge", "ODBC Data Sources"), "");
  EXPECT_EQ(read("odbc.ini"), before);
  // User sources come from the user's file only, not from odbcinst.ini.
  EXPECT_EQ(entry(true, "Description", "SQLite3"), "");
}

TEST_F(OdbcEntries, ADataSourceIsLookedUpInTheUsersFileThenTheSystems) {
  auto source = [](const char* value, const char* dsn) { return std::string(getODBCsourceEntry(value, dsn).view()); };
  EXPECT_EQ(source("Database", "orders"), "/tmp/orders.sqlite");
  EXPECT_EQ(source("Database", "shared"), "/srv/shared.sqlite");
  EXPECT_EQ(source("Database", "nosuch"), "");
  // Here the section exists but the key does not, unlike the case above.
  EXPECT_EQ(source("Servername", "shared"), "");
  // The user-only lookup keeps to the user's file.
  EXPECT_EQ(entry(true, "Database", "shared"), "");
}

}  // namespace
