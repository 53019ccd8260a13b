// Mapping a PostgreSQL schema through the ODBC plug-in, in each language:
// the whole road per table as the mapping action takes it (table
// information, columns and their order, primary key, foreign keys, unique
// indices, then the class with its attributes and default methods, whose
// statements the save writes from the templates), and saving the mapping;
// beside a floor that makes exactly the same ODBC calls from a plain
// program, reads every row they return, and writes a file of the same size.
//
// Run by hand under the private server:
//     testing/pg-server.sh run build/bench/catalog_bench 100 1000 10000
// Each size has a schema of its own (kiv_bench_<size>), made by
// bench/bench_schema.sh when the server does not hold it yet. Per-table
// figures show whether the cost grows with the size of the schema. Each
// size is mapped in fresh processes (the program started again with
// --fresh), as a user meets it, timed from start to exit, the median of
// seven, taking turns with the floor in fresh processes of its own (the
// program started again with --floor). The floor runs once before all of
// them, so that the server's catalog caches are warm for all. There is no
// second pass within a process: the system's second pass makes fewer
// round trips than its first, so the floor would no longer do the same
// work.
//
// For profiling, each side alone in a process of its own, on a schema
// already made: "--fresh N FILE" maps kiv_bench_N into FILE in the
// language KIVLANG names (Java unless it names CPP), "--floor N FILE" makes
// the floor's calls and writes a file of FILE's size beside it.
#include "benchclock.hpp"
#include "benchlanguage.hpp"

#include "core/catalog/rdbmodule.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/ibase.hpp"
#include "trellis/iheap.hpp"

#include "kiv/testing/odbc_world.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;

// The column attribute of a distinct type's name, which only some drivers know.
constexpr SQLUSMALLINT kDistinctType = 1250;

class RawConnection {
public:
  RawConnection() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    std::string text = OdbcWorld::connection(SampleDatabase::Pg);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)text.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
      throw std::runtime_error("cannot connect to the PostgreSQL sample");
  }
  ~RawConnection() {
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  SQLHDBC dbc() const { return dbc_; }
  void run(const std::string& sql) {
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), static_cast<SQLINTEGER>(sql.size()));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw std::runtime_error("failed: " + sql.substr(0, 80));
  }
  long count(const std::string& sql) {
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(stmt)))
      SQLGetData(stmt, 1, SQL_C_SLONG, &value, 0, &indicator);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return value;
  }

private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// Reads every row of an open result, every column as text, and closes it.
long drain(SQLHSTMT stmt) {
  SQLSMALLINT columns = 0;
  SQLNumResultCols(stmt, &columns);
  long rows = 0;
  char buffer[512];
  SQLLEN length = 0;
  while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    for (SQLUSMALLINT c = 1; c <= columns; ++c) SQLGetData(stmt, c, SQL_C_CHAR, buffer, sizeof buffer, &length);
    ++rows;
  }
  SQLCloseCursor(stmt);
  return rows;
}

void makeSchema(RawConnection& raw, const std::string& schema, int tables) {
  if (raw.count("select count(*)::integer from information_schema.tables where table_schema = '" + schema + "'") ==
      tables)
    return;
  std::printf("making schema %s of %d tables...\n", schema.c_str(), tables);
  std::fflush(stdout);
  std::string command = "sh " KIV_SOURCE_DIR "/bench/bench_schema.sh " + schema + " " + std::to_string(tables);
  FILE* script = ::popen(command.c_str(), "r");
  if (script == nullptr) throw std::runtime_error("cannot run bench_schema.sh");
  std::string ddl;
  char chunk[65536];
  while (std::size_t got = std::fread(chunk, 1, sizeof chunk, script)) ddl.append(chunk, got);
  if (::pclose(script) != 0) throw std::runtime_error("bench_schema.sh failed");
  // A few hundred tables per transaction: one transaction creating them all
  // runs out of the server's lock table at a few thousand.
  std::size_t from = 0;
  while (from < ddl.size()) {
    std::size_t to = from;
    for (int line = 0; line < 200 && to != std::string::npos && to < ddl.size(); ++line) {
      to = ddl.find('\n', to);
      if (to != std::string::npos) ++to;
    }
    if (to == std::string::npos) to = ddl.size();
    raw.run(ddl.substr(from, to - from));
    from = to;
  }
}

// The system: the mapping action's road for every table, then a save.
bench::Times mapSchema(RDBModule& module, const std::string& schema, int tables, const fs::path& file) {
  codaModel* model = codaModel::instance();
  model->reset();
  bench::Stopwatch watch;
  QualNameSeq names;
  module.getTableNames(names, schema.c_str(), "%", "TABLE");
  model->setBatchUpdate(true);
  for (const QualName& table : names) {
    QualName name = table;
    columnSetInfo* columnSet = model->dbLoad(name, module);
    model->mapCreate(columnSet, bench::spokenLanguage().language, bench::spokenLanguage().api, IString());
  }
  model->setBatchUpdate(false);
  model->kivSave(file.c_str(), false);
  bench::Times spent = watch.elapsed();
  if (static_cast<int>(GlobClass::instance()->numElements()) != tables)
    std::printf("mapped %zu classes, not %d\n", GlobClass::instance()->numElements(), tables);
  return spent;
}

// The floor: the same catalog calls, every row read, and a file of the
// same size written the same way.
bench::Times floorSchema(RawConnection& raw, const std::string& schema, const std::string& bytes,
                         const fs::path& file) {
  bench::Stopwatch watch;
  SQLHSTMT stmt;
  SQLAllocHandle(SQL_HANDLE_STMT, raw.dbc(), &stmt);
  SQLCHAR* owner = (SQLCHAR*)schema.c_str();
  SQLTables(stmt, nullptr, 0, owner, SQL_NTS, (SQLCHAR*)"%", SQL_NTS, (SQLCHAR*)"TABLE", SQL_NTS);
  std::vector<std::string> tables;
  char name[256];
  SQLLEN length = 0;
  while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &length);
    tables.emplace_back(name);
  }
  SQLCloseCursor(stmt);
  for (const std::string& table : tables) {
    SQLCHAR* t = (SQLCHAR*)table.c_str();
    SQLTables(stmt, nullptr, 0, owner, SQL_NTS, t, SQL_NTS, nullptr, 0);
    drain(stmt);
    SQLTablePrivileges(stmt, nullptr, 0, owner, SQL_NTS, t, SQL_NTS);
    drain(stmt);
    SQLColumns(stmt, nullptr, 0, owner, SQL_NTS, t, SQL_NTS, nullptr, 0);
    drain(stmt);
    std::string select = "select * from \"" + schema + "\".\"" + table + "\"";
    SQLPrepare(stmt, (SQLCHAR*)select.c_str(), SQL_NTS);
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
      SQLCHAR column[256];
      SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeCol(stmt, c, column, sizeof column, &nameLength, &type, &size, &scale, &nullable);
      // The mapping's questions: the type, whether it is unsigned, and
      // the distinct type, which most drivers refuse.
      SQLLEN value = 0;
      SQLColAttributes(stmt, c, SQL_COLUMN_TYPE, nullptr, 0, nullptr, &value);
      SQLColAttributes(stmt, c, SQL_COLUMN_UNSIGNED, nullptr, 0, nullptr, &value);
      SQLCHAR text[1025];
      SQLSMALLINT textLength = 0;
      SQLColAttributes(stmt, c, kDistinctType, text, sizeof text, &textLength, &value);
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLPrimaryKeys(stmt, nullptr, 0, owner, SQL_NTS, t, SQL_NTS);
    drain(stmt);
    SQLForeignKeys(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, owner, SQL_NTS, t, SQL_NTS);
    drain(stmt);
    SQLStatistics(stmt, nullptr, 0, owner, SQL_NTS, t, SQL_NTS, SQL_INDEX_UNIQUE, SQL_QUICK);
    drain(stmt);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  fs::path temporary = file;
  temporary += ".~";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  fs::rename(temporary, file);
  return watch.elapsed();
}

}  // namespace

int main(int argc, char** argv) {
  const bool freshRun = argc == 4 && std::string(argv[1]) == "--fresh";
  const bool floorRun = argc == 4 && std::string(argv[1]) == "--floor";
  // The system's heap as in kiv's programs; the floor is a plain program.
  if (!floorRun) IHeap::useLargePages();
  std::vector<int> sizes;
  for (int i = freshRun || floorRun ? 2 : 1; i < (freshRun || floorRun ? 3 : argc); ++i)
    sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100, 1000};
  bench::useShippedTemplates();
  OdbcWorld world;
  if (!world.hasPg()) {
    std::fprintf(stderr, "no PostgreSQL server: run under testing/pg-server.sh run\n");
    return 1;
  }
  if (freshRun) {
    // The fresh process: one mapping of the schema into the named file,
    // timed from its first catalog call as the floor is.
    RDBModule* module = RDBManager::createRDBModule("ODBC");
    IWindowHandle noOwner;
    module->connect(&noOwner, OdbcWorld::kPgDsn, nullptr);
    bench::Times spent = mapSchema(*module, "kiv_bench_" + std::to_string(sizes.front()), sizes.front(), argv[3]);
    std::printf("%.6f %.6f\n", spent.wall, spent.cpu);
    codaModel::instance()->reset();
    return 0;
  }
  if (floorRun) {
    // The floor alone in a fresh process, writing a file of the mapping's
    // size: for profiling beside --fresh.
    RawConnection raw;
    std::ifstream in(argv[3], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bench::Times spent = floorSchema(raw, "kiv_bench_" + std::to_string(sizes.front()), bytes,
                                     std::string(argv[3]) + ".floor");
    fs::remove(std::string(argv[3]) + ".floor");
    std::printf("%.6f %.6f\n", spent.wall, spent.cpu);
    return 0;
  }
  fs::path dir = fs::temp_directory_path() / ("kiv-catalog-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  RawConnection raw;
  // The line above per table: each side's median and spread (least to
  // most) over the tables, and the runs.
  auto perTable = [](const bench::Fresh& fresh, int tables) {
    const double ms = 1e3 / tables;
    auto side = [ms](const char* name, const bench::Runs& runs) {
      const bench::Times median = runs.median(), least = runs.least(), most = runs.most();
      std::printf("%s %.2f ms [%.2f-%.2f] cpu %.3f [%.3f-%.3f]", name, median.wall * ms, least.wall * ms,
                  most.wall * ms, median.cpu * ms, least.cpu * ms, most.cpu * ms);
    };
    std::printf("  per table: ");
    side("system", fresh.systemRuns);
    side(",  floor", fresh.floorRuns);
    std::printf("  (%zu/%zu runs)\n", fresh.systemRuns.size(), fresh.floorRuns.size());
  };
  for (int tables : sizes) {
    std::string schema = "kiv_bench_" + std::to_string(tables);
    makeSchema(raw, schema, tables);
    const fs::path file = dir / "session.kiv";
    // The floor warms the server's catalog caches; its own first pass is
    // not counted.
    floorSchema(raw, schema, std::string(1000, ' '), dir / "floor.kiv");
    for (const bench::Language& language : bench::kLanguages) {
      // The fresh processes inherit the language.
      bench::speak(language);
      const bench::Fresh fresh =
          bench::freshProcesses({bench::selfPath(), "--fresh", std::to_string(tables), file.string()},
                                {bench::selfPath(), "--floor", std::to_string(tables), file.string()});
      char title[96];
      std::snprintf(title, sizeof title, "%s: map %d tables + save", language.title, tables);
      bench::reportFresh(title, fresh);
      if (fresh.ran) perTable(fresh, tables);
    }
  }
  codaModel::instance()->reset();
  fs::remove_all(dir);
  return 0;
}
