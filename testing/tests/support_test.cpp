// Tests of the test-support library: the ODBC world selects its own
// configuration and leaves no trace, the PostgreSQL requirement fails
// rather than skips on CI when the server is missing, and a command session
// answers request after request.
#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kiv/testing/command_session.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

namespace kiv::testing {
namespace {

namespace fs = std::filesystem;

// Checks the test-support classes from outside, by the environment variables, files, sockets and
// child processes they work with. ScopedEnv pins the variables a test depends on, so that the
// machine's own settings don't decide the outcome, and Listener provides a port that is open while
// it lives and closed afterwards. readFile gives an empty text for a file it can't open, so a
// missing configuration file shows up as a failed search for its section.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A TCP socket listening on a free loopback port, standing in for a server.
class Listener {
public:
  // The address leaves the port at 0, so the kernel picks a free one, and getsockname reads back
  // which. Nothing calls accept: the backlog lets a client's connect succeed all the same.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(fd_, 1);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd_); }
  int port() const { return port_; }

private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(OdbcWorld, SelectsItsOwnConfigurationAndLeavesNoTrace) {
  // One variable starts set and the other unset, so the checks at the end cover both ways of
  // restoring. These objects must outlive the world.
  ScopedEnv before("ODBCINI", "/etc/odbc.ini");
  ScopedEnv noSys("ODBCSYSINI", std::nullopt);
  fs::path dir;
  {
    OdbcWorld world;
    dir = world.dir();
    EXPECT_EQ(envValue("ODBCSYSINI"), dir.string());
    EXPECT_EQ(envValue("ODBCINI"), world.odbcIni().string());

    std::string drivers = readFile(dir / "odbcinst.ini");
    EXPECT_NE(drivers.find("[SQLite3]\n"), std::string::npos) << drivers;
    EXPECT_NE(drivers.find("[PostgreSQL Unicode]\n"), std::string::npos) << drivers;

    std::string sources = readFile(world.odbcIni());
    EXPECT_NE(sources.find("[kiv_orders_sqlite]\n"), std::string::npos) << sources;
    EXPECT_TRUE(fs::is_regular_file(dir / "orders.sqlite"));

    // Adding a source must keep the ones already in the file, hence the second look for
    // kiv_orders_sqlite.
    world.addSqliteSource("second", "second.sqlite", samplesDir() / "orders.sqlite.sql");
    sources = readFile(world.odbcIni());
    EXPECT_NE(sources.find("[second]\n"), std::string::npos) << sources;
    EXPECT_NE(sources.find("[kiv_orders_sqlite]\n"), std::string::npos) << sources;
  }
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(envValue("ODBCINI"), "/etc/odbc.ini");
  EXPECT_EQ(envValue("ODBCSYSINI"), std::nullopt);
}

TEST(OdbcWorld, RefusesASecondWorldAtATime) {
  {
    OdbcWorld world;
    // The refused second world must not disturb the variables of the first; once that one is gone,
    // a new world is allowed again.
    EXPECT_THROW(OdbcWorld(), std::logic_error);
    EXPECT_EQ(envValue("ODBCINI"), world.odbcIni().string());
  }
  EXPECT_NO_THROW(OdbcWorld());
}

TEST(OdbcWorld, ReportsABrokenScript) {
  OdbcWorld world;
  fs::path script = world.dir() / "broken.sql";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before it is run. Its first statement is valid: the error comes from a later one.
  std::ofstream(script) << "CREATE TABLE t (a INTEGER);\nNOT SQL AT ALL;\n";
  EXPECT_THROW(world.addSqliteSource("broken", "broken.sqlite", script), std::runtime_error);
}

TEST(PgServer, IsFoundWhereTheEnvironmentSaysItListens) {
  Listener listener;
  ScopedEnv host("KIV_PG_HOST", "127.0.0.1");
  ScopedEnv port("KIV_PG_PORT", std::to_string(listener.port()));
  ScopedEnv db("KIV_PG_DB", "orders");
  ScopedEnv user("KIV_PG_USER", "someone");
  ScopedEnv password("KIV_PG_PASSWORD", std::nullopt);

  auto server = pgServer();
  ASSERT_TRUE(server);
  EXPECT_EQ(server->host, "127.0.0.1");
  EXPECT_EQ(server->port, listener.port());
  EXPECT_EQ(server->database, "orders");
  EXPECT_EQ(server->user, "someone");
  EXPECT_EQ(server->password, "");
}

// A function of its own, because EXPECT_FATAL_FAILURE can't use local variables and a fatal
// failure returns from the function it occurs in.
void requirePg() { KIV_REQUIRE_PG(); }

TEST(PgServer, MissingServerFailsOnCi) {
  int closedPort = 0;
  {
    Listener gone;
    // The port had a listener a moment ago and has none once the block ends, so a connection to it
    // is refused.
    closedPort = gone.port();
  }
  struct Case {
    const char* what;
    std::optional<std::string> port;
  };
  // "54x" begins with digits, so a parser that stopped at the x would wrongly accept 54.
  for (const Case& c : {Case{"no environment", std::nullopt},
                        Case{"nothing listening", std::to_string(closedPort)},
                        Case{"bad port", std::string("54x")}}) {
    SCOPED_TRACE(c.what);
    ScopedEnv ci("CI", "true");
    // Without a port the host is unset too, while database and user stay set in all three cases.
    ScopedEnv host("KIV_PG_HOST", c.port ? std::optional<std::string>("127.0.0.1") : std::nullopt);
    ScopedEnv port("KIV_PG_PORT", c.port);
    ScopedEnv db("KIV_PG_DB", "orders");
    ScopedEnv user("KIV_PG_USER", "someone");
    EXPECT_FALSE(pgServer());
    EXPECT_FATAL_FAILURE(requirePg(), "PostgreSQL test server is missing");
  }
}

TEST(PgServer, CiIsSetByAnyValueButFalseOrEmpty) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {std::nullopt, false}, {"", false}, {"false", false}, {"0", false},
      {"true", true},        {"1", true}, {"yes", true}};
  for (const auto& [value, expected] : cases) {
    ScopedEnv ci("CI", value);
    EXPECT_EQ(inCi(), expected) << value.value_or("(unset)");
  }
}

// A session answers each request up to its end line, however the answer
// arrives; a program that ends instead answers with its status and all it
// wrote, and the next request starts it again.
TEST(CommandSession, AnswersEachRequestAndStartsAnEndedProgramAgain) {
  // For a word other than stop the script writes to both output streams and then the end line
  // "--"; for stop it exits with 3 and sends no end line. The answer to "a" is thus "got
  // a\noops\n", with standard error included and the end line left out.
  CommandSession echo(
      "while read -r word; do if [ \"$word\" = stop ]; then echo last; exit 3; fi; "
      "printf 'got %s\\n' \"$word\"; echo oops >&2; echo --; done",
      "--");
  CommandResult first = echo.ask("a");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, "got a\noops\n");
  EXPECT_EQ(echo.ask("b").output, "got b\noops\n");
  CommandResult stopped = echo.ask("stop");
  EXPECT_EQ(stopped.status, 3);
  EXPECT_EQ(stopped.output, "last\n");
  // The program has exited by now, so this answer can only come from a newly started one.
  CommandResult again = echo.ask("c");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.output, "got c\noops\n");
}

}  // namespace
}  // namespace kiv::testing
