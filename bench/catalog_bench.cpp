// Catalog reading through the ODBC plug-in on a PostgreSQL schema of 1,000
// tables: listing the tables, and reading the columns, primary key and
// foreign keys of every one of them, beside a minimal program that makes
// the same catalog calls directly through unixODBC (the floor).
//
// Run by hand under the private server, which the benchmark needs:
//     testing/pg-server.sh run build/bench/catalog_bench
// The schema "kiv_bench" is made on first run (each table has a key, four
// columns and a foreign key to the table before it) and kept, so later runs
// start at once. The floor reads every catalog row and, as the reader
// does, prepares "select * from" each table to learn its column order.
#include "core/catalog/rdbmodule.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/keyrecords.hpp"
#include "trellis/ibase.hpp"

#include "kiv/testing/odbc_world.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;

constexpr int kTables = 1000;
constexpr const char* kSchema = "kiv_bench";

std::string tableName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "bench_t%04d", i);
  return name;
}

// A plain ODBC connection to the sample PostgreSQL database.
class RawConnection {
public:
  RawConnection() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    std::string text = OdbcWorld::connection(SampleDatabase::Pg);
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)text.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
      throw std::runtime_error("cannot connect to the PostgreSQL sample");
  }
  ~RawConnection() {
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  SQLHDBC dbc() const { return dbc_; }

  // Runs a statement; notices (success with information) are fine here.
  void run(const std::string& sql) {
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (!SQL_SUCCEEDED(rc))
      throw std::runtime_error("failed: " + sql.substr(0, 80));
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

// Fetches every row of a statement that a catalog call has opened.
long drain(SQLHSTMT stmt) {
  long rows = 0;
  while (SQL_SUCCEEDED(SQLFetch(stmt)))
    ++rows;
  SQLCloseCursor(stmt);
  return rows;
}

struct Setup {
  Setup() {
    RawConnection raw;
    std::string schema = kSchema;
    if (raw.count("select count(*)::integer from information_schema.tables where table_schema = '" + schema + "'") !=
        kTables) {
      raw.run("drop schema if exists " + schema + " cascade");
      raw.run("create schema " + schema);
      std::string ddl;
      for (int i = 0; i < kTables; ++i) {
        ddl += "create table " + schema + "." + tableName(i) +
               " (id integer primary key, parent_id integer, name varchar(40) not null, amount numeric(10,2), "
               "created timestamp";
        if (i > 0)
          ddl += ", foreign key (parent_id) references " + schema + "." + tableName(i - 1) + " (id)";
        ddl += ");\n";
      }
      raw.run(ddl);
    }
    module = RDBManager::createRDBModule("ODBC");
    IWindowHandle noOwner;
    module->connect(&noOwner, OdbcWorld::kPgDsn, nullptr);
    // Foreign keys resolve their local columns in the loaded tables, as
    // after mapping; filing them is not what is measured.
    module->getTableNames(tables, kSchema, "%", "TABLE");
    for (const QualName& table : tables) {
      auto* loaded = new tableInfo(table, IString(), false);
      colInfoSeq columns;
      module->getAllColumns(table, columns);
      for (colInfo* column : columns)
        loaded->addColumn(column);
      ColumnSetDictionary::instance()->createTable(loaded);
    }
  }
  OdbcWorld world;
  RDBModule* module = nullptr;
  QualNameSeq tables;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void BM_PluginListTables(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    QualNameSeq names;
    s.module->getTableNames(names, kSchema, "%", "TABLE");
    if (names.numberOfElements() != kTables)
      state.SkipWithError("unexpected table count");
  }
}

void BM_FloorListTables(benchmark::State& state) {
  setup();
  RawConnection raw;
  for (auto _ : state) {
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_STMT, raw.dbc(), &stmt);
    SQLTables(stmt, nullptr, 0, (SQLCHAR*)kSchema, SQL_NTS, (SQLCHAR*)"%", SQL_NTS, (SQLCHAR*)"TABLE", SQL_NTS);
    if (drain(stmt) != kTables)
      state.SkipWithError("unexpected table count");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  }
}

void BM_PluginColumnsAndKeys(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    for (const QualName& table : s.tables) {
      colInfoSeq columns;
      s.module->getAllColumns(table, columns);
      for (colInfo* column : columns)
        delete column;
      ISequence<IString> primary;
      s.module->getPrimaryKey(table, primary);
      constraintList keys;
      s.module->getForeignKeys(table, keys);
    }
  }
}

void BM_FloorColumnsAndKeys(benchmark::State& state) {
  setup();
  RawConnection raw;
  for (auto _ : state) {
    for (int i = 0; i < kTables; ++i) {
      std::string table = tableName(i);
      SQLCHAR* schema = (SQLCHAR*)kSchema;
      SQLCHAR* name = (SQLCHAR*)table.c_str();
      SQLHSTMT stmt;
      SQLAllocHandle(SQL_HANDLE_STMT, raw.dbc(), &stmt);
      SQLColumns(stmt, nullptr, 0, schema, SQL_NTS, name, SQL_NTS, nullptr, 0);
      drain(stmt);
      std::string select = std::string("select * from \"") + kSchema + "\".\"" + table + "\"";
      SQLPrepare(stmt, (SQLCHAR*)select.c_str(), SQL_NTS);
      SQLSMALLINT count = 0;
      SQLNumResultCols(stmt, &count);
      SQLFreeStmt(stmt, SQL_CLOSE);
      SQLPrimaryKeys(stmt, nullptr, 0, schema, SQL_NTS, name, SQL_NTS);
      drain(stmt);
      SQLForeignKeys(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, schema, SQL_NTS, name, SQL_NTS);
      drain(stmt);
      SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
  }
}

BENCHMARK(BM_PluginListTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorListTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginColumnsAndKeys)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorColumnsAndKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
