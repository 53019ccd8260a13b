// The statement and result-set suite against the private PostgreSQL server,
// and the outputs of a routine, which SQLite has not.
#include "statement_suite.hpp"

#include <string>
#include <vector>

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

// A procedure's date, time-stamp and money outputs, which the driver
// would change on the way, come back as the server writes them, beside
// outputs of other types, with inputs of any text (quotes, the block's own
// quoting), NULL, constants in the call, and an overload picked by the
// input's own type; a procedure that commits may do so, and the session
// keeps nothing of the outputs afterwards.
TEST_P(StatementDatabase, ProcedureOutputsComeBackAsTheServerWritesThem) {
  store_->executeSQL(
      "CREATE PROCEDURE pg_temp.\"st proc\"(IN k INTEGER, IN s TEXT, IN z TEXT, IN c INTEGER, OUT d DATE,"
      " OUT t TIMESTAMP, OUT m MONEY, OUT n INTEGER, OUT e TEXT, INOUT w DATE) LANGUAGE plpgsql AS $$"
      " BEGIN d := '4713-01-01 BC'; t := 'infinity'; m := '90071992547409.93'; n := k + c;"
      " e := s || '|' || coalesce(z, 'null'); w := w + 1; END $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_over(IN k INTEGER, OUT d DATE) LANGUAGE plpgsql AS $$"
                     " BEGIN d := '10000-01-01'; END $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_over(IN k TEXT, OUT d DATE) LANGUAGE plpgsql AS $$"
                     " BEGIN d := 'infinity'; END $$");
  auto attribute = [](const char* name, IDABase::SQLType type, IDABase::ParameterType direction) {
    return IDAAttribute(name, type, 40, 0, IDABase::KIV_NULLABLE, 0, direction);
  };
  IDAAttribute k = attribute("k", IDABase::KIV_INTEGER, IDABase::KIV_PARAM_INPUT);
  IDAAttribute s = attribute("s", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_INPUT);
  IDAAttribute z = attribute("z", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_INPUT);
  IDAAttribute d = attribute("d", IDABase::KIV_DATE, IDABase::KIV_PARAM_OUTPUT);
  IDAAttribute t = attribute("t", IDABase::KIV_TIMESTAMP, IDABase::KIV_PARAM_OUTPUT);
  IDAAttribute m = attribute("m", IDABase::KIV_DECIMAL, IDABase::KIV_PARAM_OUTPUT);
  IDAAttribute n = attribute("n", IDABase::KIV_INTEGER, IDABase::KIV_PARAM_OUTPUT);
  IDAAttribute e = attribute("e", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT);
  IDAAttribute w = attribute("w", IDABase::KIV_DATE, IDABase::KIV_PARAM_INPUT_OUTPUT);
  for (IDAAttribute* text : {&d, &t, &m, &e, &w}) text->setAsString(IString(std::string(40, ' ').c_str()));
  IDAStatement call(store_.get(), "CALL pg_temp.\"st proc\"(?, ?, ?, 40, ?, ?, ?, ?, ?, ?)");
  call.prepare();
  k.setAsLong(2);
  s.setAsString("it's $kiv$ here");
  z.setNull(true);
  w.setAsString("2024-02-28");
  call.bindParameter(k, 1);
  call.bindParameter(s, 2);
  call.bindParameter(z, 3);
  call.bindParameter(d, 4, IDABase::KIV_PARAM_OUTPUT);
  call.bindParameter(t, 5, IDABase::KIV_PARAM_OUTPUT);
  call.bindParameter(m, 6, IDABase::KIV_PARAM_OUTPUT);
  call.bindParameter(n, 7, IDABase::KIV_PARAM_OUTPUT);
  call.bindParameter(e, 8, IDABase::KIV_PARAM_OUTPUT);
  call.bindParameter(w, 9, IDABase::KIV_PARAM_INPUT_OUTPUT);
  call.execute();
  EXPECT_EQ(d.asString(), "4713-01-01 BC");
  EXPECT_EQ(t.asString(), "infinity");
  EXPECT_EQ(m.asString(), "$90,071,992,547,409.93");
  EXPECT_EQ(n.asLong(), 42);
  EXPECT_EQ(e.asString(), "it's $kiv$ here|null");
  EXPECT_EQ(w.asString(), "2024-02-29");

  // The overload of the input's own type runs: an INTEGER reaches
  // st_over(integer), whose date no date attribute holds: it is refused
  // naming the output, and read whole as text.
  IDAAttribute over = attribute("over", IDABase::KIV_DATE, IDABase::KIV_PARAM_OUTPUT);
  over.setAsString(IString(std::string(40, ' ').c_str()));
  IDAStatement overloaded(store_.get(), "CALL pg_temp.st_over(?, ?)");
  overloaded.prepare();
  overloaded.bindParameter(k, 1);
  overloaded.bindParameter(over, 2, IDABase::KIV_PARAM_OUTPUT);
  overloaded.execute();
  EXPECT_EQ(over.asString(), "10000-01-01");

  // Outputs of types the driver does not name take their types from the
  // catalog; the name, which holds a quote, an apostrophe, the block's
  // quote tag, a semicolon and a comment marker, stays a name.
  store_->executeSQL("CREATE PROCEDURE pg_temp.\"st_kinds \"\"'$kiv$;--\"(OUT c CHAR(3), OUT q \"char\", OUT i INTERVAL, OUT j JSON,"
                     " OUT d DATE) LANGUAGE plpgsql AS $$ BEGIN c := 'ab'; q := 'x'; i := '1 day 02:00';"
                     " j := '{\"a\": 1}'; d := '4713-01-01 BC'; END $$");
  std::vector<IDAAttribute> kinds;
  for (const char* name : {"c", "q", "i", "j", "d"}) {
    kinds.push_back(attribute(name, IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT));
    kinds.back().setAsString(IString(std::string(40, ' ').c_str()));
  }
  IDAStatement kindsCall(store_.get(), "CALL pg_temp.\"st_kinds \"\"'$kiv$;--\"(?, ?, ?, ?, ?)");
  kindsCall.prepare();
  for (unsigned int at = 0; at < kinds.size(); ++at) kindsCall.bindParameter(kinds[at], at + 1, IDABase::KIV_PARAM_OUTPUT);
  kindsCall.execute();
  std::vector<std::string> read;
  for (const IDAAttribute& kind : kinds) read.push_back(kind.asString().str());
  EXPECT_EQ(read, (std::vector<std::string>{"ab", "x", "1 day 02:00:00", "{\"a\": 1}", "4713-01-01 BC"}));

  // An overloaded name: the block finds the types as it runs the call.
  store_->executeSQL("CREATE PROCEDURE pg_temp.\"st_kinds \"\"'$kiv$;--\"(IN k INTEGER, OUT c CHAR(3), OUT q \"char\", OUT i INTERVAL,"
                     " OUT j JSON, OUT d DATE) LANGUAGE plpgsql AS $$ BEGIN c := 'cd'; q := 'y'; i := NULL;"
                     " j := '[]'; d := 'infinity'; END $$");
  IDAStatement overloadedKinds(store_.get(), "CALL pg_temp.\"st_kinds \"\"'$kiv$;--\"(?, ?, ?, ?, ?, ?)");
  overloadedKinds.prepare();
  overloadedKinds.bindParameter(k, 1);
  for (unsigned int at = 0; at < kinds.size(); ++at)
    overloadedKinds.bindParameter(kinds[at], at + 2, IDABase::KIV_PARAM_OUTPUT);
  overloadedKinds.execute();
  read.clear();
  for (const IDAAttribute& kind : kinds) read.push_back(kind.isNull() ? "NULL" : kind.asString().str());
  EXPECT_EQ(read, (std::vector<std::string>{"cd", "y", "NULL", "[]", "infinity"}));

  store_->executeSQL("CREATE TABLE st_committed (v INTEGER)");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_commits(OUT d DATE) LANGUAGE plpgsql AS $$"
                     " BEGIN INSERT INTO st_committed VALUES (1); COMMIT; d := '2024-01-02'; END $$");
  IDAAttribute committed = attribute("committed", IDABase::KIV_DATE, IDABase::KIV_PARAM_OUTPUT);
  committed.setAsString(IString(std::string(40, ' ').c_str()));
  IDAStatement commits(store_.get(), "CALL pg_temp.st_commits(?)");
  commits.prepare();
  commits.bindParameter(committed, 1, IDABase::KIV_PARAM_OUTPUT);
  EXPECT_NO_THROW(commits.execute());
  EXPECT_EQ(committed.asString(), "2024-01-02");
  store_->executeSQL("DROP TABLE st_committed");

  IDAQueryStatement setting(store_.get(), "SELECT current_setting('kiv.call_outputs')");
  setting.prepare();
  setting.execute();
  std::unique_ptr<IDADataObject> row(setting.newResultObject());
  ASSERT_TRUE(setting.fetchInto(row.get()));
  EXPECT_EQ(row->attributeAt(1).asString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pg, StatementDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace stsuite
