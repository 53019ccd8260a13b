// Login roles of a test's own on the private PostgreSQL server, under any
// name the test wants (one with the syntax of a connection string too),
// made by the cluster's superuser and dropped when the object goes.
#pragma once

#include <string>
#include <vector>

#include "kiv/testing/command.h"

namespace kiv::testing {

class PgRoles {
public:
  PgRoles() = default;
  // Drops every role made here.
  ~PgRoles();
  PgRoles(const PgRoles&) = delete;
  PgRoles& operator=(const PgRoles&) = delete;

  // Whether roles can be made: the server runs and its folder (KIV_PG_DIR,
  // where testing/pg-server.sh lets the superuser in) is named.
  static bool available();

  // Makes the role stem_<process id>, which may log in with password, and
  // returns its name; a role that cannot be made fails the current test.
  std::string make(const std::string& stem, const std::string& password);

  // Runs sql as the cluster's superuser in the database postgres.
  static CommandResult asSuperuser(const std::string& sql);

  // text as an SQL string literal.
  static std::string sqlText(const std::string& text);

private:
  std::vector<std::string> roles_;
};

}  // namespace kiv::testing
