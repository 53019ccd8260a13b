// Tests of the JDBC URLs made from an ODBC data source's settings.
#include "core/model/jdbcaccess.hpp"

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

TEST(JdbcAccess, SqliteUrlsNameTheDatabaseFile) {
  EXPECT_EQ(jdbcaccess::sqliteUrl("/home/me/data/shop.sqlite"), "jdbc:sqlite:/home/me/data/shop.sqlite");
  EXPECT_EQ(jdbcaccess::sqliteUrl(""), "");
}

}  // namespace
