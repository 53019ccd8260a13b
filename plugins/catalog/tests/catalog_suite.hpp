// One catalog suite for every road from the registry to a database: a
// plug-in (ODBC or Skarn) over a sample "orders" database (SQLite or
// PostgreSQL). catalog_odbc_test.cpp and catalog_pg_test.cpp instantiate it.
//
// The world is made once per program (the ODBC installer library keeps the
// first configuration it reads). Beside the sample, each database has the
// table line_notes with a foreign key over two columns: the SQLite file gets
// it from catalog_extra.sqlite.sql, PostgreSQL as a temporary table of the
// plug-in's own connection, so the shared server is left as it was.
#pragma once

#include "core/catalog/rdbmodule.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/keyrecords.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "ida/idsmcli.hpp"
#include "trellis/ibase.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace catalogsuite {

using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;

struct Road {
  const char* name;
  const char* product;
  SampleDatabase database;
};

inline void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

inline std::vector<std::string> namesOf(const QualNameSeq& tables) {
  std::vector<std::string> names;
  for (const QualName& table : tables)
    names.push_back(table.getName().str());
  return names;
}

class Catalog : public ::testing::TestWithParam<Road> {
protected:
  static void SetUpTestSuite() {
    world_ = new OdbcWorld;
    world_->addSqliteSource(OdbcWorld::kSqliteDsn, "orders.sqlite",
                            std::string(std::getenv("KIV_SOURCE_DIR")) +
                                "/plugins/catalog/tests/catalog_extra.sqlite.sql");
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }

  void SetUp() override {
    if (isPg())
      KIV_REQUIRE_PG();
    ColumnSetDictionary::instance()->reset();
    module_ = RDBManager::createRDBModule(GetParam().product);
    IWindowHandle noOwner;
    module_->connect(&noOwner, dsn(), nullptr);
    if (isPg() && !pgNotesMade_) {
      auto* connection = static_cast<IDatastoreBaseCLI*>(module_->connectionHandle());
      connection->executeSQL(("create temporary table " + heads() +
                              " (order_id bigint not null, line_no smallint not null, primary key (order_id, "
                              "line_no))").c_str());
      connection->executeSQL(("create temporary table " + notes() +
                              " (order_id bigint not null, line_no smallint not null, note varchar(40), foreign "
                              "key (order_id, line_no) references " + heads() +
                              " (order_id, line_no) on delete cascade)").c_str());
      pgNotesMade_ = true;
    }
  }
  void TearDown() override { ColumnSetDictionary::instance()->reset(); }

  bool isPg() const { return GetParam().database == SampleDatabase::Pg; }
  // Every session sees the temporary tables of all others in the catalog,
  // so on PostgreSQL their names carry the process id.
  std::string heads() const { return isPg() ? "line_heads_" + std::to_string(::getpid()) : "line_heads"; }
  std::string notes() const { return isPg() ? "line_notes_" + std::to_string(::getpid()) : "line_notes"; }
  const char* dsn() const { return isPg() ? OdbcWorld::kPgDsn : OdbcWorld::kSqliteDsn; }

  // The catalog's own name of a table, as listing finds it.
  QualName table(const char* name, const char* type = "%", const char* owner = "*") const {
    QualNameSeq found;
    module_->getTableNames(found, owner, name, type);
    EXPECT_EQ(found.numberOfElements(), 1u) << name;
    return found.isEmpty() ? QualName() : found.firstElement();
  }

  // Reads a table's columns and files it in the dictionary under the name
  // it was listed with, as mapping does before it asks for foreign keys.
  QualName load(const QualName& name) {
    QualName complete = name;
    auto* loaded = new tableInfo(complete, IString(), false);
    colInfoSeq columns;
    module_->getAllColumns(complete, columns);
    for (colInfo* column : columns)
      loaded->addColumn(column);
    ColumnSetDictionary::instance()->createTable(loaded);
    return complete;
  }

  static OdbcWorld* world_;
  static bool pgNotesMade_;
  RDBModule* module_ = nullptr;
};

inline OdbcWorld* Catalog::world_ = nullptr;
inline bool Catalog::pgNotesMade_ = false;

TEST_P(Catalog, ListsDataSourcesAfterWhatTheListHeld) {
  ISequence<IString> names;
  names.addAsLast("earlier");
  module_->getDatabaseNames(names);
  EXPECT_EQ(names.firstElement(), "earlier");
  EXPECT_TRUE(names.contains(dsn()));
}

TEST_P(Catalog, ListsTablesByOwnerNameAndTypeFilters) {
  struct Case {
    const char* owner;
    const char* name;
    const char* type;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"*", "order*", "TABLE", {"order_lines", "orders"}},
      {"*", "order?lines", "TABLE,VIEW", {"order_lines"}},
      {"*", "order%", "VIEW", {"order_totals"}},
      {"%", "order*", "*", {"order_lines", "order_totals", "orders"}},
      {"*", "order*", "ALL", {"order_lines", "order_totals", "orders"}},
      {"*", "cust*", "TABLE", {"customers"}},
      {"*", "cust*", "VIEW", {}},
  };
  for (const Case& c : cases) {
    QualNameSeq found;
    module_->getTableNames(found, c.owner, c.name, c.type);
    EXPECT_EQ(namesOf(found), c.expected) << c.owner << " " << c.name << " " << c.type;
  }
  // Names already in the list are sorted in with the new ones.
  QualNameSeq merged;
  merged.addAsLast(QualName(IString(), "zzz"));
  module_->getTableNames(merged, "*", "products", "TABLE");
  EXPECT_EQ(namesOf(merged), (std::vector<std::string>{"products", "zzz"}));
  EXPECT_EQ(merged.firstElement().getDatabase(), dsn());
}

TEST_P(Catalog, CompletesTableInfo) {
  QualName orders = table("orders");
  module_->getTableInfo(orders);
  EXPECT_EQ(orders.getTableType(), "TABLE");
  EXPECT_FALSE(orders.isReadOnly());

  QualName totals = table("order_totals");
  module_->getTableInfo(totals);
  EXPECT_EQ(totals.getTableType(), "VIEW");
}

TEST_P(Catalog, ReadsColumnsInStatementOrderWithCatalogSizes) {
  colInfoSeq columns;
  module_->getAllColumns(table("customers"), columns);
  std::vector<std::string> names;
  for (colInfo* column : columns)
    names.push_back(column->getName().str());
  EXPECT_EQ(names, (std::vector<std::string>{"customer_id", "name", "email", "country", "phone", "credit_limit",
                                             "birth_date", "created_at", "notes"}));
  ASSERT_EQ(columns.numberOfElements(), 9u);
  EXPECT_EQ(columns.elementAtPosition(2)->getNulls(), "N");
  EXPECT_EQ(columns.elementAtPosition(3)->getNulls(), "Y");
  EXPECT_EQ(columns.elementAtPosition(2)->getLengthOrPrecision(), 60);
  // credit_limit DECIMAL(10,2) as declared, also where the SQLite driver
  // reports it as text of sizes of its own.
  const colInfo* credit = columns.elementAtPosition(6);
  EXPECT_EQ(credit->getColumnType().getBaseType(), isPg() ? "NUMERIC" : "DECIMAL");
  EXPECT_EQ(credit->getLengthOrPrecision(), 10);
  EXPECT_EQ(credit->getScale(), 2);
  for (colInfo* column : columns)
    delete column;
}

TEST_P(Catalog, ReadsPrimaryAndForeignKeysAndUniqueIndices) {
  ISequence<IString> primary;
  module_->getPrimaryKey(table("order_lines"), primary);
  EXPECT_EQ(primary.asVector(), (std::vector<IString>{"order_id", "line_no"}));

  // Two single-column foreign keys are two records, with their rules.
  QualName lines = load(table("order_lines"));
  constraintList keys;
  ASSERT_TRUE(module_->getForeignKeys(lines, keys));
  ASSERT_EQ(keys.size(), 2u);
  const ForeignKey* toOrders = keys[0].getReferencedTable().getName() == "orders" ? &keys[0] : &keys[1];
  const ForeignKey* toProducts = toOrders == &keys[0] ? &keys[1] : &keys[0];
  EXPECT_EQ(toOrders->getReferencedTable().getName(), "orders");
  EXPECT_EQ(toOrders->getDeleteRule(), 'C');
  EXPECT_EQ(toProducts->getReferencedTable().getName(), "products");
  EXPECT_EQ(toProducts->getDeleteRule(), 'R');
  EXPECT_EQ(toProducts->getUpdateRule(), 'C');

  // A key over two columns is one record with both column pairs in order.
  // PostgreSQL lists temporary tables only to an owner filter that names
  // their schema.
  QualName notes = load(table(this->notes().c_str(), "%", isPg() ? "pg_temp*" : "*"));
  constraintList noteKeys;
  ASSERT_TRUE(module_->getForeignKeys(notes, noteKeys));
  ASSERT_EQ(noteKeys.size(), 1u);
  ASSERT_EQ(noteKeys[0].getColumns().size(), 2u);
  EXPECT_EQ(noteKeys[0].getColumns()[0]->getName(), "order_id");
  EXPECT_EQ(noteKeys[0].getColumns()[1]->getName(), "line_no");
  EXPECT_EQ(noteKeys[0].getReferencedColumns(), (std::vector<IString>{"order_id", "line_no"}));
  EXPECT_EQ(noteKeys[0].getReferencedTable().getName(), heads());

  ISequence<SecondaryIndex> unique;
  module_->getUniqueIndices(table("customers"), unique);
  bool found = false;
  for (const SecondaryIndex& index : unique)
    found = found || index.getName() == "customers_email_ux";
  EXPECT_TRUE(found);
}

TEST_P(Catalog, DescribesStatementsNamingUnnamedParametersAndColumns) {
  MngColInfoSeq columns;
  SqlParamInfoPtrSeq params;
  module_->getStatementInfo("select count(*), name from customers where customer_id = ? and country = ? group by name",
                            columns, params);
  ASSERT_EQ(params.numberOfElements(), 2u);
  EXPECT_EQ(params.elementAtPosition(1)->getName(), "param1");
  EXPECT_EQ(params.elementAtPosition(2)->getName(), "param2");
  ASSERT_EQ(columns.numberOfElements(), 2u);
  EXPECT_EQ(columns.elementAtPosition(1)->getName(), isPg() ? "count" : "result1");
  EXPECT_EQ(columns.elementAtPosition(2)->getName(), "name");
  for (SqlParamInfo* param : params)
    delete param;

  // Lists handed in must be empty.
  SqlParamInfoPtrSeq none;
  EXPECT_THROW(module_->getStatementInfo("select name from customers", columns, none), IException);
}

// Instantiated where the database holds the table "odd""name" (SQLite).
using QuotedNames = Catalog;

TEST_P(QuotedNames, CatalogNamesCannotChangeTheStatementsRunOnThem) {
  // The name holds the quote character; it must reach the database as one
  // identifier, doubled inside the quotes.
  QualName odd = table("odd\"name");
  colInfoSeq columns;
  module_->getAllColumns(odd, columns);
  ASSERT_EQ(columns.numberOfElements(), 2u);
  EXPECT_EQ(columns.elementAtPosition(1)->getName(), "a");
  for (colInfo* column : columns)
    delete column;

  // A name that would end the identifier and add a clause stays a name:
  // there is no such table, so the statement is refused, never run as
  // "select * from customers where 1=0".
  QualName hostile(IString(), "customers\" where 1=0; --");
  colInfoSeq none;
  EXPECT_THROW(module_->getAllColumns(hostile, none), IException);
  EXPECT_TRUE(none.isEmpty());
}

}  // namespace catalogsuite
