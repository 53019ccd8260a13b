// A PostgreSQL database of a test's own on the private server: made under a
// name no other test process uses, offered as an ODBC data source of the
// test's OdbcWorld when the test wants one, filled and read through psql as
// a user of the shell would, and dropped when the object goes. Tests that
// make tables or routines keep them here, so that tests listing the
// sample's catalog never see them.
#pragma once

#include <map>
#include <string>

#include "kiv/testing/command.h"
#include "kiv/testing/pg_server.h"

namespace kiv::testing {

class OdbcWorld;

class PgDatabase {
public:
  // Makes a database named prefix_<process id>_<count>, with options
  // (what CREATE DATABASE takes after the name, e.g. an encoding) when
  // given. Throws when the private server is missing or will not make it.
  explicit PgDatabase(const std::string& prefix, const std::string& options = "");
  // Drops the database, closing any connection still open to it; a drop
  // that fails fails the current test.
  ~PgDatabase();
  PgDatabase(const PgDatabase&) = delete;
  PgDatabase& operator=(const PgDatabase&) = delete;

  const std::string& name() const { return name_; }

  // Adds (or replaces) the data source dsn of world over this database,
  // as OdbcWorld::addPgSource makes one, with extra on top.
  void addSource(OdbcWorld& world, const std::string& dsn,
                 const std::map<std::string, std::string>& extra = {}) const;

  // Runs sql (any number of statements) with psql in this database, read
  // from a file so that no quoting gets in the way, with UTF-8 as the
  // client encoding, stopping at the first error. The output is what psql
  // shows with -A -t: one line a row, the columns separated by "|";
  // standard error is interleaved with it.
  CommandResult psql(const std::string& sql) const;

private:
  PgServer server_;
  std::string name_;
};

}  // namespace kiv::testing
