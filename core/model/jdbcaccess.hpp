// jdbcaccess.hpp - the JDBC driver and URL that reach an ODBC data source's
// database without an ODBC bridge.
//
// Generated Java connects through JDBC. Where a data source's ODBC driver
// has a JDBC counterpart (psqlODBC: the PostgreSQL driver; the SQLite ODBC
// driver: the SQLite one), the data source's own settings in odbc.ini say
// where its database is, and how it is reached (SQLite's foreign keys), and
// that is the URL of the JDBC driver. Any other
// data source has no such driver here, and its classes keep the JDBC-ODBC
// bridge.
#ifndef CORE_MODEL_JDBCACCESS_HPP
#define CORE_MODEL_JDBCACCESS_HPP

#include "trellis/istring.hpp"

namespace jdbcaccess {

extern const char* const postgresqlDriver;  // "org.postgresql.Driver"
extern const char* const sqliteDriver;      // "org.sqlite.JDBC"

// The JDBC driver that reaches the data source's database directly, or
// empty when its ODBC driver is none of the known ones or its settings do
// not give a URL.
IString driverFor(const IString& dataSource);

// The URL with which `driver` reaches the data source's database, made from
// the data source's settings; empty when `driver` is not the one driverFor
// gives for the data source.
IString urlFor(const IString& driver, const IString& dataSource);

// Reading a data source's settings goes through unixODBC's configuration
// files each time. While a ReadOnce lives (a mapping file's load, which
// sets up every class of a data source the same way), each data source's
// driver kind and URL are read once on the thread that made it and kept
// until it ends, so that a settings change later in the session is still
// seen. Scopes nest; the outermost one keeps the settings.
class ReadOnce {
 public:
  ReadOnce();
  ~ReadOnce();
  ReadOnce(const ReadOnce&) = delete;
  ReadOnce& operator=(const ReadOnce&) = delete;

 private:
  bool outermost_;
};

// The URL parts on their own, for the rules they follow.
// jdbc:postgresql://host:port/database: a host that psqlODBC would reach
// through a local socket (none, or a socket folder) is localhost, since the
// JDBC driver speaks TCP only; an IPv6 address is bracketed; the port
// defaults to 5432; the database name is percent-encoded.
IString postgresqlUrl(const IString& server, const IString& port, const IString& database);
// jdbc:sqlite:file?foreign_keys=true|false, or empty without a file.
// SQLite enforces foreign keys (REFERENCES, ON DELETE CASCADE) only on a
// connection that turns them on; the SQLite ODBC driver turns them on or
// off by the data source's FKSupport, and the URL says the same to the
// JDBC driver, so that both languages' classes see the same rules. A file
// name with a "?" goes as a file: URI (jdbc:sqlite:file:/a%3Fb.db?...).
IString sqliteUrl(const IString& file, bool foreignKeys);

}  // namespace jdbcaccess

#endif  // CORE_MODEL_JDBCACCESS_HPP
