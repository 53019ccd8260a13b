// Finds the private PostgreSQL server of a test run (started by
// testing/pg-server.sh, which exports KIV_PG_HOST, KIV_PG_PORT, KIV_PG_DB,
// KIV_PG_USER and KIV_PG_PASSWORD), and lets a test demand it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kiv::testing {

struct PgServer {
  std::string host;
  int port = 0;
  std::string database;
  std::string user;
  std::string password;
};

// The server the environment names, if it accepts connections on its port.
std::optional<PgServer> pgServer();

// True on a CI run: CI is set and is neither empty, "0" nor "false".
bool inCi();

}  // namespace kiv::testing

// Stops the current test (or fixture set-up) when the PostgreSQL server is
// missing: it fails on CI, where a missing server is a broken run, and skips
// elsewhere, where a developer may run tests without it.
#define KIV_REQUIRE_PG()                                                          \
  do {                                                                            \
    if (!::kiv::testing::pgServer()) {                                            \
      if (::kiv::testing::inCi()) {                                               \
        FAIL() << "the PostgreSQL test server is missing (CI is set); start it "  \
                  "with testing/pg-server.sh";                                    \
      }                                                                           \
      GTEST_SKIP() << "no PostgreSQL test server; start it with "                 \
                      "testing/pg-server.sh";                                     \
    }                                                                             \
  } while (false)
