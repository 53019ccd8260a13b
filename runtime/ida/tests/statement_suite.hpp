// One suite of statement and result-set tests against real databases,
// instantiated per data source by test_statements_odbc.cpp (SQLite through
// unixODBC and through the Skarn client stand-in) and test_statements_pg.cpp
// (PostgreSQL). The suite shares one ODBC world (see database_source.hpp)
// and one connected datastore per test.
#pragma once

#include "database_source.hpp"
#include "datastore_log.hpp"

#include "ida/idaattr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idamsg.hpp"
#include "ida/idarset.hpp"
#include "ida/idasql.hpp"
#include "ida/idastmt.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "ida/itimestmp.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace stsuite {

using dstest::Lines;
using dstest::NotificationLog;
using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;
using idasuite::Source;

class StatementDatabase : public idasuite::DatabaseSourceTest {
protected:
  void SetUp() override {
    if (isPg())
      KIV_REQUIRE_PG();
    store_ = make(dsn());
    store_->enableAutoCommit(true);
    store_->connect(nullptr);
  }
  void TearDown() override {
    if (store_ && store_->isConnected())
      store_->disconnect();
    store_.reset();
  }

  std::unique_ptr<IDatastoreBaseCLI> store_;
};

TEST_P(StatementDatabase, PreparedQueryDescribesItsColumnsAndParameter) {
  IDAQueryStatement query(store_.get(), "select * from customers where customer_id = ?");
  NotificationLog log;
  log.handleNotificationsFor(query);
  query.prepare();
  EXPECT_EQ(log.take(), (Lines{"prepared", "isPrepared"}));

  ASSERT_EQ(query.numberOfColumns(), 9u);
  ASSERT_EQ(query.descriptions()->numberOfElements(), 9u);
  const IDAAttributeDescription& first = *query.descriptions()->elementAtPosition(1);
  EXPECT_EQ(first.name(), "customer_id");
  EXPECT_EQ(first.sqlType(), IDABase::SQLType(IDABase::KIV_INTEGER));
  EXPECT_EQ(first.parameterType(), IDABase::ParameterType(IDABase::KIV_RESULT_COL));
  EXPECT_EQ(query.descriptions()->elementAtPosition(2)->name(), "name");
  EXPECT_GE(query.descriptions()->elementAtPosition(2)->displaySize(), 60u);

  ASSERT_EQ(query.numberOfParameters(), 1u);
  IDADataObject parameters;
  query.addParametersInto(parameters, 1);
  ASSERT_EQ(parameters.numberOfAttributes(), 1u);
  EXPECT_EQ(parameters.attributeAt(1).name(), "param1");
  EXPECT_EQ(parameters.attributeAt(1).parameterType(),
            IDABase::ParameterType(IDABase::KIV_PARAM_INPUT));
  // Nothing is added past the last parameter.
  query.addParametersInto(parameters, 2);
  EXPECT_EQ(parameters.numberOfAttributes(), 1u);
}

TEST_P(StatementDatabase, BoundParametersSelectTheRowFetchedInto) {
  IDAQueryStatement query(store_.get(),
                          "SELECT customer_id, name FROM customers WHERE customer_id = ?");
  query.prepare();
  IDADataObject parameters;
  parameters.addINTEGER("id", 1, IDABase::KIV_PARAM_INPUT);
  EXPECT_EQ(query.bindParametersUsing(parameters, 1), 2u);
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  ASSERT_EQ(row->numberOfAttributes(), 2u);
  ASSERT_TRUE(query.fetchInto(row.get()));
  EXPECT_EQ(row->attributeAt(1).asLong(), 1);
  EXPECT_FALSE(row->attributeAt(2).asString().isEmpty());
  EXPECT_FALSE(row->isModified());
  EXPECT_FALSE(query.fetchInto(row.get()));
}

// A setAs after binding gives the attribute a new value; what executes is
// the value the attribute holds then, also once a NULL text takes a number.
TEST_P(StatementDatabase, ValuesSetAfterBindingAreWhatExecutes) {
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TABLE st_later (n INTEGER, t VARCHAR(10))");
  IDAStatement insert(store_.get(), "INSERT INTO st_later VALUES (?, ?)");
  insert.prepare();
  IDAAttribute number("n", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 11, IDABase::KIV_PARAM_INPUT);
  number.setAsLong(0);
  IDAAttribute text("t", IDABase::KIV_VARCHAR, 10, 0, IDABase::KIV_NULLABLE, 10, IDABase::KIV_PARAM_INPUT);
  insert.bindParameter(number, 1);
  insert.bindParameter(text, 2);
  for (long n : {1L, 2L}) {
    number.setAsLong(n);
    text.setAsString(IString("v") + IString(n));
    insert.execute();
  }
  IDAQueryStatement rows(store_.get(), "SELECT n, t FROM st_later ORDER BY n");
  rows.prepare();
  rows.execute();
  std::unique_ptr<IDADataObject> row(rows.newResultObject());
  std::string seen;
  while (rows.fetchInto(row.get()))
    seen += row->attributeAt(1).asString().str() + "=" + row->attributeAt(2).asString().str() + ";";
  EXPECT_EQ(seen, "1=v1;2=v2;");
  setup.executeDirect("DROP TABLE st_later");
}

TEST_P(StatementDatabase, StateChangesNotifyInOrder) {
  IDAQueryStatement query(store_.get(), "SELECT name FROM customers");
  query.prepare();
  query.execute();
  NotificationLog log;
  log.handleNotificationsFor(query);
  // Executing again drops the executed flag first. The open cursor is the
  // caller's to close.
  query.sqlStatement()->closeStmt();
  query.execute();
  EXPECT_EQ(log.take(), (Lines{"isExecuted", "executed", "isExecuted"}));
  query.prepare(nullptr);
  EXPECT_EQ(log.take(), (Lines{"isExecuted", "isPrepared", "closed", "prepared", "isPrepared"}));
  query.setStatement("SELECT name FROM customers");
  EXPECT_TRUE(log.take().empty());
  query.setStatement("SELECT email FROM customers");
  EXPECT_EQ(log.take(), (Lines{"isPrepared", "closed", "statement"}));
  EXPECT_EQ(query.numberOfColumns(), 0u);
  EXPECT_EQ(query.whereClause(), "");

  query.executeDirect(nullptr);
  EXPECT_TRUE(query.isPrepared());
  EXPECT_TRUE(query.isExecuted());
  EXPECT_EQ(query.numberOfColumns(), 1u);
}

TEST_P(StatementDatabase, FailuresLeaveTheStatementInAKnownState) {
  IDAStatement statement(store_.get(), "SELECT * FROM no_such_table");
  EXPECT_THROW(statement.executeDirect(nullptr), IDAException);
  EXPECT_FALSE(statement.isPrepared());
  EXPECT_FALSE(statement.isExecuted());
  try {
    statement.rowCount();
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), IDA_MSG_NOT_EXECUTED);
  }

  statement.executeDirect("CREATE TEMPORARY TABLE st_rows (n INTEGER)");
  statement.executeDirect("INSERT INTO st_rows VALUES (7)");
  EXPECT_EQ(statement.rowCount(), 1);
}

// A program adds rows one statement at a time, each prepared anew with the
// same text: the connection hands the handle on still prepared, and the
// statement runs again with the values bound this time. A failed row in a
// transaction leaves the others and the transaction standing, a table
// changed under the statement is planned again, and a query prepared anew
// describes its table as it now is. A statement never reads a parameter
// the statement before it bound and it did not.
TEST_P(StatementDatabase, StatementsOfTheSameTextRunAgainWithTheirOwnValues) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_added (k INTEGER PRIMARY KEY, v VARCHAR(20))");
  store_->enableAutoCommit(false);
  const char* insert = "INSERT INTO st_added (k, v) VALUES (?, ?)";
  auto row = [](long key, const char* value) {
    IDADataObject parameters;
    parameters.addINTEGER("k", key, IDABase::KIV_PARAM_INPUT);
    IDAAttribute text("v", IDABase::KIV_VARCHAR, 20, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (value != nullptr) text.setAsString(value);
    parameters.addAttribute(text);
    return parameters;
  };
  auto run = [&](const IDADataObject& parameters) {
    IDAStatement statement(store_.get(), insert);
    statement.prepare();
    statement.bindParametersUsing(parameters, 1);
    statement.execute();
    return statement.rowCount();
  };
  auto add = [&](long key, const char* value) { return run(row(key, value)); };
  EXPECT_EQ(add(1, "one"), 1);
  EXPECT_EQ(add(2, nullptr), 1);
  EXPECT_THROW(add(1, "again"), IDAException);
  EXPECT_EQ(add(3, "three"), 1);
  store_->commit();
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_added WHERE k = 1 AND v = 'one'"), 1);
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_added WHERE k = 2 AND v IS NULL"), 1);
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_added WHERE k = 3 AND v = 'three'"), 1);
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_added"), 3);

  store_->executeSQL("ALTER TABLE st_added ADD COLUMN w INTEGER DEFAULT 5");
  EXPECT_EQ(add(4, "four"), 1);
  store_->commit();
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_added WHERE k = 4 AND w = 5"), 1);

  // The handle comes with the parameters the statement before bound: one
  // that binds only its key never reads that statement's text, which is
  // still there to read.
  {
    const IDADataObject before = row(5, "five");
    EXPECT_EQ(run(before), 1);
    IDADataObject keyOnly;
    keyOnly.addINTEGER("k", 6, IDABase::KIV_PARAM_INPUT);
    try {
      run(keyOnly);
    } catch (const IDAException&) {
      // a parameter left unbound may be refused, as on a new handle
    }
  }
  store_->commit();
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_added WHERE v = 'five'"), 1);

  IDAQueryStatement query(store_.get(), "SELECT * FROM st_added");
  query.prepare();
  EXPECT_EQ(query.numberOfColumns(), 3u);
  query.close();
  store_->executeSQL("ALTER TABLE st_added ADD COLUMN x INTEGER");
  query.prepare();
  EXPECT_EQ(query.numberOfColumns(), 4u);
  query.close();
  store_->commit();
}

// Rows of one text go in one a statement through the handle the one before
// left bound, with failures between them: a binding the driver refuses, a
// run the database refuses. A failure leaves nothing of its row bound for
// the next, which goes in with its own values, whether its text has the
// length of the one bound before or it is NULL.
TEST_P(StatementDatabase, ARowAfterAFailedBindingOrRunGoesInWithItsOwnValues) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_after (k INTEGER PRIMARY KEY, v VARCHAR(20))");
  store_->enableAutoCommit(false);
  enum class Fault { none, binding, run };
  struct Row {
    long key;
    std::optional<std::string> value;
    Fault fault;
  };
  const std::vector<Row> rows = {
      {1, "one", Fault::none},     {2, "two", Fault::binding}, {3, "thr", Fault::none},
      {4, std::nullopt, Fault::none}, {1, "uno", Fault::run},  {5, "fiv", Fault::none},
      {6, "six", Fault::binding},  {7, std::nullopt, Fault::none}, {8, "eig", Fault::none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    IDADataObject parameters;
    parameters.addINTEGER("k", row.key, IDABase::KIV_PARAM_INPUT);
    IDAAttribute text("v", IDABase::KIV_VARCHAR, 20, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (row.value) text.setAsString(row.value->c_str());
    parameters.addAttribute(text);
    IDAStatement statement(store_.get(), "INSERT INTO st_after (k, v) VALUES (?, ?)");
    statement.prepare();
    if (row.fault == Fault::binding) {
      // The key binds into the handle's slot; the text, bound in no
      // direction there is, is refused by the driver manager.
      statement.bindParameter(parameters.attributeAt(1), 1);
      EXPECT_THROW(
          statement.bindParameter(parameters.attributeAt(2), 2, static_cast<IDABase::ParameterTypeValues>(99)),
          IDAException);
      continue;
    }
    statement.bindParametersUsing(parameters, 1);
    if (row.fault == Fault::run) {
      EXPECT_THROW(statement.execute(), IDAException);
      continue;
    }
    statement.execute();
  }
  store_->commit();

  IDAQueryStatement query(store_.get(), "SELECT k, v FROM st_after ORDER BY k");
  query.prepare();
  query.fetchAsText(2);
  query.execute();
  std::unique_ptr<IDADataObject> read(query.newResultObject());
  std::vector<std::pair<long, std::optional<std::string>>> stored;
  while (query.fetchInto(read.get()))
    stored.emplace_back(read->attributeAt(1).asLong(),
                        read->attributeAt(2).isNull() ? std::nullopt
                                                      : std::optional<std::string>(read->attributeAt(2).asString().str()));
  const std::vector<std::pair<long, std::optional<std::string>>> expected = {
      {1, "one"}, {3, "thr"}, {4, std::nullopt}, {5, "fiv"}, {7, std::nullopt}, {8, "eig"}};
  EXPECT_EQ(stored, expected);
  query.close();
  store_->commit();
}

// Statements of one text, one a row, bind each input alike only where its
// length is the same: every row still goes in with its own value, whether
// the text is short, long, NULL or of the length of the one before, and
// one parameter set changed in place between two rows goes in as it is at
// each run.
TEST_P(StatementDatabase, EveryRowOfOneTextGoesInWithItsOwnValues) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_texts (k INTEGER PRIMARY KEY, v VARCHAR(2000))");
  store_->enableAutoCommit(false);
  const std::string longText(700, 'x');
  const std::vector<std::optional<std::string>> values = {"abc", "xyz", longText, std::nullopt, "xyz",
                                                          longText + "y", "", "abc"};
  auto run = [&](const IDADataObject& parameters) {
    IDAStatement statement(store_.get(), "INSERT INTO st_texts (k, v) VALUES (?, ?)");
    statement.prepare();
    statement.bindParametersUsing(parameters, 1);
    statement.execute();
  };
  for (std::size_t k = 0; k < values.size(); ++k) {
    IDADataObject parameters;
    parameters.addINTEGER("k", static_cast<long>(k), IDABase::KIV_PARAM_INPUT);
    IDAAttribute text("v", IDABase::KIV_VARCHAR, 2000, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (values[k]) text.setAsString(values[k]->c_str());
    parameters.addAttribute(text);
    run(parameters);
  }
  IDADataObject reused;
  reused.addINTEGER("k", 100, IDABase::KIV_PARAM_INPUT);
  reused.addVARCHAR("v", "one", IDABase::KIV_PARAM_INPUT);
  run(reused);
  reused.attributeAt(1).setFromString("101");
  reused.attributeAt(2).setFromString("two");
  run(reused);
  store_->commit();

  IDAQueryStatement query(store_.get(), "SELECT k, v FROM st_texts ORDER BY k");
  query.prepare();
  query.fetchAsText(2);
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  std::vector<std::optional<std::string>> read;
  while (query.fetchInto(row.get()))
    read.push_back(row->attributeAt(2).isNull() ? std::nullopt
                                                : std::optional<std::string>(row->attributeAt(2).asString().str()));
  std::vector<std::optional<std::string>> expected = values;
  expected.insert(expected.end(), {"one", "two"});
  EXPECT_EQ(read, expected);
  query.close();
  store_->commit();
}

// A double and a time stamp NULL in some rows, first and twice in a row
// among them, through statements of one text, one a row: a NULL binds
// into the slot its column's values bound (whatever C type it comes
// with), and every row still goes in with its own values, the time
// stamps' fractions whole.
TEST_P(StatementDatabase, NullsBetweenValuesOfOneTextGoInAsNull) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_nulls (k INTEGER PRIMARY KEY, d DOUBLE PRECISION, t TIMESTAMP)");
  store_->enableAutoCommit(false);
  struct Row {
    std::optional<double> d;
    std::optional<ITimeStamp> t;
  };
  const std::vector<Row> rows = {
      {std::nullopt, std::nullopt},
      {0.25, ITimeStamp(3607, 500000000)},
      {std::nullopt, ITimeStamp(86399, 1000)},
      {0.1, std::nullopt},
      {std::nullopt, std::nullopt},
      {2.0, ITimeStamp(-86400LL * 365, 0)},
      {1.5, ITimeStamp(999999999LL, 999999000)},
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    IDADataObject parameters;
    parameters.addINTEGER("k", static_cast<long>(k), IDABase::KIV_PARAM_INPUT);
    IDAAttribute d("d", IDABase::KIV_DOUBLE, 17, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (rows[k].d) d.setAsDouble(*rows[k].d);
    parameters.addAttribute(d);
    IDAAttribute t("t", IDABase::KIV_TIMESTAMP, 26, 6, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    if (rows[k].t) t.setAsTimeStamp(*rows[k].t);
    parameters.addAttribute(t);
    IDAStatement statement(store_.get(), "INSERT INTO st_nulls (k, d, t) VALUES (?, ?, ?)");
    statement.prepare();
    statement.bindParametersUsing(parameters, 1);
    statement.execute();
  }
  store_->commit();

  IDAQueryStatement query(store_.get(), "SELECT k, d, t FROM st_nulls ORDER BY k");
  query.prepare();
  query.fetchAsWholeNumber(2);
  query.fetchAsStoredText(3);
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  std::size_t k = 0;
  while (query.fetchInto(row.get())) {
    SCOPED_TRACE(k);
    ASSERT_LT(k, rows.size());
    const IDAAttribute& d = row->attributeAt(2);
    const IDAAttribute& t = row->attributeAt(3);
    EXPECT_EQ(d.isNull(), !rows[k].d);
    if (rows[k].d && !d.isNull()) {
      EXPECT_EQ(d.asDouble(), *rows[k].d);
    }
    EXPECT_EQ(t.isNull(), !rows[k].t);
    if (rows[k].t && !t.isNull()) {
      EXPECT_EQ(t.asTimeStamp(), *rows[k].t);
    }
    ++k;
  }
  EXPECT_EQ(k, rows.size());
  query.close();
  store_->commit();
}

TEST_P(StatementDatabase, ResultSetFetchesInBatchesWithItsNotifications) {
  store_->executeSQL("CREATE TEMPORARY TABLE rs_rows (n INTEGER)");
  for (int n = 1; n <= 25; ++n)
    store_->executeSQL(("INSERT INTO rs_rows VALUES (" + std::to_string(n) + ")").c_str());

  IDAResultSet rows(store_.get(), "SELECT n FROM rs_rows ORDER BY n");
  EXPECT_EQ(rows.asString(), "Result Set:");
  EXPECT_FALSE(rows.isFetched());
  EXPECT_EQ(&rows.element(), rows.elementPtr());
  try {
    rows.fetchResults(false, 10);
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), IDA_MSG_NOT_EXECUTED);
  }

  NotificationLog log;
  log.handleNotificationsFor(rows);
  rows.statement()->executeDirect(nullptr);
  EXPECT_EQ(log.take(), (Lines{"descriptions"}));
  ASSERT_EQ(rows.descriptions()->numberOfElements(), 1u);

  EXPECT_EQ(rows.fetchResults(false, 10), 10u);
  EXPECT_EQ(rows.fetchResults(false, 10), 10u);
  EXPECT_EQ(rows.numberOfResults(), 20u);
  EXPECT_EQ(rows.fetchResults(false, 10), 5u);
  EXPECT_EQ(rows.fetchResults(false, 10), 0u);
  EXPECT_EQ(log.take(), (Lines{"fetchedResults", "fetchedResults", "fetchedResults", "noResults"}));
  EXPECT_EQ(rows.numberOfResults(), 25u);
  EXPECT_EQ(rows.results()->elementAtPosition(25)->asString(), "25");
  EXPECT_EQ(rows.asString().subString(1, 19), IString("Result Set:\n  1\n  2"));
  EXPECT_EQ(rows.colAttributesAsString(1, SQL_COLUMN_TYPE), "4");

  // Closing keeps the rows; executing again empties them.
  rows.statement()->close();
  EXPECT_EQ(rows.numberOfResults(), 25u);
  rows.statement()->executeDirect(nullptr);
  EXPECT_EQ(rows.numberOfResults(), 0u);
  EXPECT_EQ(rows.fetchResults(true, 0), 25u);
}

TEST_P(StatementDatabase, FetchKeepsOnlyTheCurrentRow) {
  IDAResultSet rows(store_.get(),
                    "SELECT customer_id FROM customers WHERE customer_id IN (1, 2) ORDER BY 1");
  rows.statement()->executeDirect(nullptr);
  NotificationLog log;
  log.handleNotificationsFor(rows);
  EXPECT_TRUE(rows.fetch());
  EXPECT_EQ(rows.element().attributeAt(1).asLong(), 1);
  EXPECT_TRUE(rows.fetch());
  EXPECT_EQ(rows.element().attributeAt(1).asLong(), 2);
  EXPECT_FALSE(rows.fetch());
  EXPECT_EQ(log.take(), (Lines{"element", "isFetched", "fetched", "element", "fetched", "element",
                               "isFetched", "noResults"}));
  EXPECT_EQ(rows.element().numberOfAttributes(), 0u);
  EXPECT_EQ(rows.numberOfResults(), 0u);
}

// A query binds its columns once for the rows it fetches into, and binds
// again where the buffers a row holds are not the ones bound: each fetch
// writes into the row it is given and into no other, into a text set
// longer since the last fetch, and on SQLite, which keeps a text longer
// than its column says, into the buffer grown to read such a text whole.
TEST_P(StatementDatabase, EachFetchWritesIntoTheBuffersOfItsOwnRow) {
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_rows (k INTEGER, t VARCHAR(4))");
  setup.executeDirect("INSERT INTO st_rows VALUES (1, 'ab'), (2, 'cd'), (3, 'ef'), (4, 'gh'), (6, 'ij')");
  const std::string longText = "a text far longer than its column says";
  if (!isPg())
    setup.executeDirect(("INSERT INTO st_rows VALUES (5, '" + longText + "')").c_str());
  IDAQueryStatement query(store_.get(), "SELECT k, t FROM st_rows ORDER BY k");
  query.prepare();
  query.execute();
  std::unique_ptr<IDADataObject> first(query.newResultObject());
  std::unique_ptr<IDADataObject> second(query.newResultObject());
  auto fetchedAs = [&](IDADataObject& row, long k, const std::string& text) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(query.fetchInto(&row));
    EXPECT_EQ(row.attributeAt(1).asLong(), k);
    EXPECT_EQ(row.attributeAt(2).asString().str(), text);
  };
  fetchedAs(*first, 1, "ab");
  fetchedAs(*second, 2, "cd");
  fetchedAs(*first, 3, "ef");
  EXPECT_EQ(second->attributeAt(1).asLong(), 2);
  EXPECT_EQ(second->attributeAt(2).asString(), "cd");
  first->attributeAt(2).setAsString(IString(longText.c_str()));
  fetchedAs(*first, 4, "gh");
  if (!isPg())
    fetchedAs(*first, 5, longText);
  fetchedAs(*first, 6, "ij");
  EXPECT_EQ(second->attributeAt(2).asString(), "cd");
  EXPECT_FALSE(query.fetchInto(first.get()));
}

// A date read by a text (on PostgreSQL through the server's text in the
// column's place) is fetched into the row it is given, and, where one of
// its values was set to a date between fetches, as that date; rows that
// keep their values are bound once.
TEST_P(StatementDatabase, ADateReadAsTextFollowsEachRowAcrossFetches) {
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_days (k INTEGER, d DATE)");
  setup.executeDirect("INSERT INTO st_days VALUES (1, '2024-01-01'), (2, '2024-02-29'), (3, '1999-12-31'), "
                      "(4, NULL), (5, '2000-03-01')");
  IDAQueryStatement query(store_.get(), "SELECT k, d FROM st_days ORDER BY k");
  query.prepare();
  query.fetchAsText(2);
  query.execute();
  std::unique_ptr<IDADataObject> first(query.newResultObject());
  std::unique_ptr<IDADataObject> second(query.newResultObject());
  auto fetchedAs = [&](IDADataObject& row, long k, const char* day) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(query.fetchInto(&row));
    EXPECT_EQ(row.attributeAt(1).asLong(), k);
    EXPECT_EQ(row.attributeAt(2).isNull(), day == nullptr);
    if (day != nullptr) {
      EXPECT_EQ(row.attributeAt(2).asString().str(), day);
    }
  };
  fetchedAs(*first, 1, "2024-01-01");
  fetchedAs(*second, 2, "2024-02-29");
  EXPECT_EQ(first->attributeAt(2).asString(), "2024-01-01");
  first->attributeAt(2).setAsDate(IDate(6, 15, 2010));
  ASSERT_TRUE(query.fetchInto(first.get()));
  EXPECT_EQ(first->attributeAt(1).asLong(), 3);
  EXPECT_EQ(first->attributeAt(2).asDate(), IDate(12, 31, 1999));
  fetchedAs(*second, 4, nullptr);
  fetchedAs(*second, 5, "2000-03-01");
  EXPECT_EQ(second->attributeAt(2).asString(), "2000-03-01");
  EXPECT_FALSE(query.fetchInto(second.get()));
}

// Texts of a long column read whole whatever their lengths and order: a
// short one after a long one, one longer than any before it, one past the
// largest buffer a column is given, and NULL between them.
TEST_P(StatementDatabase, LongTextsReadWholeInAnyOrderOfLengths) {
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_long (k INTEGER, t TEXT)");
  auto textOf = [](long length) {
    std::string text;
    for (long at = 0; at < length; ++at) text += static_cast<char>('a' + (at * 7 + length) % 26);
    return text;
  };
  const std::vector<long> lengths = {12, 1023, 1024, 1025, 3, 5000, -1, 4999, 70000, 0, 2048, 66000};
  for (std::size_t at = 0; at < lengths.size(); ++at) {
    const std::string value = lengths[at] < 0 ? "NULL" : "'" + textOf(lengths[at]) + "'";
    setup.executeDirect(("INSERT INTO st_long VALUES (" + std::to_string(at) + ", " + value + ")").c_str());
  }
  IDAQueryStatement query(store_.get(), "SELECT k, t FROM st_long ORDER BY k");
  query.prepare();
  query.fetchAsText(2);
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  for (const long length : lengths) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(query.fetchInto(row.get()));
    EXPECT_EQ(row->attributeAt(2).isNull(), length < 0);
    if (length >= 0) {
      EXPECT_EQ(row->attributeAt(2).asString().str(), textOf(length));
    }
  }
  EXPECT_FALSE(query.fetchInto(row.get()));
}

// A query is prepared as a wrapped text where the driver would change a
// value on the way (SQLite's 15-digit doubles, psqlODBC's dates): however
// the caller wrote it, it still reads its own columns only, in its order,
// under their names, and the doubles exactly.
TEST_P(StatementDatabase, QueriesReadTheirColumnsInTheirOrderWithDoublesExact) {
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_exact (k INTEGER, d DOUBLE PRECISION, t DATE)");
  setup.executeDirect("INSERT INTO st_exact VALUES (1, 0.1000000000000001, '2024-01-01'), "
                      "(2, 0.1, '2024-02-29'), (3, 9007199254740993.0, NULL)");
  const char* const texts[] = {
      "SELECT k, d, t FROM st_exact ORDER BY k DESC",
      "select k, d, t from st_exact order by k desc;  ",
      "SELECT k, d, t FROM st_exact ORDER BY k DESC -- newest first",
      "/* newest first */ WITH r AS (SELECT * FROM st_exact) SELECT k, d, t FROM r ORDER BY k DESC",
      "SELECT k, d, t FROM st_exact WHERE k > ? ORDER BY k DESC",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    IDAQueryStatement query(store_.get(), text);
    query.prepare();
    ASSERT_EQ(query.numberOfColumns(), 3u);
    IDADataObject parameters;
    parameters.addINTEGER("above", 0, IDABase::KIV_PARAM_INPUT);
    if (query.numberOfParameters() == 1)
      query.bindParametersUsing(parameters, 1);
    query.execute();
    std::unique_ptr<IDADataObject> row(query.newResultObject());
    ASSERT_EQ(row->numberOfAttributes(), 3u);
    const double doubles[] = {9007199254740992.0, 0.1, 0.1000000000000001};
    const char* const dates[] = {nullptr, "2024-02-29", "2024-01-01"};
    for (int k = 3; k >= 1; --k) {
      ASSERT_TRUE(query.fetchInto(row.get()));
      EXPECT_EQ(row->attributeAt(1).asLong(), k);
      EXPECT_EQ(row->attributeAt(2).asDouble(), doubles[3 - k]);
      if (dates[3 - k] == nullptr)
        EXPECT_TRUE(row->attributeAt(3).isNull());
      else
        EXPECT_EQ(row->attributeAt(3).asString(), dates[3 - k]);
    }
    EXPECT_FALSE(query.fetchInto(row.get()));
    query.close();
  }
  // Columns of one name read their own values.
  IDAQueryStatement twice(store_.get(), "SELECT d, d AS \"D\", k AS d FROM st_exact WHERE k = 1");
  twice.prepare();
  ASSERT_EQ(twice.numberOfColumns(), 3u);
  EXPECT_EQ(twice.descriptions()->elementAtPosition(2)->name(), "D");
  twice.execute();
  std::unique_ptr<IDADataObject> row(twice.newResultObject());
  ASSERT_TRUE(twice.fetchInto(row.get()));
  EXPECT_EQ(row->attributeAt(1).asDouble(), 0.1000000000000001);
  EXPECT_EQ(row->attributeAt(2).asDouble(), 0.1000000000000001);
  EXPECT_EQ(row->attributeAt(3).asLong(), 1);
}

// SQLite's driver cuts a text at a NUL inside it; the wrapped query hands
// the text over whole, as the hex of its bytes beside the row's storage
// classes. Where that hex is longer than the room the classes are fetched
// into, they are read whole, and the rows after read as before; a text of
// characters beyond ASCII is searched for its NUL too.
TEST_P(StatementDatabase, ATextWithANulLongerThanTheClassesRoomReadsWhole) {
  if (isPg())
    GTEST_SKIP() << "only SQLite keeps a NUL inside a text";
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_nul (k INTEGER, t VARCHAR(400))");
  setup.executeDirect("INSERT INTO st_nul VALUES (1, 'plain'), "
                      "(2, 'x' || char(0) || replace(hex(zeroblob(150)), '0', 'y')), (3, 'after'), "
                      "(4, 'M\u00fcller'), (5, '\u00e9' || char(0) || 'z'), (6, char(0) || 'n'), (7, 'end')");
  IDAQueryStatement query(store_.get(), "SELECT k, t FROM st_nul ORDER BY k");
  query.prepare();
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  const std::string nul = std::string("x") + '\0' + std::string(300, 'y');
  const std::string texts[] = {"plain", nul, "after", "M\u00fcller", std::string("\u00e9") + '\0' + "z",
                               std::string(1, '\0') + "n", "end"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 5));
    ASSERT_TRUE(query.fetchInto(row.get()));
    EXPECT_EQ(row->attributeAt(2).asString().str(), text);
  }
  EXPECT_FALSE(query.fetchInto(row.get()));
}

// SQLite names a row's storage classes only where a value is not of its
// column's usual class: rows of usual classes around one that is not read
// as before, and the one that is not still reads by its own classes (a
// whole number in a NUMERIC column, bytes in a text column, refused naming
// the column).
TEST_P(StatementDatabase, ARowOfUnusualStorageClassesAmongUsualOnesReadsByItsOwn) {
  if (isPg())
    GTEST_SKIP() << "only SQLite keeps any class in any column";
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_classes (k INTEGER, label VARCHAR(20), d NUMERIC(20,17))");
  setup.executeDirect("INSERT INTO st_classes VALUES (1, 'plain', 0.1000000000000001), (2, 'two', 2), "
                      "(3, X'41', 0.5), (4, 'after', 0.1000000000000001)");
  IDAQueryStatement query(store_.get(), "SELECT k, label, d FROM st_classes ORDER BY k");
  query.prepare();
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  auto expectRow = [&](long k, const char* text, double number) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(query.fetchInto(row.get()));
    EXPECT_EQ(row->attributeAt(1).asLong(), k);
    EXPECT_EQ(row->attributeAt(2).asString(), text);
    EXPECT_EQ(row->attributeAt(3).asDouble(), number);
  };
  expectRow(1, "plain", 0.1000000000000001);
  expectRow(2, "two", 2);
  try {
    query.fetchInto(row.get());
    ADD_FAILURE() << "bytes were read as a text";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NOT_READABLE));
    EXPECT_NE(std::string(e.text()).find("label"), std::string::npos) << e.text();
  }
  expectRow(4, "after", 0.1000000000000001);
  EXPECT_FALSE(query.fetchInto(row.get()));
}

// A NUMERIC column's whole numbers are integers to SQLite, its other
// values doubles: in rows of usual classes either reads by a text as
// itself, and that text reads as the number it is.
TEST_P(StatementDatabase, AWholeNumberInANumericColumnReadsByATextAsAnInteger) {
  if (isPg())
    GTEST_SKIP() << "only SQLite keeps integers and doubles in one column";
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_numeric (k INTEGER, d NUMERIC(20,17))");
  setup.executeDirect("INSERT INTO st_numeric VALUES (1, 2), (2, 2.5), (3, -40), (4, 0.1000000000000001), (5, 1e20)");
  IDAQueryStatement query(store_.get(), "SELECT k, d FROM st_numeric ORDER BY k");
  query.prepare();
  query.fetchAsText(2);
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  const std::pair<const char*, double> expected[] = {
      {"2", 2}, {"2.5", 2.5}, {"-40", -40}, {"0.1000000000000001", 0.1000000000000001}, {"1.0e+20", 1e20}};
  for (const auto& [text, number] : expected) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(query.fetchInto(row.get()));
    EXPECT_EQ(row->attributeAt(2).asString(), text);
    EXPECT_EQ(row->attributeAt(2).asDouble(), number);
  }
  EXPECT_FALSE(query.fetchInto(row.get()));
}

// A whole-number or date column is read as it is, its rare double by the
// row's classes: such a double reads exactly where 15 digits do not write
// it, by a text and by a decimal, an infinity read by a text fails naming
// the column, and the rows around read their own values.
TEST_P(StatementDatabase, ADoubleInAWholeNumberOrDateColumnReadsExactly) {
  if (isPg())
    GTEST_SKIP() << "only SQLite keeps a double in any column";
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect("CREATE TEMPORARY TABLE st_doubles (k INTEGER, n INTEGER, t DATE)");
  setup.executeDirect("INSERT INTO st_doubles VALUES (1, 7, '2024-01-01'), "
                      "(2, 0.1000000000000001, 0.1000000000000001), (3, 9e999, '2024-02-29'), (4, 8, 2.5)");
  IDAQueryStatement query(store_.get(), "SELECT n, t, n AS m FROM st_doubles ORDER BY k");
  query.prepare();
  query.fetchAsText(1);
  query.fetchAsStoredText(2);
  query.fetchAsDecimal(3);
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  auto expectRow = [&](const char* number, const char* date, double exact) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(query.fetchInto(row.get()));
    EXPECT_EQ(row->attributeAt(1).asString(), number);
    EXPECT_EQ(row->attributeAt(2).asString(), date);
    EXPECT_EQ(row->attributeAt(3).asDouble(), exact);
  };
  expectRow("7", "2024-01-01", 7);
  expectRow("0.1000000000000001", "0.1000000000000001", 0.1000000000000001);
  try {
    query.fetchInto(row.get());
    ADD_FAILURE() << "an infinity was read as a text";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NOT_READABLE));
    EXPECT_NE(std::string(e.text()).find("column n "), std::string::npos) << e.text();
  }
  expectRow("8", "2.5", 8);
  EXPECT_FALSE(query.fetchInto(row.get()));
}

// Column names go into the wrapped text between quotes only: a quote, a
// semicolon, a comment marker, a line break or a keyword stays a name,
// and so does a byte that is no UTF-8 where the database takes one.
TEST_P(StatementDatabase, WrappedQueriesKeepHostileColumnNamesAsNames) {
  std::string odd = "a\"\"b; --c\nd";
  if (!isPg())
    odd += "\xe9";
  const std::string table = "CREATE TEMPORARY TABLE st_names (\"" + odd + "\" DOUBLE PRECISION, \"select\" DATE)";
  IDAStatement setup(store_.get(), nullptr);
  setup.executeDirect(table.c_str());
  setup.executeDirect("INSERT INTO st_names VALUES (0.1000000000000001, '2024-02-29')");
  const std::string text = "SELECT \"" + odd + "\", \"select\" FROM st_names";
  IDAQueryStatement query(store_.get(), text.c_str());
  query.prepare();
  ASSERT_EQ(query.numberOfColumns(), 2u);
  // The name as the database names the column: the doubled quote single.
  EXPECT_EQ(std::string(query.descriptions()->elementAtPosition(1)->name().c_str()), "a\"b" + odd.substr(4));
  query.execute();
  std::unique_ptr<IDADataObject> row(query.newResultObject());
  ASSERT_TRUE(query.fetchInto(row.get()));
  EXPECT_EQ(row->attributeAt(1).asDouble(), 0.1000000000000001);
  EXPECT_EQ(row->attributeAt(2).asString(), "2024-02-29");
  EXPECT_FALSE(query.fetchInto(row.get()));
  if (!isPg())
    return;
  // Run wrapped, PostgreSQL tells its date of infinity from today's.
  query.close();
  setup.executeDirect("UPDATE st_names SET \"select\" = 'infinity'");
  query.prepare();
  query.execute();
  try {
    query.fetchInto(row.get());
    ADD_FAILURE() << "infinity was read";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NOT_READABLE));
    EXPECT_NE(std::string(e.text()).find("select"), std::string::npos) << e.text();
  }
}

}  // namespace stsuite
