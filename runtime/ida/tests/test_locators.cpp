// Large-object locators through the fake client that has the locator calls:
// the statement each operation runs, what it binds, how it takes the new
// value (or SQL NULL) from the result, and the paths of a null locator,
// which never reach the database.
#include "fake_client.hpp"

#include "ida/idaloctr.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// Members are destroyed in reverse order: the connection before the environment it points to, and
// the fake client after both, so it can still take their closing calls.
class Locators : public ::testing::Test {
protected:
  void SetUp() override {
    env_ = std::make_unique<IDASQLEnvironment>(IDABase::KIV_SKARN);
    conn_ = std::make_unique<IDASQLConnection>(env_.get());
    fake_.setReturn("SQLFetch", SQL_SUCCESS);
    // Answers shared by the tests unless they set others: a fetched locator has the value 55, and
    // a locator is 1500 long, which gives the 2K in most of the expected casts.
    fake_.setAnswer("SQLFetch", 55);
    fake_.setAnswer("SQLGetLength", 1500);
  }

  // The SQL text of the last statement run, prepared or direct.
  std::string lastSql(const char* how) { return fake_.lastText(how); }

  FakeClient fake_{KIV_TEST_FAKECLI_LOB};
  std::unique_ptr<IDASQLEnvironment> env_;
  std::unique_ptr<IDASQLConnection> conn_;
};

TEST_F(Locators, LengthSpecificationSizesCasts) {
  // The length is divided by the unit and one is added, so the cast is larger than the value: 999
  // gives 0 + 1 = "1K" and 1000 gives 1 + 1 = "2K". The unit changes to M at 1000000 and to G at
  // 2000000000. A negative length is treated like the smallest.
  const std::pair<long, const char*> cases[] = {
      {0, "1K"},      {999, "1K"},         {1000, "2K"},          {999999, "1000K"},
      {1000000, "2M"}, {1999999999, "2000M"}, {2000000000, "2G"}, {-5, "1K"}};
  for (auto [n, spec] : cases)
    EXPECT_EQ(IDALocator::lengthSpec(n), spec) << n;
}

TEST_F(Locators, NullLocatorAnswersWithoutTheDatabase) {
  IDAClobLocator loc(conn_.get());
  IDAClobLocator other(9, conn_.get());
  const std::string file = ::testing::TempDir() + "locator-untouched.dat";
  // Removes what an earlier run may have left, or the check that no file was made would mean
  // nothing.
  std::remove(file.c_str());
  // Counted after the setup, so only statements of the operations below can raise the number.
  int before = fake_.calls("SQLAllocStmt");

  EXPECT_TRUE(loc.isNull());
  EXPECT_EQ(loc.length(), 0u);
  EXPECT_EQ(loc.indexOf(IString("x"), 1), 0u);
  EXPECT_EQ(loc.indexOf(other, 1), 0u);
  EXPECT_EQ(loc.subStringAsLoc(1, 2), 0);
  EXPECT_EQ(loc.ASCII(), 0);
  EXPECT_EQ(loc.LEFT(3), "");
  EXPECT_EQ(loc.RIGHT(3), "");
  EXPECT_EQ(loc.putContentsToFile(file.c_str(), IDABase::KIV_FILE_CREATE), 0);
  // The operations that change a value leave a null locator null. That includes overlaying text,
  // unlike inserting or appending it, which gives the locator a value.
  loc.remove(1, 2);
  loc.REPLACE("a", "b");
  loc.LCASE();
  loc.overlayWith(IString("abc"), 1);
  EXPECT_TRUE(loc.isNull());
  EXPECT_EQ(fake_.calls("SQLAllocStmt"), before);
  EXPECT_FALSE(std::filesystem::exists(file));

  // Taking another locator's value needs no statement either.
  IDAClobLocator a(conn_.get()), b(conn_.get());
  // Nothing has to be joined to a null value, so the locator simply takes over the other's number,
  // 9.
  a += other;
  b.insert(other, 1);
  EXPECT_EQ(a.value(), 9);
  EXPECT_EQ(b.value(), 9);
  EXPECT_FALSE(a.isNull());
  EXPECT_EQ(fake_.calls("SQLAllocStmt"), before);
}

TEST_F(Locators, NullLocatorMadeFromTextBecomesTheResult) {
  // Four ways to give a null locator its first text. They must end in the same statement, with no
  // trace of the position or count passed to insert() and INSERT().
  const std::function<void(IDAClobLocator&)> ways[] = {
      [](IDAClobLocator& l) { l += IString("hello"); },
      [](IDAClobLocator& l) { l.insert(IString("hello"), 1); },
      [](IDAClobLocator& l) { l.setContents("hello"); },
      [](IDAClobLocator& l) { l.INSERT(1, 5, "hello"); },
  };
  for (const auto& way : ways) {
    IDAClobLocator loc(conn_.get());
    way(loc);
    EXPECT_FALSE(loc.isNull());
    // The new value is the one fetched from the result, not something derived from the text.
    EXPECT_EQ(loc.value(), 55);
    EXPECT_EQ(lastSql("SQLPrepare"), "VALUES ( CAST(? AS CLOB(1K)) )");
    // number, input, C char, VARCHAR, precision 5, scale 0, buffer 6, indicator 5
    EXPECT_EQ(fake_.lastText("SQLBindParameter"), "1,1,1,12,5,0,6,5,hello");
  }
}

TEST_F(Locators, StatementTextsOfEachOperation) {
  // The text is looked up under the client call that received it, because some operations prepare
  // their statement and others run it directly.
  struct Case {
    const char* name;
    std::function<void(IDAClobLocator&)> run;
    const char* how;
    const char* sql;
  };
  // With a length of 1500 the old value is cast as 2K and a short text as 1K. Inserting at 3
  // splits into characters 1 to 2 and the rest from 3. Overlaying three characters there skips
  // them, so the tail starts at 3 + 3 = 6. With a second locator, insert and overlay use its exact
  // length: the cast is 1500 and the overlay's tail starts at 4 + 1500 = 1504. Removing ends in
  // the same statement as appending a locator, because the head and the tail are joined.
  const Case cases[] = {
      {"append text", [](IDAClobLocator& l) { l += IString("abc"); }, "SQLExecDirect",
       "VALUES ( CAST(? AS CLOB(2K)) || CAST(? AS CLOB(1K)) )"},
      {"insert text", [](IDAClobLocator& l) { l.insert(IString("abc"), 3); }, "SQLExecDirect",
       "VALUES ( SUBSTR(?, 1, 2) || CAST(? AS CLOB(1K)) || SUBSTR(?, 3) )"},
      {"overlay text", [](IDAClobLocator& l) { l.overlayWith(IString("abc"), 3); },
       "SQLExecDirect", "VALUES ( SUBSTR(?, 1, 2) || CAST(? AS CLOB(1K)) || SUBSTR(?, 6) )"},
      {"insert locator",
       [this](IDAClobLocator& l) { l.insert(IDAClobLocator(8, conn_.get()), 4); },
       "SQLExecDirect", "VALUES ( SUBSTR(?, 1, 3) || CAST(? AS CLOB(1500)) || SUBSTR(?, 4) )"},
      {"overlay locator",
       [this](IDAClobLocator& l) { l.overlayWith(IDAClobLocator(8, conn_.get()), 4); },
       "SQLExecDirect",
       "VALUES ( SUBSTR(?, 1, 3) || CAST(? AS CLOB(1500)) || SUBSTR(?, 1504) )"},
      {"append locator", [this](IDAClobLocator& l) { l += IDAClobLocator(8, conn_.get()); },
       "SQLExecDirect", "VALUES (CAST(? AS CLOB(2K)) || CAST (? AS CLOB(2K)))"},
      {"remove", [](IDAClobLocator& l) { l.remove(3, 10); }, "SQLExecDirect",
       "VALUES (CAST(? AS CLOB(2K)) || CAST (? AS CLOB(2K)))"},
      {"INSERT", [](IDAClobLocator& l) { l.INSERT(2, 3, "abcdef"); }, "SQLPrepare",
       "VALUES { fn INSERT(CAST(? AS CLOB(2K)), 2, 3, CAST(? AS CLOB(1K)) )}"},
      {"REPLACE", [](IDAClobLocator& l) { l.REPLACE("a", "bb"); }, "SQLPrepare",
       "VALUES { fn REPLACE(CAST(? AS CLOB(2K)), CAST(? AS CLOB(1K)), CAST(? AS CLOB(1K))) }"},
      {"LCASE", [](IDAClobLocator& l) { l.LCASE(); }, "SQLExecDirect",
       "VALUES { fn LCASE(CAST(? AS CLOB(2K))) }"},
      {"LTRIM", [](IDAClobLocator& l) { l.LTRIM(); }, "SQLExecDirect",
       "VALUES { fn LTRIM(CAST(? AS CLOB(2K))) }"},
      {"RTRIM", [](IDAClobLocator& l) { l.RTRIM(); }, "SQLExecDirect",
       "VALUES { fn RTRIM(CAST(? AS CLOB(2K))) }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new locator for each case, since the operation replaces the value 7 by 55.
    IDAClobLocator loc(7, conn_.get());
    c.run(loc);
    EXPECT_EQ(lastSql(c.how), c.sql);
    EXPECT_EQ(loc.value(), 55);
    EXPECT_FALSE(loc.isNull());
  }
}

TEST_F(Locators, ValueFunctionsReadTheirResult) {
  IDAClobLocator loc(7, conn_.get());
  // Here the fetched number is the function's answer and not a new locator value.
  EXPECT_EQ(loc.ASCII(), 55);
  EXPECT_EQ(lastSql("SQLExecDirect"), "VALUES { fn ASCII( CAST(? AS CLOB(2K))) }");

  // LEFT and RIGHT keep the length asked for, padded with zero bytes.
  fake_.setAnswer("SQLFetch", 0, "ab");
  // The fetch gives two characters for the four asked for, so two zero bytes follow. The length 4
  // keeps the expected string from ending at the first of them.
  EXPECT_EQ(std::string(loc.LEFT(4).view()), std::string("ab\0\0", 4));
  EXPECT_EQ(lastSql("SQLExecDirect"), "VALUES { fn LEFT(CAST(? AS CLOB(2K)), 4) }");
  EXPECT_EQ(std::string(loc.RIGHT(2).view()), "ab");
  EXPECT_EQ(lastSql("SQLExecDirect"), "VALUES { fn RIGHT(CAST(? AS CLOB(2K)), 2) }");

  // A negative count asks nothing of the database.
  int before = fake_.calls("SQLExecDirect");
  EXPECT_EQ(loc.LEFT(-1), "");
  EXPECT_EQ(loc.RIGHT(-3), "");
  EXPECT_EQ(fake_.calls("SQLExecDirect"), before);
  // LEFT, RIGHT and ASCII only read, so the locator still has its old value.
  EXPECT_EQ(loc.value(), 7);
}

TEST_F(Locators, InsertTakesAtMostTheTextItHas) {
  IDAClobLocator loc(7, conn_.get());
  loc.INSERT(1, 5, "ab");
  EXPECT_EQ(lastSql("SQLPrepare"), "VALUES { fn INSERT(CAST(? AS CLOB(2K)), 1, 5, CAST(? AS CLOB(1K)) )}");
  // The locator made from the text: the whole two characters were bound.
  EXPECT_EQ(loc.value(), 55);

  IDAClobLocator other(7, conn_.get());
  int before = fake_.calls("SQLPrepare");
  // A negative count, an empty or null text, an empty search text and a null replacement each end
  // the call before a statement is prepared. An empty replacement is different: the next test
  // shows that REPLACE("a", "") does run.
  other.INSERT(1, -2, "abc");
  other.INSERT(1, 2, "");
  other.INSERT(1, 2, nullptr);
  other.REPLACE("", "x");
  other.REPLACE("a", nullptr);
  EXPECT_EQ(fake_.calls("SQLPrepare"), before);
  EXPECT_EQ(other.value(), 7);
}

TEST_F(Locators, NullResultLeavesTheLocatorNull) {
  const std::string file = ::testing::TempDir() + "locator-source.dat";
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before a locator uses it.
  std::ofstream(file) << "contents";
  // With this answer the fake's fetch yields SQL NULL. The old value 7 must then give way to 0 and
  // not survive as if the operation had not run.
  fake_.setAnswer("SQLFetch", 0, "null");
  const std::function<void(IDAClobLocator&)> ways[] = {
      [](IDAClobLocator& l) { l.LCASE(); },
      [](IDAClobLocator& l) { l.LTRIM(); },
      [](IDAClobLocator& l) { l.RTRIM(); },
      [](IDAClobLocator& l) { l.INSERT(1, 1, "x"); },
      [](IDAClobLocator& l) { l.REPLACE("a", ""); },
      [&file](IDAClobLocator& l) { l.setContentsFromFile(file.c_str()); },
  };
  for (const auto& way : ways) {
    IDAClobLocator loc(7, conn_.get());
    way(loc);
    EXPECT_TRUE(loc.isNull());
    EXPECT_EQ(loc.value(), 0);
  }
  // This check and the next one look at the last way in the list, the one that reads a file, so it
  // has to stay last.
  EXPECT_EQ(lastSql("SQLExecDirect"), "VALUES (CAST(? AS CLOB(1K)))");
  // The length is that of the path, not of the file's contents.
  EXPECT_EQ(fake_.lastText("SQLBindFileToParam"), "1,-99," + file + "," + std::to_string(file.size()));
  std::remove(file.c_str());
}

TEST_F(Locators, FilesAreBoundAndMissingFilesIgnored) {
  IDABlobLocator loc(7, conn_.get());
  int before = fake_.calls("SQLAllocStmt");
  // A file that cannot be found ends the call before a statement is allocated, without an
  // exception and with the value kept.
  loc.setContentsFromFile("/nonexistent/locator.dat");
  EXPECT_EQ(fake_.calls("SQLAllocStmt"), before);
  EXPECT_EQ(loc.value(), 7);

  const std::string file = ::testing::TempDir() + "locator-out.dat";
  loc.putContentsToFile(file.c_str(), IDABase::KIV_FILE_OVERWRITE);
  EXPECT_EQ(lastSql("SQLPrepare"), "VALUES (CAST(? AS BLOB(2K)))");
  // The length passed for an output file is one more than the path's, while the input file in the
  // test above is bound with the bare length.
  EXPECT_EQ(fake_.lastText("SQLBindFileToCol"),
            "1," + file + "," + std::to_string(file.size() + 1));
}

TEST_F(Locators, DoubleByteTextCountsCharacters) {
  // Nine double-byte characters, not bytes.
  fake_.setAnswer("SQLGetLength", 9);
  IDADBClobLocator loc(7, conn_.get());
  // Ten bytes make five characters. Counted in bytes, the overlay at 3 would end at 13, beyond the
  // length of 9.
  const IString tenBytes("aabbccddee");
  // 3 + 5 characters end before the ninth; counted in bytes it would not fit.
  loc.overlayWith(tenBytes, 3);
  // The tail starts at 3 + 5 = 8, behind the five overlaid characters.
  EXPECT_EQ(lastSql("SQLExecDirect"),
            "VALUES ( SUBSTR(?, 1, 2) || CAST(? AS DBCLOB(1K)) || SUBSTR(?, 8) )");
  // The parameter bound last is the third one: the locator's old value 7, from which the tail is
  // cut.
  EXPECT_EQ(fake_.lastText("SQLBindParameter"), "3,1,-351,-350,4,0,4,0,7");
  EXPECT_EQ(loc.value(), 55);

  IDADBClobLocator fresh(conn_.get());
  fresh.setContents(tenBytes);
  // number, input, C DBCHAR, VARGRAPHIC, 5 characters, scale 0, 11 bytes, 10
  EXPECT_EQ(fake_.lastText("SQLBindParameter"), "1,1,-350,-96,5,0,11,10");
}

TEST_F(Locators, LengthIsAskedOnceAndCopiesAskAgain) {
  IDAClobLocator loc(7, conn_.get());
  int before = fake_.calls("SQLGetLength");
  EXPECT_EQ(loc.length(), 1500u);
  EXPECT_EQ(loc.length(), 1500u);
  // The second call was answered from the length kept in the locator.
  EXPECT_EQ(fake_.calls("SQLGetLength"), before + 1);

  // A copy has the same value and compares equal, but it does not take over the known length and
  // so asks once for itself.
  IDAClobLocator copy(loc);
  EXPECT_TRUE(copy == loc);
  EXPECT_EQ(copy.length(), 1500u);
  EXPECT_EQ(copy.length(), 1500u);
  EXPECT_EQ(fake_.calls("SQLGetLength"), before + 2);

  // A new value forgets the length.
  loc.setValue(8);
  EXPECT_TRUE(copy != loc);
  loc.length();
  EXPECT_EQ(fake_.calls("SQLGetLength"), before + 3);
}

TEST_F(Locators, KindsDoNotMix) {
  IDABlobLocator blob(7, conn_.get());
  IDAClobLocator clob(8, conn_.get());
  // Through the base reference the operators accept a locator of another kind at compile time, so
  // the mismatch has to be noticed at run time.
  IDALocator& asBase = blob;
  EXPECT_EQ(asBase + clob, 0);
  // The numbers are equal, but a number means something only together with its kind.
  EXPECT_FALSE(IDABlobLocator(7, conn_.get()) == IDAClobLocator(7, conn_.get()));

  // Joining different kinds leaves the target as it was.
  asBase += clob;
  EXPECT_EQ(blob.value(), 7);
  EXPECT_FALSE(blob.isNull());
  IDABlobLocator nullBlob(conn_.get());
  nullBlob += clob;
  // A null target takes over a locator's value only when the kinds agree.
  EXPECT_TRUE(nullBlob.isNull());

  // The typed sum is a new locator of the same kind and connection.
  IDAClobLocator sum = clob + IDAClobLocator(9, conn_.get());
  // The sum is made by a statement, so its value is the fetched 55 and not a number computed from
  // 8 and 9.
  EXPECT_EQ(sum.value(), 55);
  EXPECT_EQ(sum.connection(), conn_.get());
  EXPECT_EQ(sum.locatorCType(), IDABase::KIV_C_CLOB_LOCATOR);
}

TEST_F(Locators, RemoveJoinsHeadAndTail) {
  // Each part asked for, head or tail, comes back as locator 31, and the two are then joined.
  fake_.setAnswer("SQLGetSubString", 31);
  IDAClobLocator loc(7, conn_.get());
  loc.remove(3, 10);
  // The tail was asked last: from 13 for the 1488 characters after it.
  EXPECT_EQ(fake_.lastText("SQLGetSubString"), "41,7,13,1488,41,4,null");
  EXPECT_EQ(loc.value(), 55);

  // A count past the end leaves an empty tail.
  IDAClobLocator tailless(7, conn_.get());
  tailless.remove(1490, 100);
  // The tail would start at 1490 + 100 = 1590, past the length of 1500. The count, which would
  // come out negative, is held at 0.
  EXPECT_EQ(fake_.lastText("SQLGetSubString"), "41,7,1590,0,41,4,null");
}

TEST_F(Locators, FailuresKeepTheValueAndFreeTheStatement) {
  IDAClobLocator loc(7, conn_.get());
  // Asks for the length while the calls still succeed and before the counting starts, so the one
  // allocation below belongs to LCASE alone.
  loc.length();
  fake_.setReturn("SQLExecDirect", SQL_ERROR);
  fake_.setDiagnostic("22001", -302, "too long");
  int allocs = fake_.calls("SQLAllocStmt");
  int frees = fake_.calls("SQLFreeStmt");
  EXPECT_THROW(loc.LCASE(), IDAException);
  // The new value is stored only after the statement has succeeded, so a failed operation can be
  // tried again on the same locator.
  EXPECT_EQ(loc.value(), 7);
  EXPECT_FALSE(loc.isNull());
  EXPECT_EQ(fake_.calls("SQLAllocStmt"), allocs + 1);
  // closed (SQL_CLOSE), then dropped
  EXPECT_EQ(fake_.calls("SQLFreeStmt"), frees + 2);
  // The last call drops the handle, so the statement is released even when an exception leaves the
  // operation.
  EXPECT_EQ(fake_.lastOption("SQLFreeStmt"), SQL_DROP);
}

TEST_F(Locators, NoConnectionRaises1258) {
  // A locator can be built without a connection. The error comes only when an operation needs the
  // database.
  IDAClobLocator loc(7, nullptr);
  try {
    loc.length();
    FAIL() << "no exception";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1258u);
  }
  // The null paths still answer.
  IDAClobLocator none(nullptr);
  // The test for null comes before the test for a connection; in the other order this call would
  // raise 1258 as well.
  EXPECT_EQ(none.length(), 0u);
}

} // namespace
