// A temporary ODBC configuration for a test: a folder holding odbcinst.ini
// (Debian's SQLite3 and PostgreSQL Unicode drivers) and odbc.ini (the test's
// data sources), selected through ODBCSYSINI and ODBCINI while the world
// lives. Tests therefore never depend on the machine's /etc/odbc*.ini.
//
// A new world holds the "orders" sample database as an SQLite file with the
// data source kSqliteDsn and, when the private PostgreSQL server runs, the
// data source kPgDsn for it. One world at a time per process (a second one
// throws): unixODBC reads the variables, which are process-wide.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kiv/testing/scoped_env.h"

namespace kiv::testing {

// Where the staged sample scripts live (share/kiv/samples of the build tree).
std::filesystem::path samplesDir();

// The sample "orders" database in each kind of database a world offers, for
// tests written once and run against each.
enum class SampleDatabase { Sqlite, Pg };

class OdbcWorld {
public:
  static constexpr const char* kSqliteDriver = "SQLite3";
  static constexpr const char* kPgDriver = "PostgreSQL Unicode";
  // Hands names over in the database's own character set, byte for byte.
  static constexpr const char* kPgAnsiDriver = "PostgreSQL ANSI";
  static constexpr const char* kSqliteDsn = "kiv_orders_sqlite";
  static constexpr const char* kPgDsn = "kiv_orders_pg";

  OdbcWorld();
  ~OdbcWorld();
  OdbcWorld(const OdbcWorld&) = delete;
  OdbcWorld& operator=(const OdbcWorld&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  const std::filesystem::path& odbcIni() const { return odbcIni_; }
  bool hasPg() const { return hasPg_; }

  // The connection string of a sample database for SQLDriverConnect.
  static std::string connection(SampleDatabase database);

  // Makes the SQLite database file `file` (relative to dir()) by running
  // `script`, and a data source `dsn` over it. Returns the file's path.
  std::filesystem::path addSqliteSource(const std::string& dsn, const std::string& file,
                                        const std::filesystem::path& script);

  // Adds (or replaces) a data source of the PostgreSQL driver on `database`
  // of the private server (its sample database when empty), made as the
  // README makes one, with `extra` on top.
  // Does nothing when the server is missing.
  void addPgSource(const std::string& dsn, const std::string& database = "",
                   const std::map<std::string, std::string>& extra = {});

  // Adds (or replaces) a data source with the given driver name and
  // attributes, and rewrites odbc.ini.
  void addDataSource(const std::string& dsn, const std::string& driver,
                     const std::map<std::string, std::string>& attributes);

private:
  // Holds the process's one world from first member to last.
  struct Claim {
    Claim();
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
  };

  void writeOdbcIni() const;

  Claim claim_;
  std::filesystem::path dir_;
  std::filesystem::path odbcIni_;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> sources_;
  bool hasPg_ = false;
  ScopedEnv sysIni_;
  ScopedEnv userIni_;
  ScopedEnv instIni_;
};

}  // namespace kiv::testing
