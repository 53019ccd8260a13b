// Rows through classes zoracmd generated, beside a plain C-style ODBC
// program doing the same input and output through the same driver
// manager, driver and data source, on SQLite and on PostgreSQL. Two tables:
// "wide", eight columns of everyday types (an INTEGER key, VARCHAR(40),
// TEXT, INTEGER, NUMERIC(10,2), DATE, TIMESTAMP, REAL; a third of the texts
// and a fifth of the REALs NULL), and "narrow", three (a BIGINT key, a
// DOUBLE PRECISION, a VARCHAR(200), a third of them NULL). Each is selected
// whole (the generated manager's selectAll into its items) and filled
// (a generated object per row, set and added, all in one transaction).
//
// The classes are generated at build time from the mapping this folder
// ships (rows_bench.kiv) by the built zoracmd with the shipped C++
// templates, and compiled into this program: the bench runs exactly what a
// user's program runs. The floor binds the columns once to fixed buffers
// of their natural C types and fetches a row at a time, copying each row's
// buffers into a list as the manager keeps items; its INSERT is prepared
// and bound once and run a row at a time. It is the least a program
// spends through ODBC at all.
//
// Run by hand under the private server (PostgreSQL lines are left out
// without it):
//     testing/pg-server.sh run build/bench/rows_bench [select-rows [insert-rows [runs]]]
// Both sides are whole programs started fresh and timed from start to
// exit in turn. On PostgreSQL each line also counts the round trips of a
// run (benchwire.hpp) of each side, with the system's per row.
//
// For profiling, one side alone in a fresh process, within the ODBC world
// the bench makes: "--SIDE DSN ROWS". To count one side with its world made
// first (the database filled or emptied, the data source written),
// "--line sqlite|postgresql SIDE ROWS"; SIDE is one of wide-select,
// wide-insert, narrow-select, narrow-insert (the generated classes) or the
// same with "bare-" before it (the floor). Under callgrind with
// --toggle-collect='*runOne*' only the side itself is counted
// (bench/rows_counts.sh counts every pair).
#include "benchclock.hpp"
#include "benchwire.hpp"

#include "Narrow.hpp"
#include "Wide.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kiv::testing::OdbcWorld;

constexpr const char* kSqliteDsn = "kiv_rows_sqlite";
constexpr const char* kPgDsn = "kiv_rows_pg";
constexpr const char* kWideColumns = "id, name, body, quantity, amount, day, stamp, ratio";
constexpr const char* kNarrowColumns = "id, value, label";
// The narrow table's keys start beyond 32 bits.
constexpr long long kNarrowBase = 5000000000LL;

// The tables, as the mapping rows_bench.kiv maps them.
std::string tablesDdl() {
  return "CREATE TABLE wide (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, body TEXT, quantity INTEGER NOT "
         "NULL, amount NUMERIC(10,2) NOT NULL, day DATE NOT NULL, stamp TIMESTAMP NOT NULL, ratio REAL);\n"
         "CREATE TABLE narrow (id BIGINT PRIMARY KEY, value DOUBLE PRECISION NOT NULL, label VARCHAR(200));\n";
}

// The values of row i, the same on every side and in both databases' own
// SQL below: every third body and label NULL, every fifth ratio; the time
// stamp 3607 seconds a row after 2000-01-01, so every hour, minute and
// second comes round.
int nameOf(long i, char* to, std::size_t room) { return std::snprintf(to, room, "name-%ld", i); }
int bodyOf(long i, char* to, std::size_t room) {
  return std::snprintf(to, room, "the body of row %ld, a text of no declared length", i);
}
int amountOf(long i, char* to, std::size_t room) {
  return std::snprintf(to, room, "%ld.%02ld", i % 100000, i % 100);
}
int labelOf(long i, char* to, std::size_t room) { return std::snprintf(to, room, "a label of row %ld", i); }
int keyOf(long i, char* to, std::size_t room) { return std::snprintf(to, room, "%lld", kNarrowBase + i); }
IDate dayOf(long i) { return IDate(static_cast<unsigned long>(2451545 + i % 9000)); }
ITimeStamp stampOf(long i) { return ITimeStamp(static_cast<long long>(i) * 3607, 0); }
double ratioOf(long i) { return static_cast<double>(i % 1000) * 0.25; }
double valueOf(long i) { return static_cast<double>(i) * 0.5 + 0.125; }

std::string rowsSqlite(long rows) {
  const std::string n = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(rows) + ")\n";
  return n + "INSERT INTO wide SELECT i, 'name-' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'the body of row ' || i "
             "|| ', a text of no declared length' END, i % 1000, printf('%d.%02d', i % 100000, i % 100), "
             "date(2451545 + i % 9000), datetime(946684800 + i * 3607, 'unixepoch'), CASE WHEN i % 5 = 0 THEN NULL "
             "ELSE (i % 1000) * 0.25 END FROM n;\n" +
         n + "INSERT INTO narrow SELECT " + std::to_string(kNarrowBase) +
         " + i, i * 0.5 + 0.125, CASE WHEN i % 3 = 0 THEN NULL ELSE 'a label of row ' || i END FROM n;\n";
}
std::string rowsPostgres(long rows) {
  const std::string n = " FROM generate_series(1, " + std::to_string(rows) + ") i;\n";
  return "INSERT INTO wide SELECT i, 'name-' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'the body of row ' || i || "
         "', a text of no declared length' END, i % 1000, ((i % 100000) || '.' || lpad((i % 100)::text, 2, "
         "'0'))::numeric, date '2000-01-01' + (i % 9000), "
         // i * 3607 in integers leaves int4 from row 595,374 on
         "timestamp '2000-01-01' + i::bigint * 3607 * interval '1 second', "
         "CASE WHEN i % 5 = 0 THEN NULL ELSE (i % 1000) * 0.25 END" +
         n + "INSERT INTO narrow SELECT " + std::to_string(kNarrowBase) +
         " + i, i * 0.5 + 0.125, CASE WHEN i % 3 = 0 THEN NULL ELSE 'a label of row ' || i END" + n;
}

// The generated classes' side.
long selectWide(IDatastoreBaseCLI& datastore) {
  WideManager manager;
  return static_cast<long>(manager.selectAll(datastore));
}
long selectNarrow(IDatastoreBaseCLI& datastore) {
  NarrowManager manager;
  return static_cast<long>(manager.selectAll(datastore));
}

void insertWide(IDatastoreBaseCLI& datastore, long rows) {
  char text[96];
  for (long i = 1; i <= rows; ++i) {
    Wide item;
    item.setId(i);
    nameOf(i, text, sizeof text);
    item.setName(IString(text));
    if (i % 3 == 0) {
      item.setBodyNull();
    } else {
      bodyOf(i, text, sizeof text);
      item.setBody(IString(text));
    }
    item.setQuantity(i % 1000);
    amountOf(i, text, sizeof text);
    item.setAmount(IBinaryCodedDecimal(text));
    item.setDay(dayOf(i));
    item.setStamp(stampOf(i));
    if (i % 5 == 0)
      item.setRatioNull();
    else
      item.setRatio(ratioOf(i));
    if (item.add(datastore) != 1) throw std::runtime_error("a row was not added");
  }
}

void insertNarrow(IDatastoreBaseCLI& datastore, long rows) {
  char text[96];
  for (long i = 1; i <= rows; ++i) {
    Narrow item;
    keyOf(i, text, sizeof text);
    item.setId(IString(text));
    item.setValue(valueOf(i));
    if (i % 3 == 0) {
      item.setLabelNull();
    } else {
      labelOf(i, text, sizeof text);
      item.setLabel(IString(text));
    }
    if (item.add(datastore) != 1) throw std::runtime_error("a row was not added");
  }
}

// The floor: a plain program's select into a list of rows, or its inserts
// in one transaction, through the driver manager and the data source.
bool bareOk(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// A row of wide in buffers of their natural C types.
struct BareWide {
  SQLINTEGER id = 0, quantity = 0;
  char name[41], body[256], amount[32];
  SQL_DATE_STRUCT day;
  SQL_TIMESTAMP_STRUCT stamp;
  double ratio = 0;
  SQLLEN lengths[8];
};

// A row of narrow.
struct BareNarrow {
  SQLBIGINT id = 0;
  double value = 0;
  char label[201];
  SQLLEN lengths[3];
};

bool bareWideSelect(SQLHSTMT stmt, long rows) {
  const std::string select = std::string("SELECT ") + kWideColumns + " FROM wide";
  if (!bareOk(SQLExecDirect(stmt, (SQLCHAR*)select.c_str(), SQL_NTS))) return false;
  BareWide row{};
  SQLLEN* lengths = row.lengths;
  SQLBindCol(stmt, 1, SQL_C_SLONG, &row.id, 0, &lengths[0]);
  SQLBindCol(stmt, 2, SQL_C_CHAR, row.name, sizeof row.name, &lengths[1]);
  SQLBindCol(stmt, 3, SQL_C_CHAR, row.body, sizeof row.body, &lengths[2]);
  SQLBindCol(stmt, 4, SQL_C_SLONG, &row.quantity, 0, &lengths[3]);
  SQLBindCol(stmt, 5, SQL_C_CHAR, row.amount, sizeof row.amount, &lengths[4]);
  SQLBindCol(stmt, 6, SQL_C_TYPE_DATE, &row.day, 0, &lengths[5]);
  SQLBindCol(stmt, 7, SQL_C_TYPE_TIMESTAMP, &row.stamp, 0, &lengths[6]);
  SQLBindCol(stmt, 8, SQL_C_DOUBLE, &row.ratio, 0, &lengths[7]);
  std::vector<BareWide> items;
  while (bareOk(SQLFetch(stmt))) items.push_back(row);
  SQLCloseCursor(stmt);
  return static_cast<long>(items.size()) == rows;
}

bool bareNarrowSelect(SQLHSTMT stmt, long rows) {
  const std::string select = std::string("SELECT ") + kNarrowColumns + " FROM narrow";
  if (!bareOk(SQLExecDirect(stmt, (SQLCHAR*)select.c_str(), SQL_NTS))) return false;
  BareNarrow row{};
  SQLLEN* lengths = row.lengths;
  SQLBindCol(stmt, 1, SQL_C_SBIGINT, &row.id, 0, &lengths[0]);
  SQLBindCol(stmt, 2, SQL_C_DOUBLE, &row.value, 0, &lengths[1]);
  SQLBindCol(stmt, 3, SQL_C_CHAR, row.label, sizeof row.label, &lengths[2]);
  std::vector<BareNarrow> items;
  while (bareOk(SQLFetch(stmt))) items.push_back(row);
  SQLCloseCursor(stmt);
  return static_cast<long>(items.size()) == rows;
}

bool bareWideInsert(SQLHSTMT stmt, long rows) {
  const std::string insert = std::string("INSERT INTO wide (") + kWideColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
  if (!bareOk(SQLPrepare(stmt, (SQLCHAR*)insert.c_str(), SQL_NTS))) return false;
  BareWide row{};
  SQLLEN* lengths = row.lengths;
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &row.id, 0, &lengths[0]);
  SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, row.name, sizeof row.name, &lengths[1]);
  SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, 8190, 0, row.body, sizeof row.body,
                   &lengths[2]);
  SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &row.quantity, 0, &lengths[3]);
  SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_NUMERIC, 10, 2, row.amount, sizeof row.amount,
                   &lengths[4]);
  SQLBindParameter(stmt, 6, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &row.day, 0, &lengths[5]);
  SQLBindParameter(stmt, 7, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &row.stamp, 0,
                   &lengths[6]);
  SQLBindParameter(stmt, 8, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_REAL, 9, 0, &row.ratio, 0, &lengths[7]);
  for (long i = 1; i <= rows; ++i) {
    row.id = static_cast<SQLINTEGER>(i);
    lengths[1] = nameOf(i, row.name, sizeof row.name);
    lengths[2] = i % 3 == 0 ? SQL_NULL_DATA : bodyOf(i, row.body, sizeof row.body);
    row.quantity = static_cast<SQLINTEGER>(i % 1000);
    lengths[4] = amountOf(i, row.amount, sizeof row.amount);
    const IDate day = dayOf(i);
    row.day = {static_cast<SQLSMALLINT>(day.year()), static_cast<SQLUSMALLINT>(day.monthOfYear()),
               static_cast<SQLUSMALLINT>(day.dayOfMonth())};
    const long long seconds = static_cast<long long>(i) * 3607;
    const IDate stampDay = IDate(static_cast<unsigned long>(2451545 + seconds / 86400));
    row.stamp = {static_cast<SQLSMALLINT>(stampDay.year()), static_cast<SQLUSMALLINT>(stampDay.monthOfYear()),
                 static_cast<SQLUSMALLINT>(stampDay.dayOfMonth()), static_cast<SQLUSMALLINT>(seconds % 86400 / 3600),
                 static_cast<SQLUSMALLINT>(seconds % 3600 / 60), static_cast<SQLUSMALLINT>(seconds % 60), 0};
    row.ratio = ratioOf(i);
    lengths[7] = i % 5 == 0 ? SQL_NULL_DATA : 0;
    if (!bareOk(SQLExecute(stmt))) return false;
  }
  return true;
}

bool bareNarrowInsert(SQLHSTMT stmt, long rows) {
  const std::string insert = std::string("INSERT INTO narrow (") + kNarrowColumns + ") VALUES (?, ?, ?)";
  if (!bareOk(SQLPrepare(stmt, (SQLCHAR*)insert.c_str(), SQL_NTS))) return false;
  BareNarrow row{};
  SQLLEN* lengths = row.lengths;
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &row.id, 0, &lengths[0]);
  SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 17, 0, &row.value, 0, &lengths[1]);
  SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 200, 0, row.label, sizeof row.label,
                   &lengths[2]);
  for (long i = 1; i <= rows; ++i) {
    row.id = kNarrowBase + i;
    row.value = valueOf(i);
    lengths[2] = i % 3 == 0 ? SQL_NULL_DATA : labelOf(i, row.label, sizeof row.label);
    if (!bareOk(SQLExecute(stmt))) return false;
  }
  return true;
}

// The sides a run may take, each the generated classes' or with "bare-"
// before it the floor's; the selects first, as the inserts empty the
// tables.
const std::vector<std::string>& sides() {
  static const std::vector<std::string> all = {"wide-select", "narrow-select", "wide-insert", "narrow-insert"};
  return all;
}
bool knownSide(const std::string& side) {
  const std::string own = side.rfind("bare-", 0) == 0 ? side.substr(5) : side;
  return std::find(sides().begin(), sides().end(), own) != sides().end();
}
bool selects(const std::string& side) { return side.find("select") != std::string::npos; }

int runBare(const std::string& side, const char* dsn, long rows) {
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
    done = side == "bare-wide-select"     ? bareWideSelect(stmt, rows)
           : side == "bare-narrow-select" ? bareNarrowSelect(stmt, rows)
           : side == "bare-wide-insert"   ? bareWideInsert(stmt, rows)
                                          : bareNarrowInsert(stmt, rows);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    done = bareOk(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT)) && done;
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (!done) std::fprintf(stderr, "%s failed\n", side.c_str());
  return done ? 0 : 1;
}

// The generated classes' side, on a datastore of the generated class.
int runSystem(const std::string& side, const char* dsn, long rows) {
  try {
    WideDatastore datastore(dsn, "");
    datastore.connect(dsn, "", "");
    if (selects(side)) {
      const long got = side == "wide-select" ? selectWide(datastore) : selectNarrow(datastore);
      if (got != rows) {
        std::fprintf(stderr, "selected %ld rows, not %ld\n", got, rows);
        return 1;
      }
    } else if (side == "wide-insert") {
      insertWide(datastore, rows);
    } else {
      insertNarrow(datastore, rows);
    }
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::fprintf(stderr, "%s failed: %s\n", side.c_str(), e.text());
    return 1;
  }
  return 0;
}

// One side in this process; kept a function of its own for callgrind's
// toggle to find.
[[gnu::noinline]] int runOne(const std::string& side, const char* dsn, long rows) {
  return side.rfind("bare-", 0) == 0 ? runBare(side, dsn, rows) : runSystem(side, dsn, rows);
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

// The SQLite database, `selectRows` rows in each table, and its data
// source.
fs::path addSqlite(OdbcWorld& world, long selectRows) {
  const fs::path script = world.dir() / "rows.sql";
  writeFile(script, tablesDdl() + (selectRows > 0 ? "BEGIN;\n" + rowsSqlite(selectRows) + "COMMIT;\n" : ""));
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

// The PostgreSQL tables in a schema of their own, filled with `selectRows`
// rows each.
void makePgTables(long selectRows) {
  mustRun(psqlRun("DROP SCHEMA IF EXISTS kiv_rows_bench CASCADE"));
  mustRun(psqlRun("CREATE SCHEMA kiv_rows_bench"));
  mustRun(psqlRun(tablesDdl()));
  if (selectRows > 0) mustRun(psqlRun(rowsPostgres(selectRows)));
  mustRun(psqlRun("VACUUM ANALYZE wide"));
  mustRun(psqlRun("VACUUM ANALYZE narrow"));
}

// One side alone in this process, after making its world:
// "--line sqlite|postgresql SIDE ROWS". PostgreSQL is reached directly,
// without the relay.
int runLine(const std::string& database, const std::string& side, long rows) {
  if ((database != "sqlite" && database != "postgresql") || !knownSide(side)) {
    std::fprintf(stderr, "usage: rows_bench --line sqlite|postgresql "
                         "[bare-]wide-select|wide-insert|narrow-select|narrow-insert ROWS\n");
    return 2;
  }
  OdbcWorld world;
  const char* dsn = kSqliteDsn;
  const long filled = selects(side) ? rows : 0;
  if (database == "sqlite") {
    addSqlite(world, filled);
  } else {
    const auto pg = kiv::testing::pgServer();
    if (!pg) {
      std::fprintf(stderr, "no PostgreSQL server: run under testing/pg-server.sh run\n");
      return 1;
    }
    dsn = kPgDsn;
    world.addPgSource(kPgDsn, "", {{"ConnSettings", "SET search_path TO kiv_rows_bench"}});
    pointPsqlAt(*pg, pg->port);
    makePgTables(filled);
  }
  const int rc = runOne(side, dsn, rows);
  if (database == "postgresql") mustRun(psqlRun("DROP SCHEMA kiv_rows_bench CASCADE"));
  return rc;
}

// The four figures of one database: each side of the generated classes
// beside the floor's, the insert tables emptied before each run.
void figures(const char* database, const char* dsn, long selectRows, long insertRows, int runs,
             const std::function<void()>& empty, bench::WireCounter* wire) {
  const std::string self = bench::selfPath();
  for (const std::string& side : sides()) {
    const bool select = selects(side);
    const long rows = select ? selectRows : insertRows;
    const std::string title = std::string(database) + ": " + side + " generated / bare ODBC";
    figure(title.c_str(), {self, "--" + side, dsn, std::to_string(rows)},
           {self, "--bare-" + side, dsn, std::to_string(rows)}, runs, rows,
           select ? std::function<void()>() : empty, wire);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--line")
    return runLine(argv[2], argv[3], std::atol(argv[4]));
  if (argc == 4 && std::string(argv[1]).rfind("--", 0) == 0 && knownSide(argv[1] + 2))
    return runOne(argv[1] + 2, argv[2], std::atol(argv[3]));
  const long selectRows = argc > 1 ? std::atol(argv[1]) : 100000;
  const long insertRows = argc > 2 ? std::atol(argv[2]) : 10000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;

  OdbcWorld world;
  // SQLite: the select rows filled by the shell, the source over its file;
  // the inserts go to the same tables, emptied first, after the selects.
  const fs::path file = addSqlite(world, selectRows);
  const std::string sqlite3 = which("sqlite3");
  const auto emptySqlite = [&] { mustRun({sqlite3, file.string(), "DELETE FROM wide; DELETE FROM narrow;"}); };
  figures("sqlite", kSqliteDsn, selectRows, insertRows, runs, emptySqlite, nullptr);

  const auto pg = kiv::testing::pgServer();
  if (!pg) {
    std::printf("no PostgreSQL server: run under testing/pg-server.sh run for its lines\n");
    return 0;
  }
  // PostgreSQL: both sides reach the server through the relay, which
  // counts their round trips; the tables live in a schema of their own,
  // first on both sides' search path.
  bench::WireCounter wire(pg->host, pg->port);
  world.addPgSource(kPgDsn, "",
                    {{"Port", std::to_string(wire.port())}, {"ConnSettings", "SET search_path TO kiv_rows_bench"}});
  pointPsqlAt(*pg, wire.port());
  makePgTables(selectRows);
  const auto emptyPg = [&] { mustRun(psqlRun("TRUNCATE wide, narrow")); };
  figures("postgresql", kPgDsn, selectRows, insertRows, runs, emptyPg, &wire);
  mustRun(psqlRun("DROP SCHEMA kiv_rows_bench CASCADE"));
  return 0;
}
