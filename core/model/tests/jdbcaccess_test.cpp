// Tests of the JDBC URLs made from an ODBC data source's settings.
#include "core/model/jdbcaccess.hpp"

#include "kiv/testing/command.h"
#include "kiv/testing/scoped_env.h"

#include <fstream>
#include <optional>
#include <gtest/gtest.h>

namespace {

TEST(JdbcAccess, PostgresqlUrlsFollowTheDriversRules) {
  struct Case {
    const char* server;
    const char* port;
    const char* database;
    const char* url;
  };
  const Case cases[] = {
      {"db.example.org", "5433", "shop", "jdbc:postgresql://db.example.org:5433/shop"},
      {" 127.0.0.1 ", "", "shop", "jdbc:postgresql://127.0.0.1:5432/shop"},
      // psqlODBC reaches these through a local socket; JDBC through TCP.
      {"", "5432", "shop", "jdbc:postgresql://localhost:5432/shop"},
      {"/var/run/postgresql", "6543", "shop", "jdbc:postgresql://localhost:6543/shop"},
      {"::1", "5432", "shop", "jdbc:postgresql://[::1]:5432/shop"},
      {"[::1]", "5432", "shop", "jdbc:postgresql://[::1]:5432/shop"},
      // A database name cannot add parameters or a path to the URL.
      {"h", "1", "my shop?user=x&a/b", "jdbc:postgresql://h:1/my%20shop%3Fuser%3Dx%26a%2Fb"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jdbcaccess::postgresqlUrl(c.server, c.port, c.database), c.url) << c.server << " " << c.database;
}

TEST(JdbcAccess, SqliteUrlsNameTheDatabaseFileAndItsForeignKeys) {
  EXPECT_EQ(jdbcaccess::sqliteUrl("/home/me/data/shop.sqlite", true),
            "jdbc:sqlite:/home/me/data/shop.sqlite?foreign_keys=true");
  EXPECT_EQ(jdbcaccess::sqliteUrl("shop db#1&2.sqlite", false), "jdbc:sqlite:shop db#1&2.sqlite?foreign_keys=false");
  // A "?" of the file name cannot start the driver's settings.
  EXPECT_EQ(jdbcaccess::sqliteUrl("/data/what?100%#.db", true),
            "jdbc:sqlite:file:/data/what%3F100%25%23.db?foreign_keys=true");
  EXPECT_EQ(jdbcaccess::sqliteUrl("", true), "");
}

// The URL turns foreign keys on where the SQLite ODBC driver does for the
// data source's FKSupport, and off everywhere else.
TEST(JdbcAccess, SqliteUrlsFollowTheDataSourcesForeignKeySetting) {
  kiv::testing::ScopedScratchDir dir("kiv-jdbcaccess-");
  const std::pair<const char*, bool> settings[] = {{"1", true},     {"yes", true}, {"True", true}, {" 2", true},
                                                   {"0", false},    {"no", false}, {"on", false},  {"", false},
                                                   {nullptr, false}};
  {
    std::ofstream ini(dir.path() / "odbc.ini");
    int n = 0;
    for (const auto& [setting, on] : settings) {
      ini << "[kiv_fk" << n++ << "]\nDriver=/usr/lib/libsqlite3odbc.so\nDatabase=/srv/shop.sqlite\n";
      if (setting) ini << "FKSupport=" << setting << "\n";
    }
  }
  kiv::testing::ScopedEnv sysIni("ODBCSYSINI", dir.path().string());
  kiv::testing::ScopedEnv userIni("ODBCINI", (dir.path() / "odbc.ini").string());
  int n = 0;
  for (const auto& [setting, on] : settings) {
    const IString source = IString("kiv_fk") + IString(n++);
    EXPECT_EQ(jdbcaccess::urlFor(jdbcaccess::sqliteDriver, source),
              std::string("jdbc:sqlite:/srv/shop.sqlite?foreign_keys=") + (on ? "true" : "false"))
        << (setting ? setting : "(none)");
  }
}

// Within a ReadOnce, nested ones too, a data source's settings are read
// once and answer both questions; one first asked after the settings
// changed (here another odbc.ini) is read as they are then. (Whether the
// change shows after the scope is the driver manager's affair: it keeps
// the entries it has read for a while itself.)
TEST(JdbcAccess, ReadOnceKeepsEachDataSourcesSettingsWhileItLives) {
  kiv::testing::ScopedScratchDir dir("kiv-jdbcaccess-");
  auto writeIni = [&](const char* name, const char* database) {
    std::ofstream(dir.path() / name) << "[kiv_shop]\nDriver=/usr/lib/libsqlite3odbc.so\nDatabase=" << database
                                     << "\n[kiv_other]\nDriver=/usr/lib/psqlodbcw.so\nServername=db\nDatabase="
                                     << database << "\n";
  };
  writeIni("first.ini", "/srv/first.sqlite");
  writeIni("second.ini", "/srv/second.sqlite");
  kiv::testing::ScopedEnv sysIni("ODBCSYSINI", dir.path().string());
  std::optional<kiv::testing::ScopedEnv> userIni(std::in_place, "ODBCINI", (dir.path() / "first.ini").string());
  {
    jdbcaccess::ReadOnce once;
    EXPECT_EQ(jdbcaccess::urlFor(jdbcaccess::sqliteDriver, "kiv_shop"), "jdbc:sqlite:/srv/first.sqlite?foreign_keys=false");
    userIni.emplace("ODBCINI", (dir.path() / "second.ini").string());
    {
      jdbcaccess::ReadOnce inner;
      EXPECT_EQ(jdbcaccess::driverFor("kiv_shop"), jdbcaccess::sqliteDriver);
    }
    EXPECT_EQ(jdbcaccess::urlFor(jdbcaccess::sqliteDriver, "kiv_shop"), "jdbc:sqlite:/srv/first.sqlite?foreign_keys=false");
    // Another driver's URL is still refused, and another data source is
    // read when first asked, from the settings as they are then.
    EXPECT_EQ(jdbcaccess::urlFor(jdbcaccess::postgresqlDriver, "kiv_shop"), "");
    EXPECT_EQ(jdbcaccess::urlFor(jdbcaccess::postgresqlDriver, "kiv_other"),
              "jdbc:postgresql://db:5432/%2Fsrv%2Fsecond.sqlite");
    EXPECT_EQ(jdbcaccess::driverFor("kiv_missing"), "");
  }
}

}  // namespace
