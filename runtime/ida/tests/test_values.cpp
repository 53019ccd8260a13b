// Tests of the value layer: counted handles, attribute descriptions and the
// text, decimal, integer, floating-point and file values with their
// conversions, parsing and comparisons, and how a value's class is told.
#include "ida/idadescr.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idavalcheck.hpp"
#include "ida/idavalclass.hpp"
#include "ida/idavalue.hpp"
#include "ida/idavaltm.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

// A description that reports its own deletion.
struct TrackedDescription : IDAAttributeDescription {
  explicit TrackedDescription(bool& deleted)
      : IDAAttributeDescription("T", IDABase::KIV_CHAR, 1, 1, 0, 1, IDABase::KIV_PARAM_INPUT), deleted_(deleted) {}
  ~TrackedDescription() override { deleted_ = true; }
  bool& deleted_;
};

TEST(CountedHandles, ShareAndDeleteWithTheLastHandle) {
  bool deleted = false;
  auto* first = new IDADescriptionPointer(new TrackedDescription(deleted));
  IDADescriptionPointer second(*first);
  IDADescriptionPointer third(second);
  delete first;
  EXPECT_EQ(second.useCount(), 2);
  EXPECT_FALSE(deleted);

  second = second;  // self-assignment changes nothing
  second = third;   // already sharing: the count stays
  EXPECT_EQ(third.useCount(), 2);

  IDADescriptionPointer empty;
  second = empty;
  EXPECT_EQ(third.useCount(), 1);
  third = empty;
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(third.isEmpty());
  EXPECT_TRUE(second.isEmpty());
  EXPECT_EQ(IDADataPointer().get(), nullptr);
}

// Blocks given back serve the next taken of their size on the thread; a
// block is never handed out twice while it lives, and one taken here may
// be given back on another thread.
TEST(BlockPool, GivenBlocksServeAgainAndLiveOnesNeverShare) {
  constexpr int count = 40;
  std::set<void*> first;
  for (int i = 0; i < count; ++i) first.insert(idaTakeBlock(100));
  ASSERT_EQ(first.size(), static_cast<std::size_t>(count));
  for (void* block : first) {
    std::memset(block, 0x5A, 100);
    idaGiveBlock(block, 100);
  }
  std::set<void*> second;
  int reused = 0;
  for (int i = 0; i < count; ++i) {
    void* block = idaTakeBlock(97);  // the same step of 16 bytes
    std::memset(block, 0, 97);
    reused += first.count(block) != 0 ? 1 : 0;
    second.insert(block);
  }
  EXPECT_EQ(second.size(), static_cast<std::size_t>(count));
  EXPECT_GT(reused, 0);
  std::thread other([&second] {
    for (void* block : second) idaGiveBlock(block, 97);
  });
  other.join();
  void* large = idaTakeBlock(1000);
  std::memset(large, 1, 1000);
  idaGiveBlock(large, 1000);
}

TEST(AttributeDescription, TextAndEquality) {
  const IDAAttributeDescription city("CITY", IDABase::KIV_VARCHAR, 1, 20, 0, 20, IDABase::KIV_RESULT_COL);
  EXPECT_EQ(city.asString(), "CITY: KIV_VARCHAR nullable(Yes) precision(20) scale(0) displaySize(20) KIV_RESULT_COL");
  EXPECT_TRUE(city.isNullable());

  const IDAAttributeDescription odd("", IDABase::KIV_DECIMAL, 2, -5, -2, 4000000000u, IDABase::KIV_PARAM_INPUT);
  EXPECT_EQ(odd.asString(),
            ": KIV_DECIMAL nullable(unknown) precision(-5) scale(-2) displaySize(4000000000) KIV_PARAM_INPUT");
  EXPECT_FALSE(odd.isNullable());
  EXPECT_EQ(IDAAttributeDescription("X", IDABase::KIV_CHAR, 0, 1, 0, 1, IDABase::KIV_PARAM_INPUT).asString(),
            "X: KIV_CHAR nullable(No) precision(1) scale(0) displaySize(1) KIV_PARAM_INPUT");

  // Type, nullability and parameter type are not compared.
  const IDAAttributeDescription same("CITY", IDABase::KIV_CHAR, 0, 20, 0, 20, IDABase::KIV_PARAM_OUTPUT);
  EXPECT_TRUE(city == same);
  EXPECT_FALSE(city == IDAAttributeDescription("city", IDABase::KIV_VARCHAR, 1, 20, 0, 20, IDABase::KIV_RESULT_COL));
  EXPECT_FALSE(city == IDAAttributeDescription("CITY", IDABase::KIV_VARCHAR, 1, 21, 0, 20, IDABase::KIV_RESULT_COL));
}

TEST(StringValue, SelectionTrimmingAndNumberReadings) {
  // Trailing white space is part of the text.
  IDAStringValue padded("abc   ", IDABase::KIV_C_CHAR);
  EXPECT_EQ(padded.toString(), "abc   ");
  EXPECT_EQ(IDAStringValue("end\n\t ", IDABase::KIV_C_CHAR).toString(), "end\n\t ");
  EXPECT_EQ(padded.toBinary(), "abc   ");
  EXPECT_EQ(padded.size(), 7);

  IDAStringValue fetched("abcdef", IDABase::KIV_C_CHAR);
  fetched.setIndicator(3);  // the driver delivered three characters
  EXPECT_EQ(fetched.toString(), "abc");
  EXPECT_EQ(fetched.toBinary(), "abc");
  fetched.setIndicator(-4);  // no total: the whole buffer counts
  EXPECT_EQ(fetched.toBinary(), "abcdef");

  EXPECT_EQ(IDAStringValue("12abc", 1).toLong(), 12);
  EXPECT_EQ(IDAStringValue("abc", 1).toLong(), 0);
  EXPECT_EQ(IDAStringValue("-1", 1).toULong(), 4294967295u);
  EXPECT_DOUBLE_EQ(IDAStringValue(" 2.5x", 1).toDouble(), 2.5);
  const IBinaryCodedDecimal blank = IDAStringValue("   ", 1).toDecimal();
  EXPECT_EQ(blank.precision(), 2);
  EXPECT_EQ(blank.scale(), 1);
  EXPECT_THROW(IDAStringValue(" 12", 1).toDecimal(), IDecimalDataError);
  EXPECT_EQ(IDAStringValue("7.25", 1).toDecimal().asString(), "7.25");

  // Parsing text always replaces it and sets the length.
  IDAStringValue s("abc", 1);
  EXPECT_TRUE(s.setFromString("abc"));
  s.setNull(true);
  EXPECT_TRUE(s.setFromString("hello"));
  EXPECT_EQ(s.indicator(), 5);
  EXPECT_FALSE(s.isNull());
}

// A buffer fetched into again and again: each copy holds what its own
// fetch delivered, never what an earlier row left in the buffer.
TEST(FetchedCopies, HoldOnlyTheirOwnFetch) {
  IDADataPointer text = makeTextBuffer(16, IDABase::KIV_C_CHAR);
  IDAFetchedCopier copyText = fetchedCopierFor(*text);
  ASSERT_NE(copyText, nullptr);
  std::memcpy(text->buffer(), "customer_id", 12);
  text->setIndicator(11);
  text->setTruncated(true);
  IDADataPointer first = copyText(*text);
  std::memcpy(text->buffer(), "name", 5);  // "name\0mer_id" in the buffer
  text->setIndicator(4);
  IDADataPointer second = copyText(*text);
  text->setIndicator(SQL_NULL_DATA);
  IDADataPointer none = copyText(*text);
  EXPECT_EQ(first->toBinary(), "customer_id");
  EXPECT_TRUE(first->isTruncated());
  EXPECT_EQ(second->toBinary(), "name");
  EXPECT_EQ(second->indicator(), 4);
  EXPECT_EQ(second->size(), 5);  // the fetched bytes, not the buffer
  EXPECT_EQ(second->sqlcType(), IDABase::KIV_C_CHAR);
  EXPECT_TRUE(none->isNull());
  EXPECT_EQ(none->toBinary(), "");

  IDADataPointer number = makeDataPointer(42L);
  IDADataPointer kept = fetchedCopierFor(*number)(*number);
  number->setNull(true);  // the 42 stays in the buffer
  IDADataPointer nullNumber = fetchedCopierFor(*number)(*number);
  EXPECT_EQ(kept->toLong(), 42);
  EXPECT_FALSE(kept->isNull());
  EXPECT_TRUE(nullNumber->isNull());
  EXPECT_EQ(nullNumber->toLong(), 0);
  IDADataPointer tiny = makeDataPointer(static_cast<unsigned char>(1), static_cast<short>(IDABase::KIV_C_BIT));
  EXPECT_EQ(fetchedCopierFor(*tiny)(*tiny)->sqlcType(), IDABase::KIV_C_BIT);

  // Kinds whose buffers hold more than a number or the fetched bytes have
  // no copier.
  EXPECT_EQ(fetchedCopierFor(*makeDataPointer(IBinaryCodedDecimal("1.5"), 5)), nullptr);
  EXPECT_EQ(fetchedCopierFor(*makeDataPointer(ITimeStamp(0.0))), nullptr);
}

// The buffer has room for a value of the precision; the indicator covers
// the text alone, as a character column would keep blanks after it. The
// text keeps the decimal's scale, which a NUMERIC without one of its own
// keeps as it is written.
TEST(DecimalValue, TextPaddedToThePrecision) {
  IDADecimalValue d(IBinaryCodedDecimal("12.50"), 5);
  EXPECT_EQ(d.toBinary(), "12.50  ");
  EXPECT_EQ(d.indicator(), 5);
  EXPECT_EQ(d.toString(), "12.5");
  EXPECT_EQ(d.toLong(), 12);
  EXPECT_EQ(d.sqlcType(), IDABase::KIV_C_CHAR);
  EXPECT_EQ(d.toDecimal().precision(), 4);  // the digits of the text, not the column's
  EXPECT_EQ(IDADecimalValue(IBinaryCodedDecimal("-0.500"), 5).toBinary(), "-0.500 ");
  EXPECT_EQ(IDADecimalValue(IBinaryCodedDecimal(10, 2), 10).toBinary(), "0.00        ");

  EXPECT_TRUE(d.setFromString("3.5"));
  EXPECT_EQ(d.toBinary(), "3.5    ");  // still room for a value of the precision
  EXPECT_EQ(d.indicator(), 3);
  d.setFromString("abc");
  EXPECT_THROW(d.toString(), IDecimalDataError);
}

// A decimal's text has as many digits after the point as its scale, no
// leading zeros, and no sign on a zero.
TEST(DecimalValue, ScaledTextOfThePackedDigits) {
  const struct {
    IBinaryCodedDecimal value;
    const char* text;
  } cases[] = {
      {IBinaryCodedDecimal("12.50"), "12.50"},
      {IBinaryCodedDecimal("-0.500"), "-0.500"},
      {IBinaryCodedDecimal("-0.00"), "0.00"},
      {IBinaryCodedDecimal("007.5"), "7.5"},
      {IBinaryCodedDecimal("0"), "0"},
      {IBinaryCodedDecimal("-.05"), "-0.05"},
      {IBinaryCodedDecimal("1234"), "1234"},
      {IBinaryCodedDecimal("123"), "123"},
      {IBinaryCodedDecimal(10, 2), "0.00"},
      {IBinaryCodedDecimal(), "0.00000"},
      {IBinaryCodedDecimal(-1234567890L), "-1234567890"},
      {IBinaryCodedDecimal("1234567890123456789012345678901"), "1234567890123456789012345678901"},
      {IBinaryCodedDecimal("-.1234567890123456789012345678901"), "-0.1234567890123456789012345678901"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IDADecimalValue::scaledText(c.value), c.text);
    const IDADecimalValue held(c.value, 1);
    EXPECT_EQ(std::string(static_cast<const char*>(held.buffer()), static_cast<std::size_t>(held.indicator())),
              c.text);
  }
  // Every number of up to four digits and scales 0 to 3 reads as the text
  // of its working form, with the zeros of its scale after it.
  for (int scale = 0; scale <= 3; ++scale)
    for (int n = -9999; n <= 9999; n += 7) {
      IBinaryCodedDecimal value(5, scale);
      value = IDecimalUtil(n) / IDecimalUtil(scale == 0 ? 1 : scale == 1 ? 10 : scale == 2 ? 100 : 1000);
      std::string expected = IDecimalUtil(value).asString().str();
      if (scale > 0 && expected.find('.') == std::string::npos) expected += '.';
      if (scale > 0) expected.append(scale - (expected.size() - expected.find('.') - 1), '0');
      ASSERT_EQ(IDADecimalValue::scaledText(value), expected.c_str()) << n << " scale " << scale;
    }
}

TEST(NumberValues, ConversionsKeepLowOrderBitsAndTruncate) {
  const IDATinyIntValue tiny(static_cast<char>(255));
  EXPECT_EQ(tiny.toString(), "255");
  EXPECT_EQ(tiny.toLong(), 255);
  EXPECT_TRUE(tiny.isGreater(IDATinyIntValue(1)));

  const IDASmallIntValue minusOne(-1);
  EXPECT_EQ(minusOne.toLong(), -1);
  EXPECT_EQ(minusOne.toUShort(), 65535);
  EXPECT_EQ(minusOne.toTime().asSeconds(), 86399u);
  EXPECT_EQ(IDAIntegerValue(2451545).toDate(), IDate(1, 1, 2000));
  EXPECT_EQ(IDAIntegerValue(129600).toTimeStamp().asSeconds(), 129600.0);
  EXPECT_EQ(IDAIntegerValue(70000).toShort(), static_cast<short>(70000 & 0xFFFF));
  EXPECT_EQ(IDAUIntegerValue(4294967295u).toLong(), -1);
  EXPECT_EQ(IDAIntegerValue(-7).toDecimal().precision(), 20);

  EXPECT_EQ(IDAFloatValue(-2.7f).toLong(), -2);
  EXPECT_EQ(IDADoubleValue(-1.0).toULong(), 4294967295u);
  EXPECT_EQ(IDADoubleValue(1e300).toLong(), 2147483647);  // saturates
  EXPECT_EQ(IDADoubleValue(0.5).toString(), "0.5");
  EXPECT_EQ(IDAFloatValue(1.5f).toDecimal().asString(), "1.5");
  EXPECT_EQ(IDADoubleValue(86399.0 - 86400.0).toTime().asSeconds(), 86399u);

  IDAIntegerValue i(0);
  EXPECT_TRUE(i.setFromString("100000"));
  EXPECT_EQ(i.value(), 100000);
  EXPECT_FALSE(i.setFromString("100000"));
  EXPECT_FALSE(i.setFromString("100000xyz"));
  IDAUSmallIntValue u(40000);
  EXPECT_FALSE(u.setFromString("40000"));
  EXPECT_TRUE(u.setFromString("70000"));
  EXPECT_EQ(u.value(), 70000 & 0xFFFF);
  IDADoubleValue dbl(0.0);
  dbl.setNull(true);
  EXPECT_TRUE(dbl.setFromString("2.5"));
  EXPECT_TRUE(dbl.isNull()) << "parsing leaves the indicator alone";
}

TEST(Values, EqualityByKindAndOrder) {
  const IDAStringValue text("1.5", 1);
  const IDADecimalValue dec(IBinaryCodedDecimal("1.5"), 3);
  EXPECT_FALSE(text.isEqual(dec));
  EXPECT_FALSE(dec.isEqual(text));
  EXPECT_TRUE(dec.isNotEqual(text));
  EXPECT_TRUE(dec.isGreater(IDAStringValue("1.25", 1)));  // by the text's decimal reading
  EXPECT_TRUE(dec.isEqual(IDADecimalValue(IBinaryCodedDecimal("1.50"), 10)));

  const IDAStringValue a("a", 1), b("b", 1);
  EXPECT_FALSE(a.isGreater(b));
  EXPECT_FALSE(a.isLess(b));
  EXPECT_FALSE(b.isLess(a));
  EXPECT_TRUE(a.isEqual(IDAStringValue("a", 1)));

  EXPECT_FALSE(IDAIntegerValue(1).isEqual(IDASmallIntValue(1)));
  EXPECT_TRUE(IDAIntegerValue(1).isEqual(IDAIntegerValue(1)));
  EXPECT_TRUE(IDAIntegerValue(-1).isLess(IDAIntegerValue(1)));
  EXPECT_TRUE(IDAUIntegerValue(4294967295u).isGreater(IDAUIntegerValue(1)));
}

TEST(FileValue, NameOptionAndText) {
  IDAFileValue file("a.txt", IDABase::KIV_FILE_READ);
  EXPECT_EQ(file.toLong(), 2);
  EXPECT_EQ(file.toFile(), "a.txt");
  EXPECT_EQ(file.toString(), "a.txt(KIV_FILE_READ)");
  EXPECT_EQ(file.sqlcType().asStorage(), -999);
  EXPECT_FALSE(file.setFromString("a.txt"));
  EXPECT_TRUE(file.setFromString("b.txt"));
  EXPECT_FALSE(file.isEqual(IDAFileValue("b.txt", IDABase::KIV_FILE_APPEND)));
  EXPECT_TRUE(file.isEqual(IDAFileValue("b.txt", IDABase::KIV_FILE_READ)));
}

TEST(Values, UnsupportedConversionsRaise1289AndNullReadsEmpty) {
  const IDAStringValue text("x", 1);
  const IDAFileValue file("f", IDABase::KIV_FILE_CREATE);
  const IDAIntegerValue number(1);
  try {
    (void)text.toDate();
    ADD_FAILURE();
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1289u);
  }
  EXPECT_THROW((void)file.toDouble(), IDAException);
  EXPECT_THROW((void)number.toFile(), IDAException);
  EXPECT_THROW((void)number.toBinary(), IDAException);

  IDADataPointer null = makeNullDataPointer();
  EXPECT_TRUE(null->isNull());
  EXPECT_EQ(null->sqlcType(), IDABase::KIV_C_CHAR);
  IDAIntegerValue nullNumber(5);
  nullNumber.setNull(true);
  EXPECT_EQ(nullNumber.asString(), "");
  nullNumber.setNull(false);
  EXPECT_EQ(nullNumber.indicator(), 4);
  EXPECT_EQ(nullNumber.asString(), "5");
}

// Binding and reading tell a value's class by its exact type; a class of
// the program's own is told as the runtime's class it derives from, and
// one that derives from none of them as none (`derived`).
TEST(ValueClasses, AProgramsOwnClassIsToldAsTheClassItDerivesFrom) {
  using ida::valueclass::ValueClass;
  struct OwnDouble : IDADoubleValue {
    OwnDouble() : IDADoubleValue(0.5) {}
  };
  struct OwnText : IDAStringValue {
    OwnText() : IDAStringValue(IString("a"), IDABase::KIV_C_CHAR) {}
  };
  struct OwnStamp : IDATimeStampValue {
    OwnStamp() : IDATimeStampValue(ITimeStamp(0.0)) {}
  };
  const IDADoubleValue runtimeDouble(0.5);
  const OwnDouble ownDouble;
  const OwnText ownText;
  const OwnStamp ownStamp;
  struct Case {
    const IDADataValue* value;
    ValueClass exact;
    ValueClass base;
  };
  const Case cases[] = {
      {&runtimeDouble, ValueClass::twice, ValueClass::twice},
      {&ownDouble, ValueClass::derived, ValueClass::twice},
      {&ownText, ValueClass::derived, ValueClass::text},
      {&ownStamp, ValueClass::derived, ValueClass::stamp},
  };
  for (const Case& c : cases) {
    const ValueClass known = ida::valueclass::classOf(*c.value);
    EXPECT_EQ(known, c.exact);
    EXPECT_EQ(ida::valueclass::baseClassOf(*c.value), c.base);
    // The value as its class, whichever way it was told, and as no other.
    const bool twice = c.base == ValueClass::twice;
    EXPECT_EQ(ida::valueclass::valueAs<const IDADoubleValue>(c.value, known) != nullptr, twice);
    EXPECT_EQ(ida::valueclass::valueAs<const IDATimeStampValue>(c.value, known) != nullptr,
              c.base == ValueClass::stamp);
  }
}

// What SQLite's column affinity keeps of a number given as text: whole
// numbers of 64 bits in plain digits, numbers of up to 15 digits, and the
// double itself; anything else would be kept as another number.
TEST(SqliteAffinity, KeepsOnlyNumbersItReadsBackAsThemselves) {
  using ida::check::SqliteAffinity;
  struct Case {
    const char* text;
    SqliteAffinity affinity;
    bool kept;
  };
  const Case cases[] = {
      {"9223372036854775807", SqliteAffinity::integer, true},
      {"-9223372036854775808", SqliteAffinity::integer, true},
      {"9223372036854775809", SqliteAffinity::integer, false},
      {"18446744073709551615", SqliteAffinity::integer, false},
      {"18446744073709551000", SqliteAffinity::integer, false},
      {"18446744073709551616", SqliteAffinity::integer, true},    // 2^64, a double exactly
      {"1.8446744073709552e+19", SqliteAffinity::integer, true},  // the shortest text of 2^64
      {"9223372036854775807.0", SqliteAffinity::numeric, false},  // read through a double
      {"12345678901234567890.5", SqliteAffinity::numeric, false},
      {"9999999999999999999999999999.9999999999", SqliteAffinity::numeric, false},
      {"0.1", SqliteAffinity::numeric, true},
      {"  12.50 ", SqliteAffinity::numeric, true},
      {"1e20", SqliteAffinity::numeric, true},
      {"1e400", SqliteAffinity::numeric, false},
      {"9007199254740993", SqliteAffinity::real, false},
      {"9007199254740992", SqliteAffinity::real, true},
      {"9007199254740993", SqliteAffinity::numeric, true},
      {"abc", SqliteAffinity::integer, true},  // kept as text
      {"18446744073709551615", SqliteAffinity::text, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ida::check::keptBySqlite(c.text, c.affinity), c.kept) << c.text;
}

}  // namespace
