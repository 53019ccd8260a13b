// The locator and file-binding calls, through a fake client that has them:
// what each passes to the client, and the size and fill of a substring the
// client delivers only in part.
#include "fake_client.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class CliLob : public ::testing::Test {
protected:
  void SetUp() override {
    env_ = std::make_unique<IDASQLEnvironment>(IDABase::KIV_SKARN);
    conn_ = std::make_unique<IDASQLConnection>(env_.get());
    stmt_ = std::make_unique<IDALOBStatement>(conn_.get());
  }

  // Loads the client that has the locator calls. It is declared first so that it is there before
  // SetUp makes the environment and outlives the handles.
  FakeClient fake_{KIV_TEST_FAKECLI_LOB};
  std::unique_ptr<IDASQLEnvironment> env_;
  std::unique_ptr<IDASQLConnection> conn_;
  std::unique_ptr<IDALOBStatement> stmt_;
};

TEST_F(CliLob, SubstringKeepsItsSizeAndFill) {
  struct Case {
    short type;
    // Counted in characters, not bytes: for a DBCLOB, 10 asks for a buffer of 20 bytes.
    unsigned long length;
    std::string expected;
    std::string passed;  // locator type, locator, start, length, target, buffer length, indicator
  };
  // The client delivers three bytes and the rest is filled up, with zero bytes for a BLOB and
  // blanks for the others: 10 of a DBCLOB give abc and 17 blanks. The BLOB text states its length
  // 5, since the zeros would end a plain literal.
  const Case cases[] = {
      {IDABase::KIV_C_BLOB_LOCATOR, 5, std::string("abc\0\0", 5), "31,7,2,5,-2,5,-1"},
      {IDABase::KIV_C_CLOB_LOCATOR, 5, "abc  ", "41,7,2,5,-2,5,-1"},
      {IDABase::KIV_C_DBCLOB_LOCATOR, 10, "abc" + std::string(17, ' '), "-351,7,2,10,-2,20,null"},
  };
  fake_.setAnswer("SQLGetSubString", 0, "abc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    IString part = stmt_->getSubString(c.type, 7, 2, c.length);
    EXPECT_EQ(std::string(part.view()), c.expected);
    EXPECT_EQ(fake_.lastText("SQLGetSubString"), c.passed);
  }

  fake_.setAnswer("SQLGetSubString", 99);
  // The result is the new locator, 99, and the target type passed is the locator type 41 instead
  // of the -2 used above.
  EXPECT_EQ(stmt_->getSubStringAsLoc(IDABase::KIV_C_CLOB_LOCATOR, 7, 3, 4), 99);
  EXPECT_EQ(fake_.lastText("SQLGetSubString"), "41,7,3,4,41,4,null");
}

TEST_F(CliLob, LengthAndPositionPassLocatorsAndLiterals) {
  fake_.setAnswer("SQLGetLength", 1234);
  EXPECT_EQ(stmt_->getLength(IDABase::KIV_C_BLOB_LOCATOR, 7), 1234);
  EXPECT_EQ(fake_.lastText("SQLGetLength"), "31,7,-1");

  fake_.setAnswer("SQLGetPosition", 5);
  // The value searched for goes either as locator 8 with a null text and length 0, or, below, as
  // locator 0 with needle and its length 6.
  EXPECT_EQ(stmt_->getPosition(IDABase::KIV_C_CLOB_LOCATOR, 7, 8, 2), 5);
  EXPECT_EQ(fake_.lastText("SQLGetPosition"), "41,7,8,null,0,2,-1");
  EXPECT_EQ(stmt_->getPosition(IDABase::KIV_C_CLOB_LOCATOR, 7, IString("needle"), 1), 5);
  EXPECT_EQ(fake_.lastText("SQLGetPosition"), "41,7,0,needle,6,1,-1");
}

TEST_F(CliLob, FileBindingPassesTheNameLength) {
  SQLUINTEGER options = IDABase::KIV_FILE_READ;
  SQLLEN length = 0;
  IDABase::Indicator indicator = 0;
  // The name has ten characters: the column call passes 11, one more, and the parameter call below
  // passes 10. A null name goes as null with length 0 in both.
  stmt_->bindFileToCol(3, "/tmp/a.dat", &options, &length, indicator);
  EXPECT_EQ(fake_.lastText("SQLBindFileToCol"), "3,/tmp/a.dat,11");
  stmt_->bindFileToCol(3, nullptr, &options, &length, indicator);
  EXPECT_EQ(fake_.lastText("SQLBindFileToCol"), "3,null,0");

  stmt_->bindFileToParam(2, IDABase::KIV_BLOB, "/tmp/a.dat", &options, indicator);
  EXPECT_EQ(fake_.lastText("SQLBindFileToParam"), "2,-98,/tmp/a.dat,10");
  stmt_->bindFileToParam(2, IDABase::KIV_BLOB, nullptr, &options, indicator);
  EXPECT_EQ(fake_.lastText("SQLBindFileToParam"), "2,-98,null,0");
}

} // namespace
