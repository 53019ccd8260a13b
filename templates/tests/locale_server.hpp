// A PostgreSQL server of a test's own that knows a German locale, for tests
// of values PostgreSQL writes in the form of the session's locale (money).
// The shared test server knows the C locales only.
#ifndef KIV_TEMPLATES_TESTS_LOCALE_SERVER_HPP
#define KIV_TEMPLATES_TESTS_LOCALE_SERVER_HPP

#include "templatetest.hpp"

#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

// Builds de_DE.UTF-8 with localedef and starts the server with LOCPATH
// set to it, on a free port of its own, in a folder of the system's
// temporary folder: the server runs as another user, who must reach its
// folder and read the locales, and a test run's private temporary folder
// may be closed to it. Stopped, and its folder removed, when the object
// goes.
class GermanLocaleServer {
public:
  GermanLocaleServer() {
    char folder[] = "/tmp/kiv-locale-server.XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      ADD_FAILURE() << std::strerror(errno);
      return;
    }
    home_ = folder;
    const std::filesystem::path locales = home_ / "locales";
    std::filesystem::create_directories(locales);
    kiv::testing::CommandResult built = kiv::testing::runCommand(
        "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>&1");
    EXPECT_EQ(built.status, 0) << built.output;
    kiv::testing::runCommand("chmod -R a+rX '" + home_.string() + "'");
    kiv::testing::CommandResult started =
        kiv::testing::runCommand("env -u KIV_PG_PORT -u KIV_PG_DIR TMPDIR='" + home_.string() + "' LOCPATH='" +
                                 locales.string() + "' '" + script() + "' start 2>/dev/null");
    EXPECT_EQ(started.status, 0) << started.output;
    for (std::size_t at = 0; at < started.output.size();) {
      const std::size_t end = std::min(started.output.find('\n', at), started.output.size());
      const std::string line = started.output.substr(at, end - at);
      at = end + 1;
      const std::size_t equals = line.find('=');
      if (line.rfind("export KIV_PG_", 0) != 0 || equals == std::string::npos) continue;
      values_[line.substr(7, equals - 7)] = line.substr(equals + 1);
    }
  }
  ~GermanLocaleServer() {
    if (!value("KIV_PG_DIR").empty())
      kiv::testing::runCommand("KIV_PG_DIR='" + value("KIV_PG_DIR") + "' '" + script() + "' stop");
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
  }
  GermanLocaleServer(const GermanLocaleServer&) = delete;
  GermanLocaleServer& operator=(const GermanLocaleServer&) = delete;

  // A KIV_PG_... value of the server (port, database, user ...).
  std::string value(const std::string& name) const {
    auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
  }
  // psql on the server's database: one line a row, fields split by "|".
  kiv::testing::CommandResult psql(const std::string& sql) const {
    return kiv::testing::runCommand("PGPASSWORD='" + value("KIV_PG_PASSWORD") + "' psql -X -q -v ON_ERROR_STOP=1 -h " +
                                    value("KIV_PG_HOST") + " -p " + value("KIV_PG_PORT") + " -U " +
                                    value("KIV_PG_USER") + " -d " + value("KIV_PG_DB") + " -Atc \"" + sql + "\"");
  }

private:
  static std::string script() { return env("KIV_SOURCE_DIR") + "/testing/pg-server.sh"; }
  std::filesystem::path home_;
  std::map<std::string, std::string> values_;
};

#endif
