// Binding the client libraries by name: one table per kind for the whole
// process, a missing library named in message 1271 and tried again next
// time, a missing entry point raising 1257 only when it is called.
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"

#include "kiv/testing/scoped_env.h"

#include "trellis/imodule.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

using kiv::testing::ScopedEnv;

// Every test starts as a fresh process would: no table made yet. Tables of
// earlier tests are left alive, as the runtime never frees one.
class CliBinding : public ::testing::Test {
protected:
  void SetUp() override {
    IDASQLEnvironment::pSkarnFunctions.store(nullptr);
    IDASQLEnvironment::pODBCFunctions.store(nullptr);
    IDASQLEnvironment::pJDBCFunctions.store(nullptr);
  }
};

void expectMissingEntryPoint(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1257u);
    EXPECT_STREQ(e.text(), IDAMessage(1257).c_str());
    EXPECT_FALSE(e.errorProvided());
  }
}

TEST_F(CliBinding, OdbcBindsTheDriverManagerOnceForAllEnvironments) {
  IDASQLEnvironment first(IDABase::KIV_ODBC);
  IDASQLEnvironment second(IDABase::KIV_ODBC);
  IDASQLEnvironment other(static_cast<IDABase::EnvironmentType>(7));
  EXPECT_EQ(first.functions(), second.functions());
  EXPECT_EQ(first.functions(), other.functions());
  EXPECT_EQ(first.functions(), IDASQLEnvironment::pODBCFunctions.load());
  ASSERT_NE(first.library(), nullptr);
  EXPECT_NE(first.library()->fileName().indexOf("libodbc.so.2"), 0u) << first.library()->fileName();
  EXPECT_NE(first.handle(), IDAEnvironmentHandle());
}

TEST_F(CliBinding, MissingLibraryIsNamedAndTriedAgainLater) {
  {
    ScopedEnv gone("KIV_LIB_SKARNCLI", "/nonexistent/skarncli.so");
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        IDASQLEnvironment env(IDABase::KIV_SKARN);
        ADD_FAILURE() << "nothing was raised";
      } catch (const IDAEnvironmentNotAvailable& e) {
        EXPECT_EQ(e.errorId(), 1271u);
        EXPECT_STREQ(e.text(), IDAMessage(1271, "SKARNCLI").c_str());
        EXPECT_NE(std::string(e.text()).find("SKARNCLI"), std::string::npos);
        EXPECT_EQ(e.errorCode(), 0);
        EXPECT_FALSE(e.errorProvided());
      }
      EXPECT_EQ(IDASQLEnvironment::pSkarnFunctions.load(), nullptr);
    }
  }
  // Installed later in the life of the process: the next environment binds.
  IDASQLEnvironment env(IDABase::KIV_SKARN);
  EXPECT_EQ(env.functions(), IDASQLEnvironment::pSkarnFunctions.load());
  EXPECT_NE(env.library()->fileName().indexOf("skarncli.so"), 0u);
}

// unixODBC has none of the Skarn client's own calls; the table binds all the
// same, and only calling one fails.
TEST_F(CliBinding, MissingEntryPointFailsOnlyWhenCalled) {
  IDASQLEnvironment env(IDABase::KIV_ODBC);
  IDASQLConnection conn(&env);
  expectMissingEntryPoint([&] { conn.setConnection(); });

  // The JDBC bridge offers an environment and its data sources, nothing more.
  IDASQLEnvironment bridge(IDABase::KIV_JDBC);
  EXPECT_NE(bridge.library()->fileName().indexOf("zorajd10.so"), 0u);
  expectMissingEntryPoint([&] { bridge.allocConnect(); });
  expectMissingEntryPoint([&] { bridge.commitAllConnections(); });
}

TEST_F(CliBinding, ConcurrentFirstEnvironmentsMakeOneTablePerKind) {
  std::vector<std::thread> threads;
  std::vector<const IDSCLIFunctions*> seen(16);
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([i, &seen] {
      IDASQLEnvironment env(i % 2 ? IDABase::KIV_ODBC : IDABase::KIV_SKARN);
      seen[i] = env.functions();
    });
  for (auto& t : threads)
    t.join();
  std::set<const IDSCLIFunctions*> tables(seen.begin(), seen.end());
  EXPECT_EQ(tables.size(), 2u);
  EXPECT_TRUE(tables.count(IDASQLEnvironment::pODBCFunctions.load()));
  EXPECT_TRUE(tables.count(IDASQLEnvironment::pSkarnFunctions.load()));
}

} // namespace
