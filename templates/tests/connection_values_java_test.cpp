// The generated Java datastore's connect(user, password) with user names
// and passwords that hold the syntax of a connection string (; { } = and a
// driver's keys), on an SQLite file through sqlite-jdbc and on the private
// PostgreSQL server through postgresql-jdbc, all rows in one run of the
// check program: each reaches the database its URL names, as the user it
// names, or is refused naming that user.
#include "javafixture.hpp"

#include "kiv/testing/pg_roles.h"
#include "kiv/testing/pg_server.h"

#include <fstream>
#include <sstream>

namespace {

using kiv::testing::PgRoles;

struct Row {
  std::string what;
  std::string driver, url, user, password, probe;
  std::string refusal;  // empty: the probe runs; else what the refusal holds
};

class JavaConnectionValues : public JavaTemplatesTest {
protected:
  void SetUp() override {
    JavaTemplatesTest::SetUp();
    KIV_REQUIRE_PG();
    if (!PgRoles::available())
      GTEST_SKIP() << "the test server's folder (KIV_PG_DIR) is not named; start the server with testing/pg-server.sh";
  }
};

TEST_F(JavaConnectionValues, EachReachesItsOwnDatabaseOrIsRefusedNamingTheUser) {
  // Two SQLite files: the URL names the first; a value spliced into a
  // connection string would name the second.
  const std::string own = (dir_ / "own.sqlite").string(), other = (dir_ / "other.sqlite").string();
  for (const auto& [file, table] : {std::pair{own, "kiv_own"}, std::pair{other, "kiv_other"}}) {
    CommandResult made = runCommand("sqlite3 '" + file + "' 'CREATE TABLE " + table + "(x)' 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
  }
  std::vector<Row> rows;
  for (const std::string& value : {"x;Database=" + other + ";", "x;Database=" + other, std::string("{x}"),
                                   std::string("}}"), std::string("{brace"), std::string("a;b"), std::string("k=v"),
                                   std::string("x;UID=kiv;PWD=kiv")}) {
    const std::string url = "jdbc:sqlite:" + own, probe = "SELECT x FROM kiv_own";
    rows.push_back({"SQLite, user " + value, "org.sqlite.JDBC", url, value, "kiv", probe, ""});
    rows.push_back({"SQLite, password " + value, "org.sqlite.JDBC", url, "kiv", value, probe, ""});
  }

  // Roles whose names and passwords hold the syntax, and the URL's own
  // separators, log in as themselves; with a wrong password each is refused
  // by its name. A user name holding attributes stays one (unknown) user.
  const kiv::testing::PgServer server = *kiv::testing::pgServer();
  const std::string url =
      "jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" + server.database;
  PgRoles roles;
  const std::vector<std::pair<std::string, std::string>> named = {
      {"kiv;Port=1;", "x;Port=1;"}, {"{kiv}", "{x}"}, {"kiv}", "}}"}, {"k=v", "k=v;PWD=kiv"},
      {"x;Database=postgres;", "x;Database=postgres"}, {"kiv&user=kiv", "x?password=y&"}};
  for (const auto& [stem, password] : named) {
    const std::string role = roles.make(stem, password);
    const std::string probe = "DO $$BEGIN IF current_user <> " + PgRoles::sqlText(role) +
                              " THEN RAISE EXCEPTION 'logged in as another'; END IF; END$$";
    rows.push_back({"PostgreSQL, role " + role, "org.postgresql.Driver", url, role, password, probe, ""});
    rows.push_back({"PostgreSQL, role " + role + ", wrong password", "org.postgresql.Driver", url, role,
                    password + "x", probe, "password authentication failed for user \"" + role + "\""});
  }
  for (const std::string& user : {server.user + ";Port=1", server.user + ";Servername=nohost.invalid",
                                  "{" + server.user + "};PWD=" + server.password, server.user + "&user=postgres"}) {
    rows.push_back({"PostgreSQL, user " + user, "org.postgresql.Driver", url, user, server.password, "SELECT 1",
                    "password authentication failed for user \"" + user + "\""});
  }

  std::ofstream(dir_ / "rows.txt") << [&] {
    std::string text;
    for (const Row& r : rows) text += r.driver + "\t" + r.url + "\t" + r.user + "\t" + r.password + "\t" + r.probe + "\n";
    return text;
  }();
  productClass(dbODBC);
  CommandResult generated = zoracmd();
  ASSERT_EQ(generated.status, 0) << generated.output;
  CommandResult compiled = javac(checkProgram("ConnectionValuesCheck"));
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult ran = java(env("KIV_SQLITE_JDBC_JAR") + ":" + env("KIV_PG_JDBC_JAR"), "ConnectionValuesCheck",
                           "'" + (dir_ / "rows.txt").string() + "'");
  ASSERT_EQ(ran.status, 0) << ran.output;

  std::istringstream lines(ran.output);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << ran.output;
    if (row.refusal.empty()) {
      EXPECT_EQ(line, "probed");
    } else {
      EXPECT_EQ(line.rfind("refused\t", 0), 0u) << line;
      EXPECT_NE(line.find(row.refusal), std::string::npos) << line;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(other + "}"));
}

}  // namespace
