// One suite of catalog-query and table-query tests against the sample
// "orders" database, instantiated per data source by
// test_catalog_queries_odbc.cpp (SQLite through unixODBC and through the
// Skarn client stand-in) and test_catalog_queries_pg.cpp (PostgreSQL).
// Rows a test changes are rolled back; other test programs may add rows of
// their own meanwhile, so counts name the sample's rows.
#pragma once

#include "database_source.hpp"
#include "datastore_log.hpp"

#include "ida/idacatlg.hpp"
#include "ida/idaproc.hpp"
#include "ida/idaquery.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idastmt.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace catsuite {

using dstest::Lines;
using dstest::NotificationLog;
using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;
using idasuite::Source;

// A PostgreSQL data source whose driver keeps a server cursor per query
// and fetches one row at a time, so the server's cursor stands on the row
// the program fetched and "where current of" reaches it.
inline constexpr const char* kPgCursorDsn = "kiv_orders_pg_cursor";

// PostgreSQL data sources that read a query whole or through a server
// cursor, that cursor's rows one, two or a hundred at a time or as many as
// the driver reads by default; the name says which.
struct FetchSource {
  const char* dsn;
  const char* useDeclareFetch;
  const char* fetch;  // empty: the driver's default
};
inline constexpr FetchSource kFetchSources[] = {
    {"kiv_pg_whole_1", "0", "1"},      {"kiv_pg_whole_2", "0", "2"},
    {"kiv_pg_whole_100", "0", "100"},  {"kiv_pg_whole_default", "0", ""},
    {"kiv_pg_cursor_1", "1", "1"},     {"kiv_pg_cursor_2", "1", "2"},
    {"kiv_pg_cursor_100", "1", "100"}, {"kiv_pg_cursor_default", "1", ""},
};

class CatalogDatabase : public idasuite::DatabaseSourceTest {
protected:
  static void SetUpTestSuite() {
    DatabaseSourceTest::SetUpTestSuite();
    world_->addPgSource(kPgCursorDsn, "", {{"UseDeclareFetch", "1"}, {"Fetch", "1"}});
    for (const FetchSource& source : kFetchSources) {
      std::map<std::string, std::string> settings{{"UseDeclareFetch", source.useDeclareFetch}};
      if (*source.fetch)
        settings["Fetch"] = source.fetch;
      world_->addPgSource(source.dsn, "", settings);
    }
  }
  void SetUp() override {
    if (isPg())
      KIV_REQUIRE_PG();
    store_ = connect(dsn());
  }
  void TearDown() override {
    if (store_) {
      store_->rollback();
      store_->disconnect();
    }
  }

  std::unique_ptr<IDatastoreBaseCLI> connect(const char* name) const {
    std::unique_ptr<IDatastoreBaseCLI> store = make(name);
    store->connect(nullptr);
    return store;
  }

  // The description row of one sample table, as the catalog reader takes
  // it from the table list.
  const IDATableDescription& table(IDATables& tables, const char* name) {
    tables.setTableName(name);
    tables.getTables();
    EXPECT_EQ(tables.numberOfResults(), 1u) << name;
    return static_cast<const IDATableDescription&>(*tables.tables()->elementAtPosition(1));
  }

  template <class Row> static std::vector<const Row*> rows(const IDAResultSet& query) {
    std::vector<const Row*> out;
    for (unsigned long i = 1; i <= query.numberOfResults(); ++i)
      out.push_back(static_cast<const Row*>(query.results()->elementAtPosition(i)));
    return out;
  }

  static std::vector<std::string> tableNames(const IDATables& tables) {
    std::vector<std::string> names;
    for (const auto* row : rows<IDATableDescription>(tables))
      names.push_back(row->tableName().c_str());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<IDatastoreBaseCLI> store_;
};

TEST_P(CatalogDatabase, TablesByOwnerNameAndType) {
  IDATables tables(store_.get());
  tables.getTables();
  const std::vector<std::string> all{"customers", "order_lines", "order_totals", "orders",
                                     "products"};
  EXPECT_EQ(tableNames(tables), all);

  tables.setTableType("VIEW");
  tables.getTables();
  EXPECT_EQ(tableNames(tables), std::vector<std::string>{"order_totals"});
  EXPECT_EQ(rows<IDATableDescription>(tables)[0]->tableType(), "VIEW");
  EXPECT_EQ(std::string(tables.title().view().substr(0, 16)), "Tables (VIEW) - ");

  // The name filter is a search pattern of the catalog function; a second
  // run replaces the first one's rows.
  tables.setTableType(nullptr);
  tables.setTableName("ord%");
  tables.getTables();
  EXPECT_EQ(tableNames(tables),
            (std::vector<std::string>{"order_lines", "order_totals", "orders"}));
  EXPECT_EQ(tables.getTableInformation(), 3u);

  // The owner filter: PostgreSQL keeps the sample in "public"; SQLite has
  // no owners and its driver ignores the filter.
  tables.setTableName(nullptr);
  tables.setSchemaName("public");
  tables.getTables();
  EXPECT_EQ(tableNames(tables), all);
  tables.setSchemaName("nobody");
  tables.getTables();
  EXPECT_EQ(tables.numberOfResults(), isPg() ? 0u : all.size());
}

TEST_P(CatalogDatabase, FilterChangesNotifyOnce) {
  IDATables tables(store_.get());
  NotificationLog log;
  log.handleNotificationsFor(tables);
  tables.setTableName(nullptr);
  tables.setTableName("orders");
  tables.setTableName("orders");
  tables.setTableType("TABLE");
  IDATableDescription row;
  row.addVARCHAR("c1", "", IDABase::KIV_PARAM_INPUT);
  row.addVARCHAR("c2", "S", IDABase::KIV_PARAM_INPUT);
  row.addVARCHAR("c3", "orders", IDABase::KIV_PARAM_INPUT);
  tables.setFromDescription(&row);
  EXPECT_EQ(log.take(), (Lines{"tableName", "tableType", "schemaName"}));
}

TEST_P(CatalogDatabase, ColumnsOfASampleTable) {
  IDATables tables(store_.get());
  IDAColumns columns(store_.get(), &table(tables, "customers"));
  columns.getColumns();
  std::vector<std::string> names;
  for (const auto* column : rows<IDAColumnDescription>(columns))
    names.push_back(column->columnName().c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"customer_id", "name", "email", "country", "phone",
                                             "credit_limit", "birth_date", "created_at", "notes"}));
  auto all = rows<IDAColumnDescription>(columns);
  EXPECT_EQ(all[1]->nullable(), IDABase::KIV_NO_NULLS);
  EXPECT_EQ(all[2]->nullable(), IDABase::KIV_NULLABLE);
  EXPECT_EQ(all[0]->dataType(), IDABase::KIV_INTEGER);
  EXPECT_EQ(all[1]->precision(), 60);

  // The title names the datastore and the table the filters took over
  // from the table row.
  IString expected = "Table Columns - " + store_->asString() + " " +
                     (isPg() ? "[kiv_orders]public" : "") + ".customers";
  EXPECT_EQ(columns.title(), expected);

  columns.setColumnPattern("c%");
  columns.getColumns();
  EXPECT_EQ(columns.numberOfResults(), 4u);
}

// Rows handed over as they are fetched, each into the same buffers (those
// of the connection's last such result, too), read as the kept rows do: a
// short name after a longer one, a later table after an earlier one. The
// query keeps none of them.
TEST_P(CatalogDatabase, RowsReadAsFetchedReadAsTheKeptRows) {
  for (const char* name : {"customers", "order_lines", "customers"}) {
    IDATables tables(store_.get());
    IDAColumns columns(store_.get(), &table(tables, name));
    columns.getColumns();
    std::vector<std::string> kept;
    for (const auto* column : rows<IDAColumnDescription>(columns))
      kept.push_back(column->asString().c_str());
    std::vector<std::string> visited;
    EXPECT_EQ(columns.readTableInformation([&](const IDADataObject& row) {
      visited.push_back(static_cast<const IDAColumnDescription&>(row).asString().c_str());
    }), kept.size());
    EXPECT_EQ(visited, kept) << name;
    EXPECT_EQ(columns.numberOfResults(), 0u);
  }
}

// Every result of one catalog call has the same columns on a connection:
// the first is described, later ones (of other query objects too) share
// its descriptions and read their own rows through them; another call has
// descriptions of its own, and a new connection describes again.
TEST_P(CatalogDatabase, EachCatalogCallIsDescribedOncePerConnection) {
  auto firstDescription = [](const IDAResultSet& query) {
    return query.statement()->descriptions()->elementAtPosition(1).get();
  };
  auto columnNames = [](const IDAColumns& query) {
    std::vector<std::string> names;
    for (const auto* column : rows<IDAColumnDescription>(query))
      names.push_back(column->columnName().c_str());
    return names;
  };
  IDATables tables(store_.get());
  IDAColumns customers(store_.get(), &table(tables, "customers"));
  customers.getColumns();
  IDAColumns products(store_.get(), &table(tables, "products"));
  products.getColumns();
  EXPECT_EQ(firstDescription(products), firstDescription(customers));
  EXPECT_EQ(columnNames(customers).front(), "customer_id");
  EXPECT_EQ(columnNames(products).front(), "product_id");
  EXPECT_EQ(products.statement()->descriptionsAsString(), customers.statement()->descriptionsAsString());

  IDAPrimaryKeys keys(store_.get(), &table(tables, "orders"));
  keys.getPrimaryKeys();
  EXPECT_NE(firstDescription(keys), firstDescription(customers));
  EXPECT_NE(keys.statement()->descriptions()->numberOfElements(),
            customers.statement()->descriptions()->numberOfElements());

  const IString described = customers.statement()->descriptionsAsString();
  store_->rollback();
  store_->disconnect();
  store_->connect(nullptr);
  IDATables again(store_.get());
  IDAColumns afterReconnect(store_.get(), &table(again, "customers"));
  afterReconnect.getColumns();
  EXPECT_NE(firstDescription(afterReconnect), firstDescription(customers));
  EXPECT_EQ(afterReconnect.statement()->descriptionsAsString(), described);
  EXPECT_EQ(columnNames(afterReconnect), columnNames(customers));
}

TEST_P(CatalogDatabase, PrimaryKeysInKeyOrder) {
  IDATables tables(store_.get());
  IDAPrimaryKeys keys(store_.get(), &table(tables, "order_lines"));
  keys.getPrimaryKeys();
  auto all = rows<IDAPrimaryKey>(keys);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->columnName(), "order_id");
  EXPECT_EQ(all[0]->ordinalPosition(), 1);
  EXPECT_EQ(all[1]->columnName(), "line_no");
  EXPECT_EQ(all[1]->ordinalPosition(), 2);

  // A view has no key.
  keys.setTableName("order_totals");
  EXPECT_EQ(keys.getTableInformation(), 0u);
  EXPECT_EQ(keys.numberOfResults(), 0u);
}

TEST_P(CatalogDatabase, ForeignKeysWithBothRules) {
  IDATables tables(store_.get());
  IDAForeignKeys keys(store_.get(), &table(tables, "order_lines"));
  keys.getForeignKeys();
  std::map<std::string, const IDAForeignKey*> byColumn;
  for (const auto* key : rows<IDAForeignKey>(keys))
    byColumn[key->fkColumnName().c_str()] = key;
  ASSERT_EQ(byColumn.size(), 2u);

  const IDAForeignKey* order = byColumn["order_id"];
  EXPECT_EQ(order->pkTableName(), "orders");
  EXPECT_EQ(order->pkColumnName(), "order_id");
  EXPECT_EQ(order->fkTableName(), "order_lines");
  EXPECT_EQ(order->ordinalPosition(), 1);
  EXPECT_EQ(order->updateRule(), IDABase::KIV_NO_ACTION);
  EXPECT_EQ(order->deleteRule(), IDABase::KIV_CASCADE);

  const IDAForeignKey* product = byColumn["product_id"];
  EXPECT_EQ(product->pkTableName(), "products");
  EXPECT_EQ(product->updateRule(), IDABase::KIV_CASCADE);
  EXPECT_EQ(product->deleteRule(), IDABase::KIV_RESTRICT);
}

TEST_P(CatalogDatabase, UniqueIndicesAndPrivileges) {
  IDATables tables(store_.get());
  const IDATableDescription& customers = table(tables, "customers");
  IDAUniqueIndices indices(store_.get(), &customers);
  indices.getUniqueIndices();
  std::vector<std::string> columns;
  for (const auto* index : rows<IDAUniqueIndex>(indices)) {
    if (index->indexName().isEmpty())
      continue;  // a data source's statistics row for the table itself
    EXPECT_EQ(index->uniqueStatus(), 0);
    EXPECT_EQ(index->ascendOrDescend(), 'A');
    columns.push_back(index->columnName().c_str());
  }
  std::sort(columns.begin(), columns.end());
  EXPECT_EQ(columns, (std::vector<std::string>{"customer_id", "email"}));

  IDATablePrivileges privileges(store_.get(), &customers);
  privileges.getPrivileges();
  std::vector<std::string> granted;
  for (const auto* privilege : rows<IDATablePrivilege>(privileges))
    granted.push_back(privilege->privilege().c_str());
  for (const char* wanted : {"SELECT", "INSERT", "UPDATE", "DELETE"})
    EXPECT_NE(std::find(granted.begin(), granted.end(), wanted), granted.end()) << wanted;
}

TEST_P(CatalogDatabase, ProceduresAndTheirColumns) {
  IDAProcedures procedures(store_.get());
  procedures.setProcedureName("order_summary");
  if (!isPg()) {
    // SQLite has no stored procedures.
    EXPECT_EQ(procedures.getProcedures(), 0u);
    EXPECT_EQ(procedures.numberOfResults(), 0u);
    return;
  }
  ASSERT_EQ(procedures.getProcedures(), 1u);
  const auto* procedure = rows<IDAProcedureDescription>(procedures)[0];
  EXPECT_EQ(procedure->procedureSchema(), "public");
  EXPECT_EQ(procedure->procedureName(), "order_summary");

  IDAProcedureColumns columns(store_.get(), procedure);
  EXPECT_EQ(columns.title(),
            "Procedure Columns - " + store_->asString() + " public.order_summary");
  EXPECT_EQ(columns.getProcedureColumns(), 3u);
  struct Expected {
    const char* name;
    IDABase::ParameterTypeValues direction;
    long position;
  };
  const Expected expected[] = {{"p_order_id", IDABase::KIV_PARAM_INPUT, 1},
                               {"line_count", IDABase::KIV_PARAM_OUTPUT, 2},
                               {"total", IDABase::KIV_PARAM_OUTPUT, 3}};
  auto all = rows<IDAProcedureColumnDescription>(columns);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->columnName(), expected[i].name);
    EXPECT_EQ(all[i]->columnType(), expected[i].direction) << expected[i].name;
    EXPECT_EQ(all[i]->ordinalPosition(), expected[i].position) << expected[i].name;
  }
}

TEST_P(CatalogDatabase, QuotedTargetKeepsAQuoteInsideTheName) {
  ASSERT_EQ(store_->identifierQuoteChar(), '"');
  IDAColumns columns(store_.get(), nullptr);
  columns.setSchemaName("S");
  columns.setTableName("T");
  EXPECT_EQ(columns.asTarget(), "S.T");
  EXPECT_EQ(columns.asQuotedTarget(), "S.\"T\"");

  // A table whose name holds the quote character: the quoted target names
  // it, and nothing of the name escapes into the statement.
  store_->executeSQL("CREATE TEMPORARY TABLE \"odd\"\"name\" (a INTEGER)");
  store_->executeSQL("INSERT INTO \"odd\"\"name\" VALUES (1)");
  columns.setSchemaName(nullptr);
  columns.setTableName("odd\"name");
  EXPECT_EQ(columns.asQuotedTarget(), "\"odd\"\"name\"");
  IDAQuery query(store_.get(), ("select * from " + columns.asQuotedTarget()).c_str());
  EXPECT_EQ(query.select(nullptr), 1u);
}

TEST_P(CatalogDatabase, TableQuerySelectsWithItsSuffix) {
  IDATableQuery query(store_.get(), "products", "product_id, stock", "where product_id = 10");
  EXPECT_EQ(query.selectStatement(), "select product_id, stock from products where product_id = 10");
  EXPECT_EQ(query.query(), query.selectStatement());
  EXPECT_EQ(query.select(nullptr), 1u);
  EXPECT_EQ(query.results()->elementAtPosition(1)->attributeAt(2).asInt(), 120);

  NotificationLog log;
  log.handleNotificationsFor(query);
  query.setColumns("product_id, stock");
  EXPECT_TRUE(log.take().empty());
  query.setSuffix("where product_id between 10 and 13");
  EXPECT_EQ(log.take(), (Lines{"query", "suffix"}));
  EXPECT_EQ(query.select(nullptr), 4u);
  query.setSuffix(nullptr);
  EXPECT_EQ(query.query(), "select product_id, stock from products");
}

TEST_P(CatalogDatabase, QueryRunsWithParametersAndRepublishesItsState) {
  IDAQuery query(store_.get(), "select name from customers where customer_id = ?");
  NotificationLog log;
  log.handleNotificationsFor(query);
  query.prepare(nullptr);
  EXPECT_EQ(log.take(), (Lines{"descriptions", "prepared", "isPrepared"}));

  IDADataObject parameters;
  parameters.addVARCHAR("kept", "x", IDABase::KIV_PARAM_INPUT);
  if (query.initializeParametersInto(parameters)) {
    ASSERT_EQ(parameters.numberOfAttributes(), 1u);
    EXPECT_EQ(parameters.attributeAt(1).name(), "param1");
  } else {
    EXPECT_EQ(parameters.attributeAt(1).name(), "kept");
  }
  parameters.removeAllAttributes();
  parameters.addINTEGER("id", 2, IDABase::KIV_PARAM_INPUT);
  EXPECT_EQ(query.select(&parameters), 1u);
  EXPECT_EQ(query.results()->elementAtPosition(1)->attributeAt(1).asString(), "Bruno Keller");
  log.take();

  // The same text changes nothing; a new one closes and sends queryId.
  query.setQuery("select name from customers where customer_id = ?");
  EXPECT_TRUE(log.take().empty());
  query.prepare(nullptr);
  log.take();
  query.setQuery("select name from customers where customer_id <= 3");
  EXPECT_EQ(log.take(), (Lines{"closed", "isExecuted", "isPrepared", "query"}));
  EXPECT_EQ(query.title(), "select name from customers where customer_id <= 3");
  EXPECT_EQ(query.select(nullptr), 3u);
}

TEST_P(CatalogDatabase, NoPositionedChangeWithoutAnOpenCursor) {
  IDATableQuery query(store_.get(), "products", "product_id, stock",
                      "where product_id between 10 and 13 order by product_id");
  EXPECT_EQ(query.select(nullptr), 4u);
  // A row placed by hand while the statement is closed has no cursor to
  // stand on: changing it must not turn into changing every row.
  auto* row = new IDADataObject(*query.results()->elementAtPosition(1));
  query.setElement(row);
  row->attributeAt(2).setAsLong(7);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0)
        query.updateFetched();
      else
        query.deleteFetched();
      ADD_FAILURE() << "no exception";
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), 1276u);
    }
  }
  // Only the query's rows: a test running beside this one on the shared
  // PostgreSQL sample may hold a product of its own with that stock.
  EXPECT_EQ(count(*store_, "select count(*) from products where product_id between 10 and 13 and stock = 7"), 0);
  EXPECT_EQ(count(*store_, "select count(*) from products where product_id between 10 and 13"), 4);
}

// Names the query's cursor in lower case. The driver's own names are mixed
// case, and PostgreSQL folds the unquoted name of "where current of" to
// lower case, so it would never find them.
inline void nameCursor(IDATableQuery& query, const char* name) {
  void* odbc = dlopen("libodbc.so.2", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(odbc, nullptr);
  auto setCursorName = reinterpret_cast<SQLRETURN (*)(SQLHSTMT, SQLCHAR*, SQLSMALLINT)>(
      dlsym(odbc, "SQLSetCursorName"));
  ASSERT_NE(setCursorName, nullptr);
  SQLHSTMT handle = SQLHSTMT(query.statement()->sqlStatement()->handle());
  EXPECT_EQ(setCursorName(handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(name)), SQL_NTS),
            SQL_SUCCESS);
  dlclose(odbc);
}

TEST_P(CatalogDatabase, PositionedUpdateAndDeleteChangeOnlyTheFetchedRow) {
  // SQLite has no positioned statements: the database's refusal reaches
  // the caller and the row stays fetched and modified.
  std::unique_ptr<IDatastoreBaseCLI> cursorStore = isPg() ? connect(kPgCursorDsn) : nullptr;
  IDatastoreBaseCLI* store = isPg() ? cursorStore.get() : store_.get();
  IDATableQuery query(store, "order_lines", "order_id, line_no, quantity",
                      "where order_id = 1001 order by line_no");
  query.prepare();
  if (isPg())
    nameCursor(query, "kiv_lines");
  query.execute();
  ASSERT_TRUE(query.fetch());
  EXPECT_FALSE(query.updateFetched());  // nothing modified yet
  query.element().attributeAt(3).setAsLong(77);

  if (!isPg()) {
    EXPECT_THROW(query.updateFetched(), IDAException);
    EXPECT_TRUE(query.element().isModified());
    EXPECT_TRUE(query.isFetched());
    query.close();
    return;
  }

  NotificationLog log;
  log.handleNotificationsFor(query);
  EXPECT_TRUE(query.updateFetched());
  EXPECT_EQ(log.take(), (Lines{"updatedFetched"}));
  EXPECT_FALSE(query.element().isModified());
  EXPECT_EQ(count(*store, "select count(*) from order_lines where quantity = 77"), 1);
  EXPECT_EQ(count(*store, "select count(*) from order_lines where quantity = 77 and "
                          "order_id = 1001 and line_no = 1"), 1);

  ASSERT_TRUE(query.fetch());
  log.take();
  query.deleteFetched();
  EXPECT_FALSE(query.isFetched());
  EXPECT_EQ(log.take(), (Lines{"element", "isFetched", "deletedFetched"}));
  EXPECT_EQ(count(*store, "select count(*) from order_lines where order_id between 1001 and 1003"), 4);
  EXPECT_EQ(count(*store, "select count(*) from order_lines where order_id = 1001 and line_no = 2"), 0);
  try {
    query.updateFetched();
    ADD_FAILURE() << "no exception";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1276u);
  }
  query.close();
  store->rollback();
  store->disconnect();
}

// Run as a caller writes it, prepared or directly and with the cursor the
// driver names, the positioned update and delete reach the fetched row on
// PostgreSQL where the data source keeps a server cursor per query. Where
// it keeps none, both are refused before anything runs, saying what the
// caller must do, and the row keeps its values. SQLite has no positioned
// statements and refuses them.
TEST_P(CatalogDatabase, PositionedChangesUseTheCursorTheQueryOpened) {
  struct Case {
    const char* what;
    bool serverCursor;  // a PostgreSQL data source that reads through one
    bool prepared;
  };
  const Case cases[] = {
      {"server cursor, prepared", true, true},
      {"server cursor, run directly", true, false},
      {"no server cursor, prepared", false, true},
      {"no server cursor, run directly", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!isPg() && c.serverCursor)
      continue;
    std::unique_ptr<IDatastoreBaseCLI> store = connect(c.serverCursor ? kPgCursorDsn : dsn());
    IDATableQuery query(store.get(), "order_lines", "order_id, line_no, quantity",
                        "where order_id = 1001 order by line_no");
    if (c.prepared) {
      query.prepare();
      query.execute();
    } else {
      query.executeDirect();
    }
    ASSERT_TRUE(query.fetch());
    query.element().attributeAt(3).setAsLong(77);
    if (!c.serverCursor) {
      for (bool update : {true, false}) {
        try {
          if (update)
            query.updateFetched();
          else
            query.deleteFetched();
          ADD_FAILURE() << "no exception";
        } catch (const IDAException& e) {
          if (isPg()) {
            EXPECT_EQ(e.errorId(), 1277u);
          }
        }
      }
      EXPECT_TRUE(query.isFetched());
      query.close();
      EXPECT_EQ(count(*store, "select count(*) from order_lines where order_id = 1001 and line_no = 1 and "
                              "quantity = 77"), 0);
      EXPECT_EQ(count(*store, "select count(*) from order_lines where order_id = 1001"), 2);
    } else {
      EXPECT_TRUE(query.updateFetched());
      ASSERT_TRUE(query.fetch());
      query.deleteFetched();
      query.close();
      EXPECT_EQ(count(*store, "select count(*) from order_lines where order_id = 1001 and line_no = 1 and "
                              "quantity = 77"), 1);
      EXPECT_EQ(count(*store, "select count(*) from order_lines where order_id = 1001"), 1);
    }
    store->rollback();
    store->disconnect();
  }
}

// The ids a query answers in its first column, in order.
inline std::vector<long> ids(IDatastoreBaseCLI& store, const char* sql) {
  IDAQuery query(&store, sql);
  query.select(nullptr);
  std::vector<long> out;
  for (unsigned long i = 1; i <= query.numberOfResults(); ++i)
    out.push_back(query.results()->elementAtPosition(i)->attributeAt(1).asLong());
  return out;
}

// With two rows of 250 fetched in order, a positioned update or delete
// changes the second row, the one the program holds, or is refused before
// anything runs, whatever the data source's driver reads at a time: a
// driver that reads the server's cursor in blocks leaves that cursor on
// the block's last row. The database says which rows changed. SQLite has
// no positioned statements and refuses them itself.
TEST_P(CatalogDatabase, PositionedChangesReachTheHeldRowWhateverTheFetchSize) {
  struct Case {
    std::string dsn;
    unsigned long refusal;  // 0: the held row changes; 1: the database refuses
  };
  std::vector<Case> cases;
  if (!isPg())
    cases.push_back({dsn(), 1});
  else
    for (const FetchSource& source : kFetchSources) {
      const bool cursor = std::string(source.useDeclareFetch) == "1";
      const bool oneByOne = std::string(source.fetch) == "1";
      cases.push_back({source.dsn, !cursor ? 1277ul : oneByOne ? 0ul : 1278ul});
    }
  const char* numbers = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) ";
  for (const Case& c : cases) {
    for (bool update : {true, false}) {
      SCOPED_TRACE(c.dsn + (update ? " update" : " delete"));
      std::unique_ptr<IDatastoreBaseCLI> store = connect(c.dsn.c_str());
      store->executeSQL("create temporary table kiv_block (id integer primary key, mark varchar(8))");
      store->executeSQL((std::string("insert into kiv_block ") + numbers + "select i, 'old' from n").c_str());
      IDATableQuery query(store.get(), "kiv_block", "id, mark", "order by id");
      query.prepare();
      query.execute();
      ASSERT_TRUE(query.fetch());
      ASSERT_TRUE(query.fetch());
      ASSERT_EQ(query.element().attributeAt(1).asLong(), 2);
      query.element().attributeAt(2).setAsString("new");
      try {
        if (update)
          EXPECT_TRUE(query.updateFetched());
        else
          query.deleteFetched();
        EXPECT_EQ(c.refusal, 0u) << "not refused";
      } catch (const IDAException& e) {
        if (c.refusal != 1) {
          EXPECT_EQ(e.errorId(), c.refusal) << e.text();
        }
      }
      query.close();
      const std::vector<long> changed =
          update ? ids(*store, "select id from kiv_block where mark <> 'old' order by id")
                 : ids(*store, (std::string(numbers) + "select i from n where i not in (select id from kiv_block)")
                                   .c_str());
      EXPECT_EQ(changed, c.refusal == 0 ? std::vector<long>{2} : std::vector<long>{});
      store->rollback();
      store->disconnect();
    }
  }
}

// A query over a date column runs on PostgreSQL wrapped, to read the
// server's text of each date beside it; the server's cursor still stands
// on the table's row, which a positioned update reaches.
TEST_P(CatalogDatabase, PositionedUpdateReachesTheRowOfAWrappedQuery) {
  if (!isPg())
    GTEST_SKIP() << "SQLite has no positioned statements";
  std::unique_ptr<IDatastoreBaseCLI> store = connect(kPgCursorDsn);
  IDATableQuery query(store.get(), "orders", "order_id, order_date, remark", "where order_id = 1001");
  query.prepare();
  nameCursor(query, "kiv_orders");
  query.execute();
  ASSERT_TRUE(query.fetch());
  EXPECT_EQ(query.element().attributeAt(2).asString(), "2024-04-02");
  query.element().attributeAt(3).setAsString("wrapped");
  EXPECT_TRUE(query.updateFetched());
  EXPECT_EQ(count(*store, "select count(*) from orders where remark = 'wrapped' and order_id = 1001"), 1);
  query.close();
  store->rollback();
  store->disconnect();
}

// A column the driver described is named in the update as exactly that
// column: beside a column whose name differs only by case, by what follows
// a blank, by a quote, or that is a key word, the fetched column changes
// and the other keeps its value.
TEST_P(CatalogDatabase, PositionedUpdateChangesExactlyTheDescribedColumn) {
  if (!isPg())
    GTEST_SKIP() << "SQLite has no positioned statements";
  std::unique_ptr<IDatastoreBaseCLI> store = connect(kPgCursorDsn);
  struct Case {
    const char* what;
    const char* column;  // both as SQL writes them
    const char* other;
  };
  const Case cases[] = {
      {"case", "\"Remark\"", "remark"},
      {"a blank", "\"re mark\"", "re"},
      {"a quote", "\"re\"\"mark\"", "re"},
      {"a key word", "\"order\"", "\"ORDER\""},
  };
  int table = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "kiv_names_" + std::to_string(++table);
    store->executeSQL(("CREATE TEMPORARY TABLE " + name + " (id INTEGER, " + c.column + " VARCHAR(10), " +
                       c.other + " VARCHAR(10))").c_str());
    store->executeSQL(("INSERT INTO " + name + " VALUES (1, 'fetched', 'other')").c_str());
    IDATableQuery query(store.get(), name.c_str(), (std::string(c.column) + ", " + c.other).c_str(), "where id = 1");
    query.prepare();
    nameCursor(query, "kiv_names");
    query.execute();
    ASSERT_TRUE(query.fetch());
    query.element().attributeAt(1).setAsString("changed");
    EXPECT_NO_THROW(EXPECT_TRUE(query.updateFetched()));
    query.close();
    EXPECT_EQ(count(*store, ("select count(*) from " + name + " where " + c.column + " = 'changed' and " + c.other +
                             " = 'other'")
                                .c_str()),
              1);
  }
  store->rollback();
  store->disconnect();
}

} // namespace catsuite
