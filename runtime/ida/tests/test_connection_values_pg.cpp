// User names, passwords and data source names that hold the characters of
// a connection string's own syntax (; { } = and a driver's keys), on an
// SQLite file and on the private PostgreSQL server, through the datastore
// that generated C++ datastores are: each reaches its own database as the
// one value it is, or is refused naming it before any connect.
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"

#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::OdbcWorld;

// text as one word of /bin/sh.
std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// text as an SQL string literal.
std::string sqlText(const std::string& text) {
  std::string literal = "'";
  for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

// Runs sql as the cluster's superuser, through the server's own socket
// folder, where the script lets its owner in without a password: only the
// superuser may make roles.
CommandResult asSuperuser(const std::string& sql) {
  const std::string folder = kiv::testing::envValue("KIV_PG_DIR").value_or("");
  const std::string port = kiv::testing::envValue("KIV_PG_PORT").value_or("");
  return kiv::testing::runCommand("psql -X -q -v ON_ERROR_STOP=1 -h " + shellWord(folder) + " -p " + shellWord(port) +
                                  " -U postgres -d postgres -c " + shellWord(sql) + " 2>&1");
}

// What a connect as user with password raised, empty when it connected;
// once connected, whether `probe` ran there (a statement that only the
// database meant can run).
struct Outcome {
  bool connected = false;
  bool probed = false;
  unsigned long id = 0;
  std::string text;
};

Outcome connectAs(const char* dataSource, const std::string& user, const std::string& password,
                  const char* probe = nullptr, const char* attributes = nullptr) {
  Outcome outcome;
  IDatastoreODBC store(dataSource, attributes);
  try {
    store.connect(user.c_str(), password.c_str());
    outcome.connected = store.isConnected();
    if (probe) {
      IDASQLStatement(store.sqlConnection()).executeDirect(probe);
      outcome.probed = true;
    }
    store.rollback();
    store.disconnect();
  } catch (const IException& e) {
    outcome.id = e.errorId();
    outcome.text = e.text();
  }
  return outcome;
}

// Removes the world after the last test.
class WorldEnd : public ::testing::Environment {
public:
  explicit WorldEnd(OdbcWorld* world) : world_(world) {}
  void TearDown() override { delete world_; }

private:
  OdbcWorld* world_;
};

// A role name or password that holds the syntax of a connection string: a
// separator, braces, a key with its value.
const std::vector<std::string>& syntaxValues(const std::string& otherFile) {
  static const std::vector<std::string> values = {
      "x;Database=" + otherFile + ";", "x;Database=" + otherFile, "{x}", "}}", "{brace", "a;b", "k=v", "x;UID=kiv;PWD=kiv"};
  return values;
}

// The SQLite driver reads no braces: a user name or password spliced into
// its connection string, even braced, would name another database file
// (and without the closing ";" make a stray file named with a "}"). As
// values of their own they name nothing; the driver ignores both.
// The program's one world (the ODBC installer library keeps the first
// configuration it reads): the sample's data sources and the SQLite pair.
OdbcWorld* world() {
  static OdbcWorld* made = nullptr;
  if (made == nullptr) {
    made = new OdbcWorld;
    ::testing::AddGlobalTestEnvironment(new WorldEnd(made));
  }
  return made;
}

class SqliteConnectionValues : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    world_ = world();
    own_ = world_->dir() / "own.sqlite";
    other_ = world_->dir() / "other.sqlite";
    for (const auto& [file, table] : {std::pair{own_, "kiv_own"}, std::pair{other_, "kiv_other"}}) {
      CommandResult made = kiv::testing::runCommand("sqlite3 " + shellWord(file.string()) + " " +
                                                    shellWord(std::string("CREATE TABLE ") + table + "(x)") + " 2>&1");
      ASSERT_EQ(made.status, 0) << made.output;
    }
    world_->addDataSource("kiv_own", OdbcWorld::kSqliteDriver, {{"Database", own_.string()}});
  }

  static inline OdbcWorld* world_ = nullptr;
  static inline std::filesystem::path own_;
  static inline std::filesystem::path other_;
};

TEST_F(SqliteConnectionValues, UserAndPasswordNameNoOtherDatabase) {
  for (const std::string& value : syntaxValues(other_.string())) {
    for (bool asUser : {true, false}) {
      SCOPED_TRACE((asUser ? "user " : "password ") + value);
      Outcome outcome = asUser ? connectAs("kiv_own", value, "", "SELECT x FROM kiv_own")
                               : connectAs("kiv_own", "kiv", value, "SELECT x FROM kiv_own");
      EXPECT_TRUE(outcome.connected) << outcome.text;
      EXPECT_TRUE(outcome.probed) << outcome.text;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(other_.string() + "}"));
}

// Values a connect call cannot carry whole are refused naming them, the
// password by what it is and never by its text.
TEST_F(SqliteConnectionValues, ValuesTooLongForTheCallAreRefusedNamingThem) {
  const std::string longName = "kiv_own_" + std::string(30, 'n');
  Outcome name = connectAs(longName.c_str(), "kiv", "kiv");
  EXPECT_EQ(name.id, IDA_MSG_DATA_SOURCE_NAME_TOO_LONG) << name.text;
  EXPECT_NE(name.text.find("\"" + longName + "\""), std::string::npos) << name.text;

  Outcome user = connectAs("kiv_own", std::string(32768, 'u'), "kiv");
  EXPECT_EQ(user.id, IDA_MSG_USER_NAME_TOO_LONG) << user.text;
  EXPECT_NE(user.text.find("32768"), std::string::npos) << user.text;

  Outcome password = connectAs("kiv_own", "kiv", std::string(40000, 'p'));
  EXPECT_EQ(password.id, IDA_MSG_PASSWORD_TOO_LONG) << password.text;
  EXPECT_EQ(password.text.find("ppp"), std::string::npos) << password.text;

  // The longest values go through.
  EXPECT_TRUE(connectAs("kiv_own", std::string(32767, 'u'), std::string(32767, 'p')).connected);
}

// A user name and password each within what a connect call carries that,
// beside further attributes, make a connection string longer than a
// driver takes whole: refused naming the string's longest part before
// anything is sent, where the string's length once wrapped (65,600 bytes
// went as 64, reaching the data source's own database with the attributes
// and the password dropped), came back as the driver manager's bare
// refusal, or was cut by the driver past 4,095 bytes (its Database
// attribute cut to another file name, which it made).
TEST_F(SqliteConnectionValues, ConnectionStringsTooLongForTheCallAreRefusedNamingTheLongestPart) {
  const std::string other = "Database=" + other_.string() + ";";
  struct Case {
    std::size_t user, password;
    std::string attributes;
    const char* longest;  // nullptr: connects, to the other database
  };
  const std::vector<Case> cases = {
      {32767, 32767, other, "user name"},
      {20000, 30000, other, "password"},
      {3, 3, other + "Pad=" + std::string(40000, 'a') + ";", "further attributes"},
      {3000, 1000, other, "user name"},
      {2000, 1000, other, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user) + " " + std::to_string(c.password) + " " + std::to_string(c.attributes.size()));
    Outcome outcome = connectAs("kiv_own", std::string(c.user, 'u'), std::string(c.password, 'p'),
                                "SELECT x FROM kiv_other", c.attributes.c_str());
    if (c.longest == nullptr) {
      EXPECT_TRUE(outcome.probed) << outcome.text;
      continue;
    }
    EXPECT_FALSE(outcome.connected);
    EXPECT_EQ(outcome.id, IDA_MSG_CONNECTION_STRING_TOO_LONG) << outcome.text;
    EXPECT_NE(outcome.text.find(std::string("the ") + c.longest + ","), std::string::npos) << outcome.text;
    EXPECT_EQ(outcome.text.find("ppp"), std::string::npos) << outcome.text;
  }
}

class ConnectionValues : public ::testing::Test {
protected:
  static void SetUpTestSuite() { world_ = world(); }

  void SetUp() override {
    KIV_REQUIRE_PG();
    if (!kiv::testing::envValue("KIV_PG_DIR"))
      GTEST_SKIP() << "the test server's folder (KIV_PG_DIR) is not named; start the server with testing/pg-server.sh";
  }

  void TearDown() override {
    for (const std::string& role : roles_) asSuperuser("DROP ROLE IF EXISTS \"" + role + "\"");
  }

  // A role that may log in with password, under a name no other test
  // process uses.
  std::string makeRole(const std::string& stem, const std::string& password) {
    std::string role = stem + "_" + std::to_string(::getpid());
    CommandResult made = asSuperuser("CREATE ROLE \"" + role + "\" LOGIN PASSWORD " + sqlText(password));
    EXPECT_EQ(made.status, 0) << made.output;
    roles_.push_back(role);
    return role;
  }

  static inline OdbcWorld* world_ = nullptr;
  std::vector<std::string> roles_;
};

// Each password reaches the server whole: a ";" ends no value, a "}" is
// doubled in braces, a leading "{" is no brace of the syntax. The wrong
// password beside each shows that the connect checks it.
TEST_F(ConnectionValues, PasswordsWithTheSyntaxCharactersConnect) {
  const std::vector<std::string> passwords = {"se;cr}et", "{brace", "{x};UID=kiv;PWD=kiv", "}}", "a;b"};
  int at = 0;
  for (const std::string& password : passwords) {
    SCOPED_TRACE(password);
    const std::string role = makeRole("kiv_pw" + std::to_string(++at), password);
    Outcome right = connectAs(OdbcWorld::kPgDsn, role, password);
    EXPECT_TRUE(right.connected) << right.text;
    Outcome wrong = connectAs(OdbcWorld::kPgDsn, role, password + "x");
    EXPECT_FALSE(wrong.connected);
    EXPECT_NE(wrong.text.find("password authentication failed"), std::string::npos) << wrong.text;
  }
}

// Roles whose names hold the syntax log in as themselves, each with a
// password that holds it too: psqlODBC would keep the braces of a braced
// name, and a name or password spliced as it stands would carry keys.
TEST_F(ConnectionValues, RolesNamedWithTheSyntaxCharactersLogInAsThemselves) {
  const std::vector<std::pair<std::string, std::string>> roles = {
      {"kiv;Port=1;", "x;Port=1;"}, {"{kiv}", "{x}"}, {"kiv}", "}}"}, {"k=v", "k=v;PWD=kiv"},
      {"x;Database=postgres;", "x;Database=postgres"}};
  for (const auto& [stem, password] : roles) {
    SCOPED_TRACE(stem + " / " + password);
    const std::string role = makeRole(stem, password);
    Outcome right = connectAs(OdbcWorld::kPgDsn, role, password,
                              ("DO $$BEGIN IF current_user <> " + sqlText(role) +
                               " THEN RAISE EXCEPTION 'logged in as another'; END IF; END$$")
                                  .c_str());
    EXPECT_TRUE(right.connected) << right.text;
    EXPECT_TRUE(right.probed) << right.text;
  }
}

// A user name holding further attributes names no other server, port or
// user: the attempt reaches this server as that one (unknown) user. Sent
// as they stand, the attributes would move the connect to the host named
// (or, with the second, log in as kiv, whose password it is).
TEST_F(ConnectionValues, UserNameHoldingAttributesStaysOneValue) {
  for (const std::string user : {"kiv;Servername=nohost.invalid", "kiv;Port=1", "{kiv};PWD=kiv"}) {
    SCOPED_TRACE(user);
    Outcome outcome = connectAs(OdbcWorld::kPgDsn, user, "kiv");
    EXPECT_FALSE(outcome.connected);
    EXPECT_NE(outcome.text.find("password authentication failed"), std::string::npos) << outcome.text;
  }
}

// ODBC allows none of these characters in a data source name, so a name
// with one cannot be written as one value: the connect is refused naming
// it, with nothing sent to a driver.
TEST_F(ConnectionValues, DataSourceNameWithReservedCharacterIsRefused) {
  for (char reserved : std::string("[]{}(),;?*=!@")) {
    std::string name = std::string(OdbcWorld::kPgDsn) + reserved + "Servername=nohost.invalid";
    SCOPED_TRACE(name);
    Outcome outcome = connectAs(name.c_str(), "kiv", "kiv");
    EXPECT_FALSE(outcome.connected);
    EXPECT_EQ(outcome.id, IDA_MSG_BAD_DATA_SOURCE_NAME) << outcome.text;
    EXPECT_NE(outcome.text.find("\"" + name + "\""), std::string::npos) << outcome.text;
  }
  // Without a user as well: the tool's own connects name the data source
  // alone.
  IDatastoreODBC store("kiv_orders_pg;Servername=nohost.invalid", nullptr);
  try {
    store.connect(static_cast<const char*>(nullptr));
    ADD_FAILURE() << "connected";
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), IDA_MSG_BAD_DATA_SOURCE_NAME) << e.text();
  }
}

}  // namespace
