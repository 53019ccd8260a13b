// A database of a test's own on the private PostgreSQL server; see
// pg_database.h.
#include "kiv/testing/pg_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

namespace kiv::testing {

namespace {

// text as one word of /bin/sh, whatever it holds.
std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// An SQL name for the database, whatever its case.
std::string sqlName(const std::string& name) { return "\"" + name + "\""; }

// Runs sql with psql in database of server. The SQL goes through a file of
// its own under $TMPDIR, removed again, as a text of a megabyte is longer
// than one argument of a command may be.
CommandResult runPsql(const PgServer& server, const std::string& database, const std::string& sql) {
  std::string file = envValue("TMPDIR").value_or("/tmp") + "/kiv-psql-XXXXXX";
  int fd = ::mkstemp(file.data());
  if (fd < 0) throw std::runtime_error("cannot make a file for psql's SQL under " + file);
  FILE* out = ::fdopen(fd, "w");
  bool written = out && std::fwrite(sql.data(), 1, sql.size(), out) == sql.size();
  if (out ? std::fclose(out) != 0 : ::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(file.c_str());
    throw std::runtime_error("cannot write psql's SQL to " + file);
  }
  CommandResult result =
      runCommand("PGCLIENTENCODING=UTF8 PGPASSWORD=" + shellWord(server.password) +
                 " psql -X -q -A -t -F '|' -v ON_ERROR_STOP=1 -h " + shellWord(server.host) + " -p " +
                 std::to_string(server.port) + " -U " + shellWord(server.user) + " -d " + shellWord(database) +
                 " -f " + shellWord(file));
  ::unlink(file.c_str());
  return result;
}

PgServer requireServer() {
  auto server = pgServer();
  if (!server) throw std::runtime_error("no PostgreSQL test server to make a database on");
  return *server;
}

}  // namespace

PgDatabase::PgDatabase(const std::string& prefix, const std::string& options) : server_(requireServer()) {
  static std::atomic<int> made{0};
  name_ = prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
  std::string create = "CREATE DATABASE " + sqlName(name_);
  if (!options.empty()) create += " " + options;
  // A file copy of the template costs the server about a quarter of the
  // CPU of the default, which writes every page of it to the log; the
  // checkpoint it takes is cheap on a server without fsync.
  create += " STRATEGY FILE_COPY";
  CommandResult created = runPsql(server_, server_.database, create);
  if (created.status != 0) {
    throw std::runtime_error("cannot make the database " + name_ + ": " + created.output);
  }
}

PgDatabase::~PgDatabase() {
  // FORCE ends the test's own connections, but a user who is not a
  // superuser may not end an autovacuum worker's, which the server may
  // have started in the database after the test's writes: the drop then
  // fails with 42501 until the worker is done, so it is tried again for a
  // while.
  const std::string drop = "DROP DATABASE " + sqlName(name_) + " WITH (FORCE)";
  CommandResult dropped = runPsql(server_, server_.database, drop);
  for (int tries = 0; dropped.status != 0 && tries < 50; ++tries) {
    ::usleep(200 * 1000);
    dropped = runPsql(server_, server_.database, drop);
  }
  if (dropped.status != 0) ADD_FAILURE() << "the database " << name_ << " is left: " << dropped.output;
}

void PgDatabase::addSource(OdbcWorld& world, const std::string& dsn,
                           const std::map<std::string, std::string>& extra) const {
  world.addPgSource(dsn, name_, extra);
}

CommandResult PgDatabase::psql(const std::string& sql) const { return runPsql(server_, name_, sql); }

}  // namespace kiv::testing
