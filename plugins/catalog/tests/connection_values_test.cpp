// Data sources whose entries hold user names and passwords with the syntax
// of a connection string (; { } = and a driver's keys), reached through the
// ODBC catalog plug-in as the catalog is read: on an SQLite file and on
// roles of the private PostgreSQL server made for the test. The plug-in
// names the data source alone and the driver takes the user and password
// from the entry, so each reaches its own database as its own user; a data
// source name the road cannot send as one value is refused naming it.
#include "core/catalog/rdbmodule.hpp"
#include "ida/idamsg.hpp"
#include "ida/idsmcli.hpp"
#include "trellis/ibase.hpp"

#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_roles.h"
#include "kiv/testing/pg_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using kiv::testing::OdbcWorld;
using kiv::testing::PgRoles;

struct Row {
  std::string dsn;
  std::string probe;         // a statement only the database and user meant can run
  std::string refusal = "";  // empty: connects and probes; else what the refusal holds
  unsigned long id = 0;      // the refusal's error id, when the road refuses before a driver
};

// Connects the plug-in to the data source and runs the probe there;
// returns what was raised, empty when both went through.
std::string connectAndProbe(RDBModule* module, const Row& row, unsigned long& id) {
  id = 0;
  try {
    IWindowHandle noOwner;
    module->connect(&noOwner, row.dsn.c_str(), nullptr);
    static_cast<IDatastoreBaseCLI*>(module->connectionHandle())->executeSQL(row.probe.c_str());
    module->disconnect();
    return "";
  } catch (const IException& e) {
    id = e.errorId();
    if (module->isConnected()) module->disconnect();
    return std::string(e.text()) + " ";  // never empty
  }
}

TEST(PluginConnectionValues, EachEntryReachesItsOwnDatabaseOrIsRefusedNamingIt) {
  KIV_REQUIRE_PG();
  if (!PgRoles::available())
    GTEST_SKIP() << "the test server's folder (KIV_PG_DIR) is not named; start the server with testing/pg-server.sh";
  OdbcWorld world;
  std::vector<Row> rows;

  // SQLite: the entry names the first file; a user or password read as
  // part of a connection string would name the second.
  const std::string own = (world.dir() / "own.sqlite").string(), other = (world.dir() / "other.sqlite").string();
  for (const auto& [file, table] : {std::pair{own, "kiv_own"}, std::pair{other, "kiv_other"}}) {
    kiv::testing::CommandResult made = kiv::testing::runCommand("sqlite3 '" + file + "' 'CREATE TABLE " +
                                                                std::string(table) + "(x)' 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
  }
  int n = 0;
  for (const std::string& value : {"x;Database=" + other + ";", "x;Database=" + other, std::string("{x}"),
                                   std::string("}}"), std::string("a;b"), std::string("k=v;PWD=kiv")}) {
    const std::string dsn = "kiv_values_sqlite_" + std::to_string(++n);
    world.addDataSource(dsn, OdbcWorld::kSqliteDriver, {{"Database", own}, {"UID", value}, {"PWD", value}});
    rows.push_back({dsn, "SELECT x FROM kiv_own"});
  }

  // PostgreSQL: roles named with the syntax log in as themselves with the
  // entry's password; with a wrong one the server refuses the role by name.
  PgRoles roles;
  const std::vector<std::pair<std::string, std::string>> named = {{"kiv;Port=1;", "x;Port=1;"},
                                                                  {"{kiv}", "{x}"},
                                                                  {"kiv}", "}}"},
                                                                  {"k=v", "k=v;PWD=kiv"},
                                                                  {"x;Database=postgres;", "x;Database=postgres"}};
  for (const auto& [stem, password] : named) {
    const std::string role = roles.make(stem, password);
    const std::string probe = "DO $$BEGIN IF current_user <> " + PgRoles::sqlText(role) +
                              " THEN RAISE EXCEPTION 'logged in as another'; END IF; END$$";
    const std::string dsn = "kiv_values_pg_" + std::to_string(++n);
    world.addPgSource(dsn, "", {{"Username", role}, {"Password", password}});
    rows.push_back({dsn, probe});
    world.addPgSource(dsn + "_wrong", "", {{"Username", role}, {"Password", password + "x"}});
    rows.push_back({dsn + "_wrong", probe, "password authentication failed for user \"" + role + "\""});
  }
  // A name the road cannot send as one value: nothing reaches a driver.
  const std::string reserved = std::string(OdbcWorld::kPgDsn) + ";Servername=nohost.invalid";
  rows.push_back({reserved, "SELECT 1", "\"" + reserved + "\"", IDA_MSG_BAD_DATA_SOURCE_NAME});

  RDBModule* module = RDBManager::createRDBModule("ODBC");
  ASSERT_NE(module, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dsn);
    unsigned long id = 0;
    const std::string raised = connectAndProbe(module, row, id);
    if (row.refusal.empty()) {
      EXPECT_EQ(raised, "");
    } else {
      EXPECT_NE(raised.find(row.refusal), std::string::npos) << raised;
      if (row.id != 0) {
        EXPECT_EQ(id, row.id) << raised;
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(other + "}"));
}

}  // namespace
