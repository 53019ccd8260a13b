// The base fixture of the suites that run once per data source against the
// sample "orders" database: SQLite through unixODBC, SQLite through the Skarn
// client stand-in, and PostgreSQL through unixODBC.
//
// A suite shares one ODBC world for all its tests: the ODBC installer
// library remembers the first user configuration a process reads, so the
// world must not change under it. A suite that needs more data sources adds
// them to world_ in its own SetUpTestSuite after calling this one.
#pragma once

#include "ida/idasql.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace idasuite {

using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;

// One data source a suite runs against; name is the instance's test name.
struct Source {
  const char* name;
  IDABase::EnvironmentType type;
  SampleDatabase database;
};

inline void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

class DatabaseSourceTest : public ::testing::TestWithParam<Source> {
protected:
  static void SetUpTestSuite() { world_ = new OdbcWorld; }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }

  bool isPg() const { return GetParam().database == SampleDatabase::Pg; }
  // The sample database's data source in the world.
  const char* dsn() const { return isPg() ? OdbcWorld::kPgDsn : OdbcWorld::kSqliteDsn; }
  // A synchronous datastore of the source's kind on the data source named,
  // not yet connected.
  std::unique_ptr<IDatastoreBaseCLI> make(const char* name) const {
    if (GetParam().type == IDABase::KIV_SKARN)
      return std::make_unique<IDatastoreSkarn>(name, nullptr);
    return std::make_unique<IDatastoreODBC>(name, nullptr);
  }
  // The number that a "select count(*)" statement answers.
  static long count(IDatastoreBaseCLI& store, const char* sql) {
    IDASQLStatement s(store.sqlConnection());
    s.executeDirect(sql);
    int32_t n = -1;
    IDABase::Indicator indicator = 0;
    s.bindColumn(1, IDABase::KIV_C_LONG, &n, 0, indicator);
    EXPECT_FALSE(s.fetch());
    return n;
  }

  static inline OdbcWorld* world_ = nullptr;
};

} // namespace idasuite
