// Rows through the C++ runtime: selecting a table of 100,000 rows into
// objects and inserting 10,000 rows in one transaction, on SQLite and on
// PostgreSQL, beside the database's own tool doing the same input and
// output (the sqlite3 shell writing CSV and importing it; psql's \copy to
// and from CSV). Both sides are whole programs, started fresh and timed
// from start to exit in turn. The system's side makes the runtime calls a
// generated class makes: selectAll's prepared query with its exact fetches
// (fetchAsWholeNumber, fetchAsText, fetchAsDecimal, fetchAsStoredText) and
// fetchInto into an item per row; add's prepared INSERT with its values
// bound as attributes, once per row, and one commit at the end.
//
// A second table holds eight columns of everyday types, as a schema
// nobody tuned for the runtime has them (an integer key, VARCHAR(40),
// TEXT, INTEGER, NUMERIC(10,2), DATE, TIMESTAMP, REAL): its select lines
// read it into items as a generated class does (the date and the time
// stamp as the text SQLite keeps, the REAL as a double), beside the same
// bare ODBC program and tool.
//
// Run by hand under the private server (PostgreSQL lines are left out
// without it):
//     testing/pg-server.sh run build/bench/rows_bench [select-rows [insert-rows [runs]]]
// On PostgreSQL each line also counts the round trips of a run (benchwire.hpp)
// of each side, with the system's per row.
//
// Beside each figure a second line sets the system beside a bare ODBC
// program doing the same work through the same driver manager, driver and
// data source: the columns bound once to buffers of their natural C types
// and fetched, the INSERT prepared and bound once and run per row. It is the
// least any program reaching the database through ODBC spends, so it shows
// how much of the distance to the database's own tool is the driver's. On
// PostgreSQL psql running the same INSERT statements one by one in one
// transaction is one more floor: the same job row at a time, without ODBC.
//
// For profiling, one side alone in a fresh process, within the ODBC world
// the bench makes (ODBCINI and ODBCSYSINI as the bench sets them):
// "--select DSN ROWS" and "--insert DSN ROWS"; the bare ODBC program's
// "--bare-select DSN ROWS" and "--bare-insert DSN ROWS"; the eight-column
// table's "--wide-select DSN ROWS" and "--bare-wide-select DSN ROWS". To
// count one line's side alone with its world made first (the database
// filled, the data source written), "--line sqlite|postgresql SIDE ROWS",
// SIDE one of select, insert, bare-select, bare-insert, wide-select and
// bare-wide-select; under callgrind with --toggle-collect='*runOne*' only
// the side itself is counted.
#include "benchclock.hpp"
#include "benchwire.hpp"

#include "ida/idaattr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idastmt.hpp"
#include "ida/idsmcli.hpp"
#include "decimal/idecimal.hpp"
#include "trellis/idate.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kiv::testing::OdbcWorld;

constexpr const char* kSqliteDsn = "kiv_rows_sqlite";
constexpr const char* kPgDsn = "kiv_rows_pg";
constexpr const char* kColumns = "id, name, price, made, note";
constexpr const char* kWideColumns = "id, name, body, quantity, amount, day, stamp, ratio";

// The tables both databases hold; rows_in starts empty for the inserts,
// wide_out holds the eight everyday columns.
std::string tablesDdl() {
  std::string ddl;
  for (const char* table : {"rows_out", "rows_in"})
    ddl += std::string("CREATE TABLE ") + table +
           " (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, price NUMERIC(10,2) NOT NULL, made DATE NOT NULL,"
           " note VARCHAR(200));\n";
  ddl += "CREATE TABLE wide_out (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, body TEXT, quantity INTEGER NOT "
         "NULL, amount NUMERIC(10,2) NOT NULL, day DATE NOT NULL, stamp TIMESTAMP NOT NULL, ratio REAL);\n";
  return ddl;
}

// The rows of wide_out, as each database's own SQL makes them from i: the
// same values on both (every third body and every fifth ratio NULL; the
// time stamp 3607 seconds a row after 2000-01-01, so every hour, minute and
// second comes round).
std::string wideRowsSqlite(long rows) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
         ")\nINSERT INTO wide_out SELECT i, 'name-' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'the body of row ' || i "
         "|| ', a text of no declared length' END, i % 1000, printf('%d.%02d', i % 100000, i % 100), date(2451545 + i "
         "% 9000), datetime(946684800 + i * 3607, 'unixepoch'), CASE WHEN i % 5 = 0 THEN NULL ELSE (i % 1000) * 0.25 "
         "END FROM n;\n";
}
std::string wideRowsPostgres(long rows) {
  return "INSERT INTO wide_out SELECT i, 'name-' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'the body of row ' || i || "
         "', a text of no declared length' END, i % 1000, ((i % 100000) || '.' || lpad((i % 100)::text, 2, "
         "'0'))::numeric, date '2000-01-01' + (i % 9000), timestamp '2000-01-01' + i * 3607 * interval '1 second', "
         "CASE WHEN i % 5 = 0 THEN NULL ELSE (i % 1000) * 0.25 END FROM generate_series(1, " +
         std::to_string(rows) + ") i";
}

// The values of row i, the same on every side: every third note is NULL.
std::string nameOf(long i) { return "name-" + std::to_string(i); }
std::string priceOf(long i) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld.%02ld", i % 100000, i % 100);
  return text;
}
IDate madeOf(long i) { return IDate(static_cast<unsigned long>(2451545 + i % 9000)); }
std::optional<std::string> noteOf(long i) {
  if (i % 3 == 0) return std::nullopt;
  return "a note of row " + std::to_string(i) + ", somewhat longer than the name";
}

// One item as a generated class holds it.
struct Item {
  long id = 0;
  IString name;
  IBinaryCodedDecimal price;
  IDate made;
  IString note;
  bool noteNull = false;
};

// selectAll of a generated manager.
long selectAll(IDatastoreBaseCLI& datastore) {
  std::vector<Item> items;
  IDAQueryStatement statement(&datastore, (std::string("SELECT ") + kColumns + " FROM rows_out").c_str());
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsDecimal(3);
  statement.fetchAsStoredText(4);
  statement.fetchAsText(5);
  IDADataObject parameters;
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    Item item;
    item.id = row->attributeAt(1).asLong();
    item.name = row->attributeAt(2).asString();
    item.price = row->attributeAt(3).asDecimal();
    item.made = row->attributeAt(4).asDate();
    item.noteNull = row->attributeAt(5).isNull();
    if (!item.noteNull) item.note = row->attributeAt(5).asString();
    items.push_back(item);
  }
  statement.close();
  return static_cast<long>(items.size());
}

// A row of wide_out as a generated class holds it.
struct WideItem {
  long id = 0;
  IString name;
  IString body;
  bool bodyNull = false;
  long quantity = 0;
  IBinaryCodedDecimal amount;
  IDate day;
  ITimeStamp stamp;
  double ratio = 0;
  bool ratioNull = false;
};

// selectAll of wide_out's generated manager: every column fetched as the
// class's attribute types have it fetched, each value read as the
// generated readers do.
long selectWide(IDatastoreBaseCLI& datastore) {
  std::vector<WideItem> items;
  IDAQueryStatement statement(&datastore, (std::string("SELECT ") + kWideColumns + " FROM wide_out").c_str());
  statement.prepare();
  statement.fetchAsWholeNumber(1);
  statement.fetchAsText(2);
  statement.fetchAsText(3);
  statement.fetchAsWholeNumber(4);
  statement.fetchAsDecimal(5);
  statement.fetchAsStoredText(6);
  statement.fetchAsStoredText(7);
  statement.fetchAsWholeNumber(8);
  IDADataObject parameters;
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  while (statement.fetchInto(row.get())) {
    WideItem item;
    item.id = row->attributeAt(1).asLong();
    item.name = row->attributeAt(2).asString();
    item.bodyNull = row->attributeAt(3).isNull();
    if (!item.bodyNull) item.body = row->attributeAt(3).asString();
    item.quantity = row->attributeAt(4).asLong();
    item.amount = row->attributeAt(5).asDecimal();
    item.day = row->attributeAt(6).asDate();
    item.stamp = row->attributeAt(7).asTimeStamp();
    item.ratioNull = row->attributeAt(8).isNull();
    if (!item.ratioNull) item.ratio = row->attributeAt(8).asDouble();
    items.push_back(item);
  }
  statement.close();
  return static_cast<long>(items.size());
}

// The attributes of an item as a generated class makes them for its
// statements: one function a column, returning the attribute by value.
IDAAttribute attributeId(const Item& item, IDABase::ParameterType type) {
  IDAAttribute value("id", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 0, type);
  value.setAsLong(item.id);
  return value;
}
IDAAttribute attributeName(const Item& item, IDABase::ParameterType type) {
  IDAAttribute value("name", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, type);
  value.setAsString(item.name);
  return value;
}
IDAAttribute attributePrice(const Item& item, IDABase::ParameterType type) {
  IDAAttribute value("price", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NULLABLE, 0, type);
  value.setAsDecimal(item.price);
  return value;
}
IDAAttribute attributeMade(const Item& item, IDABase::ParameterType type) {
  IDAAttribute value("made", IDABase::KIV_DATE, 10, 0, IDABase::KIV_NULLABLE, 0, type);
  value.setAsDate(item.made);
  return value;
}
IDAAttribute attributeNote(const Item& item, IDABase::ParameterType type) {
  IDAAttribute value("note", IDABase::KIV_VARCHAR, 200, 0, IDABase::KIV_NULLABLE, 0, type);
  if (!item.noteNull) value.setAsString(item.note);
  return value;
}

// add of a generated object.
long add(IDatastoreBaseCLI& datastore, const Item& item, const char* insert) {
  IDADataObject parameters;
  parameters.addAttribute(attributeId(item, IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeName(item, IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributePrice(item, IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeMade(item, IDABase::KIV_PARAM_INPUT));
  parameters.addAttribute(attributeNote(item, IDABase::KIV_PARAM_INPUT));
  IDAStatement statement(&datastore, insert);
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  return statement.rowCount();
}

// An item set up and added, once per row.
void addAll(IDatastoreBaseCLI& datastore, long rows) {
  const std::string insert = std::string("INSERT INTO rows_in (") + kColumns + ") VALUES (?, ?, ?, ?, ?)";
  for (long i = 1; i <= rows; ++i) {
    Item item;
    item.id = i;
    item.name = IString(nameOf(i).c_str());
    item.price = IBinaryCodedDecimal(priceOf(i).c_str());
    item.made = madeOf(i);
    const auto text = noteOf(i);
    item.noteNull = !text;
    if (text) item.note = IString(text->c_str());
    if (add(datastore, item, insert.c_str()) != 1) throw std::runtime_error("a row was not added");
  }
}

// The bare ODBC side: a plain program's select into items, or its inserts
// in one transaction, through the driver manager and the data source.
bool bareOk(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

struct BareItem {
  long id = 0;
  std::string name, price, note;
  SQL_DATE_STRUCT made{};
  bool noteNull = false;
};

// The buffers of one row, bound to the select's columns or the insert's
// parameters.
struct BareRow {
  SQLINTEGER id = 0;
  char name[41]{}, price[32]{}, note[201]{};
  SQL_DATE_STRUCT made{};
  SQLLEN lengths[5] = {};
};

bool bareSelect(SQLHSTMT stmt, long rows) {
  const std::string select = std::string("SELECT ") + kColumns + " FROM rows_out";
  if (!bareOk(SQLExecDirect(stmt, (SQLCHAR*)select.c_str(), SQL_NTS))) return false;
  BareRow row;
  auto& [id, name, price, note, made, lengths] = row;
  SQLBindCol(stmt, 1, SQL_C_SLONG, &id, 0, &lengths[0]);
  SQLBindCol(stmt, 2, SQL_C_CHAR, name, sizeof name, &lengths[1]);
  SQLBindCol(stmt, 3, SQL_C_CHAR, price, sizeof price, &lengths[2]);
  SQLBindCol(stmt, 4, SQL_C_TYPE_DATE, &made, 0, &lengths[3]);
  SQLBindCol(stmt, 5, SQL_C_CHAR, note, sizeof note, &lengths[4]);
  std::vector<BareItem> items;
  while (bareOk(SQLFetch(stmt))) {
    BareItem item;
    item.id = id;
    item.name.assign(name, static_cast<std::size_t>(lengths[1]));
    item.price.assign(price, static_cast<std::size_t>(lengths[2]));
    item.made = made;
    item.noteNull = lengths[4] == SQL_NULL_DATA;
    if (!item.noteNull) item.note.assign(note, static_cast<std::size_t>(lengths[4]));
    items.push_back(std::move(item));
  }
  SQLCloseCursor(stmt);
  return static_cast<long>(items.size()) == rows;
}

// wide_out's columns bound to buffers of their natural C types.
struct BareWideItem {
  long id = 0, quantity = 0;
  std::string name, body, amount;
  SQL_DATE_STRUCT day{};
  SQL_TIMESTAMP_STRUCT stamp{};
  double ratio = 0;
  bool bodyNull = false, ratioNull = false;
};

bool bareWideSelect(SQLHSTMT stmt, long rows) {
  const std::string select = std::string("SELECT ") + kWideColumns + " FROM wide_out";
  if (!bareOk(SQLExecDirect(stmt, (SQLCHAR*)select.c_str(), SQL_NTS))) return false;
  SQLINTEGER id = 0, quantity = 0;
  char name[41]{}, body[256]{}, amount[32]{};
  SQL_DATE_STRUCT day{};
  SQL_TIMESTAMP_STRUCT stamp{};
  double ratio = 0;
  SQLLEN lengths[8] = {};
  SQLBindCol(stmt, 1, SQL_C_SLONG, &id, 0, &lengths[0]);
  SQLBindCol(stmt, 2, SQL_C_CHAR, name, sizeof name, &lengths[1]);
  SQLBindCol(stmt, 3, SQL_C_CHAR, body, sizeof body, &lengths[2]);
  SQLBindCol(stmt, 4, SQL_C_SLONG, &quantity, 0, &lengths[3]);
  SQLBindCol(stmt, 5, SQL_C_CHAR, amount, sizeof amount, &lengths[4]);
  SQLBindCol(stmt, 6, SQL_C_TYPE_DATE, &day, 0, &lengths[5]);
  SQLBindCol(stmt, 7, SQL_C_TYPE_TIMESTAMP, &stamp, 0, &lengths[6]);
  SQLBindCol(stmt, 8, SQL_C_DOUBLE, &ratio, 0, &lengths[7]);
  std::vector<BareWideItem> items;
  while (bareOk(SQLFetch(stmt))) {
    BareWideItem item;
    item.id = id;
    item.name.assign(name, static_cast<std::size_t>(lengths[1]));
    item.bodyNull = lengths[2] == SQL_NULL_DATA;
    if (!item.bodyNull) item.body.assign(body, static_cast<std::size_t>(lengths[2]));
    item.quantity = quantity;
    item.amount.assign(amount, static_cast<std::size_t>(lengths[4]));
    item.day = day;
    item.stamp = stamp;
    item.ratioNull = lengths[7] == SQL_NULL_DATA;
    item.ratio = ratio;
    items.push_back(std::move(item));
  }
  SQLCloseCursor(stmt);
  return static_cast<long>(items.size()) == rows;
}

bool bareInsert(SQLHSTMT stmt, long rows) {
  const std::string insert = std::string("INSERT INTO rows_in (") + kColumns + ") VALUES (?, ?, ?, ?, ?)";
  if (!bareOk(SQLPrepare(stmt, (SQLCHAR*)insert.c_str(), SQL_NTS))) return false;
  BareRow row;
  auto& [id, name, price, note, made, lengths] = row;
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, &lengths[0]);
  SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, name, sizeof name, &lengths[1]);
  SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_NUMERIC, 10, 2, price, sizeof price, &lengths[2]);
  SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &made, 0, &lengths[3]);
  SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 200, 0, note, sizeof note, &lengths[4]);
  for (long i = 1; i <= rows; ++i) {
    id = static_cast<SQLINTEGER>(i);
    lengths[1] = static_cast<SQLLEN>(nameOf(i).copy(name, sizeof name - 1));
    lengths[2] = static_cast<SQLLEN>(priceOf(i).copy(price, sizeof price - 1));
    const IDate day = madeOf(i);
    made = {static_cast<SQLSMALLINT>(day.year()), static_cast<SQLUSMALLINT>(day.monthOfYear()),
            static_cast<SQLUSMALLINT>(day.dayOfMonth())};
    const auto text = noteOf(i);
    lengths[4] = text ? static_cast<SQLLEN>(text->copy(note, sizeof note - 1)) : SQL_NULL_DATA;
    if (!bareOk(SQLExecute(stmt))) return false;
  }
  return true;
}

int runBare(const std::string& mode, const char* dsn, long rows) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  const std::string connect = std::string("DSN=") + dsn + ";";
  bool done = bareOk(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT));
  if (done) {
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    done = mode == "--bare-select"        ? bareSelect(stmt, rows)
           : mode == "--bare-wide-select" ? bareWideSelect(stmt, rows)
                                          : bareInsert(stmt, rows);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    done = bareOk(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT)) && done;
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (!done) std::fprintf(stderr, "%s failed\n", mode.c_str());
  return done ? 0 : 1;
}

// The child process of the system's side.
int runSystem(const std::string& mode, const char* dsn, long rows) {
  try {
    IDatastoreODBC datastore(dsn, "");
    datastore.connect(dsn, "", "");
    if (mode == "--select" || mode == "--wide-select") {
      const long got = mode == "--select" ? selectAll(datastore) : selectWide(datastore);
      if (got != rows) {
        std::fprintf(stderr, "selected %ld rows, not %ld\n", got, rows);
        return 1;
      }
    } else {
      addAll(datastore, rows);
    }
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::fprintf(stderr, "%s failed: %s\n", mode.c_str(), e.text());
    return 1;
  }
  return 0;
}

// The rows as CSV, as the tools write and read them.
std::string csvOf(long rows) {
  std::string csv;
  for (long i = 1; i <= rows; ++i) {
    const auto note = noteOf(i);
    csv += std::to_string(i) + "," + nameOf(i) + "," + priceOf(i) + "," + madeOf(i).asString("%Y-%m-%d").c_str() +
           "," + (note ? "\"" + *note + "\"" : "") + "\n";
  }
  return csv;
}

// The rows as INSERT statements one by one in one transaction, as psql
// runs them from a file.
std::string insertsOf(long rows) {
  std::string sql = "BEGIN;\n";
  for (long i = 1; i <= rows; ++i) {
    const auto note = noteOf(i);
    sql += std::string("INSERT INTO rows_in (") + kColumns + ") VALUES (" + std::to_string(i) + ", '" + nameOf(i) +
           "', " + priceOf(i) + ", '" + madeOf(i).asString("%Y-%m-%d").c_str() + "', " +
           (note ? "'" + *note + "'" : "NULL") + ");\n";
  }
  return sql + "COMMIT;\n";
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string which(const char* tool) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (::access((std::string(dir) + tool).c_str(), X_OK) == 0) return std::string(dir) + tool;
  return tool;
}

// Runs a tool untimed (setting up); stops the bench when it fails.
void mustRun(const std::vector<std::string>& command) {
  bench::Times ignored;
  if (!bench::timeProcess(command, ignored)) {
    std::fprintf(stderr, "failed: %s %s\n", command.front().c_str(), command.back().substr(0, 60).c_str());
    std::exit(1);
  }
}

// One figure: the system and the floor in turn, after one uncounted run of
// each, with the round trips of each run when a relay counts them.
void figure(const char* title, const std::vector<std::string>& system, const std::vector<std::string>& floor,
            int runs, long rows, const std::function<void()>& prepare, bench::WireCounter* wire) {
  bench::Runs systemRuns, floorRuns;
  std::vector<long> systemTrips, floorTrips;
  auto side = [&](const std::vector<std::string>& command, bench::Runs* timed, std::vector<long>* trips) {
    if (prepare) prepare();
    if (wire) wire->take();
    bench::Times spent;
    if (!bench::timeProcess(command, spent)) return false;
    if (timed) timed->add(spent);
    if (trips && wire) trips->push_back(wire->take());
    return true;
  };
  if (!side(system, nullptr, nullptr) || !side(floor, nullptr, nullptr)) {
    std::printf("%-62s the fresh process failed\n", title);
    return;
  }
  for (int run = 0; run < runs; ++run)
    if (!side(system, &systemRuns, &systemTrips) || !side(floor, &floorRuns, &floorTrips)) {
      std::printf("%-62s the fresh process failed\n", title);
      return;
    }
  std::string trips;
  if (wire) {
    auto middle = [](std::vector<long> counts) {
      std::sort(counts.begin(), counts.end());
      return counts[counts.size() / 2];
    };
    const long s = middle(systemTrips), f = middle(floorTrips);
    char text[128];
    std::snprintf(text, sizeof text, "  round trips %ld (%.2f a row) floor %ld", s, static_cast<double>(s) / rows,
                  f);
    trips = text;
  }
  bench::report(title, systemRuns, floorRuns, trips);
}

// The SQLite database of `selectRows` rows and its data source; returns
// the database file.
fs::path addSqlite(OdbcWorld& world, long selectRows) {
  const fs::path script = world.dir() / "rows.sql";
  writeFile(script, tablesDdl() + "BEGIN;\nWITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(selectRows) + ")\nINSERT INTO rows_out SELECT i, 'name-' || i, " +
                        "printf('%d.%02d', i % 100000, i % 100), date(2451545 + i % 9000), CASE WHEN i % 3 = 0 "
                        "THEN NULL ELSE 'a note of row ' || i || ', somewhat longer than the name' END FROM n;\n" +
                        wideRowsSqlite(selectRows) + "COMMIT;\n");
  return world.addSqliteSource(kSqliteDsn, "rows.sqlite", script);
}

// psql's command line running `command`, with libpq's variables set to
// reach the server at `port` (the relay's or the server's own).
std::vector<std::string> psqlRun(const std::string& command) {
  return {which("psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-c", command};
}

void pointPsqlAt(const kiv::testing::PgServer& pg, int port) {
  ::setenv("PGOPTIONS", "-c search_path=kiv_rows_bench", 1);
  ::setenv("PGHOST", pg.host.c_str(), 1);
  ::setenv("PGPORT", std::to_string(port).c_str(), 1);
  ::setenv("PGDATABASE", pg.database.c_str(), 1);
  ::setenv("PGUSER", pg.user.c_str(), 1);
  ::setenv("PGPASSWORD", pg.password.c_str(), 1);
}

// The PostgreSQL tables in a schema of their own, rows_out filled.
void makePgTables(long selectRows) {
  mustRun(psqlRun("DROP SCHEMA IF EXISTS kiv_rows_bench CASCADE"));
  mustRun(psqlRun("CREATE SCHEMA kiv_rows_bench"));
  mustRun(psqlRun(tablesDdl()));
  mustRun(psqlRun("INSERT INTO rows_out SELECT i, 'name-' || i, ((i % 100000) || '.' || lpad((i % 100)::text, 2, "
                  "'0'))::numeric, date '2000-01-01' + (i % 9000), CASE WHEN i % 3 = 0 THEN NULL ELSE 'a note of "
                  "row ' || i || ', somewhat longer than the name' END FROM generate_series(1, " +
                  std::to_string(selectRows) + ") i"));
  mustRun(psqlRun(wideRowsPostgres(selectRows)));
  mustRun(psqlRun("VACUUM ANALYZE rows_out"));
  mustRun(psqlRun("VACUUM ANALYZE wide_out"));
}

// One side of one line alone, in this process, after making its world:
// "--line sqlite|postgresql SIDE ROWS".
// Counting it under callgrind with --toggle-collect='*runOne*' leaves the
// setting up out. PostgreSQL is reached directly, without the relay.
// Kept a function of its own for callgrind's toggle to find.
[[gnu::noinline]] int runOne(const std::string& mode, const char* dsn, long rows) {
  return mode.rfind("--bare-", 0) == 0 ? runBare(mode, dsn, rows) : runSystem(mode, dsn, rows);
}

int runLine(const std::string& database, const std::string& side, long rows) {
  const bool select = side == "select" || side == "bare-select" || side == "wide-select" || side == "bare-wide-select";
  if ((database != "sqlite" && database != "postgresql") ||
      (!select && side != "insert" && side != "bare-insert")) {
    std::fprintf(stderr, "usage: rows_bench --line sqlite|postgresql "
                         "select|insert|bare-select|bare-insert|wide-select|bare-wide-select ROWS\n");
    return 2;
  }
  OdbcWorld world;
  const char* dsn = kSqliteDsn;
  if (database == "sqlite") {
    addSqlite(world, select ? rows : 0);
  } else {
    const auto pg = kiv::testing::pgServer();
    if (!pg) {
      std::fprintf(stderr, "no PostgreSQL server: run under testing/pg-server.sh run\n");
      return 1;
    }
    dsn = kPgDsn;
    world.addPgSource(kPgDsn, "", {{"ConnSettings", "SET search_path TO kiv_rows_bench"}});
    pointPsqlAt(*pg, pg->port);
    makePgTables(select ? rows : 0);
  }
  const int rc = runOne("--" + side, dsn, rows);
  if (database == "postgresql") mustRun(psqlRun("DROP SCHEMA kiv_rows_bench CASCADE"));
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--line")
    return runLine(argv[2], argv[3], std::atol(argv[4]));
  if (argc == 4) {
    const std::string mode = argv[1];
    if (mode == "--select" || mode == "--insert" || mode == "--wide-select")
      return runSystem(mode, argv[2], std::atol(argv[3]));
    if (mode == "--bare-select" || mode == "--bare-insert" || mode == "--bare-wide-select")
      return runBare(mode, argv[2], std::atol(argv[3]));
  }
  const long selectRows = argc > 1 ? std::atol(argv[1]) : 100000;
  const long insertRows = argc > 2 ? std::atol(argv[2]) : 10000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string self = bench::selfPath(), sqlite3 = which("sqlite3"), psql = which("psql");

  OdbcWorld world;
  const fs::path scratch = world.dir();
  const fs::path csv = scratch / "rows_in.csv";
  writeFile(csv, csvOf(insertRows));

  // SQLite: the table filled by the shell, the source over its file.
  const fs::path file = addSqlite(world, selectRows);
  const std::string select = std::string("SELECT ") + kColumns + " FROM rows_out";
  figure("sqlite: select rows / sqlite3 -csv", {self, "--select", kSqliteDsn, std::to_string(selectRows)},
         {sqlite3, "-csv", file.string(), select}, runs, selectRows, {}, nullptr);
  figure("sqlite: bare ODBC select / sqlite3 -csv", {self, "--bare-select", kSqliteDsn, std::to_string(selectRows)},
         {sqlite3, "-csv", file.string(), select}, runs, selectRows, {}, nullptr);
  const std::string wideSelect = std::string("SELECT ") + kWideColumns + " FROM wide_out";
  figure("sqlite: eight-column select / sqlite3 -csv", {self, "--wide-select", kSqliteDsn, std::to_string(selectRows)},
         {sqlite3, "-csv", file.string(), wideSelect}, runs, selectRows, {}, nullptr);
  figure("sqlite: bare ODBC eight-column select / sqlite3 -csv",
         {self, "--bare-wide-select", kSqliteDsn, std::to_string(selectRows)},
         {sqlite3, "-csv", file.string(), wideSelect}, runs, selectRows, {}, nullptr);
  const std::vector<std::string> import = {sqlite3, file.string(), ".import --csv " + csv.string() + " rows_in"};
  const auto emptied = [&] { mustRun({sqlite3, file.string(), "DELETE FROM rows_in"}); };
  figure("sqlite: insert rows in one transaction / sqlite3 .import",
         {self, "--insert", kSqliteDsn, std::to_string(insertRows)}, import, runs, insertRows, emptied, nullptr);
  figure("sqlite: bare ODBC insert / sqlite3 .import",
         {self, "--bare-insert", kSqliteDsn, std::to_string(insertRows)}, import, runs, insertRows, emptied, nullptr);

  const auto pg = kiv::testing::pgServer();
  if (!pg) {
    std::printf("no PostgreSQL server: run under testing/pg-server.sh run for its lines\n");
    return 0;
  }
  // PostgreSQL: both sides reach the server through the relay, which
  // counts their round trips; psql finds it through libpq's variables.
  bench::WireCounter wire(pg->host, pg->port);
  // The tables live in a schema of their own, first on both sides' search
  // path, beside the sample database's.
  world.addPgSource(kPgDsn, "",
                    {{"Port", std::to_string(wire.port())}, {"ConnSettings", "SET search_path TO kiv_rows_bench"}});
  pointPsqlAt(*pg, wire.port());
  makePgTables(selectRows);
  const std::vector<std::string> copyTo = psqlRun("\\copy (" + select + ") to stdout csv");
  figure("postgresql: select rows / psql \\copy to", {self, "--select", kPgDsn, std::to_string(selectRows)}, copyTo,
         runs, selectRows, {}, &wire);
  figure("postgresql: bare ODBC select / psql \\copy to", {self, "--bare-select", kPgDsn, std::to_string(selectRows)},
         copyTo, runs, selectRows, {}, &wire);
  const std::vector<std::string> wideCopyTo =
      psqlRun("\\copy (SELECT " + std::string(kWideColumns) + " FROM wide_out) to stdout csv");
  figure("postgresql: eight-column select / psql \\copy to",
         {self, "--wide-select", kPgDsn, std::to_string(selectRows)}, wideCopyTo, runs, selectRows, {}, &wire);
  figure("postgresql: bare ODBC eight-column select / psql \\copy to",
         {self, "--bare-wide-select", kPgDsn, std::to_string(selectRows)}, wideCopyTo, runs, selectRows, {}, &wire);
  const auto truncate = [&] { mustRun(psqlRun("TRUNCATE rows_in")); };
  figure("postgresql: insert rows in one transaction / psql \\copy from",
         {self, "--insert", kPgDsn, std::to_string(insertRows)},
         psqlRun("\\copy rows_in (" + std::string(kColumns) + ") from '" + csv.string() + "' csv"), runs,
         insertRows, truncate, &wire);
  const fs::path inserts = scratch / "rows_in.sql";
  writeFile(inserts, insertsOf(insertRows));
  const std::vector<std::string> oneByOne = {psql, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-f", inserts.string()};
  figure("postgresql: insert rows in one transaction / psql INSERTs", {self, "--insert", kPgDsn,
         std::to_string(insertRows)}, oneByOne, runs, insertRows, truncate, &wire);
  figure("postgresql: bare ODBC insert / psql INSERTs", {self, "--bare-insert", kPgDsn, std::to_string(insertRows)},
         oneByOne, runs, insertRows, truncate, &wire);
  mustRun(psqlRun("DROP SCHEMA kiv_rows_bench CASCADE"));
  return 0;
}
