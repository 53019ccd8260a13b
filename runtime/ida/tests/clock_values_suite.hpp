// One suite of dates, times and time stamps taken from the clock and from
// the ends of the interface's structures, written by the program and read
// back, instantiated per data source by test_clock_values_odbc.cpp (SQLite)
// and test_clock_values_pg.cpp (PostgreSQL, with what only it has). Each
// test works in a temporary table of its connection.
#pragma once

#include "database_source.hpp"

#include "ida/idaattr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idamsg.hpp"
#include "ida/idastmt.hpp"
#include "ida/itimestmp.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace clocksuite {

using idasuite::Source;
using kiv::testing::SampleDatabase;

class ClockValues : public idasuite::DatabaseSourceTest {
protected:
  void SetUp() override {
    if (isPg())
      KIV_REQUIRE_PG();
    store_ = make(dsn());
    store_->enableAutoCommit(true);
    store_->connect(nullptr);
    store_->executeSQL("CREATE TEMPORARY TABLE kiv_clock (k INTEGER NOT NULL PRIMARY KEY, d DATE, t TIME, s TIMESTAMP)");
  }
  void TearDown() override {
    if (store_ && store_->isConnected())
      store_->disconnect();
    store_.reset();
  }

  static IDAAttribute parameter(const char* name, IDABase::SQLTypeValues type,
                                IDABase::ParameterType direction = IDABase::KIV_PARAM_INPUT) {
    return IDAAttribute(name, type, 0, 0, IDABase::KIV_NULLABLE, 0, direction);
  }

  // Adds the row k with the values as a class adds one: attributes set by
  // the program, bound as the statement's parameters.
  void add(long k, const IDate& date, const ITime& time, const ITimeStamp& stamp) {
    IDAAttribute key = parameter("k", IDABase::KIV_INTEGER), d = parameter("d", IDABase::KIV_DATE),
                 t = parameter("t", IDABase::KIV_TIME), s = parameter("s", IDABase::KIV_TIMESTAMP);
    key.setAsLong(k);
    d.setAsDate(date);
    t.setAsTime(time);
    s.setAsTimeStamp(stamp);
    IDAStatement insert(store_.get(), "INSERT INTO kiv_clock (k, d, t, s) VALUES (?, ?, ?, ?)");
    insert.prepare();
    insert.bindParameter(key, 1);
    insert.bindParameter(d, 2);
    insert.bindParameter(t, 3);
    insert.bindParameter(s, 4);
    insert.execute();
  }

  // The row found by the condition with the one parameter given, as a
  // class retrieves it, its dates and times fetched as the text the
  // database keeps; empty when there is none.
  std::unique_ptr<IDADataObject> retrieve(const char* condition, IDAAttribute& value) {
    IDAQueryStatement query(store_.get(), (std::string("SELECT k, d, t, s FROM kiv_clock WHERE ") + condition).c_str());
    query.prepare();
    for (unsigned int column : {2u, 3u, 4u})
      query.fetchAsStoredText(column);
    query.bindParameter(value, 1);
    query.execute();
    std::unique_ptr<IDADataObject> row(query.newResultObject());
    if (!query.fetchInto(row.get()))
      row.reset();
    return row;
  }
  std::unique_ptr<IDADataObject> retrieve(long k) {
    IDAAttribute key = parameter("k", IDABase::KIV_INTEGER);
    key.setAsLong(k);
    return retrieve("k = ?", key);
  }

  // The text the database keeps of a column of row k.
  std::string stored(const char* column, long k) {
    IDAQueryStatement query(store_.get(), (std::string("SELECT CAST(") + column +
                                           " AS VARCHAR(40)) FROM kiv_clock WHERE k = " + std::to_string(k))
                                              .c_str());
    query.prepare();
    query.execute();
    std::unique_ptr<IDADataObject> row(query.newResultObject());
    if (!query.fetchInto(row.get()))
      return "(no row)";
    return row->attributeAt(1).asString().c_str();
  }

  std::unique_ptr<IDatastoreBaseCLI> store_;
};

// A value equal to the one a reader starts from (today, this second, the
// time stamps' epoch, midnight) reads as itself, whether the program or the
// database's own clock wrote it, and a row added with today's date is found
// by it. The time of day is read within the second it was written in: a
// read that crossed into the next second is tried again, as it no longer
// meets the clock.
TEST_P(ClockValues, ValuesOfTheClockAndTheEpochReadAsThemselves) {
  bool sameSecond = false;
  for (int attempt = 0; attempt < 5 && !sameSecond; ++attempt) {
    store_->executeSQL("DELETE FROM kiv_clock");
    const ITime now;
    const IDate today;
    add(1, today, now, ITimeStamp(today, now));
    std::unique_ptr<IDADataObject> row = retrieve(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->attributeAt(2).asDate(), IDate::today());
    EXPECT_EQ(row->attributeAt(3).asTime(), now);
    EXPECT_EQ(row->attributeAt(4).asTimeStamp(), ITimeStamp(today, now));
    sameSecond = ITime::now() == now;
  }
  EXPECT_TRUE(sameSecond) << "no read within the second of the write";

  IDAAttribute day = parameter("d", IDABase::KIV_DATE);
  day.setAsDate(IDate());
  std::unique_ptr<IDADataObject> found = retrieve("d = ?", day);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->attributeAt(1).asLong(), 1);

  // The epoch of the time stamps and the day it falls on, at midnight.
  const ITimeStamp epoch(0.0);
  add(2, epoch, ITime(0L), epoch);
  std::unique_ptr<IDADataObject> row = retrieve(2);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->attributeAt(2).asDate(), IDate(1, 1, 2000));
  EXPECT_EQ(row->attributeAt(3).asTime(), ITime(0L));
  EXPECT_EQ(row->attributeAt(4).asTimeStamp(), epoch);
  EXPECT_EQ(row->attributeAt(4).asTimeStamp().wholeSeconds(), 0);

  // Today as the database's own clock has it.
  store_->executeSQL(isPg() ? "INSERT INTO kiv_clock (k, d) VALUES (3, current_date)"
                            : "INSERT INTO kiv_clock (k, d) VALUES (3, date('now', 'localtime'))");
  row = retrieve(3);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->attributeAt(2).asDate(), IDate::today());
}

// Drivers take a year one off below year 1, and a year past 9999 leaves the
// four-digit form the reads take: a day of the years 1 to 9999 goes out
// exactly, any other is refused naming the attribute and leaves the value
// it had, as a date and as a time stamp.
TEST_P(ClockValues, YearsOutsideTheStructuresAreRefusedNamingTheAttribute) {
  struct Case {
    IDate date;
    const char* text;  // as the database stores it; null where refused
  };
  const Case cases[] = {
      {IDate(1, 1, 1), "0001-01-01"},         {IDate(12, 31, 9999), "9999-12-31"},
      {IDate(1, 1, 10000), nullptr},          {IDate(12, 31, 32767), nullptr},
      {IDate(1, 1, 32768), nullptr},          {IDate(1, 1, 40000), nullptr},
      {IDate(8, 7, 269078), nullptr},         {IDate(12, 31, 0), nullptr},
      {IDate(1, 1, -4712), nullptr},
  };
  long k = 10;
  for (const Case& c : cases) {
    const std::string day = std::to_string(c.date.year()) + "-" + std::to_string(c.date.monthOfYear());
    IDAAttribute date = parameter("due", IDABase::KIV_DATE), stamp = parameter("seen", IDABase::KIV_TIMESTAMP);
    date.setAsDate(IDate(6, 1, 2024));
    stamp.setAsTimeStamp(ITimeStamp(IDate(6, 1, 2024)));
    if (c.text == nullptr) {
      for (IDAAttribute* attribute : {&date, &stamp}) {
        try {
          if (attribute == &date)
            attribute->setAsDate(c.date);
          else
            attribute->setAsTimeStamp(ITimeStamp(c.date, ITime(12, 0, 0)));
          ADD_FAILURE() << day << " was taken";
        } catch (const IDAException& e) {
          EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_YEAR_NOT_WRITABLE)) << day;
          EXPECT_NE(std::string(e.text()).find(attribute->name().c_str()), std::string::npos) << e.text();
        }
      }
      EXPECT_EQ(date.asDate(), IDate(6, 1, 2024)) << day;
      EXPECT_EQ(stamp.asTimeStamp(), ITimeStamp(IDate(6, 1, 2024))) << day;
      continue;
    }
    add(++k, c.date, ITime(0L), ITimeStamp(c.date, ITime(12, 0, 0)));
    EXPECT_EQ(stored("d", k), c.text) << day;
    EXPECT_EQ(stored("s", k), std::string(c.text) + " 12:00:00") << day;
  }
}

// The reads hold the years the writes do: a day the database keeps outside
// them (the year 0 SQLite keeps, a year of five digits) fails naming the
// column and its type, so no row is read that could not be written back;
// the first and last days of the years read as themselves.
TEST_P(ClockValues, DaysOutsideTheWrittenYearsAreRefusedOnRead) {
  struct Case {
    const char* day;
    bool read;
    IDate date;  // where it reads
  };
  const Case cases[] = {{"0001-01-01", true, IDate(1, 1, 1)},
                        {"9999-12-31", true, IDate(12, 31, 9999)},
                        {"10000-01-01", false, IDate()},
                        {"32767-12-31", false, IDate()},
                        {"0000-02-29", false, IDate()}};
  long k = 50;
  for (const Case& c : cases) {
    // PostgreSQL has no year 0; its 1 BC is that year.
    const std::string day = isPg() && std::string(c.day) == "0000-02-29" ? "0001-02-29 BC" : c.day;
    ++k;
    store_->executeSQL(("INSERT INTO kiv_clock (k, d, s) VALUES (" + std::to_string(k) + ", '" + day + "', '" + day +
                        " 10:00:00')")
                           .c_str());
    SCOPED_TRACE(day);
    try {
      std::unique_ptr<IDADataObject> row = retrieve(k);
      ASSERT_TRUE(row);
      const IDate date = row->attributeAt(2).asDate();
      const ITimeStamp stamp = row->attributeAt(4).asTimeStamp();
      EXPECT_TRUE(c.read) << "read as the year " << date.year();
      EXPECT_EQ(date, c.date);
      EXPECT_EQ(stamp, ITimeStamp(c.date, ITime(10, 0, 0)));
    } catch (const IDAException& e) {
      EXPECT_FALSE(c.read) << e.text();
      EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NOT_READABLE)) << e.text();
      const std::string text = e.text();
      EXPECT_TRUE(text.find("column d ") != std::string::npos || text.find("column s ") != std::string::npos) << text;
      EXPECT_TRUE(text.find("IDate") != std::string::npos || text.find("ITimeStamp") != std::string::npos) << text;
      // PostgreSQL's text of the value shows it, and the message why.
      if (isPg()) {
        EXPECT_NE(text.find(": " + day), std::string::npos) << text;
        EXPECT_NE(text.find("years 1 to 9999"), std::string::npos) << text;
      }
    }
  }
}

}  // namespace clocksuite

namespace clocksuite {

// A database's message in UTF-8 (here naming a constraint "größe €") keeps
// its characters in the error's text, from a statement run directly and
// from a prepared one.
TEST_P(ClockValues, AMessageKeepsTheCharactersOfTheDatabase) {
  store_->executeSQL("CREATE TEMPORARY TABLE kiv_sizes (n INTEGER CONSTRAINT \"größe €\" CHECK (n > 0))");
  const std::string name = "größe €";
  try {
    store_->executeSQL("INSERT INTO kiv_sizes VALUES (0)");
    ADD_FAILURE() << "no error";
  } catch (const IException& e) {
    EXPECT_NE(std::string(e.text()).find(name), std::string::npos) << e.text();
  }
  IDAAttribute n = parameter("n", IDABase::KIV_INTEGER);
  n.setAsLong(-1);
  IDAStatement insert(store_.get(), "INSERT INTO kiv_sizes VALUES (?)");
  insert.prepare();
  insert.bindParameter(n, 1);
  try {
    insert.execute();
    ADD_FAILURE() << "no error";
  } catch (const IException& e) {
    EXPECT_NE(std::string(e.text()).find(name), std::string::npos) << e.text();
  }
}

}  // namespace clocksuite
