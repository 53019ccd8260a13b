// idecimal.cpp - packed and working decimal values: reading, printing,
// conversion between the two forms and the four arithmetic operators.
//
// Layouts (see idecimal.hpp):
//   packed   precision digits, two per byte, earlier digit in the high half,
//            then the sign half-byte (0xF positive, anything else negative)
//            in the low half of byte precision / 2; an even precision starts
//            with a zero half-byte.
//   working  48 bytes with the decimal point between byte 31 and byte 32;
//            integer digits end in the low half of byte 31, fraction digits
//            start in the high half of byte 32. Every unused half-byte is 0.
#include "decimal/idecimal.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <source_location>
#include <string>

namespace {

// The runtime's number for every decimal error.
constexpr unsigned long decimalInvalidMessage = 1291;

std::atomic<IDecimalMessageLookup> messageLookup{nullptr};

IString decimalMessage() {
  IDecimalMessageLookup lookup = messageLookup.load();
  if (lookup != nullptr) return lookup(decimalInvalidMessage);
  return IString("Runtime message " + std::to_string(decimalInvalidMessage));
}

// Malformed text: raised plainly, as every parse failure of the runtime is.
[[noreturn]] void throwDecimalError() {
  throw IDecimalDataError(decimalMessage());
}

// Out of range in a conversion or an operator: the location is recorded and
// the exception traced before it is thrown.
[[noreturn]] void raiseDecimalError(const std::source_location& where = std::source_location::current()) {
  throwLocated(IDecimalDataError(decimalMessage()), where);
}

}  // namespace

void setIDecimalMessageLookup(IDecimalMessageLookup lookup) { messageLookup.store(lookup); }

namespace {

// 31 nines, the largest magnitude a packed decimal holds.
constexpr long double maxMagnitude = 9999999999999999999999999999999.0L;

bool outOfRange(long double value) { return value > maxMagnitude || value < -maxMagnitude; }

// --- packed half-bytes: digit k (0 = most significant) of precision p
int packedNibble(int precision, int k) { return k + (precision % 2 == 0 ? 1 : 0); }

unsigned getNibble(const unsigned char* bytes, int index) {
  const unsigned char b = bytes[index / 2];
  return index % 2 == 0 ? b >> 4 : b & 0xF;
}

void setNibble(unsigned char* bytes, int index, unsigned value) {
  unsigned char& b = bytes[index / 2];
  if (index % 2 == 0) b = static_cast<unsigned char>((b & 0x0F) | (value << 4));
  else b = static_cast<unsigned char>((b & 0xF0) | (value & 0xF));
}

// --- working half-bytes: integer digit j (0 = units), fraction digit f
// (0 = tenths). As half-byte indexes into the 48 bytes.
int intNibble(int j) { return 63 - j; }
int fracNibble(int f) { return 64 + f; }

int ceilHalf(int n) { return (n + 1) / 2; }

void bytesToWords(const unsigned char* bytes, int count, std::uint32_t* words) {
  for (int i = 0; i < count / 4; ++i)
    words[i] = std::uint32_t(bytes[4 * i]) << 24 | std::uint32_t(bytes[4 * i + 1]) << 16 |
               std::uint32_t(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
}

void wordsToBytes(const std::uint32_t* words, int count, unsigned char* bytes) {
  for (int i = 0; i < count; ++i) {
    bytes[4 * i] = static_cast<unsigned char>(words[i] >> 24);
    bytes[4 * i + 1] = static_cast<unsigned char>(words[i] >> 16);
    bytes[4 * i + 2] = static_cast<unsigned char>(words[i] >> 8);
    bytes[4 * i + 3] = static_cast<unsigned char>(words[i]);
  }
}

// Packs a list of digit values (most significant first) right-aligned into
// words.
void digitsToWords(const unsigned char* digits, int count, std::uint32_t* words, int wordCount) {
  std::memset(words, 0, sizeof(std::uint32_t) * wordCount);
  const int offset = wordCount * 8 - count;
  for (int k = 0; k < count; ++k) {
    const int pos = offset + k;
    words[pos / 8] |= std::uint32_t(digits[k]) << (28 - 4 * (pos % 8));
  }
}

unsigned wordDigit(const std::uint32_t* words, int pos) { return (words[pos / 8] >> (28 - 4 * (pos % 8))) & 0xF; }

}  // namespace

// ---------------------------------------------------------------------------
// IDecimalDataError

IDecimalDataError::IDecimalDataError(const char* text, unsigned long errorId, IException::Severity severity)
    : IException(text, errorId, severity) {}
IDecimalDataError::IDecimalDataError(const IDecimalDataError& other) = default;
IDecimalDataError::~IDecimalDataError() = default;
const char* IDecimalDataError::name() const { return "IDecimalDataError"; }

// ---------------------------------------------------------------------------
// Text readers

IBoolean IDecimalUtil::holdsExactly(const char* text) {
  const char* p = text ? text : "";
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '-' || *p == '+') ++p;
  int integerDigits = 0;   // from the first non-zero one to the point
  int fractionDigits = 0;  // from the point to the last non-zero one
  int read = 0;
  const char* point = nullptr;
  for (; std::isdigit(static_cast<unsigned char>(*p)) || (*p == '.' && !point); ++p) {
    if (*p == '.') {
      point = p;
      continue;
    }
    ++read;
    if (point) {
      if (*p != '0') fractionDigits = static_cast<int>(p - point);
    } else if (integerDigits > 0 || *p != '0') {
      ++integerDigits;
    }
  }
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  return read > 0 && *p == '\0' && integerDigits + fractionDigits <= 31;
}

IBoolean IDecimalUtil::readWritten(std::string_view text, IBinaryCodedDecimal& value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::size_t whole = point == std::string_view::npos ? text.size() : point;
  // Digits before the point, with no leading zero but a lone one; after a
  // point, at least one digit.
  if (whole == 0 || (whole > 1 && text[0] == '0') || whole + 1 == text.size()) return false;
  const int digits = static_cast<int>(text.size() - (whole < text.size() ? 1 : 0));
  if (digits > 31) return false;
  // Digit k of the text goes to half-byte k of the packed area, after a
  // zero half-byte where the count is even, and the sign after the last
  // one (the layout cptrToDec writes for these digits): in one pass that
  // refuses any character but digits after the point.
  unsigned char packed[16] = {};
  int nibble = packedNibble(digits, 0);
  bool allZero = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at == whole) continue;
    const unsigned d = static_cast<unsigned>(text[at] - '0');
    if (d > 9) return false;
    allZero = allZero && d == 0;
    packed[nibble / 2] |= static_cast<unsigned char>(nibble % 2 == 0 ? d << 4 : d);
    ++nibble;
  }
  if (negative && allZero) return false;
  setNibble(packed, nibble, negative ? 0xD : 0xF);
  std::memcpy(value.digits_, packed, sizeof packed);
  value.precision_ = digits;
  value.scale_ = static_cast<int>(text.size() - whole - (whole < text.size() ? 1 : 0));
  return true;
}

void IDecimalUtil::cptrToDec(const char* text, int& precision, int& scale, char* digitsOut, IBoolean check) {
  if (check && (precision < 1 || precision > 31 || scale < 0 || scale > 31 || scale > precision))
    throwDecimalError();

  const char* p = text ? text : "";
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }

  // The number: digits with at most one point.
  int n = 0;
  const char* point = nullptr;
  const char* end = p;
  for (;; ++end) {
    if (std::isdigit(static_cast<unsigned char>(*end))) ++n;
    else if (*end == '.' && !point) point = end;
    else break;
  }
  // Leading zeros only matter when they would push digits past the 31 kept.
  while (n >= 32 && *p == '0') {
    ++p;
    --n;
  }

  unsigned char used[31];
  int usedCount = 0;
  int fractionCount = 0;
  if (point) {
    int integerCount = 0;
    for (const char* q = p; q < point; ++q) ++integerCount;
    if (integerCount > 31) throwDecimalError();
    // With more than 31 digits, the trailing fraction digits are dropped.
    const int keep = std::min(n, 31);
    for (const char* q = p; q < end && usedCount < keep; ++q)
      if (*q != '.') used[usedCount++] = static_cast<unsigned char>(*q - '0');
    fractionCount = usedCount - integerCount;
  } else {
    if (n >= 32) throwDecimalError();
    for (const char* q = p; q < end; ++q) used[usedCount++] = static_cast<unsigned char>(*q - '0');
  }
  if (usedCount == 0) throwDecimalError();
  const int integerCount = usedCount - fractionCount;

  int prec = precision, sc = scale;
  if (check) {
    if (integerCount > prec - sc) throwDecimalError();
  } else {
    prec = usedCount;
    sc = fractionCount;
  }

  unsigned char* out = reinterpret_cast<unsigned char*>(digitsOut);
  std::memset(out, 0, 16);
  const int integerPositions = prec - sc;
  bool allZero = true;
  for (int i = 0; i < integerCount; ++i) {
    setNibble(out, packedNibble(prec, integerPositions - integerCount + i), used[i]);
    if (used[i]) allZero = false;
  }
  // Fraction digits beyond the scale are dropped (toward zero); missing ones
  // stay zero.
  for (int t = 0; t < std::min(fractionCount, sc); ++t) {
    const unsigned char d = used[integerCount + t];
    setNibble(out, packedNibble(prec, integerPositions + t), d);
    if (d) allZero = false;
  }
  setNibble(out, packedNibble(prec, prec), negative && !allZero ? 0xD : 0xF);
  precision = prec;
  scale = sc;
}

IBoolean IDecimalUtil::cptrToDUT(const char* text, int& intDigits, int& scale, char* digitsOut) {
  unsigned char* out = reinterpret_cast<unsigned char*>(digitsOut);
  const char* p = text ? text : "";
  bool positive = true;
  if (*p == '-') {
    positive = false;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  int integerCount = 0;
  while (std::isdigit(static_cast<unsigned char>(p[integerCount]))) ++integerCount;
  // The callers print C numbers within 31 nines; anything longer cannot be
  // placed and is refused rather than written past the area.
  if (integerCount > 2 * integerBytes) throwDecimalError();
  for (int i = 0; i < integerCount; ++i)
    setNibble(out, intNibble(integerCount - 1 - i), static_cast<unsigned>(p[i] - '0'));
  int fractionCount = 0;
  if (p[integerCount] == '.') {
    const char* f = p + integerCount + 1;
    while (fractionCount < 2 * fractionBytes && std::isdigit(static_cast<unsigned char>(f[fractionCount]))) {
      setNibble(out, fracNibble(fractionCount), static_cast<unsigned>(f[fractionCount] - '0'));
      ++fractionCount;
    }
  }
  intDigits = integerCount;
  scale = fractionCount;
  return positive;
}

void IDecimalUtil::intToDec(int value, int precision, int scale, char* digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  cptrToDec(text, precision, scale, digits, true);
}

void IDecimalUtil::uIntToDec(unsigned int value, int precision, int scale, char* digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%u", value);
  cptrToDec(text, precision, scale, digits, true);
}

void IDecimalUtil::longToDec(long value, int precision, int scale, char* digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  cptrToDec(text, precision, scale, digits, true);
}

void IDecimalUtil::uLongToDec(unsigned long value, int precision, int scale, char* digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%lu", value);
  cptrToDec(text, precision, scale, digits, true);
}

void IDecimalUtil::doubleToDec(double value, int precision, int scale, char* digits) {
  if (outOfRange(value)) raiseDecimalError();
  // Printing with scale decimals rounds the value to the scale.
  char text[128];
  std::snprintf(text, sizeof text, "%0*.*f", precision, scale, value);
  cptrToDec(text, precision, scale, digits, true);
}

void IDecimalUtil::lDoubleToDec(long double value, int precision, int scale, char* digits) {
  if (outOfRange(value)) raiseDecimalError();
  char text[128];
  std::snprintf(text, sizeof text, "%0*.*Lf", precision, scale, value);
  cptrToDec(text, precision, scale, digits, true);
}

// ---------------------------------------------------------------------------
// IBinaryCodedDecimal

IBinaryCodedDecimal::IBinaryCodedDecimal() : IBinaryCodedDecimal(15, 5) {}

IBinaryCodedDecimal::IBinaryCodedDecimal(int precision, int scale) : digits_{}, precision_(precision), scale_(scale) {
  // The digits must fit the 16 bytes; a bad declaration would otherwise
  // write past them.
  if (precision < 1 || precision > 31 || scale < 0 || scale > precision) throwDecimalError();
  setNibble(digits_, packedNibble(precision_, precision_), 0xF);
}

IBinaryCodedDecimal::IBinaryCodedDecimal(int value) : digits_{}, precision_(10), scale_(0) {
  IDecimalUtil::intToDec(value, precision_, scale_, reinterpret_cast<char*>(digits_));
}

IBinaryCodedDecimal::IBinaryCodedDecimal(long value) : digits_{}, precision_(20), scale_(0) {
  IDecimalUtil::longToDec(value, precision_, scale_, reinterpret_cast<char*>(digits_));
}

IBinaryCodedDecimal::IBinaryCodedDecimal(unsigned long value) : digits_{}, precision_(20), scale_(0) {
  IDecimalUtil::uLongToDec(value, precision_, scale_, reinterpret_cast<char*>(digits_));
}

IBinaryCodedDecimal::IBinaryCodedDecimal(const char* text) : digits_{}, precision_(0), scale_(0) {
  // The number ends at the first character that is neither a digit nor the
  // first point, after an optional sign.
  const char* p = text ? text : "";
  std::size_t k = 0;
  if (p[k] == '-' || p[k] == '+') ++k;
  bool seenPoint = false;
  for (;; ++k) {
    if (std::isdigit(static_cast<unsigned char>(p[k]))) continue;
    if (p[k] == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    break;
  }
  const std::string_view number(p, k);
  // A number in the form a decimal is written in (most texts a program
  // holds, "1234.56") is packed in place with the same precision and scale;
  // any other goes through the general reader, which decides what a
  // leading zero, a plus or too many digits give.
  if (IDecimalUtil::readWritten(number, *this)) return;
  const std::string copy(number);
  int precision = 0, scale = 0;
  IDecimalUtil::cptrToDec(copy.c_str(), precision, scale, reinterpret_cast<char*>(digits_), false);
  precision_ = precision;
  scale_ = scale;
}

namespace {

// Reads a printed floating-point number without limits: precision and scale
// come from its digits.
void readPrintedFloat(const char* text, unsigned char* digits, std::int32_t& precision, std::int32_t& scale) {
  int p = 0, s = 0;
  IDecimalUtil::cptrToDec(text, p, s, reinterpret_cast<char*>(digits), false);
  precision = p;
  scale = s;
}

}  // namespace

IBinaryCodedDecimal::IBinaryCodedDecimal(float value) : digits_{}, precision_(0), scale_(0) {
  if (outOfRange(value)) raiseDecimalError();
  char text[128];
  std::snprintf(text, sizeof text, "%.*f", 6, static_cast<double>(value));
  readPrintedFloat(text, digits_, precision_, scale_);
}

IBinaryCodedDecimal::IBinaryCodedDecimal(double value) : digits_{}, precision_(0), scale_(0) {
  if (outOfRange(value)) raiseDecimalError();
  char text[128];
  std::snprintf(text, sizeof text, "%.*f", 15, value);
  readPrintedFloat(text, digits_, precision_, scale_);
}

IBinaryCodedDecimal::IBinaryCodedDecimal(long double value) : digits_{}, precision_(0), scale_(0) {
  if (outOfRange(value)) raiseDecimalError();
  char text[128];
  std::snprintf(text, sizeof text, "%.*Lf", 18, value);
  readPrintedFloat(text, digits_, precision_, scale_);
}

IBinaryCodedDecimal& IBinaryCodedDecimal::operator=(const IDecimalUtil& value) {
  std::memset(digits_, 0, sizeof digits_);
  const int integerPositions = precision_ - scale_;
  if (value.isZero()) {
    setNibble(digits_, packedNibble(precision_, precision_), 0xF);
    return *this;
  }
  if (value.intDigits_ > integerPositions) raiseDecimalError();
  bool allZero = true;
  for (int k = 0; k < precision_; ++k) {
    const unsigned d = k < integerPositions ? getNibble(value.digits_, intNibble(integerPositions - 1 - k))
                                            : (k - integerPositions < 2 * IDecimalUtil::fractionBytes
                                                   ? getNibble(value.digits_, fracNibble(k - integerPositions))
                                                   : 0);
    setNibble(digits_, packedNibble(precision_, k), d);
    if (d) allZero = false;
  }
  setNibble(digits_, packedNibble(precision_, precision_), !value.positive_ && !allZero ? 0xD : 0xF);
  return *this;
}

IBoolean IBinaryCodedDecimal::isPositive() const {
  return getNibble(digits_, packedNibble(precision_, precision_)) == 0xF;
}

IString IBinaryCodedDecimal::asString() const { return IDecimalUtil(*this).asString(); }
double IBinaryCodedDecimal::asDouble() const { return static_cast<double>(IDecimalUtil(*this)); }

IBoolean IBinaryCodedDecimal::operator>(const IBinaryCodedDecimal& other) const {
  return IDecimalUtil(*this) > IDecimalUtil(other);
}
IBoolean IBinaryCodedDecimal::operator<(const IBinaryCodedDecimal& other) const {
  return IDecimalUtil(*this) < IDecimalUtil(other);
}
IBoolean IBinaryCodedDecimal::operator==(const IBinaryCodedDecimal& other) const {
  return IDecimalUtil(*this) == IDecimalUtil(other);
}

// ---------------------------------------------------------------------------
// IDecimalUtil: construction and conversion

IDecimalUtil::IDecimalUtil() : digits_{}, intDigits_(0), scale_(0), positive_(true) {}

void IDecimalUtil::readPrinted(const char* text) {
  positive_ = cptrToDUT(text, intDigits_, scale_, reinterpret_cast<char*>(digits_));
  trimZero();
}

IDecimalUtil::IDecimalUtil(int value) : IDecimalUtil() {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  readPrinted(text);
}

IDecimalUtil::IDecimalUtil(long value) : IDecimalUtil() {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  readPrinted(text);
}

IDecimalUtil::IDecimalUtil(unsigned int value) : IDecimalUtil() {
  char text[32];
  std::snprintf(text, sizeof text, "%u", value);
  readPrinted(text);
}

IDecimalUtil::IDecimalUtil(unsigned long value) : IDecimalUtil() {
  char text[32];
  std::snprintf(text, sizeof text, "%lu", value);
  readPrinted(text);
}

IDecimalUtil::IDecimalUtil(float value) : IDecimalUtil() {
  if (value == 0) return;
  if (outOfRange(value)) raiseDecimalError();
  char text[128];
  std::snprintf(text, sizeof text, "%.*f", 6, static_cast<double>(value));
  readPrinted(text);
}

IDecimalUtil::IDecimalUtil(double value) : IDecimalUtil() {
  if (value == 0) return;
  if (outOfRange(value)) raiseDecimalError();
  char text[128];
  std::snprintf(text, sizeof text, "%.*f", 15, value);
  readPrinted(text);
}

IDecimalUtil::IDecimalUtil(long double value) : IDecimalUtil() {
  if (value == 0) return;
  if (outOfRange(value)) raiseDecimalError();
  char text[128];
  std::snprintf(text, sizeof text, "%.*Lf", 18, value);
  readPrinted(text);
}

IDecimalUtil::IDecimalUtil(const IBinaryCodedDecimal& value) : IDecimalUtil() {
  const int p = value.precision_, s = value.scale_;
  for (int k = 0; k < p; ++k) {
    const unsigned d = getNibble(value.digits_, packedNibble(p, k));
    if (k < p - s) setNibble(digits_, intNibble(p - s - 1 - k), d);
    else setNibble(digits_, fracNibble(k - (p - s)), d);
  }
  intDigits_ = p - s;
  scale_ = s;
  positive_ = value.isPositive();
  trimZero();
}

IDecimalUtil::operator double() const { return std::atof(asString()); }

IDecimalUtil::operator long() const {
  std::string text = positive_ ? "" : "-";
  for (int j = intDigits_ - 1; j >= 0; --j) text += static_cast<char>('0' + getNibble(digits_, intNibble(j)));
  return std::strtol(text.c_str(), nullptr, 10);
}

IDecimalUtil::operator IBinaryCodedDecimal() const {
  if (isZero()) return IBinaryCodedDecimal();
  const int precision = std::min(intDigits_ + scale_, 31);
  const int scale = std::max(precision - intDigits_, 0);
  IBinaryCodedDecimal result(precision, scale);
  result = *this;
  return result;
}

IString IDecimalUtil::asString() const {
  std::string text;
  text.reserve(intDigits_ + scale_ + 3);
  if (!positive_) text += '-';
  if (intDigits_ == 0) text += '0';
  for (int j = intDigits_ - 1; j >= 0; --j) text += static_cast<char>('0' + getNibble(digits_, intNibble(j)));
  if (scale_ != 0) {
    text += '.';
    for (int f = 0; f < scale_; ++f) text += static_cast<char>('0' + getNibble(digits_, fracNibble(f)));
  }
  return IString(std::move(text));
}

std::ostream& operator<<(std::ostream& os, const IDecimalUtil& value) { return os << value.asString(); }

void IDecimalUtil::trimZero() {
  // Counts only shrink: every operation sets counts that cover all its
  // non-zero digits, and this drops the zeros at both ends.
  int k = ceilHalf(scale_);
  while (k > 0 && digits_[31 + k] == 0) --k;
  scale_ = k == 0 ? 0 : 2 * k - ((digits_[31 + k] & 0x0F) == 0 ? 1 : 0);

  int m = ceilHalf(intDigits_);
  while (m > 0 && digits_[32 - m] == 0) --m;
  intDigits_ = m == 0 ? 0 : 2 * m - ((digits_[32 - m] & 0xF0) == 0 ? 1 : 0);

  if (isZero()) positive_ = true;
}

// ---------------------------------------------------------------------------
// IDecimalUtil: comparison and arithmetic

int IDecimalUtil::compareMagnitude(const IDecimalUtil& a, const IDecimalUtil& b) {
  if (a.intDigits_ != b.intDigits_) return a.intDigits_ < b.intDigits_ ? -1 : 1;
  // Unused half-bytes are zero, so the whole areas compare as the digits do.
  const int c = std::memcmp(a.digits_, b.digits_, totalBytes);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

IBoolean IDecimalUtil::operator>(const IDecimalUtil& other) const {
  if (positive_ != other.positive_) return positive_;
  const int c = compareMagnitude(*this, other);
  return positive_ ? c > 0 : c < 0;
}

IBoolean IDecimalUtil::operator<(const IDecimalUtil& other) const {
  if (positive_ != other.positive_) return other.positive_;
  const int c = compareMagnitude(*this, other);
  return positive_ ? c < 0 : c > 0;
}

IBoolean IDecimalUtil::operator==(const IDecimalUtil& other) const {
  return positive_ == other.positive_ && intDigits_ == other.intDigits_ && scale_ == other.scale_ &&
         std::memcmp(digits_, other.digits_, totalBytes) == 0;
}

namespace {

// The span of words that covers the integer and fraction digits in use:
// words [first, first + count) of the 12.
struct WordSpan {
  int integerWords;
  int first;
  int count;
};

WordSpan spanFor(int intDigits, int scale) {
  const int iw = (intDigits + 7) / 8, fw = (scale + 7) / 8;
  return {iw, 8 - iw, iw + fw};
}

constexpr int kWords = IDecimalUtil::totalBytes / 4;

}  // namespace

IDecimalUtil IDecimalUtil::addMagnitudes(const IDecimalUtil& a, const IDecimalUtil& b, IBoolean positive) {
  const int I = std::max(a.intDigits_, b.intDigits_), S = std::max(a.scale_, b.scale_);
  const WordSpan span = spanFor(I, S);
  std::uint32_t wa[kWords], wb[kWords], wr[kWords] = {};
  bytesToWords(a.digits_, totalBytes, wa);
  bytesToWords(b.digits_, totalBytes, wb);
  if (addBCD(wr + span.first, wa + span.first, wb + span.first, span.count)) {
    if (span.integerWords == integerBytes / 4) raiseDecimalError();
    wr[span.first - 1] = 1;
  }
  IDecimalUtil r;
  wordsToBytes(wr, kWords, r.digits_);
  // One more digit than the longer operand covers a carry; trimZero drops
  // it when there was none.
  r.intDigits_ = std::min(I + 1, 2 * integerBytes);
  r.scale_ = S;
  r.positive_ = positive;
  r.trimZero();
  return r;
}

IDecimalUtil IDecimalUtil::subtractMagnitudes(const IDecimalUtil& big, const IDecimalUtil& small,
                                              IBoolean positive) {
  const int I = std::max(big.intDigits_, small.intDigits_), S = std::max(big.scale_, small.scale_);
  const WordSpan span = spanFor(I, S);
  std::uint32_t wa[kWords], wb[kWords], wr[kWords] = {};
  bytesToWords(big.digits_, totalBytes, wa);
  bytesToWords(small.digits_, totalBytes, wb);
  subBCD(wr + span.first, wa + span.first, wb + span.first, span.count);
  IDecimalUtil r;
  wordsToBytes(wr, kWords, r.digits_);
  r.intDigits_ = I;
  r.scale_ = S;
  r.positive_ = positive;
  r.trimZero();
  return r;
}

IDecimalUtil operator+(const IDecimalUtil& a, const IDecimalUtil& b) {
  if (a.positive_ == b.positive_) return IDecimalUtil::addMagnitudes(a, b, a.positive_);
  const int c = IDecimalUtil::compareMagnitude(a, b);
  if (c == 0) return IDecimalUtil();
  return c > 0 ? IDecimalUtil::subtractMagnitudes(a, b, a.positive_)
               : IDecimalUtil::subtractMagnitudes(b, a, b.positive_);
}

IDecimalUtil operator-(const IDecimalUtil& a, const IDecimalUtil& b) {
  if (a.positive_ != b.positive_) return IDecimalUtil::addMagnitudes(a, b, a.positive_);
  const int c = IDecimalUtil::compareMagnitude(a, b);
  if (c == 0) return IDecimalUtil();
  return c > 0 ? IDecimalUtil::subtractMagnitudes(a, b, a.positive_)
               : IDecimalUtil::subtractMagnitudes(b, a, !a.positive_);
}

IDecimalUtil operator*(const IDecimalUtil& a, const IDecimalUtil& b) {
  if (a.isZero() || b.isZero()) return IDecimalUtil();

  // Each operand as its digit bytes from its first integer byte, padded in
  // front to whole words.
  struct Operand {
    std::uint32_t words[IDecimalUtil::totalBytes / 4];
    int wordCount;
    int bytes;
  };
  auto take = [](const IDecimalUtil& x) {
    Operand op{};
    const int ib = ceilHalf(x.intDigits_), fb = ceilHalf(x.scale_);
    op.bytes = ib + fb;
    op.wordCount = (op.bytes + 3) / 4;
    unsigned char buf[IDecimalUtil::totalBytes] = {};
    const int pad = op.wordCount * 4 - op.bytes;
    std::memcpy(buf + pad, x.digits_ + (IDecimalUtil::integerBytes - ib), op.bytes);
    bytesToWords(buf, op.wordCount * 4, op.words);
    return op;
  };
  const Operand oa = take(a), ob = take(b);
  const Operand& multiplicand = oa.bytes > ob.bytes ? oa : ob;
  const Operand& multiplier = oa.bytes > ob.bytes ? ob : oa;

  // The product lands right-aligned in a 96-byte area; only the words the
  // operands can fill are multiplied.
  constexpr int productBytes = 96;
  const int productWords = multiplicand.wordCount + multiplier.wordCount;
  std::uint32_t product[productBytes / 4] = {};
  if (IDecimalUtil::mulBCD(product + (productBytes / 4 - productWords), productWords, multiplicand.words,
                           multiplicand.wordCount, multiplier.words, multiplier.wordCount))
    raiseDecimalError();
  unsigned char pb[productBytes];
  wordsToBytes(product, productBytes / 4, pb);

  // The last F bytes are fraction; at most 32 fraction digits are kept,
  // the rest truncated.
  const int F = ceilHalf(a.scale_) + ceilHalf(b.scale_);
  const int kept = std::min(F, IDecimalUtil::fractionBytes);
  const int pointAt = productBytes - F;
  for (int i = 0; i < pointAt - IDecimalUtil::integerBytes; ++i)
    if (pb[i] != 0) raiseDecimalError();

  IDecimalUtil r;
  std::memcpy(r.digits_, pb + pointAt - IDecimalUtil::integerBytes, IDecimalUtil::integerBytes);
  std::memcpy(r.digits_ + IDecimalUtil::integerBytes, pb + pointAt, kept);
  r.intDigits_ = 2 * IDecimalUtil::integerBytes;
  r.scale_ = 2 * kept;
  r.positive_ = a.positive_ == b.positive_;
  r.trimZero();
  return r;
}

IDecimalUtil operator/(const IDecimalUtil& a, const IDecimalUtil& b) {
  if (b.isZero()) raiseDecimalError();
  if (a.isZero()) return IDecimalUtil();

  // The quotient keeps 32 fraction digits, truncated; only 31 when the
  // dividend's first digit byte has a non-zero high digit and the
  // divisor's has not.
  auto firstByte = [](const IDecimalUtil& x) {
    return x.intDigits_ > 0 ? x.digits_[IDecimalUtil::integerBytes - ceilHalf(x.intDigits_)]
                            : x.digits_[IDecimalUtil::integerBytes];
  };
  const int N = ((firstByte(a) >> 4) != 0 && (firstByte(b) >> 4) == 0) ? 31 : 32;

  // Whole numbers A = |a| * 10^S and B = |b| * 10^S; the quotient digits are
  // those of A * 10^N / B.
  const int S = std::max(a.scale_, b.scale_);
  auto digitList = [S](const IDecimalUtil& x, unsigned char* out) {
    int n = 0;
    for (int j = x.intDigits_ - 1; j >= 0; --j) out[n++] = static_cast<unsigned char>(getNibble(x.digits_, intNibble(j)));
    for (int f = 0; f < S; ++f) out[n++] = static_cast<unsigned char>(getNibble(x.digits_, fracNibble(f)));
    return n;
  };
  constexpr int maxDividendWords = 16, maxDivisorWords = 12;  // 128 and 96 digits
  unsigned char list[8 * maxDividendWords] = {};
  const int n = digitList(a, list) + N;  // the N zeros are already in place
  const int dividendWords = (n + 7) / 8;
  std::uint32_t dividend[maxDividendWords], divisor[maxDivisorWords], quotient[maxDividendWords];
  digitsToWords(list, n, dividend, dividendWords);
  std::memset(list, 0, sizeof list);
  const int m = digitList(b, list);
  const int divisorWords = (m + 7) / 8;
  digitsToWords(list, m, divisor, divisorWords);
  IDecimalUtil::divBCD(quotient, dividend, dividendWords, divisor, divisorWords);

  // The last N quotient digits are fraction; the integer part must fit the
  // 64 integer positions.
  const int total = 8 * dividendWords, pointAt = total - N;
  const int maxInt = 2 * IDecimalUtil::integerBytes;
  for (int k = 0; k < pointAt - maxInt; ++k)
    if (wordDigit(quotient, k) != 0) raiseDecimalError();
  IDecimalUtil r;
  for (int j = 0; j < std::min(pointAt, maxInt); ++j) setNibble(r.digits_, intNibble(j), wordDigit(quotient, pointAt - 1 - j));
  for (int f = 0; f < N; ++f) setNibble(r.digits_, fracNibble(f), wordDigit(quotient, pointAt + f));
  r.intDigits_ = maxInt;
  r.scale_ = N;
  r.positive_ = a.positive_ == b.positive_;
  r.trimZero();
  return r;
}
