// Tests of statements and result sets over the scriptable fake client: the
// calls that need a prepared statement, parameter numbering, a result set
// that runs a catalog function, and the rows of a fetch that fails part-way.
#include "fake_client.hpp"

#include "ida/idaattr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idamsg.hpp"
#include "ida/idarset.hpp"
#include "ida/idastmt.hpp"
#include "ida/idsmcdb.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

unsigned long errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const IDAException& e) {
    return e.errorId();
  }
  return 0;
}

class FakeStatement : public ::testing::Test {
protected:
  FakeStatement() { store.connect(nullptr); }

  FakeClient fake;
  IDatastoreSkarn store{"db", nullptr};
};

TEST_F(FakeStatement, CallsOutsidePrepareAndCloseRaise) {
  IDAQueryStatement query(&store, "select a from t");
  IDADataObject row;
  IDAAttribute attribute("a", IDABase::SQLType(IDABase::KIV_INTEGER), 10, 0,
                         IDABase::KIV_NULLABLE, 0, IDABase::ParameterType(IDABase::KIV_PARAM_INPUT));
  struct Case {
    const char* what;
    std::function<void()> call;
    unsigned long message;
  };
  const Case cases[] = {
      {"cancel", [&] { query.cancel(); }, IDA_MSG_NOT_PREPARED},
      {"set option", [&] { query.setStatementOption(SQL_MAX_ROWS, 5UL); }, IDA_MSG_NOT_PREPARED},
      {"get option", [&] { query.getStatementOption(SQL_MAX_ROWS); }, IDA_MSG_NOT_PREPARED},
      {"fetchInto", [&] { query.fetchInto(&row); }, IDA_MSG_NOT_PREPARED},
      {"execute", [&] { query.execute(); }, IDA_MSG_NOT_PREPARED},
      {"bindParameter", [&] { query.bindParameter(attribute, 1); }, IDA_MSG_NOT_PREPARED},
      {"numberOfParameters", [&] { query.numberOfParameters(); }, IDA_MSG_NOT_PREPARED},
      {"newResultObject", [&] { delete query.newResultObject(); }, IDA_MSG_NOT_PREPARED},
      {"moreResults", [&] { query.moreResults(); }, IDA_MSG_NOT_EXECUTED},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(c.call), c.message) << c.what;
  EXPECT_FALSE(query.isExecuted());
  EXPECT_EQ(query.numberOfColumns(), 0u);
  EXPECT_EQ(query.cursorName(), "");
  EXPECT_EQ(fake.calls("SQLAllocStmt"), 0);

  IDAStatement orphan(nullptr, "select 1");
  EXPECT_EQ(errorOf([&] { orphan.prepare(); }), IDA_MSG_NO_DATA_SOURCE);
}

TEST_F(FakeStatement, CloseWithoutACliStatementSendsNothing) {
  IDAStatement statement(&store, "delete from t");
  int notifications = 0;
  struct Counter : IObserver {
    int& count;
    explicit Counter(int& c) : count(c) {}
    IObserver& dispatchNotificationEvent(const INotificationEvent&) override {
      ++count;
      return *this;
    }
  } counter(notifications);
  counter.handleNotificationsFor(statement);
  statement.close();
  statement.setStatement("delete from t");
  EXPECT_EQ(notifications, 0);
}

TEST_F(FakeStatement, ParametersAreNumberedFromTheFirstNumberGiven) {
  IDAStatement statement(&store, "update t set a = ?, b = ?, c = ? where d = ?");
  statement.prepare();
  IDADataObject values;
  values.addINTEGER("a", 1, IDABase::KIV_PARAM_INPUT);
  values.addINTEGER("b", 2, IDABase::KIV_PARAM_INPUT);
  values.addINTEGER("c", 3, IDABase::KIV_PARAM_INPUT);
  values.setModified(false);
  EXPECT_EQ(statement.bindParametersUsing(values, 1), 4u);
  EXPECT_EQ(fake.calls("SQLBindParameter"), 3);
  EXPECT_EQ(fake.lastText("SQLBindParameter").substr(0, 2), "3,");

  values.attributeAt(2).setAsLong(20);
  EXPECT_EQ(statement.bindParametersUsingModifiedOf(values, 1), 2u);
  EXPECT_EQ(fake.calls("SQLBindParameter"), 4);
  EXPECT_EQ(fake.lastText("SQLBindParameter").substr(0, 2), "1,");

  fake.setAnswer("SQLDescribeParam", IDABase::KIV_INTEGER);
  fake.setAnswer("SQLNumParams", 12);
  std::unique_ptr<IDAAttribute> twelfth(statement.newParameterAttribute(12));
  EXPECT_EQ(twelfth->name(), "param12");
}

// A statement's handle goes back to its connection when the statement
// ends: the next statement of the datastore takes it instead of a new one,
// unless an option was set on it or it did not reset cleanly; the spare is
// freed when the datastore disconnects.
TEST_F(FakeStatement, StatementHandlesAreHandedOnUnlessChangedOrBroken) {
  auto run = [&](bool setOption) {
    IDAStatement statement(&store, "delete from t");
    statement.prepare();
    if (setOption)
      statement.setStatementOption(SQL_MAX_ROWS, 5UL);
  };
  run(false);
  const int allocs = fake.calls("SQLAllocStmt");
  EXPECT_EQ(fake.lastOption("SQLFreeStmt"), SQL_RESET_PARAMS);
  run(false);
  EXPECT_EQ(fake.calls("SQLAllocStmt"), allocs);
  run(true);
  EXPECT_EQ(fake.calls("SQLAllocStmt"), allocs);
  EXPECT_EQ(fake.lastOption("SQLFreeStmt"), SQL_DROP);
  run(false);
  EXPECT_EQ(fake.calls("SQLAllocStmt"), allocs + 1);

  // A reset that fails drops the handle.
  fake.queueReturn("SQLFreeStmt", SQL_ERROR);
  run(false);
  EXPECT_EQ(fake.lastOption("SQLFreeStmt"), SQL_DROP);
  run(false);
  EXPECT_EQ(fake.calls("SQLAllocStmt"), allocs + 2);

  const int frees = fake.calls("SQLFreeStmt");
  store.disconnect();
  EXPECT_EQ(fake.calls("SQLFreeStmt"), frees + 1);
  EXPECT_EQ(fake.lastOption("SQLFreeStmt"), SQL_DROP);
}

// A query that runs a catalog function and makes rows of its own class,
// counting them so the test sees every row released.
struct CountedRow : IDADataObject {
  static inline int live = 0;
  CountedRow() { ++live; }
  ~CountedRow() override { --live; }
};

class TableList : public IDAResultSet {
public:
  explicit TableList(IDatastoreBaseCLI* datastore) : IDAResultSet(datastore, nullptr) {}
  IString title() const override { return "Tables:"; }
  IDADataObject* newResultObject() const override { return new CountedRow; }
  void executeFunction(IDASQLStatement* statement) override {
    statement->tables(nullptr, nullptr, "%", nullptr);
  }
};

TEST_F(FakeStatement, ResultSetRunsItsOwnFunctionAndReleasesRowsOfAFailedFetch) {
  fake.setAnswer("SQLNumResultCols", 1);
  fake.setAnswer("SQLDescribeCol", IDABase::KIV_INTEGER, "n");
  {
    TableList tables(&store);
    tables.statement()->executeDirect(nullptr);
    EXPECT_EQ(fake.calls("SQLTables"), 1);
    EXPECT_EQ(fake.calls("SQLExecDirect"), 0);

    fake.queueReturn("SQLFetch", SQL_SUCCESS);
    fake.queueReturn("SQLFetch", SQL_SUCCESS);
    EXPECT_EQ(tables.fetchResults(true, 0), 2u);
    EXPECT_EQ(CountedRow::live, 2);

    fake.setDiagnostic("08S01", -1, "link lost");
    fake.queueReturn("SQLFetch", SQL_SUCCESS);
    fake.queueReturn("SQLFetch", SQL_ERROR);
    EXPECT_THROW(tables.fetchResults(false, 0), IDAException);
    // The rows of the failed call are gone; the earlier ones stay.
    EXPECT_EQ(tables.numberOfResults(), 2u);
    EXPECT_EQ(CountedRow::live, 2);
    EXPECT_EQ(tables.asString().subString(1, 7), IString("Tables:"));
  }
  EXPECT_EQ(CountedRow::live, 0);
}

// The copying fetch of the catalog queries binds one row of buffers for
// the whole result; a column kind it cannot copy (DECIMAL) takes the
// ordinary road of one bound row per fetch. Either way a failed fetch
// leaves no row behind.
TEST_F(FakeStatement, CopyingFetchBindsOnceUnlessAColumnCannotBeCopied) {
  struct Case {
    IDABase::SQLTypeValues type;
    int binds;  // for two rows and the fetch that finds no third
  };
  for (const Case& c : {Case{IDABase::KIV_INTEGER, 1}, Case{IDABase::KIV_DECIMAL, 3}}) {
    fake.setAnswer("SQLNumResultCols", 1);
    fake.setAnswer("SQLDescribeCol", c.type, "n");
    {
      TableList tables(&store);
      tables.statement()->executeDirect(nullptr);
      const int before = fake.calls("SQLBindCol");
      fake.queueReturn("SQLFetch", SQL_SUCCESS);
      fake.queueReturn("SQLFetch", SQL_SUCCESS);
      EXPECT_EQ(tables.fetchAllCopied(true), 2u);
      EXPECT_EQ(fake.calls("SQLBindCol") - before, c.binds) << c.type;
      EXPECT_EQ(CountedRow::live, 2);
      EXPECT_EQ(tables.results()->elementAtPosition(2)->numberOfAttributes(), 1u);

      tables.statement()->executeDirect(nullptr);
      fake.setDiagnostic("08S01", -1, "link lost");
      fake.queueReturn("SQLFetch", SQL_SUCCESS);
      fake.queueReturn("SQLFetch", SQL_ERROR);
      EXPECT_THROW(tables.fetchAllCopied(true), IDAException);
      EXPECT_EQ(tables.numberOfResults(), 0u);
      EXPECT_EQ(CountedRow::live, 0);
    }
  }
}

TEST(EmbeddedStatement, DefaultsRunExecuteAndRefuseChangesOfFetchedRows) {
  struct Generated : IDAESQLStatement {
    int executions = 0;
    void execute() override { ++executions; }
    void close() override {}
    IBoolean fetchInto(IDADataObject*) override { return false; }
    void hookA() override {}
    void hookB() override {}
  } generated;
  generated.executeDirect("select 1");
  EXPECT_EQ(generated.executions, 1);
  EXPECT_TRUE(generated.isEmbedded());
  EXPECT_EQ(generated.cursorName(), "");
  EXPECT_EQ(errorOf([&] { generated.deleteFetched(); }), IDA_MSG_FETCHED_NOT_CHANGEABLE);
  EXPECT_EQ(errorOf([&] { generated.updateFetched(); }), IDA_MSG_FETCHED_NOT_CHANGEABLE);
}

}  // namespace
