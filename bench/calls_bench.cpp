// Calls of stored routines through the C++ runtime on PostgreSQL, beside
// the same call through libpq alone: a procedure with a date output, a
// function returning a date and a function returning an integer. The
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
// side, counted on the wire (benchwire.hpp).
#include "benchclock.hpp"
#include "benchwire.hpp"

#include "ida/idaattr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idastmt.hpp"
#include "ida/idsmcli.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

using kiv::testing::OdbcWorld;

constexpr const char* kDsn = "kiv_calls_pg";

struct Routine {
  const char* title;
  const char* ddl;
  const char* call;   // as the generator writes it for the runtime
  const char* floor;  // the same through libpq
  IDABase::SQLTypeValues outputType;
  bool returnsValue;  // the output is the first marker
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
};

// A call as a generated method makes it: the attributes in the order of
// the markers, the statement prepared and run, the output read.
IString callOnce(IDatastoreBaseCLI& datastore, const Routine& routine, long k) {
  IDADataObject parameters;
  IDAAttribute input("k", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  input.setAsLong(k);
  IDAAttribute output("out", routine.outputType, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
  if (routine.outputType == IDABase::KIV_DATE)
    output.setAsDate(IDate(1, 1, 2000));
  else
    output.setAsLong(0);
  if (routine.returnsValue) parameters.addAttribute(output);
  parameters.addAttribute(input);
  if (!routine.returnsValue) parameters.addAttribute(output);
  IDAStatement statement(&datastore, routine.call);
  statement.prepare();
  statement.bindParametersUsing(parameters, 1);
  statement.execute();
  const IDAAttribute& value = parameters.attributeAt(routine.returnsValue ? 1 : 2);
  return value.isNull() ? IString() : value.asString();
}

std::string floorOnce(PGconn* connection, const Routine& routine, long k) {
  const std::string text = std::to_string(k);
  const char* values[] = {text.c_str()};
  PGresult* result = PQexecParams(connection, routine.floor, 1, nullptr, values, nullptr, nullptr, 0);
  std::string value;
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) value = PQgetvalue(result, 0, 0);
  PQclear(result);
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
void reportPerCall(const Routine& routine, int calls, const bench::Runs& system, const bench::Runs& floor,
                   long systemTrips, long floorTrips) {
  auto perCall = [calls](const bench::Runs& runs) {
    bench::Runs scaled;
    for (bench::Times t : runs.all) scaled.add({t.wall / calls, t.cpu / calls});
    return scaled;
  };
  char trips[96];
  std::snprintf(trips, sizeof trips, "  round trips a call %ld floor %ld", systemTrips, floorTrips);
  const std::string title = std::string(routine.title) + ", one call / libpq";
  bench::report(title.c_str(), perCall(system), perCall(floor), trips);
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 200;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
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
    for (const Routine& routine : kRoutines) {
      // Both sides must read the same value before anything is timed.
      const std::string system = callOnce(datastore, routine, 41).c_str(), floor = floorOnce(floorConnection, routine, 41);
      if (system != floor) {
        std::printf("%-62s differs: %s beside %s\n", routine.title, system.c_str(), floor.c_str());
        continue;
      }
      wire.take();
      callOnce(datastore, routine, 1);
      const long systemTrips = wire.take();
      floorOnce(floorConnection, routine, 1);
      const long floorTrips = wire.take();
      bench::Runs systemRuns, floorRuns;
      timeCalls(
          runs, calls, [&](long k) { callOnce(datastore, routine, k); },
          [&](long k) { floorOnce(floorConnection, routine, k); }, systemRuns, floorRuns);
      reportPerCall(routine, calls, systemRuns, floorRuns, systemTrips, floorTrips);
    }
    datastore.disconnect();
  } catch (const IException& e) {
    std::fprintf(stderr, "the call failed: %s\n", e.text());
    PQfinish(floorConnection);
    return 1;
  }
  for (const char* drop : {"DROP PROCEDURE cb_pdate", "DROP FUNCTION cb_fdate", "DROP FUNCTION cb_fint"})
    PQclear(PQexec(floorConnection, drop));
  PQfinish(floorConnection);
  return 0;
}
