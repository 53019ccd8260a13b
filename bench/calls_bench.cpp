// Calls of stored routines through the C++ runtime on PostgreSQL, beside
// the same call through libpq alone: a procedure with a date output, a
// function returning a date, a function returning an integer, a procedure
// with an integer output, and procedures of a text input, of no input and
// of a date input with a date output (one road each). The
// system's side makes the runtime calls a generated class makes for a call
// (the call's text as the generator writes it, prepared, its input and its
// output bound as attributes, executed, the output read back); the floor
// runs the same statement once with its input as a parameter and reads the
// value. Both run warm within this process, on one connection each, a
// call at a time.
//
// Run by hand under the private server:
//     testing/pg-server.sh run build/bench/calls_bench [calls [runs]]
// Each line shows the time of one call (the median of runs of `calls`
// calls each, with their spread) and the round trips of one call on each
// side, counted on the wire (benchwire.hpp): the system's first call of
// the routine on its connection, then a later one. The procedure with a date
// output has a line more, libpq beside the same CALL through the ODBC
// driver alone, its date fetched as text: the least the driver itself
// takes for the call, though it hands over a date before the common era
// without its era, which the runtime must not.
//
// For profiling the runtime's side alone (valgrind --tool=callgrind):
//     testing/pg-server.sh run build/bench/calls_bench --calls ROUTINE CALLS
// makes CALLS calls of the routine numbered ROUTINE (from 1, in the order
// of the lines) after one that is not counted, and prints their round
// trips.
#include "benchclock.hpp"
#include "benchwire.hpp"

#include "ida/idaattr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idastmt.hpp"
#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <utility>

namespace {

using kiv::testing::OdbcWorld;

constexpr const char* kDsn = "kiv_calls_pg";

// The routine's one input, if any: k as a number or as its text, or a
// date.
enum class Input { integer, text, date, none };

struct Routine {
  const char* title;
  const char* ddl;
  const char* call;   // as the generator writes it for the runtime
  const char* floor;  // the same through libpq
  IDABase::SQLTypeValues outputType;
  bool returnsValue;  // the output is the first marker
  Input input = Input::integer;
};

const Routine kRoutines[] = {
    {"procedure with a date output",
     "CREATE OR REPLACE PROCEDURE cb_pdate(k integer, OUT d date) LANGUAGE plpgsql AS $$ BEGIN d := date "
     "'2000-01-01' + k; END $$",
     "CALL \"cb_pdate\"(?,?)", "CALL cb_pdate($1, NULL)", IDABase::KIV_DATE, false},
    {"function with a date output",
     "CREATE OR REPLACE FUNCTION cb_fdate(k integer) RETURNS date LANGUAGE sql AS $$ SELECT date '2000-01-01' + k "
     "$$",
     "{ ? = call \"cb_fdate\"(?) }", "SELECT cb_fdate($1)", IDABase::KIV_DATE, true},
    {"function with an integer output",
     "CREATE OR REPLACE FUNCTION cb_fint(k integer) RETURNS integer LANGUAGE sql AS $$ SELECT k + 1 $$",
     "{ ? = call \"cb_fint\"(?) }", "SELECT cb_fint($1)", IDABase::KIV_INTEGER, true},
    {"procedure with an integer output",
     "CREATE OR REPLACE PROCEDURE cb_pint(k integer, OUT n integer) LANGUAGE plpgsql AS $$ BEGIN n := k + 1; END $$",
     "CALL \"cb_pint\"(?,?)", "CALL cb_pint($1, NULL)", IDABase::KIV_INTEGER, false},
    {"procedure with a text input and an integer output",
     "CREATE OR REPLACE PROCEDURE cb_ptext(t text, OUT n integer) LANGUAGE sql AS $$ SELECT length(t) $$",
     "CALL \"cb_ptext\"(?,?)", "CALL cb_ptext($1, NULL)", IDABase::KIV_INTEGER, false, Input::text},
    {"procedure with no input and an integer output",
     "CREATE OR REPLACE PROCEDURE cb_pnone(OUT n integer) LANGUAGE sql AS $$ SELECT 7 $$", "CALL \"cb_pnone\"(?)",
     "CALL cb_pnone(NULL)", IDABase::KIV_INTEGER, false, Input::none},
    {"procedure with a date input and a date output",
     "CREATE OR REPLACE PROCEDURE cb_pday(d date, OUT e date) LANGUAGE sql AS $$ SELECT d + 1 $$",
     "CALL \"cb_pday\"(?,?)", "CALL cb_pday($1, NULL)", IDABase::KIV_DATE, false, Input::date},
};

// The text of the input for k, as libpq sends it.
std::string inputText(const Routine& routine, long k) {
  return routine.input == Input::date ? "2001-02-03" : std::to_string(k);
}

// A call as a generated method makes it: the attributes in the order of
// the markers, the statement prepared and run, the output read.
IString callOnce(IDatastoreBaseCLI& datastore, const Routine& routine, long k) {
  IDADataObject parameters;
  const IDABase::SQLTypeValues inputType = routine.input == Input::text   ? IDABase::KIV_VARCHAR
                                           : routine.input == Input::date ? IDABase::KIV_DATE
                                                                          : IDABase::KIV_INTEGER;
  IDAAttribute input("k", inputType, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  if (routine.input == Input::integer)
    input.setAsLong(k);
  else if (routine.input == Input::date)
    input.setAsDate(inputText(routine, k).c_str());
  else
    input.setAsString(inputText(routine, k).c_str());
  IDAAttribute output("out", routine.outputType, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
  if (routine.outputType == IDABase::KIV_DATE)
    output.setAsDate(IDate(1, 1, 2000));
  else
    output.setAsLong(0);
  if (routine.returnsValue) parameters.addAttribute(output);
  if (routine.input != Input::none) parameters.addAttribute(input);
  if (!routine.returnsValue) parameters.addAttribute(output);
  IDAStatement statement(&datastore, routine.call);
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  const IDAAttribute& value =
      parameters.attributeAt(routine.returnsValue ? 1 : routine.input == Input::none ? 1 : 2);
  return value.isNull() ? IString() : value.asString();
}

std::string floorOnce(PGconn* connection, const Routine& routine, long k) {
  const std::string text = inputText(routine, k);
  const char* values[] = {text.c_str()};
  const int inputs = routine.input == Input::none ? 0 : 1;
  PGresult* result = PQexecParams(connection, routine.floor, inputs, nullptr, values, nullptr, nullptr, 0);
  std::string value;
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) value = PQgetvalue(result, 0, 0);
  PQclear(result);
  return value;
}

// The procedure's call through the ODBC driver alone, on the datastore's
// own connection: the statement run directly with its input bound, the
// output fetched as text.
std::string odbcOnce(IDatastoreBaseCLI& datastore, const Routine& routine, long k) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, datastore.connectionHandle(), &statement);
  SQLINTEGER input = static_cast<SQLINTEGER>(k);
  SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &input, 0, nullptr);
  // libpq's statement with ODBC's marker.
  std::string call = routine.floor;
  call.replace(call.find("$1"), 2, "?");
  std::string value;
  char text[64];
  SQLLEN length = 0;
  if (SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(call.data()), SQL_NTS)) &&
      SQL_SUCCEEDED(SQLFetch(statement)) &&
      SQL_SUCCEEDED(SQLGetData(statement, 1, SQL_C_CHAR, text, sizeof text, &length)) && length >= 0)
    value = text;
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return value;
}

// Batches of calls of each side in turn, each batch timed, so that a change
// in the machine's load falls on both; the spread is over batches.
void timeCalls(int runs, int calls, const std::function<void(long)>& system, const std::function<void(long)>& floor,
               bench::Runs& systemRuns, bench::Runs& floorRuns) {
  for (int run = 0; run < runs; ++run) {
    for (auto [call, timed] : {std::pair{&system, &systemRuns}, std::pair{&floor, &floorRuns}}) {
      bench::Stopwatch watch;
      for (int i = 0; i < calls; ++i) (*call)(i);
      timed->add(watch.elapsed());
    }
  }
}

// The line of one routine, per call.
void reportPerCall(const char* routine, int calls, const bench::Runs& system, const bench::Runs& floor,
                   long firstTrips, long systemTrips, long floorTrips) {
  auto perCall = [calls](const bench::Runs& runs) {
    bench::Runs scaled;
    for (bench::Times t : runs.all) scaled.add({t.wall / calls, t.cpu / calls});
    return scaled;
  };
  char trips[96];
  std::snprintf(trips, sizeof trips, "  round trips first %ld, a call %ld floor %ld", firstTrips, systemTrips,
                floorTrips);
  const std::string title = std::string(routine) + ", one call / libpq";
  bench::report(title.c_str(), perCall(system), perCall(floor), trips);
}

}  // namespace

int main(int argc, char** argv) {
  // One routine's calls alone, for profiling.
  const bool alone = argc > 3 && std::string(argv[1]) == "--calls";
  const int only = alone ? std::atoi(argv[2]) : 0;
  const int calls = alone ? std::atoi(argv[3]) : argc > 1 ? std::atoi(argv[1]) : 200;
  const int runs = argc > 2 && !alone ? std::atoi(argv[2]) : 7;
  OdbcWorld world;
  const auto pg = kiv::testing::pgServer();
  if (!pg) {
    std::fprintf(stderr, "no PostgreSQL server: run under testing/pg-server.sh run\n");
    return 1;
  }
  bench::WireCounter wire(pg->host, pg->port);
  world.addPgSource(kDsn, "", {{"Port", std::to_string(wire.port())}});
  const std::string conninfo = "host=" + pg->host + " port=" + std::to_string(wire.port()) +
                               " dbname=" + pg->database + " user=" + pg->user + " password=" + pg->password;
  PGconn* floorConnection = PQconnectdb(conninfo.c_str());
  if (PQstatus(floorConnection) != CONNECTION_OK) {
    std::fprintf(stderr, "cannot connect through libpq: %s\n", PQerrorMessage(floorConnection));
    return 1;
  }
  for (const Routine& routine : kRoutines) PQclear(PQexec(floorConnection, routine.ddl));
  try {
    IDatastoreODBC datastore(kDsn, "");
    datastore.connect(kDsn, "", "");
    datastore.enableAutoCommit(true);
    if (alone) {
      const Routine& routine = kRoutines[std::clamp(only, 1, static_cast<int>(std::size(kRoutines))) - 1];
      callOnce(datastore, routine, 0);
      wire.take();
      for (int i = 1; i <= calls; ++i) callOnce(datastore, routine, i);
      std::printf("%s: %d calls, round trips %ld\n", routine.title, calls, wire.take());
    }
    for (const Routine& routine : alone ? std::span<const Routine>() : std::span<const Routine>(kRoutines)) {
      // Both sides must read the same value before anything is timed; the
      // system's first call of the routine is counted on its own.
      wire.take();
      const std::string system = callOnce(datastore, routine, 41).c_str();
      const long firstTrips = wire.take();
      const std::string floor = floorOnce(floorConnection, routine, 41);
      if (system != floor) {
        std::printf("%-62s differs: %s beside %s\n", routine.title, system.c_str(), floor.c_str());
        continue;
      }
      // One side's round trips for a call, then both sides timed, reported
      // under the title.
      auto measure = [&](const char* title, long first, const std::function<void(long)>& system) {
        wire.take();
        system(1);
        const long systemTrips = wire.take();
        floorOnce(floorConnection, routine, 1);
        const long floorTrips = wire.take();
        bench::Runs systemRuns, floorRuns;
        timeCalls(runs, calls, system, [&](long k) { floorOnce(floorConnection, routine, k); }, systemRuns, floorRuns);
        reportPerCall(title, calls, systemRuns, floorRuns, first, systemTrips, floorTrips);
      };
      measure(routine.title, firstTrips, [&](long k) { callOnce(datastore, routine, k); });
      // The driver alone, beside libpq.
      if (&routine == &kRoutines[0]) {
        wire.take();
        odbcOnce(datastore, routine, 41);
        const long driverFirst = wire.take();
        measure("  the same CALL through the ODBC driver alone", driverFirst,
                [&](long k) { odbcOnce(datastore, routine, k); });
      }
    }
    datastore.disconnect();
  } catch (const IException& e) {
    std::fprintf(stderr, "the call failed: %s\n", e.text());
    PQfinish(floorConnection);
    return 1;
  }
  for (const char* drop : {"DROP PROCEDURE cb_pdate", "DROP FUNCTION cb_fdate", "DROP FUNCTION cb_fint",
                           "DROP PROCEDURE cb_pint", "DROP PROCEDURE cb_ptext", "DROP PROCEDURE cb_pnone",
                           "DROP PROCEDURE cb_pday"})
    PQclear(PQexec(floorConnection, drop));
  PQfinish(floorConnection);
  return 0;
}
