// The statement and result-set suite against the private PostgreSQL server,
// and the outputs of a routine, which SQLite has not.
#include "statement_suite.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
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

  store_->executeSQL("CREATE TEMPORARY TABLE st_committed (v INTEGER)");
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

namespace {

IDAAttribute callAttribute(const char* name, IDABase::SQLType type, IDABase::ParameterType direction) {
  IDAAttribute made(name, type, 40, 0, IDABase::KIV_NULLABLE, 0, direction);
  // Outputs but whole numbers are read as text.
  if (direction != IDABase::KIV_PARAM_INPUT && type != IDABase::SQLType(IDABase::KIV_INTEGER))
    made.setAsString(IString(std::string(40, ' ').c_str()));
  return made;
}

// The date the number of days after 2000-01-01.
std::string dayAfter2000(int days) {
  const std::chrono::year_month_day day{std::chrono::sys_days{std::chrono::year{2000} / 1 / 1} + std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

// Runs `work` on two threads at once, from 0 and from 1000.
void onTwoThreads(const std::function<void(int)>& work) {
  std::thread one(work, 0);
  std::thread two(work, 1000);
  one.join();
  two.join();
}

// Runs a statement whose inputs are bound: it must be written when `named`
// is null, else refused as an input the server refused, naming the
// parameter `named`. `what` says which case failed.
void expectWrittenOrRefusedNaming(IDAStatement& statement, const char* named, const std::string& what = {}) {
  try {
    statement.execute();
    EXPECT_EQ(named, nullptr) << what << " written";
  } catch (const IException& e) {
    ASSERT_NE(named, nullptr) << what << ": " << e.text();
    EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_INPUT_REFUSED)) << what << ": " << e.text();
    EXPECT_NE(std::string(e.text()).find("parameter " + std::string(named) + ": "), std::string::npos)
        << what << ": " << e.text();
  }
}

}  // namespace

// Two threads call through one datastore, each with a statement of its
// own, on each road an output takes: a procedure's date (the block), a
// function's date and a procedure's integer (the query). Every call gets
// its own outputs.
TEST_P(StatementDatabase, CallsOnTwoThreadsOfOneDatastoreKeepTheirOwnOutputs) {
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_probe_day(IN k INTEGER, OUT d DATE) LANGUAGE sql"
                     " AS $$ SELECT DATE '2000-01-01' + k $$");
  store_->executeSQL("CREATE FUNCTION pg_temp.st_probe_fday(IN k INTEGER, OUT d DATE) LANGUAGE sql"
                     " AS $$ SELECT DATE '2000-01-01' + k $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_probe_int(IN k INTEGER, OUT n INTEGER) LANGUAGE sql AS $$ SELECT k * 3 $$");
  struct Road {
    const char* text;
    IDABase::SQLType output;
  };
  for (const Road& road : {Road{"CALL pg_temp.st_probe_day(?, ?)", IDABase::KIV_DATE},
                           Road{"{ call pg_temp.st_probe_fday(?, ?) }", IDABase::KIV_DATE},
                           Road{"CALL pg_temp.st_probe_int(?, ?)", IDABase::KIV_INTEGER}}) {
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    auto caller = [&](int first) {
      IDAAttribute k = callAttribute("k", IDABase::KIV_INTEGER, IDABase::KIV_PARAM_INPUT);
      IDAAttribute out = callAttribute("out", road.output, IDABase::KIV_PARAM_OUTPUT);
      IDAStatement call(store_.get(), road.text);
      call.prepare();
      for (int each = first; each < first + 60; ++each) {
        try {
          k.setAsLong(each);
          call.bindParameter(k, 1);
          call.bindParameter(out, 2, IDABase::KIV_PARAM_OUTPUT);
          call.execute();
          const std::string want = road.output == IDABase::SQLType(IDABase::KIV_DATE)
                                       ? dayAfter2000(each)
                                       : std::to_string(each * 3);
          if (out.asString().str() != want) ++wrong;
        } catch (const IException&) {
          ++failed;
        }
      }
    };
    onTwoThreads(caller);
    EXPECT_EQ(wrong.load(), 0) << road.text;
    EXPECT_EQ(failed.load(), 0) << road.text;
  }
}

// Runs the call of one integer input k = 1 and one text output (the
// return value first where `returns`): the output, or "error <number>".
std::string callOnce(IDatastoreBaseCLI& store, const char* text, bool returns) {
  IDAAttribute k = callAttribute("k", IDABase::KIV_INTEGER, IDABase::KIV_PARAM_INPUT);
  k.setAsLong(1);
  IDAAttribute v = callAttribute("v", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT);
  IDAStatement call(&store, text);
  call.prepare();
  call.bindParameter(returns ? v : k, 1, returns ? IDABase::KIV_PARAM_OUTPUT : IDABase::KIV_PARAM_INPUT);
  call.bindParameter(returns ? k : v, 2, returns ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
  try {
    call.execute();
  } catch (const IException& e) {
    return "error " + std::to_string(e.errorId());
  }
  return v.asString().str();
}

// A connection reads a procedure's outputs from the catalog once and
// checks them in each call's own statement, before the procedure runs: a
// procedure made again between calls with an output of another type,
// whichever road either takes, or joined by an overload, is called as it
// now is under autocommit, where the failed check undid nothing; inside a
// transaction the call fails naming the routine (1318), without running
// it, and the next call runs it as it now is. Each run is counted once.
TEST_P(StatementDatabase, ProcedureMadeAgainBetweenCallsIsCalledAsItNowIs) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_runs(n INTEGER)");
  const std::string made = "CREATE PROCEDURE pg_temp.st_again(IN k ";
  const std::string counted = " LANGUAGE sql AS $$ INSERT INTO st_runs VALUES (1); SELECT ";
  const std::string dropped = "DROP PROCEDURE pg_temp.st_again(INTEGER); ";
  struct Step {
    std::string sql;
    const char* want;
  };
  const Step steps[] = {
      {made + "INTEGER, OUT v INTEGER)" + counted + "k + 1 $$", "2"},
      {"", "2"},
      {dropped + made + "INTEGER, OUT v DATE)" + counted + "DATE '0044-03-15 BC' + k $$", "0044-03-16 BC"},
      {"", "0044-03-16 BC"},
      {dropped + made + "INTEGER, OUT v TEXT)" + counted + "'integer ' || k $$", "integer 1"},
      {made + "BIGINT, OUT v TEXT)" + counted + "'bigint ' || k $$", "integer 1"},
  };
  const std::string changed = "error " + std::to_string(IDA_MSG_ROUTINE_CHANGED);
  int runs = 0;
  for (const bool autoCommit : {true, false}) {
    store_->enableAutoCommit(autoCommit);
    for (std::size_t at = 0; at < std::size(steps); ++at) {
      const Step& step = steps[at];
      if (!step.sql.empty()) store_->executeSQL(step.sql.c_str());
      if (!autoCommit && at > 0 && !step.sql.empty()) {
        EXPECT_EQ(callOnce(*store_, "CALL pg_temp.st_again(?, ?)", false), changed) << step.sql;
      }
      EXPECT_EQ(callOnce(*store_, "CALL pg_temp.st_again(?, ?)", false), step.want)
          << (step.sql.empty() ? "again" : step.sql) << " autocommit " << autoCommit;
      ++runs;
    }
    if (!autoCommit) store_->commit();
    store_->executeSQL((dropped + "DROP PROCEDURE pg_temp.st_again(BIGINT)").c_str());
  }
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_runs"), runs);
}

// A function's call reads only the texts its outputs' types took the last
// time, and checks those types as it reads its row: one made again with an
// output of another type fails the check, which undoes its run, and the
// call fails naming the routine and saying it ran (1371); it is not run
// again, as whatever it did that no rollback undoes (a sequence) would be
// done twice. The next call runs as a first one. Each successful call's
// run is counted once.
TEST_P(StatementDatabase, FunctionMadeAgainBetweenCallsIsCalledAsItNowIs) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_fruns(n INTEGER)");
  store_->executeSQL("CREATE TEMPORARY SEQUENCE st_fseq");
  const std::string made = "CREATE FUNCTION pg_temp.st_fagain(k ";
  const std::string counted =
      " LANGUAGE sql AS $$ INSERT INTO st_fruns VALUES (1); SELECT nextval('st_fseq'); SELECT ";
  const std::string dropped = "DROP FUNCTION pg_temp.st_fagain(INTEGER); ";
  struct Step {
    std::string sql;
    const char* want;
    bool typeChanged;
  };
  const Step steps[] = {
      {made + "INTEGER) RETURNS INTEGER" + counted + "k + 1 $$", "2", false},
      {"", "2", false},
      {dropped + made + "INTEGER) RETURNS DATE" + counted + "DATE '0044-03-15 BC' + k $$", "0044-03-16 BC", true},
      {"", "0044-03-16 BC", false},
      {dropped + made + "INTEGER) RETURNS TIMESTAMPTZ" + counted + "TIMESTAMPTZ 'infinity' $$", "infinity", true},
      {dropped + made + "INTEGER) RETURNS TEXT" + counted + "'integer ' || k $$", "integer 1", true},
      {made + "BIGINT) RETURNS TEXT" + counted + "'bigint ' || k $$", "integer 1", false},
  };
  // Its row is checked as it is read: the failed call ran the function.
  const std::string changed = "error " + std::to_string(IDA_MSG_ROUTINE_RAN_CHANGED);
  int runs = 0;
  int tries = 0;
  for (const bool autoCommit : {true, false}) {
    store_->enableAutoCommit(autoCommit);
    for (std::size_t at = 0; at < std::size(steps); ++at) {
      const Step& step = steps[at];
      if (!step.sql.empty()) store_->executeSQL(step.sql.c_str());
      // The first step of the second round finds the record of the last
      // step of the first: a text, and now an integer.
      if (step.typeChanged || (!autoCommit && at == 0)) {
        EXPECT_EQ(callOnce(*store_, "{ ? = call pg_temp.st_fagain(?) }", true), changed) << step.sql;
        ++tries;
      }
      EXPECT_EQ(callOnce(*store_, "{ ? = call pg_temp.st_fagain(?) }", true), step.want)
          << (step.sql.empty() ? "again" : step.sql) << " autocommit " << autoCommit;
      ++runs;
    }
    if (!autoCommit) store_->commit();
    store_->executeSQL((dropped + "DROP FUNCTION pg_temp.st_fagain(BIGINT)").c_str());
  }
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_fruns"), runs);
  // A failed call ran its function once, whose rows were undone, but not
  // its sequence's step.
  EXPECT_EQ(count(*store_, "SELECT last_value FROM st_fseq"), runs + tries);
}

// Two threads add rows through one datastore with statements of one text,
// each prepared anew for its row, so that the handle and the parameters
// bound on it pass from one thread's statement to the other's: every row
// holds the values its own thread bound.
TEST_P(StatementDatabase, RowsAddedOnTwoThreadsOfOneDatastoreKeepTheirOwnValues) {
  store_->executeSQL("CREATE TEMP TABLE st_both (k INTEGER PRIMARY KEY, v VARCHAR(20))");
  std::atomic<int> failed{0};
  auto adder = [&](int first) {
    for (int key = first; key < first + 150; ++key) {
      try {
        IDADataObject parameters;
        parameters.addINTEGER("k", key, IDABase::KIV_PARAM_INPUT);
        IDAAttribute text("v", IDABase::KIV_VARCHAR, 20, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
        text.setAsString(IString(("v" + std::to_string(key)).c_str()));
        parameters.addAttribute(text);
        IDAStatement statement(store_.get(), "INSERT INTO st_both (k, v) VALUES (?, ?)");
        statement.prepare();
        statement.bindParametersUsing(parameters, 1);
        statement.execute();
      } catch (const IException&) {
        ++failed;
      }
    }
  };
  onTwoThreads(adder);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(count(*store_, "SELECT count(*) FROM st_both WHERE v = 'v' || k"), 300);
}

// Outputs without names come back as the server writes them, a date
// before the common era, a time stamp with time zone and money among
// them: a procedure's, whose outputs are read from the catalog by their
// places, and a function's, whose query runs at once with the server's
// texts of every column beside it.
TEST_P(StatementDatabase, UnnamedOutputsComeBackAsTheServerWritesThem) {
  const char* body = "LANGUAGE sql AS $$ SELECT DATE '0044-03-15 BC' + k, TIMESTAMPTZ '2020-01-01 10:00:00+02',"
                     " CAST(12.34 + k AS MONEY) $$";
  store_->executeSQL((std::string("CREATE PROCEDURE pg_temp.st_unnamed(IN k INTEGER, OUT DATE, OUT TIMESTAMPTZ,"
                                  " OUT MONEY) ") + body).c_str());
  store_->executeSQL((std::string("CREATE FUNCTION pg_temp.st_unnamed_f(IN k INTEGER, OUT DATE, OUT TIMESTAMPTZ,"
                                  " OUT MONEY) ") + body).c_str());
  for (const char* text : {"CALL pg_temp.st_unnamed(?, ?, ?, ?)", "{ call pg_temp.st_unnamed_f(?, ?, ?, ?) }"}) {
    IDAAttribute k = callAttribute("k", IDABase::KIV_INTEGER, IDABase::KIV_PARAM_INPUT);
    k.setAsLong(1);
    IDAAttribute day = callAttribute("day", IDABase::KIV_DATE, IDABase::KIV_PARAM_OUTPUT);
    IDAAttribute stamp = callAttribute("stamp", IDABase::KIV_TIMESTAMP, IDABase::KIV_PARAM_OUTPUT);
    IDAAttribute money = callAttribute("money", IDABase::KIV_DECIMAL, IDABase::KIV_PARAM_OUTPUT);
    IDAStatement call(store_.get(), text);
    call.prepare();
    call.bindParameter(k, 1);
    call.bindParameter(day, 2, IDABase::KIV_PARAM_OUTPUT);
    call.bindParameter(stamp, 3, IDABase::KIV_PARAM_OUTPUT);
    call.bindParameter(money, 4, IDABase::KIV_PARAM_OUTPUT);
    call.execute();
    EXPECT_EQ(day.asString().str(), "0044-03-16 BC") << text;
    EXPECT_EQ(stamp.asString().str(), "2020-01-01 08:00:00") << text;
    EXPECT_EQ(money.asString().str(), "$13.34") << text;
  }
}

// A function's return value that its query cannot read (double-byte
// text) takes the driver's road, where the call, prepared without its
// description, is prepared again and bound with what was bound: each run
// takes the input set for it and gives its own return value.
TEST_P(StatementDatabase, ReturnValueOnTheDriversRoadTakesWhatWasBound) {
  store_->executeSQL("CREATE FUNCTION pg_temp.st_wide(k INTEGER) RETURNS TEXT LANGUAGE sql AS $$ SELECT 'n' || k $$");
  IDAAttribute k = callAttribute("k", IDABase::KIV_INTEGER, IDABase::KIV_PARAM_INPUT);
  IDAAttribute wide("wide", IDABase::KIV_VARGRAPHIC, 20, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
  IDAStatement call(store_.get(), "{ ? = call pg_temp.st_wide(?) }");
  call.prepare();
  for (long each : {7L, 8L}) {
    k.setAsLong(each);
    call.bindParameter(wide, 1, IDABase::KIV_PARAM_OUTPUT);
    call.bindParameter(k, 2);
    call.execute();
    EXPECT_EQ(wide.asString().str(), "n" + std::to_string(each));
  }
}

// Bytes go in unchanged on every road, bound as any binary type: those
// that look like the server's escapes, a backslash, NUL and 0xff. The
// routine answers with their hex digits, and an input-output argument
// comes back as it went.
TEST_P(StatementDatabase, BytesGoInUnchangedOnEveryRoad) {
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_bytes(IN b BYTEA, OUT h TEXT, OUT d DATE, INOUT c BYTEA)"
                     " LANGUAGE sql AS $$ SELECT encode(b, 'hex'), DATE '2024-01-02', c $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_bytes_plain(IN b BYTEA, OUT h TEXT, INOUT c BYTEA)"
                     " LANGUAGE sql AS $$ SELECT encode(b, 'hex'), c $$");
  store_->executeSQL("CREATE FUNCTION pg_temp.st_bytes_f(IN b BYTEA, INOUT c BYTEA, OUT h TEXT)"
                     " LANGUAGE sql AS $$ SELECT c, encode(b, 'hex') $$");
  const std::vector<std::string> values = {std::string("\\x41"), std::string("\\101"), std::string("a\\\\b"),
                                           std::string("\0\xff\x01", 3), std::string()};
  auto hex = [](const std::string& bytes) {
    std::string digits;
    for (unsigned char byte : bytes) {
      digits += "0123456789abcdef"[byte >> 4];
      digits += "0123456789abcdef"[byte & 15];
    }
    return digits;
  };
  for (const char* text : {"CALL pg_temp.st_bytes(?, ?, ?, ?)", "CALL pg_temp.st_bytes_plain(?, ?, ?)",
                           "{ call pg_temp.st_bytes_f(?, ?, ?) }"}) {
    const bool block = std::string(text).find("st_bytes(") != std::string::npos;
    const bool function = text[0] == '{';
    for (IDABase::SQLType type : {IDABase::SQLType(IDABase::KIV_VARBINARY), IDABase::SQLType(IDABase::KIV_LONGVARBINARY)})
      for (const std::string& value : values) {
        const std::string name = std::string(text) + " " + std::to_string(type.asStorage()) + " " + hex(value);
        IDAAttribute b = callAttribute("b", type, IDABase::KIV_PARAM_INPUT);
        IDAAttribute c = callAttribute("c", type, IDABase::KIV_PARAM_INPUT_OUTPUT);
        IDAAttribute h = callAttribute("h", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT);
        IDAAttribute d = callAttribute("d", IDABase::KIV_DATE, IDABase::KIV_PARAM_OUTPUT);
        b.setAsBinary(IString(value.data(), value.size()));
        c.setAsBinary(IString(value.data(), value.size()));
        IDAStatement call(store_.get(), text);
        call.prepare();
        unsigned int number = 0;
        call.bindParameter(b, ++number);
        if (function) call.bindParameter(c, ++number, IDABase::KIV_PARAM_INPUT_OUTPUT);
        call.bindParameter(h, ++number, IDABase::KIV_PARAM_OUTPUT);
        if (block) call.bindParameter(d, ++number, IDABase::KIV_PARAM_OUTPUT);
        if (!function) call.bindParameter(c, ++number, IDABase::KIV_PARAM_INPUT_OUTPUT);
        try {
          call.execute();
        } catch (const IException& e) {
          ADD_FAILURE() << name << ": " << e.text();
          continue;
        }
        EXPECT_EQ(h.asString().str(), hex(value)) << name;
        const IString back = c.asBinary();
        EXPECT_EQ(hex(std::string(back.c_str(), back.length())), hex(value)) << name;
      }
  }
}

// A call text may start with comments, hold them between its arguments,
// and hold constants in any of the server's quotes, a dollar-quoted one
// with a comma: each runs as written, on the block and the query road.
TEST_P(StatementDatabase, CallTextsRunAsWritten) {
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_said(IN k INTEGER, IN s TEXT, OUT e TEXT, OUT d DATE)"
                     " LANGUAGE sql AS $$ SELECT s || '|' || k, DATE '4713-01-01 BC' $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_said_n(IN k INTEGER, IN s TEXT, OUT e TEXT, OUT n INTEGER)"
                     " LANGUAGE sql AS $$ SELECT s || '|' || k, k $$");
  for (const char* routine : {"pg_temp.st_said", "pg_temp.st_said_n"})
    for (const auto& [written, said] : std::vector<std::pair<std::string, std::string>>{
             {"/* c */ CALL R(?, $$a,b$$, ?, ?)", "a,b|7"},
             {"-- c\nCALL R(? /* , ? */, $t$ 'x' $$ $t$, ?, ?)", " 'x' $$ |7"},
             {"CALL R(?, E'it\\'s, ?', ?, ?) -- end", "it's, ?|7"},
             {"CALL R(?, 'a''b' || \"left\"('xyz', 1), ?, ?)", "a'bx|7"},
         }) {
      std::string text = written;
      text.replace(text.find('R'), 1, routine);
      IDAAttribute k = callAttribute("k", IDABase::KIV_INTEGER, IDABase::KIV_PARAM_INPUT);
      IDAAttribute e = callAttribute("e", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT);
      IDAAttribute d = callAttribute("d", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT);
      k.setAsLong(7);
      IDAStatement call(store_.get(), text.c_str());
      call.prepare();
      call.bindParameter(k, 1);
      call.bindParameter(e, 2, IDABase::KIV_PARAM_OUTPUT);
      call.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
      call.execute();
      EXPECT_EQ(e.asString().str(), said) << text;
      EXPECT_EQ(d.asString().str(), std::string(routine).back() == 'n' ? "7" : "4713-01-01 BC") << text;
    }
}

// A procedure that raises a NOTICE ran and succeeded: its call gives its
// output, and the session keeps nothing of its outputs.
TEST_P(StatementDatabase, ANoticeIsNoFailureAndLeavesNoOutputs) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_noticed (v INTEGER)");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_notice(OUT d DATE) LANGUAGE plpgsql AS $$"
                     " BEGIN INSERT INTO st_noticed VALUES (1); RAISE NOTICE 'told'; d := '2024-01-02'; END $$");
  IDAAttribute d = callAttribute("d", IDABase::KIV_DATE, IDABase::KIV_PARAM_OUTPUT);
  IDAStatement call(store_.get(), "CALL pg_temp.st_notice(?)");
  call.prepare();
  call.bindParameter(d, 1, IDABase::KIV_PARAM_OUTPUT);
  call.execute();
  EXPECT_EQ(d.asString(), "2024-01-02");
  IDAQueryStatement read(store_.get(),
                         "SELECT coalesce(current_setting('kiv.call_outputs', true), ''), (SELECT count(*) FROM st_noticed)");
  read.prepare();
  read.execute();
  std::unique_ptr<IDADataObject> row(read.newResultObject());
  ASSERT_TRUE(read.fetchInto(row.get()));
  EXPECT_EQ(row->attributeAt(1).asString(), "");
  EXPECT_EQ(row->attributeAt(2).asLong(), 1);
  store_->executeSQL("DROP TABLE st_noticed");
}

// A routine overloaded for two number types (as after a second signature
// is added): the call picks the overload by the input's bound type, and
// its outputs still come back as the server writes them.
TEST_P(StatementDatabase, OverloadsPickedByTheInputsTypeKeepTheServersText) {
  store_->executeSQL("CREATE FUNCTION pg_temp.st_ovd(IN k BIGINT, OUT d DATE, OUT b BYTEA) LANGUAGE sql"
                     " AS $$ SELECT DATE '4713-01-06 BC', '\\x00ff'::bytea $$");
  store_->executeSQL("CREATE FUNCTION pg_temp.st_ovd(IN k NUMERIC, OUT d DATE, OUT b BYTEA) LANGUAGE sql"
                     " AS $$ SELECT DATE '2024-01-01', '\\x01'::bytea $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_ovp(IN k BIGINT, OUT d DATE) LANGUAGE sql"
                     " AS $$ SELECT DATE '4713-01-06 BC' $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_ovp(IN k NUMERIC, OUT d DATE) LANGUAGE sql"
                     " AS $$ SELECT DATE '2024-01-01' $$");
  for (const char* text : {"{ call pg_temp.st_ovd(?, ?, ?) }", "CALL pg_temp.st_ovp(?, ?)"}) {
    IDAAttribute k = callAttribute("k", IDABase::KIV_BIGINT, IDABase::KIV_PARAM_INPUT);
    IDAAttribute d = callAttribute("d", IDABase::KIV_DATE, IDABase::KIV_PARAM_OUTPUT);
    IDAAttribute b = callAttribute("b", IDABase::KIV_VARBINARY, IDABase::KIV_PARAM_OUTPUT);
    k.setAsLong(5);
    IDAStatement call(store_.get(), text);
    call.prepare();
    call.bindParameter(k, 1);
    call.bindParameter(d, 2, IDABase::KIV_PARAM_OUTPUT);
    if (text[0] == '{') call.bindParameter(b, 3, IDABase::KIV_PARAM_OUTPUT);
    call.execute();
    EXPECT_EQ(d.asString().str(), "4713-01-06 BC") << text;
    if (text[0] == '{') {
      EXPECT_EQ(b.asBinary(), IString("\0\xff", 2)) << text;
    }
  }
}

// A value the server refuses for its parameter's type fails naming the
// parameter (1317), on every road: the query, the block and the direct
// run. The server quotes some refused values but not others (a double
// too large for a real), and writes a date it cannot place as a field out
// of range rather than as bad syntax; xml it cannot parse it tells by a
// line of the document only.
TEST_P(StatementDatabase, InputsTheServerRefusesAreNamed) {
  struct Refused {
    const char* type;  // the routine's argument type
    IDABase::SQLTypeValues sqlType;
    std::function<void(IDAAttribute&)> set;
  };
  const std::vector<Refused> refused = {
      {"bigint", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("abc"); }},
      {"bigint", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("1e3"); }},
      {"bigint", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString(""); }},
      {"bigint", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("9223372036854775808"); }},
      {"real", IDABase::KIV_REAL, [](IDAAttribute& a) { a.setAsDouble(1e300); }},
      {"real", IDABase::KIV_REAL, [](IDAAttribute& a) { a.setAsDouble(-1e300); }},
      {"date", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("2024-02-30"); }},
      {"date", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("2024-13-01"); }},
      // No UTF-8: the server quotes no value, but says why by its SQLSTATE.
      {"text", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("a\xff"); }},
      {"xml", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("<a"); }},
  };
  for (const char* type : {"bigint", "real", "date", "text", "xml"}) {
    const std::string suffix = std::string(type).substr(0, 1);
    store_->executeSQL(("CREATE FUNCTION pg_temp.st_in" + suffix + "(IN k " + type +
                        ", OUT n text) LANGUAGE sql AS $$ SELECT k::text $$")
                           .c_str());
    store_->executeSQL(("CREATE PROCEDURE pg_temp.st_in" + suffix + "d(IN k " + type +
                        ", OUT d DATE) LANGUAGE sql AS $$ SELECT DATE '2024-01-01' $$")
                           .c_str());
    store_->executeSQL(
        ("CREATE PROCEDURE pg_temp.st_in" + suffix + "p(IN k " + type + ") LANGUAGE plpgsql AS $$ BEGIN END $$")
            .c_str());
  }
  for (const Refused& input : refused) {
    const std::string routine = std::string("pg_temp.st_in") + input.type[0];
    for (const std::string& text :
         {"{ call " + routine + "(?, ?) }", "CALL " + routine + "d(?, ?)", "CALL " + routine + "p(?)"}) {
      IDAAttribute amount = callAttribute("amount", input.sqlType, IDABase::KIV_PARAM_INPUT);
      IDAAttribute out = callAttribute("out", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT);
      input.set(amount);
      IDAStatement call(store_.get(), text.c_str());
      call.prepare();
      call.bindParameter(amount, 1);
      if (text.find("(?, ?)") != std::string::npos) call.bindParameter(out, 2, IDABase::KIV_PARAM_OUTPUT);
      const std::string what = text + " with " + amount.value()->toString().str();
      expectWrittenOrRefusedNaming(call, "amount", what);
    }
  }
}

// A value a column refuses without quoting it (too long for its
// VARCHAR(5), no UTF-8, more whole digits than its NUMERIC(5,2) holds)
// fails naming the inputs that break their column so (1317), which the
// runtime tells by the refusal's SQLSTATE and the inputs' descriptions;
// an input that fits is not named.
TEST_P(StatementDatabase, ColumnsRefusingAnUnquotedValueAreNamed) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_fits (v VARCHAR(5), t TEXT, n NUMERIC(5,2))");
  struct Case {
    const char *v, *t, *n;
    const char* named;
  };
  const Case cases[] = {
      {"abcdef", "x", "1.5", "v"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "x", "1.5", "v"},
      {"abc", "a\xff" "b", "1.5", "t"},
      {"abc", "\xed\xa0\x80", "1.5", "t"},
      {"abc", "x", "1234.5", "n"},
      {"abc", "x", "-999.99", nullptr},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "x", "1.5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.v) + " " + c.t + " " + c.n);
    // Described as the catalog describes the columns.
    IDADataObject row;
    row.addAttribute(IDAAttribute("v", IDABase::KIV_VARCHAR, 5, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT))
        .setAsString(c.v);
    row.addAttribute(
           IDAAttribute("t", IDABase::KIV_LONGVARCHAR, 8190, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT))
        .setAsString(c.t);
    row.addNUMERIC("n", IBinaryCodedDecimal(c.n), 5, 2, IDABase::KIV_PARAM_INPUT);
    IDAStatement insert(store_.get(), "INSERT INTO st_fits (v, t, n) VALUES (?, ?, ?)");
    insert.prepare();
    insert.bindParametersUsing(row, 1);
    expectWrittenOrRefusedNaming(insert, c.named);
  }
}

// A text the server refuses for an array, a bit string, an enum or xml
// fails naming the input that holds it (1317): the refusal quotes the
// whole text (a malformed array, an enum's value), an element of an array,
// a character of a bit string, or only tells a bit string's length or a
// line of an xml document; an input that fits is not named, nor a text
// that is no xml bound to a text column. The xml is parsed as the
// session's xmloption says (content, then document).
TEST_P(StatementDatabase, ArraysBitStringsEnumsAndXmlRefusedAreNamed) {
  store_->executeSQL("CREATE TYPE pg_temp.st_mood AS ENUM ('sad', 'ok')");
  store_->executeSQL("CREATE TEMPORARY TABLE st_kinds (a INTEGER[], b BIT(4), m pg_temp.st_mood, t TEXT, x XML, y XML)");
  struct Case {
    const char *a, *b, *m;
    const char* named;
    const char *x = "<p/>", *y = "<q/>", *t = "note";
    const char* xmloption = "content";
  };
  const Case cases[] = {
      {"{1,", "1010", "ok", "a"},
      {"{1,x}", "1010", "ok", "a"},
      {"{1}", "101", "ok", "b"},
      {"{1}", "10x1", "ok", "b"},
      {"{1}", "1010", "bad", "m"},
      {"{1}", "1010", "ok", nullptr},
      {"{1}", "1010", "ok", "x", "<a", "<b/>", "AT&T"},
      {"{1}", "1010", "ok", "y", "<a/>", "<b>", "x < y"},
      {"{1}", "1010", "ok", "x, y", "AT&T", "</b>"},
      {"{1}", "1010", "ok", nullptr, "text &amp; more", "<b/>", "AT&T"},
      {"{1}", "1010", "ok", nullptr, "text", "<b/><c/>", "AT&T", "content"},
      {"{1}", "1010", "ok", "y", "<a/>", "<b/><c/>", "AT&T", "document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b + " " + c.m + " " + c.x + " " + c.y + " " + c.t + " " + c.xmloption);
    store_->executeSQL((std::string("SET xmloption = ") + c.xmloption).c_str());
    IDADataObject row;
    for (const auto& [name, text] :
         {std::pair{"a", c.a}, {"b", c.b}, {"m", c.m}, {"t", c.t}, {"x", c.x}, {"y", c.y}})
      row.addAttribute(IDAAttribute(name, IDABase::KIV_VARCHAR, 20, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT))
          .setAsString(text);
    IDAStatement insert(store_.get(), "INSERT INTO st_kinds (a, b, m, t, x, y) VALUES (?, ?, ?, ?, ?, ?)");
    insert.prepare();
    insert.bindParametersUsing(row, 1);
    expectWrittenOrRefusedNaming(insert, c.named);
  }
  // In a transaction of the program's too, whose questions run in a
  // savepoint of their own.
  store_->enableAutoCommit(false);
  IDADataObject row;
  for (const auto& [name, text] :
       {std::pair{"a", "{1}"}, {"b", "1010"}, {"m", "ok"}, {"t", "AT&T"}, {"x", "<a>"}, {"y", "<b/>"}})
    row.addAttribute(IDAAttribute(name, IDABase::KIV_VARCHAR, 20, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT))
        .setAsString(text);
  IDAStatement insert(store_.get(), "INSERT INTO st_kinds (a, b, m, t, x, y) VALUES (?, ?, ?, ?, ?, ?)");
  insert.prepare();
  insert.bindParametersUsing(row, 1);
  expectWrittenOrRefusedNaming(insert, "x", "in a transaction");
}

// A call input bound while NULL and set afterwards goes as the value it
// holds at execution, on the function, procedure and block roads.
TEST_P(StatementDatabase, CallInputsSetAfterBindingGoAsSet) {
  store_->executeSQL("CREATE FUNCTION pg_temp.st_twice(IN k BIGINT, OUT n BIGINT) LANGUAGE sql AS $$ SELECT 2 * k $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_twicep(IN k BIGINT, OUT n BIGINT) LANGUAGE sql AS $$ SELECT 2 * k $$");
  store_->executeSQL("CREATE PROCEDURE pg_temp.st_dayp(IN k BIGINT, OUT d DATE) LANGUAGE sql"
                     " AS $$ SELECT DATE '2024-01-01' + k::integer $$");
  for (const char* text : {"{ call pg_temp.st_twice(?, ?) }", "CALL pg_temp.st_twicep(?, ?)", "CALL pg_temp.st_dayp(?, ?)"}) {
    IDAAttribute k = callAttribute("k", IDABase::KIV_BIGINT, IDABase::KIV_PARAM_INPUT);
    IDAAttribute out = callAttribute("out", IDABase::KIV_VARCHAR, IDABase::KIV_PARAM_OUTPUT);
    IDAStatement call(store_.get(), text);
    call.prepare();
    call.bindParameter(k, 1);
    call.bindParameter(out, 2, IDABase::KIV_PARAM_OUTPUT);
    std::string seen;
    for (long n : {3L, 5L}) {
      k.setAsLong(n);
      call.execute();
      seen += out.asString().str() + ";";
    }
    EXPECT_EQ(seen, std::string(text).find("dayp") != std::string::npos ? "2024-01-04;2024-01-06;" : "6;10;") << text;
  }
}

// A date or time stamp read by a text takes the server's text of it, read
// in place of the column; a row of the same query read by a date takes the
// driver's date of the column itself. Rows read either way in turn each
// hold their own values, NULL as NULL, and leave those read before as they
// were; a date the driver would carry as another one is still refused when
// read by a text.
TEST_P(StatementDatabase, DatesReadByTextOrByDateFromOneQueryKeepTheirValues) {
  store_->executeSQL("CREATE TEMP TABLE st_days (k INTEGER, d DATE, s TIMESTAMP)");
  store_->executeSQL("INSERT INTO st_days VALUES (1, '2024-02-29', '2024-02-29 10:00:00.5'),"
                     " (2, '1999-12-31', NULL), (3, NULL, '0099-01-01 00:00:00'), (4, '4713-01-01 BC', NULL)");
  IDAQueryStatement query(store_.get(), "SELECT d, s FROM st_days ORDER BY k");
  query.prepare();
  query.fetchAsStoredText(1);
  query.fetchAsText(2);
  query.execute();
  auto byText = [&] {
    std::unique_ptr<IDADataObject> row(query.newResultObject());
    EXPECT_TRUE(query.fetchInto(row.get()));
    return row;
  };
  auto byDate = [&] {
    IDAAttribute d("d", IDABase::KIV_DATE, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_RESULT_COL);
    d.setAsDate(IDate(1, 1, 2000));
    IDAAttribute s("s", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_RESULT_COL);
    s.setAsString(IString(std::string(40, ' ').c_str()));
    auto row = std::make_unique<IDADataObject>();
    row->addAttribute(d);
    row->addAttribute(s);
    EXPECT_TRUE(query.fetchInto(row.get()));
    return row;
  };
  auto first = byText();
  EXPECT_EQ(first->attributeAt(1).asString(), "2024-02-29");
  EXPECT_EQ(first->attributeAt(2).asString(), "2024-02-29 10:00:00.5");
  auto second = byDate();
  EXPECT_EQ(second->attributeAt(1).asDate(), IDate(12, 31, 1999));
  EXPECT_TRUE(second->attributeAt(2).isNull());
  auto third = byText();
  EXPECT_TRUE(third->attributeAt(1).isNull());
  EXPECT_EQ(third->attributeAt(2).asString(), "0099-01-01 00:00:00");
  // The rows read before keep their values: no fetch wrote into them.
  EXPECT_EQ(first->attributeAt(1).asString(), "2024-02-29");
  EXPECT_EQ(second->attributeAt(1).asDate(), IDate(12, 31, 1999));
  std::unique_ptr<IDADataObject> fourth(query.newResultObject());
  try {
    query.fetchInto(fourth.get());
    ADD_FAILURE() << "a date before the era read by a text";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NOT_READABLE));
  }
  query.close();
}

// A refusal for a foreign key tells which key: the server's DETAIL line,
// which the driver puts under its first line, is part of the text, whether
// the statement refuses the row or the commit does (a deferred key).
TEST_P(StatementDatabase, AForeignKeyRefusalNamesTheKeyInItsText) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_pets (id INTEGER PRIMARY KEY)");
  store_->executeSQL("CREATE TEMPORARY TABLE st_visits (id INTEGER PRIMARY KEY,"
                     " pet INTEGER REFERENCES st_pets (id),"
                     " later INTEGER REFERENCES st_pets (id) DEFERRABLE INITIALLY DEFERRED)");
  store_->executeSQL("INSERT INTO st_pets VALUES (1)");
  store_->executeSQL("INSERT INTO st_visits VALUES (1, 1, 1)");
  store_->enableAutoCommit(false);
  IDAAttribute id("id", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  IDAAttribute pet("pet", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* detail;
  };
  const Case cases[] = {
      {"a row for a missing key",
       [&] {
         IDAStatement insert(store_.get(), "INSERT INTO st_visits (id, pet) VALUES (?, ?)");
         insert.prepare();
         id.setAsLong(2);
         pet.setAsLong(99);
         insert.bindParameter(id, 1);
         insert.bindParameter(pet, 2);
         insert.execute();
       },
       "Key (pet)=(99) is not present in table \"st_pets\"."},
      {"a key still referenced",
       [&] { store_->executeSQL("DELETE FROM st_pets WHERE id = 1"); },
       "Key (id)=(1) is still referenced from table \"st_visits\"."},
      {"a deferred key at the commit",
       [&] {
         store_->executeSQL("INSERT INTO st_visits (id, later) VALUES (3, 77)");
         store_->commit();
       },
       "Key (later)=(77) is not present in table \"st_pets\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run();
      ADD_FAILURE() << "nothing was refused";
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorState(), "23503");
      const std::string text = e.text();
      const std::size_t detail = text.find("DETAIL:");
      EXPECT_NE(detail, std::string::npos) << text;
      EXPECT_NE(text.find(c.detail, detail), std::string::npos) << text;
    }
    store_->rollback();
  }
}

// A double precision and a real column read exactly where the session
// writes their shortest digits, which psqlODBC sets and the server's
// default gives; where the program lowers extra_float_digits the server
// rounds them, and they fail to read rather than read as the rounded
// number. The setting is asked again after each change.
TEST_P(StatementDatabase, FloatingColumnsReadExactlyOrNotAtAll) {
  store_->executeSQL("CREATE TEMPORARY TABLE st_digits (d DOUBLE PRECISION, r REAL)");
  store_->executeSQL("INSERT INTO st_digits VALUES (0.1000000000000001, 1.2345679)");
  const std::pair<const char*, bool> settings[] = {{"SET extra_float_digits = 3", true},
                                                   {"SET extra_float_digits = 0", false},
                                                   {"SET extra_float_digits = -15", false},
                                                   {"RESET ALL", true}};
  for (const auto& [setting, exact] : settings) {
    SCOPED_TRACE(setting);
    store_->executeSQL(setting);
    IDAQueryStatement query(store_.get(), "SELECT d, r FROM st_digits");
    query.prepare();
    query.execute();
    std::unique_ptr<IDADataObject> row(query.newResultObject());
    if (exact) {
      ASSERT_TRUE(query.fetchInto(row.get()));
      EXPECT_EQ(row->attributeAt(1).asDouble(), 0.1000000000000001);
      EXPECT_EQ(row->attributeAt(2).asDouble(), static_cast<double>(1.2345679f));
      continue;
    }
    try {
      query.fetchInto(row.get());
      ADD_FAILURE() << "read " << row->attributeAt(1).asDouble();
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NOT_READABLE)) << e.text();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pg, StatementDatabase,
    ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace stsuite
