// Login roles of a test's own on the private PostgreSQL server; see
// pg_roles.h.
#include "kiv/testing/pg_roles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

namespace kiv::testing {

namespace {

// text as one word of /bin/sh, whatever it holds.
std::string roleShellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// A role's name as an SQL name, whatever it holds.
std::string roleSqlName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

PgRoles::~PgRoles() {
  for (const std::string& role : roles_) asSuperuser("DROP ROLE IF EXISTS " + roleSqlName(role));
}

bool PgRoles::available() { return pgServer() && envValue("KIV_PG_DIR"); }

std::string PgRoles::make(const std::string& stem, const std::string& password) {
  const std::string role = stem + "_" + std::to_string(::getpid());
  CommandResult made = asSuperuser("CREATE ROLE " + roleSqlName(role) + " LOGIN PASSWORD " + sqlText(password));
  EXPECT_EQ(made.status, 0) << made.output;
  roles_.push_back(role);
  return role;
}

// Through the server's own socket folder, where the script lets its owner
// in without a password: only the superuser may make roles.
CommandResult PgRoles::asSuperuser(const std::string& sql) {
  const std::string folder = envValue("KIV_PG_DIR").value_or("");
  const std::string port = envValue("KIV_PG_PORT").value_or("");
  return runCommand("psql -X -q -v ON_ERROR_STOP=1 -h " + roleShellWord(folder) + " -p " + roleShellWord(port) +
                    " -U postgres -d postgres -c " + roleShellWord(sql) + " 2>&1");
}

std::string PgRoles::sqlText(const std::string& text) {
  std::string literal = "'";
  for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

}  // namespace kiv::testing
