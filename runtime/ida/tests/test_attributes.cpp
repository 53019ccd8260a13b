// Tests of attributes and the typed attribute classes: shared values and
// detaching setters, the modified flag and its notification, comparisons,
// the text setters of the temporal kinds and the binding arguments.
#include "ida/idaattrt.hpp"
#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idavaltm.hpp"
#include "kiv/testing/notification_recorder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Counts the notifications it receives, by id.
using Recorder = kiv::testing::NotificationRecorder;

IDAAttribute plain(const char* name = "A", IDABase::SQLType type = IDABase::KIV_VARCHAR) {
  return IDAAttribute(name, type, 10, 0, IDABase::KIV_NULLABLE, 10, IDABase::KIV_PARAM_INPUT);
}

TEST(Attribute, NewAttributeIsNullTextWhateverItsType) {
  const IDAAttribute a = plain("N", IDABase::KIV_INTEGER);
  EXPECT_TRUE(a.isNull());
  EXPECT_EQ(a.sqlcType(), IDABase::KIV_C_CHAR);
  EXPECT_EQ(a.asLong(), 0);
  EXPECT_EQ(a.asString(), "");
  EXPECT_EQ(a.asDate(), IDate::today());
  EXPECT_EQ(a.asTimeStamp().asSeconds(), 0.0);
  EXPECT_EQ(a.asDecimal().precision(), 15);
  EXPECT_FALSE(a.isModified());
  EXPECT_EQ(a.descriptionAsString(),
            "N: KIV_INTEGER nullable(Yes) precision(10) scale(0) displaySize(10) KIV_PARAM_INPUT");
  EXPECT_EQ(a.nullAsString(), "Yes");
  EXPECT_TRUE(a.isName("N"));
  EXPECT_FALSE(a.isName("n"));
}

// A read must not change the value: a text is read as a number only when
// it is one, whole and in the form it is written back in (blanks after it
// are a CHAR column's padding; blanks before it, a plus sign, a leading
// zero or "-0" would be lost), and a
// decimal wider than the packed decimal is no IBinaryCodedDecimal, though
// its text reads whole. Each failure names the column and the type.
// A new attribute answers as its NULL text before and after that value is
// reached, and its copies share the one value.
TEST(Attribute, NewAttributesValueIsOneNullTextForItAndItsCopies) {
  const IDAAttribute fresh = plain("N", IDABase::KIV_INTEGER);
  IDAAttribute reached = plain("N", IDABase::KIV_INTEGER);
  ASSERT_NE(reached.value().get(), nullptr);
  for (const IDAAttribute* a : {&fresh, static_cast<const IDAAttribute*>(&reached)}) {
    EXPECT_TRUE(a->isNull());
    EXPECT_FALSE(a->isTruncated());
    EXPECT_EQ(a->sqlcType(), IDABase::KIV_C_CHAR);
    EXPECT_EQ(a->length(), SQL_NULL_DATA);
    EXPECT_EQ(a->size(), 1);
  }
  EXPECT_TRUE(fresh == reached);

  IDAAttribute first = plain();
  IDADataObject row;
  IDAAttribute& added = row.addAttribute(first);
  IDAAttribute copy(first);
  EXPECT_TRUE(copy.value().sharesWith(first.value()));
  EXPECT_TRUE(added.value().sharesWith(first.value()));
  EXPECT_TRUE(copy.setFromString("5"));
  EXPECT_EQ(first.asString(), "5");
  EXPECT_EQ(added.asString(), "5");
  first.setNull(true);
  EXPECT_TRUE(added.isNull());
}

// A text that does not read as the type fails naming the column (1312);
// a whole number beyond what the type holds says so, and which type holds
// it (1359), with the same error id.
TEST(Attribute, ReadsThatWouldChangeTheValueNameTheColumn) {
  auto fails = [](const std::function<void()>& read, const char* type, const char* beyond = nullptr) {
    try {
      read();
      ADD_FAILURE() << "read as " << type;
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), IDA_MSG_NOT_READABLE);
      EXPECT_STREQ(e.text(), beyond == nullptr ? IDAMessage(IDA_MSG_NOT_READABLE, "SKU", type).c_str()
                                               : IDAMessage(IDA_MSG_BEYOND_TYPE, "SKU", beyond, type).c_str());
    }
  };
  IDAAttribute sku = plain("SKU", IDABase::KIV_CHAR);
  sku.setAsString("42  ");
  EXPECT_EQ(sku.asLong(), 42);
  EXPECT_EQ(sku.asShort(), 42);
  EXPECT_DOUBLE_EQ(sku.asDouble(), 42.0);
  EXPECT_EQ(sku.asDecimal().asString(), "42");
  for (const char* text : {"PEN-0001", "", "12abc", "4.5", " 42", "+42", "042", "-0", "-", "."}) {
    SCOPED_TRACE(text);
    sku.setAsString(text);
    fails([&] { sku.asLong(); }, "long");
    fails([&] { sku.asInt(); }, "int");
  }
  sku.setAsString("99999999999");
  fails([&] { sku.asLong(); }, "long", "99999999999");
  fails([&] { sku.asInt(); }, "int", "99999999999");
  sku.setAsString("70000");
  fails([&] { sku.asShort(); }, "short", "70000");
  sku.setAsString("-1");
  fails([&] { sku.asULong(); }, "unsigned long", "-1");
  for (const char* text : {"2.5x", " 2.5", "1e3", "0x10", "inf", "2.50"}) {
    SCOPED_TRACE(text);
    sku.setAsString(text);
    fails([&] { sku.asDouble(); }, "double");
  }
  sku.setAsString("2.5x");
  fails([&] { sku.asDecimal(); }, "IBinaryCodedDecimal");
  fails([&] { sku.asDate(); }, "IDate");

  const char* wide = "1234567890123456789012345678.0123456789";
  const IDAAttribute amount(makeDescriptionPointer("SKU", IDABase::KIV_NUMERIC, 38, 10, IDABase::KIV_NULLABLE, 40,
                                                   IDABase::KIV_RESULT_COL),
                            makeDataPointer(IBinaryCodedDecimal(), 38));
  amount.value()->setFromString(wide);
  EXPECT_EQ(amount.asString(), wide);
  fails([&] { amount.asDecimal(); }, "IBinaryCodedDecimal");
  amount.value()->setFromString("12345.5000000000");
  EXPECT_EQ(amount.asDecimal().asString(), "12345.5");
  // The room after a shorter text is no part of it.
  amount.value()->setFromString("-12");
  EXPECT_EQ(amount.asLong(), -12);
  EXPECT_EQ(amount.asDouble(), -12.0);
}

// A decimal's text reads as a double only where it is that double's own
// text: up to 15 significant digits always are, a longer text only where
// no shorter one reads as the same double.
TEST(Attribute, ADecimalTextReadsAsADoubleOnlyWhereItIsThatDoublesText) {
  const IDAAttribute amount(makeDescriptionPointer("AMOUNT", IDABase::KIV_NUMERIC, 38, 17, IDABase::KIV_NULLABLE, 40,
                                                   IDABase::KIV_RESULT_COL),
                            makeDataPointer(IBinaryCodedDecimal(), 38));
  const std::pair<const char*, double> own[] = {
      {"0.05", 0.05},         {"-247.5", -247.5},   {"5000.25", 5000.25},
      {"123456789012.345", 123456789012.345},       {"0.1000000000000001", 0.1000000000000001},
      {"0.30000000000000004", 0.1 + 0.2}};
  for (const auto& [text, number] : own) {
    SCOPED_TRACE(text);
    amount.value()->setFromString(text);
    EXPECT_EQ(amount.asDouble(), number);
  }
  for (const char* text : {"0.10000000000000001", "1.0000000000000001", "-2.50000000000000001"}) {
    SCOPED_TRACE(text);
    amount.value()->setFromString(text);
    try {
      (void)amount.asDouble();
      ADD_FAILURE() << "read as a double";
    } catch (const IDAException& e) {
      EXPECT_STREQ(e.text(), IDAMessage(IDA_MSG_NOT_READABLE, "AMOUNT", "double").c_str());
    }
  }
}

// A text read as a date names a day of the Gregorian calendar, leap days
// by its rule of centuries, or is refused naming the column.
TEST(Attribute, ADateTextReadsOnlyAsADayOfItsMonth) {
  IDAAttribute made = plain("MADE", IDABase::KIV_VARCHAR);
  const struct {
    const char* text;
    int year, month, day;
  } days[] = {{"2024-02-29", 2024, 2, 29}, {"2000-02-29", 2000, 2, 29}, {"2023-04-30", 2023, 4, 30},
              {"0001-01-01", 1, 1, 1},     {"9999-12-31", 9999, 12, 31}};
  for (const auto& day : days) {
    SCOPED_TRACE(day.text);
    made.setAsString(day.text);
    const IDate date = made.asDate();
    EXPECT_EQ(date.year(), day.year);
    EXPECT_EQ(date.monthOfYear(), day.month);
    EXPECT_EQ(date.dayOfMonth(), day.day);
  }
  for (const char* text : {"2023-02-29", "1900-02-29", "2023-04-31", "2023-02-30", "2023-00-10", "2023-13-01",
                           "2023-12-00", "2023-12-32", "0000-01-01"}) {
    SCOPED_TRACE(text);
    made.setAsString(text);
    try {
      (void)made.asDate();
      ADD_FAILURE() << "read as a date";
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), IDA_MSG_NOT_READABLE);
      EXPECT_STREQ(e.text(), IDAMessage(IDA_MSG_NOT_READABLE, "MADE", "IDate").c_str());
    }
  }
}

// A text read as a time stamp is one only where it is the very text the
// stamp is written back as: every stamp's own text reads as that stamp,
// across the years and the fractions a stamp is written with, and any
// other text is refused naming the column.
TEST(Attribute, ATimeStampTextReadsOnlyAsTheTextItIsWrittenAs) {
  IDAAttribute stamp = plain("STAMP", IDABase::KIV_VARCHAR);
  auto written = [](const ITimeStamp& value) {
    const IDADataPointer held = makeDataPointer(value);
    return static_cast<const IDATimeStampValue&>(*held).storedText();
  };
  // Days from the first of year 1 to the last of 9999, at times of day
  // that reach every hour, minute and second, with no fraction and with
  // fractions of milli-, micro- and nanoseconds.
  const ITimeStamp first(IDate(1, 1, 1), ITime(0, 0, 0));
  const ITimeStamp last(IDate(12, 31, 9999), ITime(23, 59, 59, 999999999));
  const long nanos[] = {0, 1, 10, 999, 1000, 120000, 999000000, 500000000, 123456789, 999999999};
  int read = 0;
  for (long long whole = first.wholeSeconds(), step = 0; whole <= last.wholeSeconds();
       whole += 31 * 86400LL + 3607LL * (step % 24) + 11, ++step) {
    const ITimeStamp value(whole, nanos[step % std::size(nanos)]);
    const IString text = written(value);
    SCOPED_TRACE(text.c_str());
    stamp.setAsString(text);
    ASSERT_EQ(stamp.asTimeStamp(), value);
    ++read;
  }
  EXPECT_GT(read, 100000);
  for (const ITimeStamp& end : {first, last, ITimeStamp(IDate(2, 29, 2024), ITime(12, 30, 45, 1000000))}) {
    stamp.setAsString(written(end));
    EXPECT_EQ(stamp.asTimeStamp(), end) << written(end);
  }

  for (const char* text :
       {"2023-02-29 00:00:00", "1900-02-29 12:00:00", "2023-04-31 00:00:00", "2024-01-01 24:00:00",
        "2024-01-01 12:60:00", "2024-01-01 12:00:60", "2024-01-01 12:00:00.5", "2024-01-01 12:00:00.500000",
        "2024-01-01 12:00:00.000", "2024-01-01 12:00:00.1234", "2024-01-01 12:00:00.", "2024-01-01T12:00:00",
        "2024-1-01 12:00:00", "2024-01-01 2:00:00", "2024-01-01 12:00", "2024-01-01", "0000-12-31 12:00:00",
        "2024-01-01 12:00:00.12x", "2024-01-01 1a:00:00"}) {
    SCOPED_TRACE(text);
    stamp.setAsString(text);
    try {
      (void)stamp.asTimeStamp();
      ADD_FAILURE() << "read as a time stamp";
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), IDA_MSG_NOT_READABLE);
      EXPECT_STREQ(e.text(), IDAMessage(IDA_MSG_NOT_READABLE, "STAMP", "ITimeStamp").c_str());
    }
  }
}

TEST(Attribute, CopiesShareTheValueUntilOneIsSet) {
  IDAAttribute original = plain();
  original.setAsLong(3);
  original.setModified(false);
  IDAAttribute copy(original);
  EXPECT_TRUE(copy.value().sharesWith(original.value()));

  // In place: every copy sees it, only the one called is marked.
  EXPECT_TRUE(copy.setNull(true));
  EXPECT_TRUE(original.isNull());
  EXPECT_TRUE(copy.isModified());
  EXPECT_FALSE(original.isModified());
  copy.setNull(false);
  EXPECT_TRUE(copy.setFromString("9"));
  EXPECT_EQ(original.asLong(), 9);

  // setAs detaches: the other keeps the old value and its own flag.
  copy.setModified(false);
  EXPECT_TRUE(copy.setAsLong(7));
  EXPECT_EQ(copy.asLong(), 7);
  EXPECT_EQ(original.asLong(), 9);
  EXPECT_FALSE(original.isModified());

  // Assignment shares and takes over the flag through setModified.
  Recorder recorder;
  recorder.handleNotificationsFor(original);
  original = copy;
  EXPECT_EQ(original.asLong(), 7);
  EXPECT_TRUE(original.isModified());
  EXPECT_EQ(recorder.count(IDAAttribute::modifiedId), 1);
}

// The fields an attribute is made with.
struct Fields {
  const char* name;
  IDABase::SQLTypeValues type;
  long precision;
  short scale;
  IDABase::Nullable nullable;
  unsigned int displaySize;
  IDABase::ParameterTypeValues parameterType;
};

IDAAttribute made(const Fields& f) {
  return IDAAttribute(f.name, f.type, f.precision, f.scale, f.nullable, f.displaySize, f.parameterType);
}

// Attributes made with the same fields share one description; any field
// that differs gives another, which reports its own fields. Changing one
// attribute (its value, or all of it by assignment) leaves the others.
TEST(Attribute, AttributesMadeAlikeShareOneDescriptionAndStayApart) {
  const Fields price{"PRICE", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_INPUT};
  const Fields variants[] = {
      {"PRICE2", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_INPUT},
      {"price", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_INPUT},
      {"", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_INPUT},
      {"PRICE", IDABase::KIV_DECIMAL, 10, 2, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_INPUT},
      {"PRICE", IDABase::KIV_NUMERIC, 11, 2, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_INPUT},
      {"PRICE", IDABase::KIV_NUMERIC, 10, 3, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_INPUT},
      {"PRICE", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NO_NULLS, 12, IDABase::KIV_PARAM_INPUT},
      {"PRICE", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NULLABLE, 13, IDABase::KIV_PARAM_INPUT},
      {"PRICE", IDABase::KIV_NUMERIC, 10, 2, IDABase::KIV_NULLABLE, 12, IDABase::KIV_PARAM_OUTPUT},
  };
  IDAAttribute a = made(price);
  IDAAttribute b = made(price);
  EXPECT_TRUE(a.description().sharesWith(b.description()));
  // Twice over, so that the second round finds what the first left.
  for (int round = 0; round < 2; ++round) {
    for (const Fields& f : variants) {
      const IDAAttribute v = made(f);
      SCOPED_TRACE(v.descriptionAsString().c_str());
      EXPECT_FALSE(v.description().sharesWith(a.description()));
      EXPECT_EQ(v.name(), f.name);
      EXPECT_EQ(v.sqlType(), f.type);
      EXPECT_EQ(v.precision(), f.precision);
      EXPECT_EQ(v.scale(), f.scale);
      EXPECT_EQ(v.nullable(), f.nullable);
      EXPECT_EQ(v.displaySize(), f.displaySize);
      EXPECT_EQ(v.parameterType(), f.parameterType);
    }
  }
  EXPECT_TRUE(made(price).description().sharesWith(a.description()));

  b.setAsDecimal(IBinaryCodedDecimal("1.50"));
  EXPECT_TRUE(a.isNull());
  a = made(variants[3]);
  EXPECT_EQ(a.sqlType(), IDABase::KIV_DECIMAL);
  EXPECT_EQ(b.descriptionAsString(), made(price).descriptionAsString());
  EXPECT_EQ(b.sqlType(), IDABase::KIV_NUMERIC);
  EXPECT_EQ(b.asString(), "1.5");
}

// A caller that writes each name into one buffer passes the same address
// with another text: each attribute has the name it was made with, and the
// same text again finds the description made for it.
TEST(Attribute, NamesWrittenIntoOneBufferKeepTheirOwnDescriptions) {
  char buffer[16];
  auto makeNamed = [&](const char* text) {
    std::strcpy(buffer, text);
    return made({buffer, IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 10, IDABase::KIV_PARAM_INPUT});
  };
  const IDAAttribute first = makeNamed("PRICE");
  for (const char* text : {"PRICF", "PRIC", "PRICES", "", "PRICE"}) {
    const IDAAttribute other = makeNamed(text);
    EXPECT_EQ(other.name(), text);
    EXPECT_EQ(other.description().sharesWith(first.description()), std::strcmp(text, "PRICE") == 0) << text;
  }
}

// Rows of attributes made here go to another thread, which drops them and
// makes attributes alike of its own, while more are made here: the
// description the rows share with those made here keeps its count.
TEST(Attribute, AttributesMadeAlikeAreDroppedOnAnotherThreadAtOnce) {
  const IDAAttribute seed = plain("SHARED", IDABase::KIV_INTEGER);
  const std::int32_t uses = seed.description().useCount();
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::unique_ptr<IDADataObject>> rows;
  bool done = false;
  std::thread dropper([&] {
    for (long dropped = 0;; ++dropped) {
      std::unique_ptr<IDADataObject> row;
      {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return !rows.empty() || done; });
        if (rows.empty()) return;
        row = std::move(rows.front());
        rows.pop_front();
      }
      if (row->attributeAt(1).asLong() != dropped) ADD_FAILURE() << "row " << dropped;
      row.reset();
      IDAAttribute own = plain("SHARED", IDABase::KIV_INTEGER);
      own.setAsLong(dropped);
    }
  });
  for (long i = 0; i < 20000; ++i) {
    auto row = std::make_unique<IDADataObject>();
    {
      // Gone before the row goes: the row's value is then the other
      // thread's alone.
      IDAAttribute made = plain("SHARED", IDABase::KIV_INTEGER);
      made.setAsLong(i);
      row->addAttribute(made);
    }
    std::lock_guard<std::mutex> lock(mutex);
    rows.push_back(std::move(row));
    ready.notify_one();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ready.notify_one();
  }
  dropper.join();
  EXPECT_EQ(seed.description().useCount(), uses);
  EXPECT_EQ(seed.descriptionAsString(),
            "SHARED: KIV_INTEGER nullable(Yes) precision(10) scale(0) displaySize(10) KIV_PARAM_INPUT");
}

TEST(Attribute, SetAsReplacesOnlyWhatChanged) {
  IDAAttribute a = plain();
  Recorder recorder;
  recorder.handleNotificationsFor(a);
  EXPECT_TRUE(a.setAsLong(5));
  a.setModified(false);
  EXPECT_EQ(recorder.count(IDAAttribute::modifiedId), 2);
  EXPECT_FALSE(a.setAsLong(5));
  EXPECT_FALSE(a.isModified());
  EXPECT_EQ(recorder.count(IDAAttribute::modifiedId), 2);

  // A different C type is always replaced, even with an equal reading.
  IDAAttribute text = plain();
  text.setAsString("5");
  EXPECT_TRUE(text.setAsLong(5));
  EXPECT_EQ(text.sqlcType(), IDABase::KIV_C_LONG);

  // NULL never counts as unchanged.
  IDAAttribute empty = plain();
  EXPECT_TRUE(empty.setAsString(""));
  EXPECT_FALSE(empty.isNull());
  EXPECT_FALSE(empty.setAsString(""));

  // Trailing blanks are part of the text compared.
  IDAAttribute blanks = plain();
  blanks.setAsString("x  ");
  EXPECT_FALSE(blanks.setAsString("x  "));
  EXPECT_TRUE(blanks.setAsString("x"));
  EXPECT_EQ(blanks.asString(), "x");

  IDAAttribute kinds = plain();
  struct Step {
    bool (*set)(IDAAttribute&);
    IDABase::SQLCTypeValues cType;
  };
  const Step steps[] = {
      {[](IDAAttribute& x) { return x.setAsShort(-2) && !x.setAsShort(-2) && x.asShort() == -2; }, IDABase::KIV_C_SHORT},
      {[](IDAAttribute& x) { return x.setAsUShort(65535) && !x.setAsUShort(65535); }, IDABase::KIV_C_USHORT},
      {[](IDAAttribute& x) { return x.setAsULong(7) && !x.setAsUInt(7); }, IDABase::KIV_C_ULONG},
      {[](IDAAttribute& x) { return x.setAsChar('\xff') && !x.setAsChar('\xff') && x.asInt() == 255; },
       IDABase::KIV_C_TINYINT},
      {[](IDAAttribute& x) { return x.setAsUChar(200) && !x.setAsUChar(200); }, IDABase::KIV_C_UTINYINT},
      {[](IDAAttribute& x) { return x.setAsFloat(0.1f) && !x.setAsFloat(0.1f); }, IDABase::KIV_C_FLOAT},
      {[](IDAAttribute& x) { return x.setAsDouble(0.1) && !x.setAsDouble(0.1); }, IDABase::KIV_C_DOUBLE},
      {[](IDAAttribute& x) { return x.setAsDate(IDate(2, 3, 2004)) && !x.setAsDate(IDate(2, 3, 2004)); },
       IDABase::KIV_C_DATE},
      {[](IDAAttribute& x) { return x.setAsTime(ITime(1, 2, 3)) && !x.setAsTime(ITime(1, 2, 3)); },
       IDABase::KIV_C_TIME},
      {[](IDAAttribute& x) { return x.setAsTimeStamp(ITimeStamp(1.5)) && !x.setAsTimeStamp(ITimeStamp(1.5)); },
       IDABase::KIV_C_TIMESTAMP},
      {[](IDAAttribute& x) {
         // An equal number of another scale writes other zeros: it replaces.
         return x.setAsDecimal(IBinaryCodedDecimal("1.50")) && !x.setAsDecimal(IBinaryCodedDecimal("1.50")) &&
                x.setAsDecimal(IBinaryCodedDecimal("1.5")) && x.setAsDecimal(IBinaryCodedDecimal(31, 6)) &&
                x.setAsDecimal(IBinaryCodedDecimal("0.00")) && x.asDecimal().scale() == 2;
       },
       IDABase::KIV_C_CHAR},
      {[](IDAAttribute& x) { return x.setAsBinary("ab") && !x.setAsBinary("ab"); }, IDABase::KIV_C_BINARY},
      {[](IDAAttribute& x) {
         return x.setAsFile("f.txt", IDABase::KIV_FILE_READ) && !x.setAsFile("f.txt", IDABase::KIV_FILE_READ) &&
                x.setAsFile("f.txt", IDABase::KIV_FILE_APPEND);
       },
       static_cast<IDABase::SQLCTypeValues>(-999)},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(step.set(kinds)) << kinds.sqlcTypeAsString();
    EXPECT_EQ(kinds.sqlcType(), step.cType);
  }
}

TEST(Attribute, ComparisonsNeedTheSameCType) {
  IDAAttribute i = plain(), s = plain(), j = plain();
  i.setAsLong(1);
  s.setAsShort(1);
  EXPECT_FALSE(i == s);
  EXPECT_TRUE(i != s);
  EXPECT_FALSE(i < s);
  EXPECT_FALSE(i > s);
  j.setAsLong(2);
  EXPECT_TRUE(i < j);
  EXPECT_TRUE(j > i);
  EXPECT_TRUE(i != j);
  j.setAsLong(1);
  EXPECT_TRUE(i == j);
}

TEST(Attribute, SetNullAndLengthMarkOnlyOnChange) {
  IDAAttribute a = plain();
  EXPECT_FALSE(a.setNull(true));
  EXPECT_FALSE(a.isModified());
  EXPECT_FALSE(a.setNull("yes"));
  EXPECT_TRUE(a.setNull("no"));
  EXPECT_FALSE(a.isNull());
  a.setModified(false);
  a.setLength(a.length());
  EXPECT_FALSE(a.isModified());
  a.setLength(2);
  EXPECT_TRUE(a.isModified());
  EXPECT_EQ(a.length(), 2);
}

TEST(Attribute, TemporalTextSettersKeepTheOldValueOnBadText) {
  struct Case {
    IBoolean (IDAAttribute::*set)(const char*);
    const char* good;
    const char* bad;
    unsigned long message;
  };
  const Case cases[] = {{&IDAAttribute::setAsDate, "2004-02-29", "2004-13-01", 1308},
                        {&IDAAttribute::setAsTime, "10:20:30", "25:00:00", 1309},
                        {&IDAAttribute::setAsTimeStamp, "2004-02-29 10:20:30.25", "2004-02-29 10:20:30abc", 1310}};
  for (const Case& c : cases) {
    IDAAttribute a = plain();
    IDAAttribute sharer(a);
    EXPECT_TRUE((a.*c.set)(c.good));
    EXPECT_EQ(a.asString(), c.good);
    EXPECT_TRUE(sharer.isNull()) << "the text setters detach";
    a.setModified(false);
    try {
      (a.*c.set)(c.bad);
      ADD_FAILURE() << c.bad;
    } catch (const IDADataObjectAttributeError& e) {
      EXPECT_EQ(e.errorId(), c.message);
    }
    EXPECT_EQ(a.asString(), c.good);
    EXPECT_FALSE(a.isModified());
  }
}

TEST(AttributeBinding, ParameterArguments) {
  IDAAttribute result("R", IDABase::KIV_VARCHAR, 10, 0, 1, 10, IDABase::KIV_RESULT_COL);
  result.setAsString("hello");
  const IDAParameterBinding p = result.parameterBinding(2);
  EXPECT_EQ(p.number, 2);
  EXPECT_EQ(p.parameterType, IDABase::KIV_PARAM_INPUT);
  EXPECT_EQ(p.cType, IDABase::KIV_C_CHAR);
  EXPECT_EQ(p.sqlType, IDABase::KIV_VARCHAR);
  EXPECT_EQ(p.columnSize, 5u);
  EXPECT_EQ(p.buffer, result.buffer());
  EXPECT_EQ(p.bufferLength, 6);
  EXPECT_EQ(*p.indicator, 5);
  EXPECT_EQ(std::memcmp(p.buffer, "hello", 6), 0);

  // A NULL value binds with size 0, not -1 read as unsigned.
  result.setNull(true);
  EXPECT_EQ(result.parameterBinding(1).columnSize, 0u);
  EXPECT_EQ(*result.parameterBinding(1).indicator, SQL_NULL_DATA);
  EXPECT_EQ(result.parameterBinding(1, IDABase::KIV_PARAM_OUTPUT).parameterType, IDABase::KIV_PARAM_OUTPUT);

  IDAGraphicAttribute graphic("G", "0123456789", 1, 0, IDABase::KIV_PARAM_INPUT);
  EXPECT_EQ(graphic.parameterBinding(1).columnSize, 5u);
  graphic.setNull(true);
  EXPECT_EQ(graphic.parameterBinding(1).columnSize, 0u);

  IDADecimalAttribute amount("D", IBinaryCodedDecimal("12.5"), 9, 2, 1, 0, IDABase::KIV_PARAM_INPUT);
  const IDAParameterBinding d = amount.parameterBinding(1);
  EXPECT_EQ(d.columnSize, 9u);
  EXPECT_EQ(d.decimalDigits, 2);
  EXPECT_EQ(d.bufferLength, 12);

  IDATimeStampAttribute stamp("T", ITimeStamp(0.0), 1, 0, IDABase::KIV_PARAM_INPUT);
  EXPECT_EQ(stamp.parameterBinding(1).bufferLength, 16);

  // A file value has no buffer the driver could use.
  IDAAttribute file = plain();
  file.setAsFile("a.txt", IDABase::KIV_FILE_READ);
  try {
    (void)file.parameterBinding(1);
    ADD_FAILURE();
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1311u);
  }
  EXPECT_THROW((void)file.columnBinding(1), IDAException);
}

TEST(AttributeBinding, ColumnArguments) {
  const IDANullAttribute null;
  const IDAColumnBinding n = null.columnBinding(3);
  EXPECT_EQ(n.cType, IDABase::KIV_C_DEFAULT);
  EXPECT_EQ(n.buffer, nullptr);
  EXPECT_EQ(n.bufferLength, 0);
  EXPECT_NE(n.indicator, nullptr);

  IDAIntegerAttribute number("I", 42, 1, 0, IDABase::KIV_RESULT_COL);
  const IDAColumnBinding c = number.columnBinding(1);
  EXPECT_EQ(c.cType, IDABase::KIV_C_LONG);
  EXPECT_EQ(c.bufferLength, 4);
  // A fetch writes straight into the value.
  *static_cast<std::int32_t*>(c.buffer) = 7;
  EXPECT_EQ(number.asLong(), 7);
}

TEST(TypedAttributes, TypesAndValueKinds) {
  struct Case {
    IDAAttribute attribute;
    short sqlType;
    short cType;
  };
  const Case cases[] = {
      {IDANullAttribute(), 0, IDABase::KIV_C_SHORT},
      {IDACharAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), 1, 1},
      {IDAVarCharAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), 12, 1},
      {IDALongVarCharAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), -1, 1},
      {IDABinaryAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), -2, -2},
      {IDAVarBinaryAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), -3, -2},
      {IDALongVarBinaryAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), -4, -2},
      {IDAGraphicAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), -95, -350},
      {IDAVarGraphicAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), -96, -350},
      {IDALongVarGraphicAttribute("C", "x", 1, 0, IDABase::KIV_PARAM_INPUT), -97, -350},
      {IDABitAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), -7, -7},
      {IDATinyIntAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), -6, -6},
      {IDAUTinyIntAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), -6, -28},
      {IDAIntegerAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), 4, 4},
      {IDAUIntegerAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), 4, -18},
      {IDASmallIntAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), 5, 5},
      {IDAUSmallIntAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), 5, -17},
      {IDAFloatAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), 6, 7},
      {IDARealAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), 7, 7},
      {IDADoubleAttribute("C", 1, 1, 0, IDABase::KIV_PARAM_INPUT), 8, 8},
      {IDABigIntAttribute("C", IBinaryCodedDecimal(1), 19, 0, 1, 0, IDABase::KIV_PARAM_INPUT), -5, 1},
      {IDADecimalAttribute("C", IBinaryCodedDecimal(1), 5, 2, 1, 0, IDABase::KIV_PARAM_INPUT), 3, 1},
      {IDANumericAttribute("C", IBinaryCodedDecimal(1), 5, 2, 1, 0, IDABase::KIV_PARAM_INPUT), 2, 1},
      {IDADateAttribute("C", IDate(1, 1, 2000), 1, 0, IDABase::KIV_PARAM_INPUT), 9, 9},
      {IDATimeAttribute("C", ITime(1, 2, 3), 1, 0, IDABase::KIV_PARAM_INPUT), 10, 10},
      {IDATimeStampAttribute("C", ITimeStamp(0.0), 1, 0, IDABase::KIV_PARAM_INPUT), 11, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.attribute.sqlType().asStorage(), c.sqlType) << c.attribute.sqlTypeAsString();
    EXPECT_EQ(c.attribute.sqlcType().asStorage(), c.cType) << c.attribute.sqlTypeAsString();
    EXPECT_FALSE(c.attribute.isNull());
    EXPECT_FALSE(c.attribute.isModified());
  }
  const IDANullAttribute null;
  EXPECT_EQ(null.name(), "");
  EXPECT_EQ(null.asLong(), 0);
  EXPECT_EQ(null.sqlTypeAsString(), "UNKNOWN(0)");
  EXPECT_EQ(null.parameterType(), IDABase::KIV_PARAM_INPUT);
}

TEST(TypedAttributes, DecimalClassesPadTheirText) {
  IDANumericAttribute numeric("N", IBinaryCodedDecimal(0), 10, 2, 1, 0, IDABase::KIV_PARAM_INPUT);
  EXPECT_TRUE(numeric.setAsString("12.5"));
  EXPECT_EQ(numeric.size(), 11);
  EXPECT_EQ(std::memcmp(numeric.buffer(), "12.5\0\0\0\0\0\0", 11), 0);
  EXPECT_EQ(numeric.length(), 4);
  EXPECT_EQ(numeric.asString(), "12.5");
  EXPECT_TRUE(numeric.setAsString("12.5")) << "the stored text differs from the padded one";

  IDADecimalAttribute decimal("D", IBinaryCodedDecimal(0), 5, 2, 1, 0, IDABase::KIV_PARAM_INPUT);
  EXPECT_TRUE(decimal.setAsString("1.5"));
  EXPECT_EQ(decimal.asBinary(), "1.5    ");
  EXPECT_EQ(decimal.length(), 7);
  decimal.setAsString("12345.67");
  EXPECT_EQ(decimal.asBinary(), "12345.67");

  IDABigIntAttribute big("B", IBinaryCodedDecimal(0), 3, 0, 1, 0, IDABase::KIV_PARAM_INPUT);
  big.setAsString("12345");
  EXPECT_EQ(big.asString(), "12345");

  IDADecimalAttribute bytes("D", IBinaryCodedDecimal(0), 6, 0, 1, 0, IDABase::KIV_PARAM_INPUT);
  bytes.setAsBinary("abc");
  EXPECT_EQ(bytes.length(), 6);

  // A copy is a plain attribute: no padding.
  IDAAttribute copy(numeric);
  copy.setAsString("7");
  EXPECT_EQ(copy.length(), 1);
  EXPECT_EQ(copy.size(), 2);
}

}  // namespace

// The runtime holds a long in 32 bits: a value beyond them fails naming
// the attribute and leaves it as it was, where cut to its low bits it
// would be another number (4294967297 as 1). A char goes out as the signed
// number it holds, in a short, as drivers take a TINYINT buffer as unsigned.
TEST(AttributeBinding, WholeNumbersGoOutAsTheNumbersTheyAre) {
  IDAAttribute key = plain("ID", IDABase::KIV_INTEGER);
  key.setAsLong(7);
  struct Case {
    std::function<void()> set;
    const char* value;
    const char* type;
  };
  const Case cases[] = {
      {[&] { key.setAsLong(4294967297L); }, "4294967297", "long"},
      {[&] { key.setAsLong(-2147483649L); }, "-2147483649", "long"},
      {[&] { key.setAsULong(4294967296UL); }, "4294967296", "unsigned long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    try {
      c.set();
      ADD_FAILURE();
    } catch (const IDAException& e) {
      EXPECT_EQ(e.errorId(), IDA_MSG_NOT_WRITABLE);
      EXPECT_STREQ(e.text(), IDAMessage(IDA_MSG_NOT_WRITABLE, "ID", c.value, c.type).c_str());
    }
    EXPECT_EQ(key.asLong(), 7);
  }
  key.setAsLong(-2147483648L);
  EXPECT_EQ(key.asLong(), -2147483648L);
  key.setAsULong(4294967295UL);
  EXPECT_EQ(key.asULong(), 4294967295UL);

  for (const char value : {static_cast<char>(-128), static_cast<char>(-1), static_cast<char>(127)}) {
    IDAAttribute tiny = plain("T", IDABase::KIV_TINYINT);
    tiny.setAsChar(value);
    const IDAParameterBinding p = tiny.parameterBinding(1);
    EXPECT_EQ(p.cType, IDABase::KIV_C_SSHORT);
    EXPECT_EQ(*static_cast<const short*>(p.buffer), static_cast<signed char>(value));
    EXPECT_EQ(*p.indicator, static_cast<SQLLEN>(sizeof(short)));
    EXPECT_EQ(tiny.asChar(), value);
  }
}
