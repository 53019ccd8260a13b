// One suite of binding tests against real databases, instantiated per data
// source by test_attribute_binding_odbc.cpp (SQLite) and
// test_attribute_binding_pg.cpp (PostgreSQL): a data object written through
// parameters bound to its attributes, and read back into column buffers
// bound to a result row. Each test connects to the sample "orders" database
// in a fresh ODBC world.
#pragma once

#include "ida/idaattrt.hpp"
#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace bindingsuite {

using kiv::testing::OdbcWorld;

struct Source {
  const char* name;
  const char* dsn;
  bool needsPg;
  // Digits of a second that the driver writes for a time-stamp parameter:
  // SQLite's driver writes milliseconds, PostgreSQL's microseconds.
  int fractionDigits;
};

inline void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

constexpr IDABase::ParameterType in = IDABase::KIV_PARAM_INPUT;

class AttributeBinding : public ::testing::TestWithParam<Source> {
protected:
  void SetUp() override {
    if (GetParam().needsPg) KIV_REQUIRE_PG();
    world_ = std::make_unique<OdbcWorld>();
    env_ = std::make_unique<IDASQLEnvironment>(IDABase::KIV_ODBC);
    conn_ = std::make_unique<IDASQLConnection>(env_.get());
    conn_->connect(GetParam().dsn, nullptr, nullptr);
    connected_ = true;
  }
  void TearDown() override {
    if (connected_) {
      for (long id : written_) removeCustomer(id);
      conn_->disconnect();
    }
    conn_.reset();
    env_.reset();
    world_.reset();
  }

  // A row with one attribute per result column of the prepared statement,
  // bound to those columns.
  static void bindResultRow(IDASQLStatement& statement, IDADataObject& row) {
    IDAAttributeDescriptions columns;
    for (short c = 1; c <= statement.numResultCols(); ++c) {
      IDABase::SQLType type;
      unsigned long precision = 0;
      short scale = 0;
      IDABase::Nullable nullable = 0;
      const IString name = statement.describeCol(c, type, precision, scale, nullable);
      columns.add(makeDescriptionPointer(name, type, static_cast<long>(precision), scale, nullable, 0,
                                         IDABase::KIV_RESULT_COL));
    }
    row.addAttributes(&columns);
    for (unsigned long i = 1; i <= row.numberOfAttributes(); ++i) row.attributeAt(i).bindColumn(&statement, i);
  }

  // Removes the customer row a test writes, before it writes (a run that
  // stopped half-way may have left it) and again in TearDown, even after a
  // failed assertion: the PostgreSQL sample outlives a run, and the row
  // would make the next run's insert fail.
  void writesCustomer(long id) {
    removeCustomer(id);
    written_.push_back(id);
  }
  void removeCustomer(long id) {
    IDASQLStatement remove(conn_.get());
    remove.executeDirect(("DELETE FROM customers WHERE customer_id = " + std::to_string(id)).c_str());
    conn_->commit();
  }

  std::unique_ptr<OdbcWorld> world_;
  std::unique_ptr<IDASQLEnvironment> env_;
  std::unique_ptr<IDASQLConnection> conn_;
  bool connected_ = false;
  std::vector<long> written_;
};

TEST_P(AttributeBinding, RowWrittenThroughParametersReadsBackIntoColumnBuffers) {
  writesCustomer(900);
  IDADataObject customer;
  customer.addINTEGER("customer_id", 900, in);
  customer.addVARCHAR("name", "Binder", in);
  customer.addVARCHAR("email", "", in).setNull(true);  // a NULL parameter
  customer.addCHAR("country", "NO", in);
  customer.addDECIMAL("credit_limit", IBinaryCodedDecimal("1234.5"), 10, 2, in);
  customer.addDATE("birth_date", IDate(2, 29, 1980), in);
  customer.addTIMESTAMP("created_at", ITimeStamp(IDate(1, 2, 2000), ITime(12, 30, 0)), in);

  IDASQLStatement insert(conn_.get());
  insert.prepare(("INSERT INTO customers" + customer.insertString()).c_str());
  for (unsigned long i = 1; i <= customer.numberOfAttributes(); ++i)
    customer.attributeAt(i).bindParameter(&insert, i);
  insert.execute();

  IDASQLStatement select(conn_.get());
  select.prepare(
      "SELECT customer_id, name, email, country, credit_limit, birth_date, created_at FROM customers "
      "WHERE customer_id = ?");
  IDAIntegerAttribute key("customer_id", 900, IDABase::KIV_NO_NULLS, 0, IDABase::KIV_RESULT_COL);
  key.bindParameter(&select, 1);  // a result-column description binds as input
  IDADataObject row;
  bindResultRow(select, row);
  select.execute();
  ASSERT_FALSE(select.fetch());

  EXPECT_EQ(row.attributeNamed("customer_id").asLong(), 900);
  EXPECT_EQ(row.attributeNamed("name").asString(), "Binder");
  EXPECT_TRUE(row.attributeNamed("email").isNull());
  EXPECT_EQ(row.attributeNamed("country").asString(), "NO");
  EXPECT_TRUE(IDecimalUtil(row.attributeNamed("credit_limit").asDecimal()) == IDecimalUtil(1234.5));
  EXPECT_EQ(row.attributeNamed("birth_date").asString(), "1980-02-29");
  EXPECT_EQ(row.attributeNamed("created_at").asString(), "2000-01-02 12:30:00");
  EXPECT_FALSE(row.attributeNamed("name").isTruncated());
  // Fetching writes into the values in place: nothing counts as modified.
  EXPECT_FALSE(row.isModified());

  // The same bound row takes the next execution's values.
  select.closeStmt();
  key.setFromString("1");
  select.execute();
  ASSERT_FALSE(select.fetch());
  EXPECT_EQ(row.attributeNamed("customer_id").asLong(), 1);
  EXPECT_NE(row.attributeNamed("name").asString(), "Binder");
}

// A time stamp read from the database and written back unchanged, as a
// generated class's updateAll does, leaves the database's own text as it
// was: the fraction keeps every digit that the driver passes on.
TEST_P(AttributeBinding, TimeStampReadAndWrittenBackKeepsTheDatabasesText) {
  writesCustomer(901);
  auto text = [&] {
    IDASQLStatement select(conn_.get());
    select.prepare("SELECT CAST(created_at AS VARCHAR(40)) FROM customers WHERE customer_id = 901");
    IDADataObject row;
    bindResultRow(select, row);
    select.execute();
    EXPECT_FALSE(select.fetch());
    return std::string(row.attributeAt(1).asString().c_str());
  };
  const int digits = GetParam().fractionDigits;
  for (const char* fraction : {".027422", ".999999"}) {
    const std::string stored = "2026-03-14 10:00:00" + std::string(fraction, 1 + digits);
    SCOPED_TRACE(stored);
    removeCustomer(901);
    IDASQLStatement insert(conn_.get());
    insert.executeDirect(
        ("INSERT INTO customers (customer_id, name, country, created_at) VALUES (901, 'Clock', 'NO', '" + stored +
         "')")
            .c_str());
    conn_->commit();
    ASSERT_EQ(text(), stored);

    IDASQLStatement select(conn_.get());
    select.prepare("SELECT created_at FROM customers WHERE customer_id = 901");
    IDADataObject row;
    bindResultRow(select, row);
    select.execute();
    ASSERT_FALSE(select.fetch());
    const IDAAttribute& column = row.attributeAt(1);
    const ITimeStamp read = column.asTimeStamp();
    select.closeStmt();

    // The parameter as a generated class makes it: the column's type and
    // precision, the scale that the catalog gives the column, the value
    // set from the ITimeStamp.
    IDAAttribute stamp("created_at", column.sqlType(), column.precision(), static_cast<short>(digits),
                       IDABase::KIV_NULLABLE, 0, in);
    stamp.setAsTimeStamp(read);
    IDAIntegerAttribute key("customer_id", 901, IDABase::KIV_NO_NULLS, 0, in);
    IDASQLStatement update(conn_.get());
    update.prepare("UPDATE customers SET created_at = ? WHERE customer_id = ?");
    stamp.bindParameter(&update, 1);
    key.bindParameter(&update, 2);
    update.execute();
    conn_->commit();
    EXPECT_EQ(text(), stored);
  }
}

// A value the database would keep changed is refused before anything is
// written, naming its column: PostgreSQL cuts a text at a NUL byte and
// rounds a time stamp's fraction past microseconds (.9999999 to the next
// second, or day), SQLite stores NULL for a NaN. What the database keeps
// goes whole and reads back as itself (SQLite keeps every byte of a text
// and every digit of a fraction, PostgreSQL keeps NaN).
TEST_P(AttributeBinding, ValuesTheDatabaseWouldChangeAreRefusedNamingTheColumn) {
  const bool pg = GetParam().needsPg;
  IDASQLStatement create(conn_.get());
  create.executeDirect(
      "CREATE TEMPORARY TABLE kiv_kept (k INTEGER, t VARCHAR(800), x DOUBLE PRECISION, f REAL, s TIMESTAMP)");
  const std::string longNul = std::string(100, 'a') + '\0' + std::string(600, 'b');
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ITimeStamp lastNanosecond(IDate(12, 31, 9999), ITime(23, 59, 59, 999999999));
  const ITimeStamp microseconds(IDate(1, 2, 2024), ITime(10, 0, 0, 123456000));
  struct Case {
    const char* column;
    std::string text;   // for t
    double number;      // for x and f
    ITimeStamp stamp;   // for s
    std::string stored; // s as text, where it is kept
    unsigned long refusedOnPg, refusedOnSqlite;  // the message, or 0
  };
  const unsigned long nul = IDA_MSG_TEXT_HOLDS_NUL, notKept = IDA_MSG_NAN_NOT_KEPT, finer = IDA_MSG_FRACTION_NOT_KEPT;
  const Case cases[] = {
      {"t", std::string("a\0b", 3), 0, ITimeStamp(), "", nul, 0},
      {"t", std::string(600, '\0'), 0, ITimeStamp(), "", nul, 0},
      {"t", longNul, 0, ITimeStamp(), "", nul, 0},
      {"x", "", nan, ITimeStamp(), "", 0, notKept},
      {"f", "", nan, ITimeStamp(), "", 0, notKept},
      {"x", "", std::numeric_limits<double>::infinity(), ITimeStamp(), "", 0, 0},
      {"s", "", 0, lastNanosecond, "9999-12-31 23:59:59.999999999", finer, 0},
      {"s", "", 0, microseconds, "2024-01-02 10:00:00.123456", 0, 0},
  };
  long k = 0;
  for (const Case& c : cases) {
    ++k;
    const std::string column = c.column;
    SCOPED_TRACE(column + " case " + std::to_string(k));
    IDADataObject row;
    row.addINTEGER("k", k, in);
    if (column == "t") row.addVARCHAR("t", IString(c.text), in);
    if (column == "x") row.addDOUBLE("x", c.number, in);
    if (column == "f") row.addREAL("f", static_cast<float>(c.number), in);
    if (column == "s") row.addTIMESTAMP("s", c.stamp, in);
    IDASQLStatement insert(conn_.get());
    insert.prepare(("INSERT INTO kiv_kept" + row.insertString()).c_str());
    const unsigned long refusal = pg ? c.refusedOnPg : c.refusedOnSqlite;
    try {
      for (unsigned long i = 1; i <= row.numberOfAttributes(); ++i) row.attributeAt(i).bindParameter(&insert, i);
      insert.execute();
      EXPECT_EQ(refusal, 0u) << "written";
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), refusal) << e.text();
      EXPECT_NE(std::string(e.text()).find("of " + column), std::string::npos) << e.text();
    }
    // What was kept, as the database's text: a text in hex, as the
    // driver's fetch of a text stops at a NUL.
    std::string expected, kept;
    if (column == "t") {
      for (unsigned char byte : c.text) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        expected += two;
      }
      kept = pg ? "encode(convert_to(t, 'UTF8'), 'hex')" : "lower(hex(t))";
    } else if (column == "s") {
      expected = c.stored;
      kept = "CAST(s AS VARCHAR(40))";
    }
    IDASQLStatement select(conn_.get());
    select.prepare(("SELECT " + (kept.empty() ? std::string("1") : "CASE WHEN " + kept + " = '" + expected +
                                                                      "' THEN 1 ELSE 0 END") +
                    " AS same, x, f FROM kiv_kept WHERE k = " + std::to_string(k))
                       .c_str());
    IDADataObject back;
    bindResultRow(select, back);
    select.execute();
    const bool none = select.fetch();  // true: no row
    EXPECT_EQ(none, refusal != 0);
    if (none) continue;
    EXPECT_EQ(back.attributeNamed("same").asLong(), 1);
    if (column == "x") {
      const double read = back.attributeNamed("x").asDouble();
      EXPECT_TRUE(std::isnan(c.number) ? std::isnan(read) : read == c.number) << read;
    }
    if (column == "f") { EXPECT_TRUE(std::isnan(back.attributeNamed("f").asDouble())); }
  }
}

// A number with more places after its point than its column keeps is
// refused naming the column on PostgreSQL, which would round it (1.005 to
// 1.01 in NUMERIC(9,2), 123.456 to 123.46 in money): a decimal, a double
// and a float alike, each by the digits it holds, and a text by the number
// the server reads it as (a decimal too wide for a packed decimal is held
// as text). Trailing zeros are no places; a NUMERIC without a declared
// scale keeps every digit, and money takes a double in plain digits (the
// driver's 1e+16 is no money). SQLite keeps every digit everywhere.
TEST_P(AttributeBinding, NumbersFinerThanTheColumnsScaleAreRefusedNamingTheColumn) {
  const bool pg = GetParam().needsPg;
  const std::string create = std::string("CREATE TEMPORARY TABLE kiv_places (k INTEGER, d NUMERIC(9,2), "
                                         "w NUMERIC(38,10), n NUMERIC, i NUMERIC(10), m ") +
                             (pg ? "MONEY" : "REAL") + ")";
  IDASQLStatement(conn_.get()).executeDirect(create.c_str());
  struct Column {
    IDABase::SQLType type;
    long precision;
    short scale;
  };
  // As the catalog describes each column (a NUMERIC without a scale as
  // NUMERIC(28,6), money as a FLOAT with its two places).
  const std::map<std::string, Column> columns = {{"d", {IDABase::KIV_NUMERIC, 9, 2}},
                                                 {"w", {IDABase::KIV_NUMERIC, 38, 10}},
                                                 {"n", {IDABase::KIV_NUMERIC, 28, 6}},
                                                 {"i", {IDABase::KIV_NUMERIC, 10, 0}},
                                                 {"m", {IDABase::KIV_FLOAT, 10, 2}}};
  struct Case {
    const char* column;
    char kind;           // 'b' packed decimal, 'd' double, 'f' float, 's' text
    const char* value;
    const char* storedOnPg;  // the column's text; null where it is refused
  };
  const Case cases[] = {
      {"d", 'b', "1.005", nullptr},
      {"d", 'b', "1.50", "1.50"},
      {"d", 'b', "1.500", "1.50"},
      {"d", 'd', "1.005", nullptr},
      {"d", 'd', "24.9", "24.90"},
      {"d", 'f', "0.125", nullptr},
      {"d", 'f', "0.1", "0.10"},
      {"w", 'b', "0.1234567890123456789012345678901", nullptr},
      {"w", 'b', "-0.0000000001", "-0.0000000001"},
      {"w", 'd', "1e-10", "0.0000000001"},
      {"w", 'd', "1e-11", nullptr},
      {"n", 'b', "0.1234567890123456789012345678901", "0.1234567890123456789012345678901"},
      {"i", 'b', "12.5", nullptr},
      {"i", 'd', "1e9", "1000000000"},
      {"m", 'd', "123.456", nullptr},
      {"m", 'd', "1e-10", nullptr},
      {"m", 'd', "123.45", "123.45"},
      {"m", 'd', "1e16", "10000000000000000.00"},
      {"m", 'd', "-0.01", "-0.01"},
      {"m", 'f', "0.5", "0.50"},
      // A text is read as the server reads a number: blanks, a sign and an
      // exponent count; a text that is no number is the server's to refuse.
      {"w", 's', "0.00000000001", nullptr},
      {"w", 's', "0.1234567890123456789012345678901", nullptr},
      {"w", 's', " -0.0000000001 ", "-0.0000000001"},
      {"w", 's', "1e-11", nullptr},
      {"w", 's', "+12.3400000000000", "12.3400000000"},
      {"d", 's', "1.005", nullptr},
      {"d", 's', "100.5e-1", "10.05"},
      {"d", 's', "1234567.5E-3", nullptr},
      {"i", 's', "12.5", nullptr},
      {"i", 's', "1.25e1", nullptr},
      {"i", 's', "125e-1", nullptr},
      {"i", 's', "1.20e1", "12"},
      {"n", 's', "0.1234567890123456789012345678901", "0.1234567890123456789012345678901"},
      {"m", 's', "123.456", nullptr},
      {"m", 's', "0.001", nullptr},
      {"m", 's', "123.45", "123.45"},
      // Money reads its own written form as well.
      {"m", 's', "$1,234.567", nullptr},
      {"m", 's', " -$0.005", nullptr},
      {"m", 's', "$1,234.50", "1234.50"},
  };
  long k = 0;
  for (const Case& c : cases) {
    ++k;
    const std::string column = c.column;
    SCOPED_TRACE(column + " " + c.kind + " " + c.value);
    const Column& described = columns.at(column);
    IDADataObject row;
    row.addINTEGER("k", k, in);
    IDAAttribute& value = row.addAttribute(
        IDAAttribute(c.column, described.type, described.precision, described.scale, IDABase::KIV_NULLABLE, 0, in));
    if (c.kind == 'b') value.setAsDecimal(IBinaryCodedDecimal(c.value));
    if (c.kind == 'd') value.setAsDouble(std::strtod(c.value, nullptr));
    if (c.kind == 'f') value.setAsFloat(std::strtof(c.value, nullptr));
    if (c.kind == 's') value.setAsString(IString(c.value));
    IDASQLStatement insert(conn_.get());
    insert.prepare(("INSERT INTO kiv_places" + row.insertString()).c_str());
    // SQLite keeps a number given as text with a fraction through a double:
    // one of more than 15 digits would be kept as another.
    const std::string given = c.value;
    const bool wide = given.find_first_of("123456789") != std::string::npos &&
                      given.find_last_of("123456789") - given.find_first_of("123456789") >= 16;
    const bool changedOnSqlite = !pg && wide && (c.kind == 'b' || c.kind == 's');
    const bool refused = (pg && c.storedOnPg == nullptr) || changedOnSqlite;
    try {
      for (unsigned long i = 1; i <= row.numberOfAttributes(); ++i) row.attributeAt(i).bindParameter(&insert, i);
      insert.execute();
      EXPECT_FALSE(refused) << "written";
    } catch (const IDAException& e) {
      EXPECT_TRUE(refused) << e.text();
      EXPECT_EQ(e.errorId(), static_cast<unsigned long>(changedOnSqlite ? IDA_MSG_NUMBER_NOT_KEPT : IDA_MSG_SCALE_NOT_KEPT))
          << e.text();
      EXPECT_NE(std::string(e.text()).find(" of " + column + " "), std::string::npos) << e.text();
    }
    if (!pg) continue;
    IDASQLStatement select(conn_.get());
    select.prepare(("SELECT CAST(" + (column == "m" ? "CAST(m AS NUMERIC)" : column) +
                    " AS VARCHAR(60)) AS v FROM kiv_places WHERE k = " + std::to_string(k))
                       .c_str());
    IDADataObject back;
    bindResultRow(select, back);
    select.execute();
    const bool none = select.fetch();  // true: no row
    EXPECT_EQ(none, refused);
    if (!none) {
      EXPECT_EQ(back.attributeNamed("v").asString(), IString(c.storedOnPg));
    }
  }
}

// A local time the program's zone skips (the clocks go forward over it)
// names no instant: a time stamp with a zone would keep another one (New
// York's 02:30 as 03:30), so it is refused naming the column, where a time
// stamp without a zone keeps it as it is, as every column does on SQLite.
// The times at the edges of the gap and the hour the clocks go back over
// are written. The refusal leaves the program's transaction as it was: the
// row written before it commits.
TEST_P(AttributeBinding, SkippedLocalTimesAreRefusedForZonedColumnsOnly) {
  const bool pg = GetParam().needsPg;
  struct Case {
    const char* zone;
    ITimeStamp stamp;
    const char* text;
    bool skipped;
  };
  const Case cases[] = {
      {"America/New_York", ITimeStamp(IDate(3, 10, 2024), ITime(2, 30, 0)), "2024-03-10 02:30:00", true},
      {"America/New_York", ITimeStamp(IDate(3, 10, 2024), ITime(2, 0, 0)), "2024-03-10 02:00:00", true},
      {"America/New_York", ITimeStamp(IDate(3, 10, 2024), ITime(1, 59, 59)), "2024-03-10 01:59:59", false},
      {"America/New_York", ITimeStamp(IDate(3, 10, 2024), ITime(3, 0, 0)), "2024-03-10 03:00:00", false},
      {"America/New_York", ITimeStamp(IDate(11, 3, 2024), ITime(1, 30, 0)), "2024-11-03 01:30:00", false},
      {"Australia/Lord_Howe", ITimeStamp(IDate(10, 6, 2024), ITime(2, 15, 0)), "2024-10-06 02:15:00", true},
      {"Australia/Lord_Howe", ITimeStamp(IDate(10, 6, 2024), ITime(2, 30, 0)), "2024-10-06 02:30:00", false},
      {"Australia/Lord_Howe", ITimeStamp(IDate(4, 7, 2024), ITime(1, 45, 0)), "2024-04-07 01:45:00", false},
  };
  for (const char* zone : {"America/New_York", "Australia/Lord_Howe"}) {
    SCOPED_TRACE(zone);
    kiv::testing::ScopedEnv tz("TZ", zone);
    ::tzset();
    // The connection takes the program's zone for its session when made.
    IDASQLConnection connection(env_.get());
    connection.connect(GetParam().dsn, nullptr, nullptr);
    connection.setAutoCommit(IDABase::KIV_AUTOCOMMIT_OFF);
    IDASQLStatement(&connection).executeDirect(
        "CREATE TEMPORARY TABLE kiv_zoned (k INTEGER, s TIMESTAMP, z TIMESTAMP WITH TIME ZONE)");
    IDASQLStatement(&connection).executeDirect("INSERT INTO kiv_zoned (k) VALUES (0)");
    long k = 0;
    for (const Case& c : cases) {
      if (std::string(c.zone) != zone) continue;
      for (const char* column : {"s", "z"}) {
        SCOPED_TRACE(std::string(c.text) + " to " + column);
        IDADataObject row;
        row.addINTEGER("k", ++k, in);
        row.addTIMESTAMP(column, c.stamp, in);
        const bool refused = pg && c.skipped && std::string(column) == "z";
        try {
          IDASQLStatement insert(&connection);
          insert.prepare(("INSERT INTO kiv_zoned" + row.insertString()).c_str());
          for (unsigned long i = 1; i <= row.numberOfAttributes(); ++i) row.attributeAt(i).bindParameter(&insert, i);
          insert.execute();
          EXPECT_FALSE(refused) << "written";
        } catch (const IDAException& e) {
          EXPECT_TRUE(refused) << e.text();
          EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_LOCAL_TIME_SKIPPED)) << e.text();
          EXPECT_NE(std::string(e.text()).find(std::string("of ") + column), std::string::npos) << e.text();
          EXPECT_NE(std::string(e.text()).find(c.text), std::string::npos) << e.text();
        }
        // Kept as the local time written (a zoned one read in the
        // session's zone, which is the program's), or not at all.
        const std::string local = pg && std::string(column) == "z" ? "CAST(z AS TIMESTAMP)" : column;
        IDASQLStatement select(&connection);
        select.prepare(("SELECT COUNT(*) AS n FROM kiv_zoned WHERE k = " + std::to_string(k) + " AND CAST(" + local +
                        " AS VARCHAR(40)) = '" + c.text + "'")
                           .c_str());
        IDADataObject back;
        bindResultRow(select, back);
        select.execute();
        select.fetch();
        EXPECT_EQ(back.attributeNamed("n").asLong(), refused ? 0 : 1);
      }
    }
    // A statement the server cannot prepare as written (an escape of the
    // driver's own) is not asked about: it runs as before, and the failed
    // question leaves the transaction as it was.
    if (pg) {
      IDADataObject row;
      row.addINTEGER("k", ++k, in);
      row.addTIMESTAMP("s", ITimeStamp(IDate(3, 10, 2024), ITime(2, 30, 0)), in);
      IDASQLStatement insert(&connection);
      insert.prepare("INSERT INTO kiv_zoned (k, s) VALUES ({fn ABS(?)}, ?)");
      for (unsigned long i = 1; i <= row.numberOfAttributes(); ++i) row.attributeAt(i).bindParameter(&insert, i);
      EXPECT_NO_THROW(insert.execute());
    }
    connection.commit();
    {
      IDASQLStatement first(&connection);
      first.prepare("SELECT COUNT(*) AS n FROM kiv_zoned WHERE k = 0");
      IDADataObject back;
      bindResultRow(first, back);
      first.execute();
      first.fetch();
      EXPECT_EQ(back.attributeNamed("n").asLong(), 1) << "the transaction lost the row written before the refusal";
    }
    connection.commit();
    connection.disconnect();
  }
  ::tzset();
}

}  // namespace bindingsuite
