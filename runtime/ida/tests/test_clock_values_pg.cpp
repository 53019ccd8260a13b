// The clock-values suite against the private PostgreSQL server, and the
// server's texts that depend on the session: its DateStyle and its time
// zone.
#include "clock_values_suite.hpp"

#include "ida/idaexcpt.hpp"

#include <string>

namespace clocksuite {

namespace {

// Runs read, which must fail naming the column or output.
template <class Read>
void expectRefused(Read read, const char* column, unsigned long message, const char* style) {
  try {
    read();
    ADD_FAILURE() << column << " was read under " << style;
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), message) << e.text();
    EXPECT_NE(std::string(e.text()).find(std::string(" ") + column + " "), std::string::npos) << e.text();
  }
}

}  // namespace

// The driver reads every date text in the ISO form; a session whose
// DateStyle writes another ("03-04-2024", month first) must not have that
// text read as 0003-04-20, in a column or in a routine's output: each is
// refused naming it.
TEST_P(ClockValues, ADateInAnotherDateStyleIsNeverReadAsAnotherDay) {
  store_->executeSQL("INSERT INTO kiv_clock (k, d) VALUES (1, DATE '2024-03-04')");
  store_->executeSQL("CREATE PROCEDURE pg_temp.kiv_day(IN k INTEGER, INOUT d DATE) LANGUAGE plpgsql"
                     " AS $$ BEGIN d := DATE '2024-03-04'; END $$");
  for (const char* style : {"Postgres, MDY", "Postgres, DMY", "SQL, MDY", "German"}) {
    store_->executeSQL((std::string("SET datestyle = '") + style + "'").c_str());
    expectRefused([&] { return retrieve(1)->attributeAt(2).asDate(); }, "d", IDA_MSG_NOT_READABLE, style);
    IDAAttribute k = parameter("k", IDABase::KIV_INTEGER);
    IDAAttribute d = parameter("d", IDABase::KIV_DATE, IDABase::KIV_PARAM_INPUT_OUTPUT);
    k.setAsLong(1);
    d.setAsDate(IDate(1, 1, 2000));
    IDAStatement call(store_.get(), "CALL pg_temp.kiv_day(?, ?)");
    call.prepare();
    call.bindParameter(k, 1);
    call.bindParameter(d, 2, IDABase::KIV_PARAM_INPUT_OUTPUT);
    expectRefused([&] { call.execute(); }, "d", IDA_MSG_OUTPUT_NOT_READABLE, style);
  }
  // In the ISO form both read as the day.
  store_->executeSQL("SET datestyle = 'ISO, MDY'");
  EXPECT_EQ(retrieve(1)->attributeAt(2).asDate(), IDate(3, 4, 2024));
}

// A day at the end of the years the runtime reads goes to a routine
// exactly as an input and as an input-output argument; one past it is
// refused before the call, naming the argument.
TEST_P(ClockValues, ArgumentsGoOutExactlyOrAreRefused) {
  store_->executeSQL("CREATE PROCEDURE pg_temp.kiv_keep(IN k INTEGER, IN a DATE, INOUT b DATE) LANGUAGE plpgsql AS $$"
                     " BEGIN INSERT INTO kiv_clock (k, d, s) VALUES (k, a, b); b := DATE '2000-01-01'; END $$");
  IDAAttribute k = parameter("k", IDABase::KIV_INTEGER);
  IDAAttribute a = parameter("a", IDABase::KIV_DATE);
  IDAAttribute b = parameter("b", IDABase::KIV_DATE, IDABase::KIV_PARAM_INPUT_OUTPUT);
  k.setAsLong(1);
  a.setAsDate(IDate(12, 31, 9999));
  b.setAsDate(IDate(1, 1, 1));
  IDAStatement call(store_.get(), "CALL pg_temp.kiv_keep(?, ?, ?)");
  call.prepare();
  call.bindParameter(k, 1);
  call.bindParameter(a, 2);
  call.bindParameter(b, 3, IDABase::KIV_PARAM_INPUT_OUTPUT);
  call.execute();
  EXPECT_EQ(stored("d", 1), "9999-12-31");
  EXPECT_EQ(stored("s", 1), "0001-01-01 00:00:00");
  EXPECT_EQ(b.asDate(), IDate(1, 1, 2000));
  EXPECT_THROW(a.setAsDate(IDate(1, 1, 10000)), IDAException);
  EXPECT_THROW(b.setAsDate(IDate(1, 1, 0)), IDAException);
  EXPECT_EQ(a.asDate(), IDate(12, 31, 9999));
}

// The last instant of the year 9999 is a day of the year 10000 in a zone
// east of Greenwich, which the driver hands over as 0000-00-00: a text
// reads the server's text of it and writes that instant back.
TEST_P(ClockValues, TheLastInstantEastOfGreenwichGoesBackAsItself) {
  store_->executeSQL("CREATE TEMPORARY TABLE kiv_instants (k INTEGER NOT NULL PRIMARY KEY, z TIMESTAMPTZ)");
  store_->executeSQL("INSERT INTO kiv_instants VALUES (1, '9999-12-31 23:59:59.999999+00')");
  for (const char* zone : {"Australia/Lord_Howe", "Asia/Kathmandu", "UTC"}) {
    store_->executeSQL((std::string("SET TIME ZONE '") + zone + "'").c_str());
    IDAQueryStatement query(store_.get(), "SELECT z FROM kiv_instants WHERE k = 1");
    query.prepare();
    query.fetchAsText(1);
    query.execute();
    std::unique_ptr<IDADataObject> row(query.newResultObject());
    ASSERT_TRUE(query.fetchInto(row.get())) << zone;
    const IString text = row->attributeAt(1).asString();
    IDAAttribute z = parameter("z", IDABase::KIV_TIMESTAMP);
    z.setAsString(text);
    IDAStatement update(store_.get(), "UPDATE kiv_instants SET z = ? WHERE k = 1");
    update.prepare();
    update.bindParameter(z, 1);
    EXPECT_NO_THROW(update.execute()) << zone << ": " << text.c_str();
    IDAQueryStatement same(store_.get(),
                           "SELECT count(*) FROM kiv_instants WHERE z = timestamptz '9999-12-31 23:59:59.999999+00'");
    same.prepare();
    same.execute();
    std::unique_ptr<IDADataObject> counted(same.newResultObject());
    ASSERT_TRUE(same.fetchInto(counted.get()));
    EXPECT_EQ(counted->attributeAt(1).asLong(), 1) << zone << ": " << text.c_str();
  }
}

// Where the clocks go back, a local time names two instants, and the
// server takes the later one for it: the earlier instant, read as a time
// stamp, would be written back as the later one, so it is refused (1312)
// showing the instant and why. The later one reads as its local time.
TEST_P(ClockValues, TheEarlierOfTwoInstantsOfALocalTimeIsRefusedSayingSo) {
  store_->executeSQL("CREATE TEMPORARY TABLE kiv_twice (k INTEGER NOT NULL PRIMARY KEY, z TIMESTAMPTZ)");
  store_->executeSQL("INSERT INTO kiv_twice VALUES (1, '2024-11-03 05:30:00+00'), (2, '2024-11-03 06:30:00+00')");
  store_->executeSQL("SET TIME ZONE 'America/New_York'");
  for (int k : {1, 2}) {
    IDAQueryStatement query(store_.get(), ("SELECT z FROM kiv_twice WHERE k = " + std::to_string(k)).c_str());
    query.prepare();
    query.execute();
    std::unique_ptr<IDADataObject> row(query.newResultObject());
    try {
      ASSERT_TRUE(query.fetchInto(row.get()));
      EXPECT_EQ(k, 2) << "read";
      EXPECT_EQ(row->attributeAt(1).asTimeStamp(), ITimeStamp(IDate(11, 3, 2024), ITime(1, 30, 0)));
    } catch (const IDAException& e) {
      EXPECT_EQ(k, 1) << e.text();
      EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NOT_READABLE)) << e.text();
      const std::string text = e.text();
      EXPECT_NE(text.find("of column z cannot be read as ITimeStamp: 2024-11-03 01:30:00-04 is the earlier of two "
                          "instants with the local time 2024-11-03 01:30:00"),
                std::string::npos)
          << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pg, ClockValues, ::testing::Values(Source{"Odbc", IDABase::KIV_ODBC, SampleDatabase::Pg}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace clocksuite
