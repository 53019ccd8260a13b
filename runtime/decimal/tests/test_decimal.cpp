// Tests of packed decimal: reading text into the storage form, the working
// form's arithmetic and comparisons, conversions between the two forms and
// to C numbers, and the out-of-range and malformed cases that raise.
#include "decimal/idecimal.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// The significant packed bytes (precision / 2 + 1 of them) as hex pairs.
std::string packedHex(const IBinaryCodedDecimal& d) {
  std::string out;
  for (int i = 0; i <= d.precision() / 2; ++i) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", d.digits()[i]);
    out += buf;
  }
  return out;
}

std::string str(const IDecimalUtil& d) { return std::string(d.asString().c_str()); }

struct TextCase {
  const char* text;
  int precision;
  int scale;
  const char* asString;
  const char* packed;
};

// Test cases are named after their text, so test names stay readable and stable.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

class DecimalFromText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecimalFromText, PrecisionScaleDigitsAndText) {
  const TextCase& c = GetParam();
  IBinaryCodedDecimal d(c.text);
  EXPECT_EQ(d.precision(), c.precision);
  EXPECT_EQ(d.scale(), c.scale);
  EXPECT_EQ(d.asString(), c.asString);
  EXPECT_EQ(packedHex(d), c.packed);
}

const std::string zeroPoint32 = "0.12345678901234567890123456789012";
const std::string fortyDigits = "1234567890.123456789012345678901234567890";

INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalFromText,
    ::testing::Values(TextCase{"123.45", 5, 2, "123.45", "12345F"},
                      TextCase{"-7", 1, 0, "-7", "7D"},
                      TextCase{"-0.00", 3, 2, "0", "000F"},  // zero is always positive
                      TextCase{"12.345", 5, 3, "12.345", "12345F"},
                      TextCase{"007", 3, 0, "7", "007F"},
                      TextCase{"+.5", 1, 1, "0.5", "5F"},
                      TextCase{"1.2.3", 2, 1, "1.2", "012F"},   // a second point ends the number
                      TextCase{"-12x", 2, 0, "-12", "012D"},
                      // 32 digits after the point: the 32nd is dropped.
                      TextCase{zeroPoint32.c_str(), 31, 31, "0.1234567890123456789012345678901",
                               "1234567890123456789012345678901F"},
                      // 40 digits: 10 integer and the first 21 fraction digits are kept.
                      TextCase{fortyDigits.c_str(), 31, 21, "1234567890.123456789012345678901",
                               "1234567890123456789012345678901F"}));

TEST(Decimal, MalformedTextRaises1291) {
  const std::string thirtyTwoDigits(32, '1');
  const std::string thirtyTwoIntegerDigits = std::string(32, '1') + ".5";
  for (const char* text : {"abc", "", " 12", "-", ".", thirtyTwoDigits.c_str(), thirtyTwoIntegerDigits.c_str()}) {
    try {
      IBinaryCodedDecimal d(text);
      ADD_FAILURE() << "no error for \"" << text << "\"";
    } catch (const IDecimalDataError& e) {
      EXPECT_STREQ(e.name(), "IDecimalDataError");
      EXPECT_EQ(e.errorId(), 0u);
    }
  }
  // Leading zeros do not count against the 31 digits.
  EXPECT_EQ(IBinaryCodedDecimal(std::string(5, '0').append(31, '9').c_str()).precision(), 31);
}

// Texts in the form a packed decimal is written in read in place as the
// text constructor reads them: the same digits, sign, precision and scale,
// over every split of up to 31 digits between whole and fraction, with
// digits of several patterns and both signs. Every other form is left to
// the general reading, the value untouched.
TEST(Decimal, WrittenFormReadsInPlaceAsTheGeneralReaderReadsIt) {
  unsigned seed = 12345;
  auto nextDigit = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>('0' + (seed >> 16) % 10);
  };
  // The whole part's first digit, then the pattern's digits: random ones,
  // nines, or zeros (0, 0.000, 7000.00).
  auto digitsOf = [&](int pattern, int count, bool first) {
    std::string digits;
    for (int k = 0; k < count; ++k) {
      char digit = pattern == 0 ? nextDigit() : pattern == 1 ? '9' : '0';
      if (first && k == 0 && count > 1 && digit == '0') digit = '7';
      digits += digit;
    }
    return digits;
  };
  int read = 0;
  for (int whole = 1; whole <= 31; ++whole)
    for (int fraction = 0; whole + fraction <= 31; ++fraction)
      for (int pattern = 0; pattern < 3; ++pattern)
        for (const char* sign : {"", "-"}) {
          std::string text = sign + digitsOf(pattern, whole, true);
          if (fraction > 0) text += "." + digitsOf(pattern, fraction, false);
          SCOPED_TRACE(text);
          const bool negativeZero = text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos;
          IBinaryCodedDecimal inPlace(3, 1);
          ASSERT_EQ(IDecimalUtil::readWritten(text, inPlace), !negativeZero);
          if (negativeZero) continue;
          // The general reader, which the text constructor used for every
          // text before it read the written form in place too.
          int precision = 0, scale = 0;
          char general[16] = {};
          IDecimalUtil::cptrToDec(text.c_str(), precision, scale, general, false);
          EXPECT_TRUE(IDecimalUtil::holdsExactly(text.c_str()));
          EXPECT_EQ(inPlace.precision(), precision);
          EXPECT_EQ(inPlace.scale(), scale);
          EXPECT_EQ(std::memcmp(inPlace.digits(), general, 16), 0) << packedHex(inPlace);
          // The text constructor gives the same.
          const IBinaryCodedDecimal constructed(text.c_str());
          EXPECT_EQ(constructed.precision(), precision);
          EXPECT_EQ(constructed.scale(), scale);
          EXPECT_EQ(std::memcmp(constructed.digits(), general, 16), 0);
          ++read;
        }
  // Every split, pattern and sign but a few dozen negative zeros.
  EXPECT_GT(read, 496 * 3 * 2 - 60);

  const std::string thirtyTwoDigits(32, '1');
  for (const char* text : {"", "-", "+1", "01", "00.5", "-01", "1.", ".5", "-.5", "-0", "-0.00", " 1", "1 ", "1e5",
                           "1.2.3", "--1", "0x10", "1,5", "Inf", thirtyTwoDigits.c_str()}) {
    SCOPED_TRACE(text);
    IBinaryCodedDecimal untouched(3, 1);
    EXPECT_FALSE(IDecimalUtil::readWritten(text, untouched));
    EXPECT_EQ(untouched.precision(), 3);
    EXPECT_EQ(packedHex(untouched), "000F");
  }
}

TEST(Decimal, PackedLayoutOfDeclaredPrecision) {
  // Even precisions start with a zero half-byte; the sign always ends byte
  // precision / 2.
  char digits[16] = {};
  IDecimalUtil::intToDec(-7, 2, 0, digits);
  EXPECT_EQ(static_cast<unsigned char>(digits[0]), 0x00);
  EXPECT_EQ(static_cast<unsigned char>(digits[1]), 0x7D);

  EXPECT_EQ(packedHex(IBinaryCodedDecimal(10, 0)), "00000000000F");
  IBinaryCodedDecimal def;
  EXPECT_EQ(def.precision(), 15);
  EXPECT_EQ(def.scale(), 5);
  EXPECT_TRUE(def.isPositive());

  // Scale is filled with zeros; too many integer digits raise.
  std::memset(digits, 0, sizeof digits);
  IDecimalUtil::intToDec(123, 5, 2, digits);
  EXPECT_EQ(std::memcmp(digits, "\x12\x30\x0F", 3), 0);
  EXPECT_THROW(IDecimalUtil::intToDec(123, 2, 0, digits), IDecimalDataError);
  EXPECT_THROW(IDecimalUtil::intToDec(1, 32, 0, digits), IDecimalDataError);
  EXPECT_THROW(IBinaryCodedDecimal(5, 6), IDecimalDataError);
}

TEST(Decimal, FromCNumbers) {
  IBinaryCodedDecimal f(1.5f);
  EXPECT_EQ(f.precision(), 7);
  EXPECT_EQ(f.scale(), 6);
  EXPECT_EQ(f.asString(), "1.5");

  IBinaryCodedDecimal i(-42);
  EXPECT_EQ(i.precision(), 10);
  EXPECT_EQ(i.asString(), "-42");
  IBinaryCodedDecimal l(-9223372036854775807L - 1);
  EXPECT_EQ(l.precision(), 20);
  EXPECT_EQ(l.asString(), "-9223372036854775808");
  EXPECT_EQ(IBinaryCodedDecimal(18446744073709551615UL).asString(), "18446744073709551615");

  EXPECT_EQ(str(IDecimalUtil(0.1)), "0.1");
  EXPECT_EQ(str(IDecimalUtil(-250)), "-250");
  EXPECT_EQ(str(IDecimalUtil(4000000000u)), "4000000000");
  EXPECT_EQ(str(IDecimalUtil(0.0)), "0");

  EXPECT_THROW(IBinaryCodedDecimal(1e32), IDecimalDataError);
  EXPECT_THROW(IDecimalUtil(-1e32), IDecimalDataError);
  EXPECT_NO_THROW(IDecimalUtil(1e30));
}

struct ArithCase {
  const char* a;
  char op;
  const char* b;
  const char* result;
};

void PrintTo(const ArithCase& c, std::ostream* os) { *os << c.a << ' ' << c.op << ' ' << c.b; }

class DecimalArithmetic : public ::testing::TestWithParam<ArithCase> {};

IDecimalUtil util(const char* text) { return IDecimalUtil(IBinaryCodedDecimal(text)); }

TEST_P(DecimalArithmetic, ExactResult) {
  const ArithCase& c = GetParam();
  const IDecimalUtil a = util(c.a), b = util(c.b);
  IDecimalUtil r;
  switch (c.op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    default: r = a / b; break;
  }
  EXPECT_EQ(str(r), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DecimalArithmetic,
    ::testing::Values(
        ArithCase{"99", '-', "-1", "100"}, ArithCase{"99", '+', "1", "100"},
        ArithCase{"5", '-', "5", "0"}, ArithCase{"-5", '-', "-5", "0"},
        ArithCase{"0.1", '+', "0.2", "0.3"}, ArithCase{"-1", '+', "0.5", "-0.5"},
        ArithCase{"1.5", '-', "2.25", "-0.75"}, ArithCase{"-1.5", '-', "-2.25", "0.75"},
        ArithCase{"0.99999999", '+', "0.00000001", "1"},
        ArithCase{"99999999", '+', "1", "100000000"},  // carry out of a whole word
        ArithCase{"9999999999999999999999999999999", '+', "9999999999999999999999999999999",
                  "19999999999999999999999999999998"},
        ArithCase{"100000000.00000001", '-', "0.00000002", "99999999.99999999"},
        ArithCase{"0", '*', "-5", "0"}, ArithCase{"-2.5", '*', "4", "-10"},
        ArithCase{"-0.5", '*', "-0.5", "0.25"},
        ArithCase{"12345678901234567890.123", '*', "-98765432109876543210.5",
                  "-1219326311370217952255784788711395625659.8915"},
        // The product keeps 32 fraction digits, truncated.
        ArithCase{"0.1111111111111111111111111111111", '*', "0.1111111111111111111111111111111",
                  "0.01234567901234567901234567901234"},
        ArithCase{"1", '/', "3", "0.33333333333333333333333333333333"},
        ArithCase{"-1", '/', "3", "-0.33333333333333333333333333333333"},
        ArithCase{"1", '/', "100", "0.01"}, ArithCase{"10", '/', "4", "2.5"},
        ArithCase{"1", '/', "7", "0.14285714285714285714285714285714"},
        // When the dividend's first digit byte is full and the divisor's is
        // not, one fraction digit less is kept.
        ArithCase{"22", '/', "7", "3.1428571428571428571428571428571"},
        ArithCase{"1", '/', "0.0003", "3333.33333333333333333333333333333333"},
        ArithCase{"123456789012345678901234567890", '/', "0.5", "246913578024691357802469135780"},
        ArithCase{"7.5", '/', "-2.5", "-3"}));

TEST(Decimal, ThirdConvertsBackTo31Digits) {
  const IDecimalUtil third = IDecimalUtil(1) / IDecimalUtil(3);
  EXPECT_EQ(third.integerDigits(), 0);
  EXPECT_EQ(third.scale(), 32);
  const IBinaryCodedDecimal packed = third;
  EXPECT_EQ(packed.precision(), 31);
  EXPECT_EQ(packed.scale(), 31);
  EXPECT_EQ(packed.asString(), "0." + std::string(31, '3'));

  const IBinaryCodedDecimal zero = IDecimalUtil(0);
  EXPECT_EQ(zero.precision(), 15);
  EXPECT_EQ(zero.scale(), 5);
}

TEST(Decimal, OverflowRaises1291) {
  const IDecimalUtil big = util(std::string(31, '9').c_str());
  const IDecimalUtil huge = big * big * IDecimalUtil(100);  // 64 digits
  EXPECT_EQ(huge.integerDigits(), 64);
  EXPECT_THROW(huge + huge, IDecimalDataError);
  EXPECT_THROW(huge * IDecimalUtil(10), IDecimalDataError);
  EXPECT_THROW(huge / util("0.1"), IDecimalDataError);
  EXPECT_THROW(IDecimalUtil(1) / IDecimalUtil(0), IDecimalDataError);
  EXPECT_THROW((void)static_cast<IBinaryCodedDecimal>(big * IDecimalUtil(10)), IDecimalDataError);

  // Assigning keeps the target's precision and scale.
  IBinaryCodedDecimal target(5, 2);
  target = util("123.456");
  EXPECT_EQ(target.asString(), "123.45");
  EXPECT_EQ(target.precision(), 5);
  EXPECT_THROW(target = util("1234"), IDecimalDataError);
}

TEST(Decimal, ComparisonsAndConversions) {
  EXPECT_TRUE(util("-1") < util("0.5"));
  EXPECT_FALSE(util("-1") > util("0.5"));
  EXPECT_TRUE(util("10") > util("9.99"));
  EXPECT_TRUE(util("-10") < util("-9.99"));
  EXPECT_TRUE(util("1.50") == util("1.5"));
  EXPECT_FALSE(util("1.5") < util("1.5"));
  EXPECT_FALSE(util("1.5") > util("1.5"));
  EXPECT_TRUE(IBinaryCodedDecimal("2") > IBinaryCodedDecimal("1.999"));
  EXPECT_TRUE(IBinaryCodedDecimal("0.00") == IBinaryCodedDecimal("-0"));

  EXPECT_EQ(static_cast<long>(util("-2.9")), -2);
  EXPECT_EQ(static_cast<long>(util("0.9")), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(util("-12.25")), -12.25);
  EXPECT_DOUBLE_EQ(IBinaryCodedDecimal("3.5").asDouble(), 3.5);

  // A fetched value may carry any sign half-byte; only 0xF is positive.
  IBinaryCodedDecimal fetched(3, 0);
  unsigned char raw[16] = {0x12, 0x3C};
  std::memcpy(static_cast<void*>(&fetched), raw, sizeof raw);
  EXPECT_FALSE(fetched.isPositive());
  EXPECT_EQ(fetched.asString(), "-123");
}

TEST(Decimal, WordBuildingBlocks) {
  EXPECT_EQ(IDecimalUtil::decAddWord(0x12345678u, 0x87654321u), 0x99999999u);
  const std::uint32_t carried = IDecimalUtil::decAddWord(0x99999999u, 0x00000001u);
  EXPECT_EQ(carried, 0u);  // the carry shows as a result smaller than x

  std::uint32_t a[2] = {0x00000000u, 0x99999999u}, b[2] = {0x00000000u, 0x00000002u}, r[2];
  EXPECT_FALSE(IDecimalUtil::addBCD(r, a, b, 2));
  EXPECT_EQ(r[0], 0x00000001u);
  EXPECT_EQ(r[1], 0x00000001u);
  IDecimalUtil::subBCD(r, r, b, 2);
  EXPECT_EQ(r[0], 0u);
  EXPECT_EQ(r[1], 0x99999999u);

  std::uint32_t shift[2] = {0x91234567u, 0x89000000u};
  EXPECT_EQ(IDecimalUtil::times10(shift, 2), 9u);
  EXPECT_EQ(shift[0], 0x12345678u);
  EXPECT_EQ(shift[1], 0x90000000u);

  std::uint32_t x[1] = {0x12345678u}, y[1] = {0x00000099u}, p[2];
  EXPECT_FALSE(IDecimalUtil::mulBCD(p, 2, x, 1, y, 1));
  EXPECT_EQ(p[0], 0x00000012u);  // 12345678 * 99 = 1222222122
  EXPECT_EQ(p[1], 0x22222122u);
  std::uint32_t narrow[1];
  EXPECT_TRUE(IDecimalUtil::mulBCD(narrow, 1, x, 1, y, 1));

  std::uint32_t q[2];
  const std::uint32_t divisor[1] = {0x00000099u};
  EXPECT_FALSE(IDecimalUtil::divBCD(q, p, 2, divisor, 1));
  EXPECT_EQ(q[0], 0u);
  EXPECT_EQ(q[1], 0x12345678u);
}

}  // namespace
