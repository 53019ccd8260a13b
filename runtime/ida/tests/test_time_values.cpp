// Tests of time stamps and of the date, time and time-stamp values: the
// seconds arithmetic, the text parsers with their rejections, the text
// forms and the comparisons.
#include "ida/idaexcpt.hpp"
#include "ida/idavaltm.hpp"
#include "ida/itimestmp.hpp"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <utility>

namespace {

TEST(TimeStamp, SecondsFromTheEpochAndBack) {
  EXPECT_EQ(ITimeStamp::secondsInDay, 86400.0);
  EXPECT_EQ(ITimeStamp(IDate(1, 1, 2000)).asSeconds(), 0.0);
  EXPECT_EQ(ITimeStamp(IDate(1, 2, 2000), ITime(12, 0, 0)).asSeconds(), 129600.0);
  EXPECT_EQ((ITimeStamp(IDate(12, 31, 1999), ITime(23, 59, 59)) + 0.75).asSeconds(), -0.25);

  struct Case {
    double seconds;
    int year, month, day;
    unsigned long secondOfDay;
  };
  for (const Case& c : {Case{-0.25, 1999, 12, 31, 86399}, Case{129600.9, 2000, 1, 2, 43200},
                        Case{0.0, 2000, 1, 1, 0}, Case{-86400.0, 1999, 12, 31, 0}}) {
    const ITimeStamp stamp(c.seconds);
    const IDate date = stamp;
    const ITime time = stamp;
    EXPECT_EQ(date.year(), c.year) << c.seconds;
    EXPECT_EQ(date.monthOfYear(), c.month) << c.seconds;
    EXPECT_EQ(date.dayOfMonth(), c.day) << c.seconds;
    EXPECT_EQ(time.asSeconds(), c.secondOfDay) << c.seconds;
  }
}

// A time stamp built from a day and a time of day keeps the time's fraction
// of a second, also before the epoch, where the whole seconds are negative.
TEST(TimeStamp, DayAndTimeOfDayKeepTheFraction) {
  struct Case {
    IDate date;
    ITime time;
    long long wholeSeconds;
    long nanoseconds;
  };
  for (const Case& c : {Case{IDate(1, 2, 2000), ITime(12, 0, 0, 123456000), 129600, 123456000},
                        Case{IDate(12, 31, 1999), ITime(23, 59, 59, 999999999), -1, 999999999},
                        Case{IDate(1, 1, 2000), ITime(0, 0, 0, 1), 0, 1}}) {
    const ITimeStamp stamp(c.date, c.time);
    EXPECT_EQ(stamp.wholeSeconds(), c.wholeSeconds) << c.wholeSeconds;
    EXPECT_EQ(stamp.nanoseconds(), c.nanoseconds) << c.wholeSeconds;
  }
}

// A value fetched into the structure, handed out as an ITimeStamp and bound
// again must be the same structure: the fraction is kept to the nanosecond,
// also far from the epoch where a double has fewer digits to spare.
TEST(TimeStamp, StructureSurvivesTheTripThroughATimeStamp) {
  const char* texts[] = {"2026-03-14 10:00:00.027422", "2026-03-14 23:59:59.999999", "1999-12-31 23:59:59.999999999",
                         "1900-01-01 00:00:00.000000001", "9999-12-31 23:59:59.5", "2000-01-01 00:00:00"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    IDATimeStampValue fetched{ITimeStamp(0.0)};
    fetched.setFromString(text);
    const ITimeStamp stamp = fetched.toTimeStamp();
    const IDATimeStampValue bound{stamp};
    EXPECT_EQ(bound.toString(), fetched.toString());
    EXPECT_EQ(bound.fields().fraction, fetched.fields().fraction);
    EXPECT_TRUE(bound.toTimeStamp() == stamp);
  }
  EXPECT_EQ(ITimeStamp(-0.25).wholeSeconds(), -1);
  EXPECT_EQ(ITimeStamp(-0.25).nanoseconds(), 750000000);
  EXPECT_TRUE(ITimeStamp(10, 1500000000) == ITimeStamp(11, 500000000));
  EXPECT_TRUE(ITimeStamp(10, -1) == ITimeStamp(9, 999999999));
  EXPECT_TRUE(ITimeStamp(0.9999999999) == ITimeStamp(1, 0));
  EXPECT_TRUE(ITimeStamp(5, 250000000) + 0.75 == ITimeStamp(6, 0));
  EXPECT_EQ(ITimeStamp(std::nan("")).asSeconds(), 0.0);
  EXPECT_GT(ITimeStamp(HUGE_VAL).wholeSeconds(), 0);
  EXPECT_LT(ITimeStamp(-HUGE_VAL).wholeSeconds(), 0);
}

TEST(TimeStamp, CurrentTimeIsLocalWallClock) {
  const ITimeStamp first = ITimeStamp::currentTimeStamp();
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  const ITimeStamp expected(IDate(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900),
                            ITime(local.tm_hour, local.tm_min, local.tm_sec));
  EXPECT_NEAR(first.asSeconds(), expected.asSeconds(), 2.0);
  const ITimeStamp second = ITimeStamp::currentTimeStamp();
  EXPECT_GE(second.asSeconds(), first.asSeconds());
  EXPECT_LT(second.asSeconds() - first.asSeconds(), 1.0);
}

TEST(TimeStamp, TextUsesTheLocaleDateAndTime) {
  kiv::testing::ScopedEnv locale("LC_ALL", "C");
  EXPECT_EQ(ITimeStamp(0.0).asString(), "01/01/00 00:00:00");
  EXPECT_EQ(ITimeStamp(129600.9).asString(), "01/02/00 12:00:00");  // no fraction
}

struct StampCase {
  const char* text;
  unsigned long fraction;
  const char* printed;
};

// Names the test case after its text, so test names stay readable and stable.
void PrintTo(const StampCase& c, std::ostream* os) { *os << c.text; }

class TimeStampText : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimeStampText, ParsesAndPrints) {
  const StampCase& c = GetParam();
  IDATimeStampValue value{ITimeStamp(0.0)};
  EXPECT_TRUE(value.setFromString(c.text));
  EXPECT_EQ(value.fields().fraction, c.fraction);
  EXPECT_EQ(value.toString(), c.printed);
  EXPECT_FALSE(value.setFromString(c.text)) << "the same text again changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, TimeStampText,
    ::testing::Values(StampCase{"2000-01-01 12:00:00", 0, "2000-01-01 12:00:00"},
                      StampCase{"2000-01-01 12:00:00.5", 500000000, "2000-01-01 12:00:00.5"},
                      StampCase{"2000-01-01 12:00:00.123456789", 123456789, "2000-01-01 12:00:00.123456789"},
                      // Digits beyond the ninth round up to the next nanosecond.
                      StampCase{"2000-01-01 12:00:00.0000000001", 1, "2000-01-01 12:00:00.000000001"},
                      StampCase{"2000-01-01 12:00:00.5e-3", 500000, "2000-01-01 12:00:00.0005"},
                      StampCase{"2000-01-0112:00:00", 0, "2000-01-01 12:00:00"},
                      StampCase{"2000-01-01 12:00:00.", 0, "2000-01-01 12:00:00"}));

// The text a database that keeps time stamps as text is given: no fraction
// when there is none, else the fraction in as many groups of three digits
// as it needs, the forms that SQLite's own functions and most programs
// write.
TEST(TimeStampValue, StoredTextWritesTheFractionInGroupsOfThree) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-02-29 12:00:00", "2024-02-29 12:00:00"},         {"2024-02-29 12:00:00.25", "2024-02-29 12:00:00.250"},
      {"2024-02-29 12:00:00.123456", "2024-02-29 12:00:00.123456"},
      {"2024-02-29 12:00:00.1234", "2024-02-29 12:00:00.123400"},
      {"0001-01-01 00:00:00.000000001", "0001-01-01 00:00:00.000000001"}};
  for (const auto& [text, stored] : cases) {
    IDATimeStampValue value{ITimeStamp(0.0)};
    value.setFromString(text);
    EXPECT_EQ(value.storedText(), stored) << text;
    const IDADataValue::ParameterForm form = value.storedTextForm();
    EXPECT_EQ(form.cType, IDABase::KIV_C_CHAR) << text;
    EXPECT_EQ(std::string(static_cast<const char*>(form.buffer), static_cast<std::size_t>(*form.indicator)), stored)
        << text;
  }
}

TEST(TimeStampValue, RejectedTextRaises1310AndKeepsTheValue) {
  const std::string base = "2000-01-01 12:00:00";
  const std::string rejected[] = {
      base + "abc",
      base + ".123456789012",  // a fraction word longer than eleven characters
      base + ".9999999999",    // rounds up to a whole second
      base + ".5e3",           // 500 seconds
      "2000-13-01 12:00:00",
      "2000-01-32 12:00:00",
      "2000-01-01 24:00:00",
      "2000-01-01 12:60:00",
      "2000-01-01 12:00:-1",
      "2000-01-01",
      "garbage",
  };
  IDATimeStampValue value{ITimeStamp(0.0)};
  value.setFromString("1999-12-31 23:59:59.25");
  for (const std::string& text : rejected) {
    try {
      value.setFromString(text.c_str());
      ADD_FAILURE() << "accepted " << text;
    } catch (const IDADataObjectAttributeError& e) {
      EXPECT_EQ(e.errorId(), 1310u) << text;
      EXPECT_STREQ(e.name(), "IDADataObjectAttributeError");
    }
    EXPECT_EQ(value.toString(), "1999-12-31 23:59:59.25") << text;
  }
}

TEST(DateAndTimeValues, ParseCheckAndPrint) {
  IDADateValue date{IDate(1, 1, 2000)};
  EXPECT_TRUE(date.setFromString("1999-12-31"));
  EXPECT_EQ(date.toString(), "1999-12-31");
  EXPECT_FALSE(date.setFromString("1999-12-31xyz"));  // text after the day is ignored
  EXPECT_TRUE(date.setFromString("1999-00-00"));
  EXPECT_EQ(date.fields().month, 0);
  EXPECT_EQ(date.fields().day, 0);
  for (const char* bad : {"1999-13-01", "1999-12-32", "1999--1-01", "12/31/1999"}) {
    try {
      date.setFromString(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const IDADataObjectAttributeError& e) {
      EXPECT_EQ(e.errorId(), 1308u);
    }
  }

  IDATimeValue time{ITime(0L)};
  EXPECT_TRUE(time.setFromString("23:59:59"));
  EXPECT_TRUE(time.setFromString("7:5:3"));
  EXPECT_EQ(time.toString(), "07:05:03");
  for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "noon"}) {
    try {
      time.setFromString(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const IDADataObjectAttributeError& e) {
      EXPECT_EQ(e.errorId(), 1309u);
    }
  }
  EXPECT_EQ(time.toString(), "07:05:03");
}

TEST(TimeValues, Conversions) {
  const IDADateValue date{IDate(1, 1, 2000)};
  EXPECT_EQ(date.toLong(), 2451545);
  EXPECT_EQ(date.toTimeStamp().asSeconds(), 0.0);
  EXPECT_EQ(date.toDecimal().asString(), "2451545");
  EXPECT_THROW(date.toTime(), IDAException);

  EXPECT_EQ(IDATimeValue(ITime(1, 0, 0)).toLong(), 3600);

  const IDATimeStampValue stamp{ITimeStamp(-0.25)};
  EXPECT_EQ(stamp.toString(), "1999-12-31 23:59:59.75");
  EXPECT_EQ(stamp.fields().fraction, 750000000u);
  EXPECT_DOUBLE_EQ(stamp.toDouble(), -0.25);
  EXPECT_EQ(stamp.toLong(), 0);
  EXPECT_EQ(stamp.toDecimal().asString(), "-0.25");
  EXPECT_EQ(IDate(stamp.toDate()).dayOfMonth(), 31);
}

TEST(TimeValues, ComparisonsIgnoreFractionsAndWidenShortYears) {
  IDATimeStampValue a{ITimeStamp(0.0)}, b{ITimeStamp(0.0)};
  a.setFromString("2000-01-01 12:00:00.1");
  b.setFromString("2000-01-01 12:00:00.2");
  EXPECT_TRUE(a.isEqual(b));
  b.setFromString("2000-01-01 12:00:01");
  EXPECT_TRUE(a.isLess(b));
  EXPECT_TRUE(b.isGreater(a));

  IDADateValue y5{IDate(1, 1, 2000)}, y2005{IDate(1, 1, 2000)}, y2006{IDate(1, 1, 2000)}, y99{IDate(1, 1, 2000)},
      y1999{IDate(1, 1, 2000)};
  y5.setFromString("0005-06-01");
  y2005.setFromString("2005-06-01");
  y2006.setFromString("2006-06-01");
  y99.setFromString("0099-06-01");
  y1999.setFromString("1999-06-01");
  EXPECT_TRUE(y5.isEqual(y2005));
  EXPECT_TRUE(y5.isLess(y2006));
  EXPECT_TRUE(y99.isEqual(y1999));

  // A NULL value equals only a NULL value.
  y2005.setNull(true);
  EXPECT_FALSE(y5.isEqual(y2005));
  EXPECT_EQ(y2005.asString(), "");
}

}  // namespace
