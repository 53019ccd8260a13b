// The temporary ODBC configuration of a test: ini files in a fresh folder,
// an SQLite copy of the sample database, and the environment that makes
// unixODBC read them.
#include "kiv/testing/odbc_world.h"

#include "kiv/testing/command.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kiv/testing/pg_server.h"

namespace fs = std::filesystem;

namespace kiv::testing {

namespace {

std::atomic<bool> worldAlive{false};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void runSqliteScript(const fs::path& database, const fs::path& script) {
  std::string sql = readFile(script);
  sqlite3* db = nullptr;
  int rc = ::sqlite3_open(database.c_str(), &db);
  char* message = nullptr;
  if (rc == SQLITE_OK) rc = ::sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string error = message ? message : (db ? ::sqlite3_errmsg(db) : "out of memory");
  ::sqlite3_free(message);
  ::sqlite3_close(db);
  if (rc != SQLITE_OK) {
    throw std::runtime_error("cannot build " + database.string() + " from " + script.string() +
                             ": " + error);
  }
}

}  // namespace

fs::path samplesDir() { return KIV_TESTING_SAMPLES_DIR; }

// The ODBC variables are process-wide, so they cannot serve two worlds.
OdbcWorld::Claim::Claim() {
  if (worldAlive.exchange(true)) {
    throw std::logic_error("only one OdbcWorld may live at a time in a process");
  }
}

OdbcWorld::Claim::~Claim() { worldAlive = false; }

OdbcWorld::OdbcWorld()
    : dir_(makeScratchDir("kiv-odbc.")),
      odbcIni_(dir_ / "odbc.ini"),
      sysIni_("ODBCSYSINI", dir_.string()),
      userIni_("ODBCINI", odbcIni_.string()),
      instIni_("ODBCINSTINI", "odbcinst.ini") {
  try {
    writeFile(dir_ / "odbcinst.ini",
              std::string("[") + kSqliteDriver + "]\n"
              "Description=SQLite3 ODBC driver\n"
              "Driver=" KIV_TESTING_SQLITE_DRIVER "\n"
              "\n[" + kPgDriver + "]\n"
              "Description=PostgreSQL ODBC driver (Unicode)\n"
              "Driver=" KIV_TESTING_PG_DRIVER "\n"
              "\n[" + kPgAnsiDriver + "]\n"
              "Description=PostgreSQL ODBC driver (ANSI)\n"
              "Driver=" KIV_TESTING_PG_ANSI_DRIVER "\n");
    addSqliteSource(kSqliteDsn, "orders.sqlite", samplesDir() / "orders.sqlite.sql");
    if (pgServer()) {
      hasPg_ = true;
      addPgSource(kPgDsn);
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    throw;
  }
}

OdbcWorld::~OdbcWorld() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string OdbcWorld::connection(SampleDatabase database) {
  return std::string("DSN=") + (database == SampleDatabase::Sqlite ? kSqliteDsn : kPgDsn) + ";";
}

fs::path OdbcWorld::addSqliteSource(const std::string& dsn, const std::string& file,
                                    const fs::path& script) {
  fs::path database = dir_ / file;
  runSqliteScript(database, script);
  // FKSupport makes the driver report and enforce foreign keys.
  addDataSource(dsn, kSqliteDriver, {{"Database", database.string()}, {"FKSupport", "1"}});
  return database;
}

void OdbcWorld::addPgSource(const std::string& dsn, const std::string& database,
                            const std::map<std::string, std::string>& extra) {
  auto pg = pgServer();
  if (!pg) return;
  // The README's data source for PostgreSQL, with the private server's
  // address and the password it asks for: tests then meet what a user of
  // that recipe meets. (psqlODBC reports bytea as a binary large object,
  // like BLOB elsewhere, by default.)
  std::map<std::string, std::string> attributes = {
      {"Servername", pg->host},
      {"Port", std::to_string(pg->port)},
      {"Database", database.empty() ? pg->database : database},
      {"Username", pg->user},
      {"Password", pg->password},
      // psqlODBC reports a boolean column as VARCHAR unless told otherwise,
      // and a class mapped from that binds text where the server wants a
      // boolean. With BoolsAsChar off the driver reports BIT.
      {"BoolsAsChar", "0"}};
  for (const auto& [key, value] : extra) attributes[key] = value;
  addDataSource(dsn, kPgDriver, attributes);
}

void OdbcWorld::addDataSource(const std::string& dsn, const std::string& driver,
                              const std::map<std::string, std::string>& attributes) {
  auto attrs = attributes;
  attrs["Driver"] = driver;
  auto same = [&](const auto& source) { return source.first == dsn; };
  auto it = std::find_if(sources_.begin(), sources_.end(), same);
  if (it != sources_.end()) {
    it->second = std::move(attrs);
  } else {
    sources_.emplace_back(dsn, std::move(attrs));
  }
  writeOdbcIni();
}

void OdbcWorld::writeOdbcIni() const {
  std::string text;
  for (const auto& [dsn, attrs] : sources_) {
    text += "[" + dsn + "]\n";
    for (const auto& [key, value] : attrs) text += key + "=" + value + "\n";
    text += "\n";
  }
  writeFile(odbcIni_, text);
}

}  // namespace kiv::testing
