// User names, passwords and data source names that hold the characters of
// a connection string's own syntax, on the private PostgreSQL server: each
// reaches the server as the one value it is, or is refused before any
// connect when ODBC allows no such value.
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idsmcli.hpp"

#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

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

// What a connect as user with password raised, empty when it connected.
struct Outcome {
  bool connected = false;
  unsigned long id = 0;
  std::string text;
};

Outcome connectAs(const char* dataSource, const std::string& user, const std::string& password) {
  Outcome outcome;
  IDatastoreODBC store(dataSource, nullptr);
  try {
    store.connect(user.c_str(), password.c_str());
    outcome.connected = store.isConnected();
    store.disconnect();
  } catch (const IException& e) {
    outcome.id = e.errorId();
    outcome.text = e.text();
  }
  return outcome;
}

class ConnectionValues : public ::testing::Test {
protected:
  static void SetUpTestSuite() { world_ = new OdbcWorld; }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }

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
