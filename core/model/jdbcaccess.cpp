// jdbcaccess.cpp - the JDBC driver and URL of an ODBC data source, from
// unixODBC's configuration.
#include "core/model/jdbcaccess.hpp"

#include "ida/idautil.hpp"

#include <map>
#include <string>
#include <string_view>

const char* const jdbcaccess::postgresqlDriver = "org.postgresql.Driver";
const char* const jdbcaccess::sqliteDriver = "org.sqlite.JDBC";

namespace {

enum class Kind { unknown, postgresql, sqlite };

// The kind of database behind a data source, told by the file name of its
// ODBC driver library. The data source's Driver entry names a driver of
// odbcinst.ini or is the library's path itself.
Kind kindOf(const IString& dataSource) {
  if (dataSource.isEmpty()) return Kind::unknown;
  IString driver = getODBCsourceEntry("Driver", dataSource);
  if (driver.isEmpty()) return Kind::unknown;
  IString library = getODBCentry(false, "Driver", driver);
  std::string path = (library.isEmpty() ? driver : library).str();
  std::string file = path.substr(path.find_last_of('/') + 1);
  // Debian's psqlodbcw.so and psqlodbca.so; libsqlite3odbc.so (the older
  // libsqliteodbc.so is SQLite 2, which the JDBC driver does not read).
  if (file.rfind("psqlodbc", 0) == 0) return Kind::postgresql;
  if (file.rfind("libsqlite3odbc", 0) == 0) return Kind::sqlite;
  return Kind::unknown;
}

IString entry(const char* name, const IString& dataSource) { return getODBCsourceEntry(name, dataSource); }

// Whether the SQLite ODBC driver reads a setting of a data source as on:
// its first character, blanks aside, is one of "Yy123456789Tt" ("1",
// "yes", "true"; not "on", nor an empty or missing setting).
bool switchedOn(const IString& setting) {
  IString text = setting;
  const std::string value = text.strip().str();
  return !value.empty() && std::string_view("Yy123456789Tt").find(value[0]) != std::string_view::npos;
}

IString readUrl(Kind kind, const IString& dataSource) {
  switch (kind) {
    case Kind::postgresql: {
      // psqlODBC reads the host as Servername; Server is its other spelling.
      IString server = entry("Servername", dataSource);
      if (server.isEmpty()) server = entry("Server", dataSource);
      return jdbcaccess::postgresqlUrl(server, entry("Port", dataSource), entry("Database", dataSource));
    }
    case Kind::sqlite:
      return jdbcaccess::sqliteUrl(entry("Database", dataSource), switchedOn(entry("FKSupport", dataSource)));
    default: return IString();
  }
}

// What a data source's settings say, as read once within a ReadOnce.
struct Settings {
  Kind kind;
  IString url;
};
using SettingsCache = std::map<std::string, Settings>;
thread_local SettingsCache* readOnce = nullptr;

// The data source's kind and URL, from the cache of the live ReadOnce when
// there is one.
Settings settingsOf(const IString& dataSource) {
  if (!readOnce) {
    Kind kind = kindOf(dataSource);
    return {kind, readUrl(kind, dataSource)};
  }
  auto [at, added] = readOnce->try_emplace(dataSource.str());
  if (added) {
    at->second.kind = kindOf(dataSource);
    at->second.url = readUrl(at->second.kind, dataSource);
  }
  return at->second;
}

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

IString jdbcaccess::postgresqlUrl(const IString& server, const IString& port, const IString& database) {
  IString serverText = server, portEntry = port;
  std::string host = serverText.strip().str();
  if (host.empty() || host[0] == '/') host = "localhost";
  else if (host.find(':') != std::string::npos && host[0] != '[') host = "[" + host + "]";
  std::string portText = portEntry.strip().str();
  if (portText.empty()) portText = "5432";
  static const char hex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : database.str()) {
    if (unreserved(c)) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += hex[c >> 4];
      name += hex[c & 15];
    }
  }
  return IString("jdbc:postgresql://" + host + ":" + portText + "/" + name);
}

IString jdbcaccess::sqliteUrl(const IString& file, bool foreignKeys) {
  if (file.isEmpty()) return IString();
  std::string path = file.str();
  // The JDBC driver takes everything after the first "?" for its settings;
  // a file name with one goes as a file: URI, in which SQLite decodes the
  // percent-encoded characters.
  if (path.find('?') != std::string::npos) {
    std::string encoded = "file:";
    for (char c : path) {
      if (c == '?') encoded += "%3F";
      else if (c == '#') encoded += "%23";
      else if (c == '%') encoded += "%25";
      else encoded += c;
    }
    path = encoded;
  }
  return IString("jdbc:sqlite:" + path + (foreignKeys ? "?foreign_keys=true" : "?foreign_keys=false"));
}


IString jdbcaccess::driverFor(const IString& dataSource) {
  Settings settings = settingsOf(dataSource);
  if (settings.url.isEmpty()) return IString();
  return settings.kind == Kind::postgresql ? postgresqlDriver : sqliteDriver;
}

IString jdbcaccess::urlFor(const IString& driver, const IString& dataSource) {
  Kind wanted = driver == postgresqlDriver ? Kind::postgresql : driver == sqliteDriver ? Kind::sqlite : Kind::unknown;
  if (wanted == Kind::unknown) return IString();
  Settings settings = settingsOf(dataSource);
  return settings.kind == wanted ? settings.url : IString();
}

jdbcaccess::ReadOnce::ReadOnce() : outermost_(readOnce == nullptr) {
  if (outermost_) readOnce = new SettingsCache;
}

jdbcaccess::ReadOnce::~ReadOnce() {
  if (!outermost_) return;
  delete readOnce;
  readOnce = nullptr;
}
