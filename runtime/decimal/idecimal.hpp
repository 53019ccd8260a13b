// idecimal.hpp - exact decimal numbers of up to 31 digits.
//
// DECIMAL, NUMERIC and BIGINT values travel through the runtime in two forms:
//
//   IBinaryCodedDecimal  the storage form: packed decimal digits (two per
//                        byte, sign in the last half-byte) with a declared
//                        precision and scale. A plain value of 24 bytes.
//   IDecimalUtil         the working form: a fixed decimal point with room for
//                        64 integer and 32 fraction digits, in which values
//                        are compared, added, subtracted, multiplied, divided,
//                        printed and converted to and from C numbers.
//
// Nothing on the exact paths goes through floating point; only the
// constructors from float/double and operator double touch it. Every failure
// raises IDecimalDataError with the text of runtime message 1291.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "trellis/ibase.hpp"
#include "trellis/iexception.hpp"
#include "trellis/istring.hpp"

#include <cstdint>
#include <string_view>
#include <iosfwd>

class KIV_RUNTIME_API IDecimalDataError : public IException {
public:
  IDecimalDataError(const char* text, unsigned long errorId = 0,
                    IException::Severity severity = IException::unrecoverable);
  IDecimalDataError(const IDecimalDataError& other);
  ~IDecimalDataError() override;
  const char* name() const override;
};

// The text of a decimal error is the runtime's message 1291. The message
// catalog lies in the layer above the decimal (ida/idamsg.hpp), so the
// runtime installs its lookup here as it loads; without one the text only
// names the number, as a message missing from the catalog does.
using IDecimalMessageLookup = IString (*)(unsigned long number);
KIV_RUNTIME_API void setIDecimalMessageLookup(IDecimalMessageLookup lookup);

class IDecimalUtil;

class KIV_RUNTIME_API IBinaryCodedDecimal {
public:
  // Zero with precision 15 and scale 5.
  IBinaryCodedDecimal();
  // Zero with the given precision (1 to 31) and scale (0 to precision).
  IBinaryCodedDecimal(int precision, int scale);
  IBinaryCodedDecimal(int value);            // precision 10, scale 0
  IBinaryCodedDecimal(long value);           // precision 20, scale 0
  IBinaryCodedDecimal(unsigned long value);  // precision 20, scale 0
  // Optional sign, digits and at most one point; reading stops at the first
  // other character. Precision and scale are those of the digits read.
  IBinaryCodedDecimal(const char* text);
  // Printed with 6 (float), 15 (double) or 18 (long double) decimals and read
  // back, so precision and scale come from the printed digits.
  IBinaryCodedDecimal(float value);
  IBinaryCodedDecimal(double value);
  IBinaryCodedDecimal(long double value);

  // Stores the working value in this precision and scale: fraction digits
  // beyond the scale are dropped, too many integer digits raise.
  IBinaryCodedDecimal& operator=(const IDecimalUtil& value);

  int precision() const { return precision_; }
  int scale() const { return scale_; }
  IBoolean isPositive() const;
  IString asString() const;
  double asDouble() const;

  // The packed digits and sign; precision / 2 + 1 bytes are significant.
  const unsigned char* digits() const { return digits_; }

  IBoolean operator>(const IBinaryCodedDecimal& other) const;
  IBoolean operator<(const IBinaryCodedDecimal& other) const;
  IBoolean operator==(const IBinaryCodedDecimal& other) const;

private:
  friend class IDecimalUtil;
  unsigned char digits_[16];
  std::int32_t precision_;
  std::int32_t scale_;
};

class KIV_RUNTIME_API IDecimalUtil {
public:
  static constexpr int integerBytes = 32;   // 64 integer digits
  static constexpr int fractionBytes = 16;  // 32 fraction digits
  static constexpr int totalBytes = integerBytes + fractionBytes;

  IDecimalUtil();  // zero
  IDecimalUtil(int value);
  IDecimalUtil(long value);
  IDecimalUtil(unsigned int value);
  IDecimalUtil(unsigned long value);
  IDecimalUtil(float value);
  IDecimalUtil(double value);
  IDecimalUtil(long double value);
  IDecimalUtil(const IBinaryCodedDecimal& value);

  // The conversions to C numbers are explicit: an implicit one would make
  // every mixed expression such as "d + 1" ambiguous.
  explicit operator double() const;  // atof of the exact text
  explicit operator long() const;    // the integer digits, fraction dropped
  // Precision = integer digits + scale, at most 31; fraction digits beyond
  // the 31st are dropped. Zero gives the default packed decimal.
  operator IBinaryCodedDecimal() const;

  IString asString() const;

  IBoolean operator>(const IDecimalUtil& other) const;
  IBoolean operator<(const IDecimalUtil& other) const;
  IBoolean operator==(const IDecimalUtil& other) const;

  friend KIV_RUNTIME_API IDecimalUtil operator+(const IDecimalUtil& a, const IDecimalUtil& b);
  friend KIV_RUNTIME_API IDecimalUtil operator-(const IDecimalUtil& a, const IDecimalUtil& b);
  friend KIV_RUNTIME_API IDecimalUtil operator*(const IDecimalUtil& a, const IDecimalUtil& b);
  friend KIV_RUNTIME_API IDecimalUtil operator/(const IDecimalUtil& a, const IDecimalUtil& b);

  // Drops leading integer zeros and trailing fraction zeros from the counts;
  // a value whose digits are all zero becomes positive.
  void trimZero();

  int integerDigits() const { return intDigits_; }
  int scale() const { return scale_; }
  IBoolean isPositive() const { return positive_; }
  const unsigned char* digits() const { return digits_; }

  // Whether text is a plain decimal number (optional sign, digits, at most
  // one point, blanks around it) that a packed decimal holds without losing
  // a digit: at most 31 digits from the first non-zero integer digit to the
  // last non-zero fraction digit. Reading any other text would change the
  // value, so callers that must not change it ask first.
  static IBoolean holdsExactly(const char* text);
  // Reads a text in the very form a packed decimal is written in: an
  // optional minus, digits without a leading zero (but a lone one before
  // the point), a point only between digits, at most 31 digits in all, no
  // negative zero. Such a text holds exactly and reads as
  // IBinaryCodedDecimal(text) reads it, with the same precision and scale;
  // it is read here in place, without copying it to find its end. Any
  // other text gives false and leaves value as it was.
  static IBoolean readWritten(std::string_view text, IBinaryCodedDecimal& value);

  // --- building blocks, used by the members above and open to callers.

  // Reads text (optional sign, digits, at most one point) into a zeroed
  // 16-byte packed area. With check, precision and scale are the target's
  // and are validated; without, they are set from the digits read.
  static void cptrToDec(const char* text, int& precision, int& scale, char* digits, IBoolean check);
  // Reads text into a zeroed 48-byte working area; returns true for a
  // positive value. No checks: callers pass texts printed from C numbers.
  static IBoolean cptrToDUT(const char* text, int& intDigits, int& scale, char* digits);
  static void intToDec(int value, int precision, int scale, char* digits);
  static void uIntToDec(unsigned int value, int precision, int scale, char* digits);
  static void longToDec(long value, int precision, int scale, char* digits);
  static void uLongToDec(unsigned long value, int precision, int scale, char* digits);
  static void doubleToDec(double value, int precision, int scale, char* digits);
  static void lDoubleToDec(long double value, int precision, int scale, char* digits);

  // Arithmetic on strings of 32-bit words, each holding eight packed digits
  // (most significant digit in the high half-byte), most significant word
  // first.
  //
  // Decimal sum of two words; sixes and eights are the correction words with
  // every digit 6 and every digit 8. A carry out of the word shows as a
  // result smaller than x.
  static std::uint32_t decAddWord(std::uint32_t x, std::uint32_t y,
                                  std::uint32_t sixes = 0x66666666u,
                                  std::uint32_t eights = 0x88888888u);
  // dst = a + b over words; dst may be a or b. Returns the carry out.
  static IBoolean addBCD(std::uint32_t* dst, const std::uint32_t* a, const std::uint32_t* b, int words);
  // dst = a - b over words, for a not smaller than b; dst may be a or b.
  static void subBCD(std::uint32_t* dst, const std::uint32_t* a, const std::uint32_t* b, int words);
  // Shifts the digit string one digit to the left; returns the digit shifted out.
  static unsigned times10(std::uint32_t* digits, int words);
  // dst (dstWords, right-aligned) = a * b. Returns true when the product
  // does not fit dst.
  static IBoolean mulBCD(std::uint32_t* dst, int dstWords, const std::uint32_t* a, int aWords,
                         const std::uint32_t* b, int bWords);
  // Long division of whole numbers: quotient (words long) = dividend (words
  // long) / divisor, truncated. Returns true when a remainder is left. The
  // divisor must not be zero.
  static IBoolean divBCD(std::uint32_t* quotient, const std::uint32_t* dividend, int words,
                         const std::uint32_t* divisor, int divisorWords);

private:
  friend class IBinaryCodedDecimal;
  IBoolean isZero() const { return intDigits_ == 0 && scale_ == 0; }
  static int compareMagnitude(const IDecimalUtil& a, const IDecimalUtil& b);
  static IDecimalUtil addMagnitudes(const IDecimalUtil& a, const IDecimalUtil& b, IBoolean positive);
  static IDecimalUtil subtractMagnitudes(const IDecimalUtil& big, const IDecimalUtil& small,
                                         IBoolean positive);
  void readPrinted(const char* text);

  unsigned char digits_[totalBytes];
  int intDigits_;
  int scale_;
  IBoolean positive_;
};

KIV_RUNTIME_API std::ostream& operator<<(std::ostream& os, const IDecimalUtil& value);
