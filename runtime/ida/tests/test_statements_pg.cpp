// The statement and result-set suite against the private PostgreSQL server,
// and the outputs of a routine, which SQLite has not.
#include "statement_suite.hpp"

#include <string>

namespace stsuite {

// Output parameters bound with a buffer of one byte, as a routine's text
// or binary output of unknown size is: each comes back whole, also when the
// same statement runs again, shorter and then longer than before.
TEST_P(StatementDatabase, OutputsLongerThanTheirBuffersComeBackWhole) {
  store_->executeSQL("CREATE FUNCTION pg_temp.st_outs(IN n INTEGER, OUT t TEXT, OUT b BYTEA) LANGUAGE sql"
                     " AS $$ SELECT repeat(chr(128512) || 'x', n), decode(repeat('00ff', n), 'hex') $$");
  IDAAttribute n("n", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  IDAAttribute t("t", IDABase::KIV_LONGVARCHAR, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
  IDAAttribute b("b", IDABase::KIV_LONGVARBINARY, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
  IDAStatement call(store_.get(), "{ call pg_temp.st_outs(?,?,?) }");
  call.prepare();
  t.setAsString(" ");
  b.setAsBinary(IString("\0", 1));
  call.bindParameter(t, 2);
  call.bindParameter(b, 3);
  for (int count : {20000, 3, 30000}) {
    // Setting a value may give it a new buffer: bound again.
    n.setAsLong(count);
    call.bindParameter(n, 1);
    call.execute();
    std::string text;
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      text += "\xF0\x9F\x98\x80x";
      bytes += std::string("\0\xFF", 2);
    }
    const IString readText = t.asString();
    const IString readBytes = b.asBinary();
    EXPECT_EQ(readText.length(), text.size()) << count;
    EXPECT_TRUE(std::string(readText.c_str(), readText.length()) == text) << count;
    EXPECT_EQ(readBytes.length(), bytes.size()) << count;
    EXPECT_TRUE(std::string(readBytes.c_str(), readBytes.length()) == bytes) << count;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pg, StatementDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace stsuite
