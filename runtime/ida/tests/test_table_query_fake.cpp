// The positioned statements of a table query over the scriptable fake
// client: their texts, which attributes they bind, and what they leave
// behind. (The real databases' answers are in catalog_query_suite.hpp.)
#include "fake_client.hpp"

#include "ida/idadobj.hpp"
#include "ida/idaquery.hpp"
#include "ida/idsmcdb.hpp"

#include <gtest/gtest.h>

namespace {

class FakeTableQuery : public ::testing::Test {
protected:
  FakeTableQuery() {
    store.connect(nullptr);
    // Three INTEGER columns (the fake names every column alike) and a
    // cursor named C1; one row to fetch.
    fake.setAnswer("SQLNumResultCols", 3);
    fake.setAnswer("SQLDescribeCol", IDABase::KIV_INTEGER, "A");
    fake.setAnswer("SQLGetCursorName", 0, "C1");
    fake.queueReturn("SQLFetch", SQL_SUCCESS);
  }

  FakeClient fake;
  IDatastoreSkarn store{"db", nullptr};
};

TEST_F(FakeTableQuery, UpdateSetsTheModifiedAttributesAtTheCursor) {
  IDATableQuery query(&store, "T", "A, B, C", nullptr);
  query.executeDirect();
  ASSERT_TRUE(query.fetch());
  EXPECT_FALSE(query.updateFetched());

  query.element().attributeAt(1).setAsLong(5);
  query.element().attributeAt(3).setAsLong(7);
  EXPECT_TRUE(query.updateFetched());
  EXPECT_EQ(fake.lastText("SQLPrepare"), "update T set A= ?, A= ?  where current of C1");
  // The third attribute went in as the second marker.
  EXPECT_EQ(fake.lastOption("SQLBindParameter"), 2);
  EXPECT_EQ(fake.calls("SQLBindParameter"), 2);
  EXPECT_TRUE(query.isFetched());
  EXPECT_FALSE(query.element().isModified());

  query.deleteFetched();
  EXPECT_EQ(fake.lastText("SQLExecDirect"), "delete from T  where current of C1");
  EXPECT_FALSE(query.isFetched());
}

TEST_F(FakeTableQuery, FailedUpdateKeepsTheRowModified) {
  IDATableQuery query(&store, "T", "A, B, C", nullptr);
  query.executeDirect();
  ASSERT_TRUE(query.fetch());
  query.element().attributeAt(2).setAsLong(5);
  fake.setReturn("SQLExecute", SQL_ERROR);
  EXPECT_THROW(query.updateFetched(), IDAException);
  EXPECT_TRUE(query.element().isModified());
  EXPECT_TRUE(query.isFetched());
}

} // namespace
