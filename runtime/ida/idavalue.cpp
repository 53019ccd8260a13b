// idavalue.cpp - the value base, the text, decimal, integer, floating-point
// and file kinds, and the factories.
#include "ida/idavalue.hpp"

#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idavalclass.hpp"
#include "ida/idavaltm.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// A conversion the kind does not support.
[[noreturn]] void notConvertible() {
  throw IDAException(IDA_MSG_NOT_CONVERTIBLE, IException::unrecoverable, 0, nullptr);
}

// Whether text is a decimal number as a driver writes one: blanks, an
// optional sign, digits with at most one point, blanks.
bool isPlainNumber(const char* text) {
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p == '-' || *p == '+') ++p;
  bool digits = false, point = false;
  for (; std::isdigit(static_cast<unsigned char>(*p)) || (*p == '.' && !point); ++p) {
    if (*p == '.') point = true;
    else digits = true;
  }
  while (*p == ' ') ++p;
  return digits && *p == '\0';
}

// Truncation toward zero that saturates instead of overflowing: a double
// beyond the target's range reads as its nearest end.
template <class Int>
Int truncated(double v) {
  if (std::isnan(v)) return 0;
  constexpr double top = static_cast<double>(std::numeric_limits<Int>::max());
  constexpr double bottom = static_cast<double>(std::numeric_limits<Int>::min());
  if (v >= top) return std::numeric_limits<Int>::max();
  if (v <= bottom) return std::numeric_limits<Int>::min();
  return static_cast<Int>(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// IDADataValue

IDADataValue::IDADataValue(SQLLEN indicator) : indicator_(indicator) {}
IDADataValue::~IDADataValue() = default;

IString IDADataValue::asString() const { return isNull() ? IString() : toString(); }

void IDADataValue::makeRoomForOutput() {}
void IDADataValue::inputHook() {}
void IDADataValue::connectionHook(IDASQLConnection*) {}
void IDADataValue::getFromBuffer() {}

IDADataValue::ParameterForm IDADataValue::parameterForm() {
  return ParameterForm{sqlcType(), buffer(), size(), indicatorAddress()};
}

IString IDADataValue::toString() const { notConvertible(); }
IString IDADataValue::toBinary() const { notConvertible(); }
IString IDADataValue::toDBChar() const { notConvertible(); }
char IDADataValue::toChar() const { notConvertible(); }
unsigned char IDADataValue::toUChar() const { notConvertible(); }
short IDADataValue::toShort() const { notConvertible(); }
unsigned short IDADataValue::toUShort() const { notConvertible(); }
long IDADataValue::toLong() const { notConvertible(); }
unsigned long IDADataValue::toULong() const { notConvertible(); }
double IDADataValue::toDouble() const { notConvertible(); }
IBinaryCodedDecimal IDADataValue::toDecimal() const { notConvertible(); }
IDate IDADataValue::toDate() const { notConvertible(); }
ITime IDADataValue::toTime() const { notConvertible(); }
ITimeStamp IDADataValue::toTimeStamp() const { notConvertible(); }
IString IDADataValue::toFile() const { notConvertible(); }

IBoolean IDADataValue::isNotEqual(const IDADataValue& other) const { return !isEqual(other); }
IBoolean IDADataValue::isGreater(const IDADataValue&) const { return false; }
IBoolean IDADataValue::isLess(const IDADataValue&) const { return false; }

IBoolean IDADataValue::equalsString(const IDAStringValue&) const { return false; }
IBoolean IDADataValue::equalsDecimal(const IDADecimalValue&) const { return false; }
IBoolean IDADataValue::equalsTinyInt(const IDATinyIntValue&) const { return false; }
IBoolean IDADataValue::equalsUTinyInt(const IDAUTinyIntValue&) const { return false; }
IBoolean IDADataValue::equalsSmallInt(const IDASmallIntValue&) const { return false; }
IBoolean IDADataValue::equalsUSmallInt(const IDAUSmallIntValue&) const { return false; }
IBoolean IDADataValue::equalsInteger(const IDAIntegerValue&) const { return false; }
IBoolean IDADataValue::equalsUInteger(const IDAUIntegerValue&) const { return false; }
IBoolean IDADataValue::equalsFloat(const IDAFloatValue&) const { return false; }
IBoolean IDADataValue::equalsDouble(const IDADoubleValue&) const { return false; }
IBoolean IDADataValue::equalsDate(const IDADateValue&) const { return false; }
IBoolean IDADataValue::equalsTime(const IDATimeValue&) const { return false; }
IBoolean IDADataValue::equalsTimeStamp(const IDATimeStampValue&) const { return false; }
IBoolean IDADataValue::equalsReserved(const IDADataValue&) const { return false; }
IBoolean IDADataValue::equalsFile(const IDAFileValue&) const { return false; }

void IDADataValue::setNull(IBoolean null) { indicator_ = null ? SQL_NULL_DATA : dataLength(); }

// ---------------------------------------------------------------------------
// IDATextBuffer

IDATextBuffer::IDATextBuffer(const IString& text) { assign(text); }

IDATextBuffer::IDATextBuffer(std::size_t length) {
  reserve(length + 1, 0);
  std::memset(data_, 0, length + 1);
  size_ = length + 1;
}

IDATextBuffer::IDATextBuffer(std::size_t length, Unfilled) {
  reserve(length + 1, 0);
  data_[length] = '\0';
  size_ = length + 1;
}

IDATextBuffer::IDATextBuffer(const char* data, std::size_t length) {
  reserve(length + 1, 0);
  if (length > 0) std::memcpy(data_, data, length);
  data_[length] = '\0';
  size_ = length + 1;
}

IDATextBuffer::IDATextBuffer(const IDATextBuffer& other) : IDATextBuffer(other.data_, other.length()) {}

IDATextBuffer& IDATextBuffer::operator=(const IDATextBuffer& other) {
  if (this != &other) {
    reserve(other.size_, 0);
    std::memcpy(data_, other.data_, other.size_);
    size_ = other.size_;
  }
  return *this;
}

void IDATextBuffer::reserve(std::size_t bytes, std::size_t keep) {
  if (bytes <= room_) return;
  // Uninitialised on purpose: a fetch or the caller writes every byte used.
  std::unique_ptr<char[]> larger(new char[bytes]);
  if (keep > 0) std::memcpy(larger.get(), data_, keep);
  heap_ = std::move(larger);
  data_ = heap_.get();
  room_ = bytes;
}

void IDATextBuffer::assign(const IString& text) {
  const std::size_t length = text.length();
  reserve(length + 1, 0);
  if (length > 0) std::memcpy(data_, text.c_str(), length);
  data_[length] = '\0';
  size_ = length + 1;
}

void IDATextBuffer::padTo(std::size_t length, char pad) {
  if (this->length() < length) {
    const std::size_t old = this->length();
    reserve(length + 1, old);
    std::memset(data_ + old, pad, length - old);
    data_[length] = '\0';
    size_ = length + 1;
  }
}

// ---------------------------------------------------------------------------
// IDAStringValue

IDAStringValue::IDAStringValue(const IString& text, short cType)
    : IDADataValue(static_cast<SQLLEN>(text.length())), text_(text), cType_(cType) {}

IDAStringValue::IDAStringValue(std::size_t length, short cType)
    : IDADataValue(static_cast<SQLLEN>(length)), text_(length), cType_(cType) {}

IDAStringValue::IDAStringValue(std::size_t length, short cType, IDATextBuffer::Unfilled unfilled)
    : IDADataValue(static_cast<SQLLEN>(length)), text_(length, unfilled), cType_(cType) {}

IDAStringValue::IDAStringValue(const char* data, std::size_t length, short cType)
    : IDADataValue(static_cast<SQLLEN>(length)), text_(data, length), cType_(cType) {}

IDABase::SQLCType IDAStringValue::sqlcType() const { return static_cast<IDABase::SQLCTypeValues>(cType_); }

IString IDAStringValue::selection() const {
  const std::string_view selected = selectedText();
  return IString(selected.data(), selected.size());
}

std::string_view IDAStringValue::selectedText() const {
  // After a fetch the indicator holds the length delivered, which may be
  // shorter than the bound buffer; a negative indicator reads as huge.
  const auto selected = static_cast<std::size_t>(indicator_);
  return std::string_view(text_.data(), selected < text_.length() ? selected : text_.length());
}

// The text as the database holds it: trailing blanks, tabs and line ends
// are part of a value (a key 'a ' is not the key 'a', and a text written back
// unchanged must keep them).
IString IDAStringValue::toString() const { return selection(); }

IString IDAStringValue::toBinary() const { return selection(); }
IString IDAStringValue::toDBChar() const { return toString(); }

// The number readings see the whole stored text, as the C library reads it.
char IDAStringValue::toChar() const { return static_cast<char>(std::strtol(text_.cString(), nullptr, 10)); }
unsigned char IDAStringValue::toUChar() const {
  return static_cast<unsigned char>(std::strtoul(text_.cString(), nullptr, 10));
}
short IDAStringValue::toShort() const { return static_cast<short>(std::strtol(text_.cString(), nullptr, 10)); }
unsigned short IDAStringValue::toUShort() const {
  return static_cast<unsigned short>(std::strtoul(text_.cString(), nullptr, 10));
}
long IDAStringValue::toLong() const {
  return static_cast<std::int32_t>(std::strtol(text_.cString(), nullptr, 10));
}
unsigned long IDAStringValue::toULong() const {
  return static_cast<std::uint32_t>(std::strtoul(text_.cString(), nullptr, 10));
}
double IDAStringValue::toDouble() const { return std::strtod(text_.cString(), nullptr); }

IBinaryCodedDecimal IDAStringValue::toDecimal() const {
  IString trimmed = text_.text();
  if (trimmed.strip().isEmpty()) return IBinaryCodedDecimal("0.0");
  return IBinaryCodedDecimal(text_.cString());
}

IBoolean IDAStringValue::setFromString(const IString& text) {
  text_.assign(text);
  indicator_ = static_cast<SQLLEN>(text.length());
  return true;
}

IBoolean IDAStringValue::isEqual(const IDADataValue& other) const { return other.equalsString(*this); }

IBoolean IDAStringValue::equalsString(const IDAStringValue& other) const {
  return isNull() == other.isNull() && indicator_ == other.indicator_ && text_.text() == other.text_.text();
}

// ---------------------------------------------------------------------------
// IDADecimalValue

namespace {

// The text of a decimal as scaledText gives it, written in place: every
// decimal set on an attribute is written so, and the packed digits are
// read directly rather than through the working form and two strings.
struct ScaledText {
  // A sign, a zero before the point, the point and 31 digits at most.
  char text[40];
  std::size_t length = 0;
};

ScaledText writeScaledText(const IBinaryCodedDecimal& value) {
  // The packed form: one digit a half-byte, high half first, the first
  // half-byte left empty when the precision is even, then the sign. Every
  // half-byte is turned into its character a byte at a time, and the text
  // is then copied from them in runs.
  const int precision = std::max(value.precision(), 0);
  const int scale = std::min(std::max(value.scale(), 0), precision);
  const unsigned char* packed = value.digits();
  char halves[32];
  for (int i = 0; i <= precision / 2; ++i) {
    halves[2 * i] = static_cast<char>('0' + (packed[i] >> 4));
    halves[2 * i + 1] = static_cast<char>('0' + (packed[i] & 0x0F));
  }
  const char* digits = halves + (precision % 2 == 0 ? 1 : 0);
  int first = 0;  // the first digit that is not zero; precision for a zero
  while (first < precision && digits[first] == '0') ++first;
  ScaledText out;
  // A zero has no sign, whatever its packed sign says.
  if (first < precision && !value.isPositive()) out.text[out.length++] = '-';
  const int whole = precision - scale;
  if (first >= whole) {
    out.text[out.length++] = '0';
  } else {
    std::memcpy(out.text + out.length, digits + first, static_cast<std::size_t>(whole - first));
    out.length += static_cast<std::size_t>(whole - first);
  }
  if (scale > 0) {
    out.text[out.length++] = '.';
    std::memcpy(out.text + out.length, digits + whole, static_cast<std::size_t>(scale));
    out.length += static_cast<std::size_t>(scale);
  }
  out.text[out.length] = '\0';
  return out;
}

IDATextBuffer scaledBuffer(const IBinaryCodedDecimal& value) {
  const ScaledText scaled = writeScaledText(value);
  return IDATextBuffer(scaled.text, scaled.length);
}

}  // namespace

// The decimal's text with as many digits after the point as its scale: a
// NUMERIC without a scale of its own keeps the zeros it is given, so
// '1.10' read into a decimal is written back as 1.10, not 1.1.
IString IDADecimalValue::scaledText(const IBinaryCodedDecimal& value) {
  const ScaledText scaled = writeScaledText(value);
  return IString(scaled.text, scaled.length);
}

IDADecimalValue::IDADecimalValue(const IBinaryCodedDecimal& value, long precision)
    : IDADataValue(static_cast<SQLLEN>(precision < 0 ? 0 : precision) + 2),
      text_(scaledBuffer(value)) {
  // The buffer has room for the precision it was described with; the
  // indicator, which tells the driver how much to read, covers the text
  // alone, however long: blanks after it would be kept by a character
  // column ("12" written back as "12" and 28 blanks).
  const SQLLEN length = static_cast<SQLLEN>(text_.length());
  text_.padTo(static_cast<std::size_t>(std::max(indicator_, length)), ' ');
  indicator_ = length;
}

void IDADecimalValue::makeRoomForOutput() {
  constexpr std::size_t longestText = 3 + 31;
  text_.padTo(longestText, ' ');
}

// A value wider than the packed decimal (a NUMERIC(38) column) is held here
// as the text the driver delivered; its text form is that text, so it is
// read and written back unchanged.
IString IDADecimalValue::toString() const {
  if (!IDecimalUtil::holdsExactly(text_.cString()) && isPlainNumber(text_.cString()))
    return IString(text_.cString()).strip();
  return IBinaryCodedDecimal(text_.cString()).asString();
}
IString IDADecimalValue::toBinary() const { return text_.text(); }
IString IDADecimalValue::toDBChar() const { return toString(); }
char IDADecimalValue::toChar() const { return static_cast<char>(std::strtol(text_.cString(), nullptr, 10)); }
unsigned char IDADecimalValue::toUChar() const {
  return static_cast<unsigned char>(std::strtoul(text_.cString(), nullptr, 10));
}
short IDADecimalValue::toShort() const { return static_cast<short>(std::strtol(text_.cString(), nullptr, 10)); }
unsigned short IDADecimalValue::toUShort() const {
  return static_cast<unsigned short>(std::strtoul(text_.cString(), nullptr, 10));
}
long IDADecimalValue::toLong() const {
  return static_cast<std::int32_t>(std::strtol(text_.cString(), nullptr, 10));
}
unsigned long IDADecimalValue::toULong() const {
  return static_cast<std::uint32_t>(std::strtoul(text_.cString(), nullptr, 10));
}
double IDADecimalValue::toDouble() const { return std::strtod(text_.cString(), nullptr); }
// A packed decimal of a value it cannot hold would drop digits, and one of
// a text that is no plain number (an exponent) would read a part of it:
// both are errors, never a silently different number.
IBinaryCodedDecimal IDADecimalValue::toDecimal() const {
  if (!IDecimalUtil::holdsExactly(text_.cString()))
    throw IDecimalDataError(IDAMessage(IDA_MSG_DECIMAL_INVALID).c_str(), IDA_MSG_DECIMAL_INVALID);
  return IBinaryCodedDecimal(text_.cString());
}

IBoolean IDADecimalValue::setFromString(const IString& text) {
  // The buffer keeps at least the room it had, so a value read back by a
  // fetch still fits; the indicator covers the new text alone.
  const std::size_t room = text_.length();
  text_.assign(text);
  indicator_ = static_cast<SQLLEN>(text_.length());
  text_.padTo(std::max(room, text_.length()), ' ');
  return true;
}

IBoolean IDADecimalValue::isEqual(const IDADataValue& other) const { return other.equalsDecimal(*this); }

std::string IDADecimalValue::characterText(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::string(text);
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  // Beyond the 64-bit integers: more than 19 digits, or 19 from 2^63 on.
  if (digits.size() < 19 || (digits.size() == 19 && digits < "9223372036854775808")) return std::string(text);
  std::string_view significant = digits.substr(0, digits.find_last_not_of('0') + 1);
  if (significant.size() > 15) return std::string(text);
  // 15 digits or fewer read back as the double of them and are written
  // again as the same digits: this is that double's text.
  std::string written = negative ? "-" : "";
  written += significant.front();
  written += '.';
  written += significant.size() > 1 ? std::string(significant.substr(1)) : std::string("0");
  written += "e+" + std::to_string(digits.size() - 1);
  return written;
}

std::optional<std::string> IDADecimalValue::fromCharacterText(std::string_view text) {
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) {
    if (characterText(text) != text) return std::nullopt;
    return std::string(text);
  }
  // "[-]d.ddde+NN", as characterText writes it.
  const bool negative = text.front() == '-';
  const std::string_view mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  const std::string_view power = text.substr(e + 1);
  auto allDigits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (mantissa.size() < 3 || mantissa[1] != '.' || !allDigits(mantissa.substr(0, 1)) ||
      !allDigits(mantissa.substr(2)) || power.size() < 2 || power.front() != '+' || !allDigits(power.substr(1)) ||
      power.size() > 3)
    return std::string(text);
  const std::string digits = std::string(mantissa.substr(0, 1)) + std::string(mantissa.substr(2));
  const std::size_t exponent = static_cast<std::size_t>(std::strtol(std::string(power.substr(1)).c_str(), nullptr, 10));
  if (exponent + 1 < digits.size()) return std::string(text);
  const std::string plain = (negative ? "-" : "") + digits + std::string(exponent + 1 - digits.size(), '0');
  return characterText(plain) == text ? plain : std::string(text);
}

IDADataValue::ParameterForm IDADecimalValue::characterTextForm() {
  // The buffer is padded to its room; the indicator covers the text.
  std::string_view text(text_.cString());
  if (indicator_ >= 0 && static_cast<std::size_t>(indicator_) < text.size())
    text = text.substr(0, static_cast<std::size_t>(indicator_));
  characterText_ = characterText(text);
  if (characterText_ == text) return parameterForm();
  characterLength_ = static_cast<SQLLEN>(characterText_.size());
  return ParameterForm{IDABase::KIV_C_CHAR, characterText_.data(), static_cast<long>(characterText_.size()) + 1,
                       &characterLength_};
}

IBoolean IDADecimalValue::equalsDecimal(const IDADecimalValue& other) const {
  return isNull() == other.isNull() && IDecimalUtil(toDecimal()) == IDecimalUtil(other.toDecimal());
}

// Orders against any value that reads as a decimal: values of equal C type
// are compared, and text values share the CHAR code.
IBoolean IDADecimalValue::isGreater(const IDADataValue& other) const {
  return isNull() == other.isNull() && IDecimalUtil(toDecimal()) > IDecimalUtil(other.toDecimal());
}

IBoolean IDADecimalValue::isLess(const IDADataValue& other) const {
  return isNull() == other.isNull() && IDecimalUtil(toDecimal()) < IDecimalUtil(other.toDecimal());
}

// ---------------------------------------------------------------------------
// Integer kinds

template <class Field, class Kind>
IString IDAIntegerKind<Field, Kind>::toString() const {
  if constexpr (std::is_signed_v<Field>) return IString(static_cast<long>(value_));
  else return IString(static_cast<unsigned long>(value_));
}

template <class Field, class Kind>
IBoolean IDAIntegerKind<Field, Kind>::setFromString(const IString& text) {
  // Malformed text reads as its valid prefix or 0; what does not fit keeps
  // its low-order bits. The indicator is left alone, so NULL stays NULL.
  constexpr bool readUnsigned = std::is_same_v<Field, unsigned char> || std::is_same_v<Field, std::uint32_t>;
  const Field parsed = readUnsigned ? static_cast<Field>(std::strtoul(text.c_str(), nullptr, 10))
                                    : static_cast<Field>(std::strtol(text.c_str(), nullptr, 10));
  if (parsed == value_) return false;
  value_ = parsed;
  return true;
}

template <class Field, class Kind>
IBoolean IDAIntegerKind<Field, Kind>::isGreater(const IDADataValue& other) const {
  const Kind* o = dynamic_cast<const Kind*>(&other);
  return o && isNull() == o->isNull() && value_ > o->value_;
}

template <class Field, class Kind>
IBoolean IDAIntegerKind<Field, Kind>::isLess(const IDADataValue& other) const {
  const Kind* o = dynamic_cast<const Kind*>(&other);
  return o && isNull() == o->isNull() && value_ < o->value_;
}

template class IDAIntegerKind<unsigned char, IDATinyIntValue>;
template class IDAIntegerKind<unsigned char, IDAUTinyIntValue>;
template class IDAIntegerKind<std::int16_t, IDASmallIntValue>;
template class IDAIntegerKind<std::uint16_t, IDAUSmallIntValue>;
template class IDAIntegerKind<std::int32_t, IDAIntegerValue>;
template class IDAIntegerKind<std::uint32_t, IDAUIntegerValue>;

IDATinyIntValue::IDATinyIntValue(char value, short cType)
    : IDAIntegerKind(static_cast<unsigned char>(value)), cType_(cType) {}
IDABase::SQLCType IDATinyIntValue::sqlcType() const { return static_cast<IDABase::SQLCTypeValues>(cType_); }
IBinaryCodedDecimal IDATinyIntValue::toDecimal() const { return IBinaryCodedDecimal(static_cast<int>(value_)); }
IBoolean IDATinyIntValue::isEqual(const IDADataValue& other) const { return other.equalsTinyInt(*this); }
IBoolean IDATinyIntValue::equalsTinyInt(const IDATinyIntValue& other) const { return sameAs(other); }

IDADataValue::ParameterForm IDATinyIntValue::parameterForm() {
  if (isNull() || cType_ != IDABase::KIV_C_TINYINT) return IDADataValue::parameterForm();
  signedNumber_ = static_cast<signed char>(value_);
  signedLength_ = sizeof(short);
  return ParameterForm{IDABase::KIV_C_SSHORT, &signedNumber_, sizeof(short), &signedLength_};
}

IDAUTinyIntValue::IDAUTinyIntValue(unsigned char value, short cType) : IDAIntegerKind(value), cType_(cType) {}
IDABase::SQLCType IDAUTinyIntValue::sqlcType() const { return static_cast<IDABase::SQLCTypeValues>(cType_); }
IBinaryCodedDecimal IDAUTinyIntValue::toDecimal() const { return IBinaryCodedDecimal(static_cast<int>(value_)); }
IBoolean IDAUTinyIntValue::isEqual(const IDADataValue& other) const { return other.equalsUTinyInt(*this); }
IBoolean IDAUTinyIntValue::equalsUTinyInt(const IDAUTinyIntValue& other) const { return sameAs(other); }

IDASmallIntValue::IDASmallIntValue(short value) : IDAIntegerKind(value) {}
IBinaryCodedDecimal IDASmallIntValue::toDecimal() const { return IBinaryCodedDecimal(static_cast<int>(value_)); }
IDate IDASmallIntValue::toDate() const { return IDate(static_cast<unsigned long>(static_cast<std::uint32_t>(value_))); }
ITime IDASmallIntValue::toTime() const { return ITime(static_cast<long>(value_)); }
ITimeStamp IDASmallIntValue::toTimeStamp() const { return ITimeStamp(static_cast<double>(value_)); }
IBoolean IDASmallIntValue::isEqual(const IDADataValue& other) const { return other.equalsSmallInt(*this); }
IBoolean IDASmallIntValue::equalsSmallInt(const IDASmallIntValue& other) const { return sameAs(other); }

IDAUSmallIntValue::IDAUSmallIntValue(unsigned short value) : IDAIntegerKind(value) {}
IBinaryCodedDecimal IDAUSmallIntValue::toDecimal() const { return IBinaryCodedDecimal(static_cast<int>(value_)); }
IBoolean IDAUSmallIntValue::isEqual(const IDADataValue& other) const { return other.equalsUSmallInt(*this); }
IBoolean IDAUSmallIntValue::equalsUSmallInt(const IDAUSmallIntValue& other) const { return sameAs(other); }

IDAIntegerValue::IDAIntegerValue(std::int32_t value) : IDAIntegerKind(value) {}
IBinaryCodedDecimal IDAIntegerValue::toDecimal() const { return IBinaryCodedDecimal(static_cast<long>(value_)); }
IDate IDAIntegerValue::toDate() const { return IDate(static_cast<unsigned long>(static_cast<std::uint32_t>(value_))); }
ITime IDAIntegerValue::toTime() const { return ITime(static_cast<long>(value_)); }
ITimeStamp IDAIntegerValue::toTimeStamp() const { return ITimeStamp(static_cast<double>(value_)); }
IBoolean IDAIntegerValue::isEqual(const IDADataValue& other) const { return other.equalsInteger(*this); }
IBoolean IDAIntegerValue::equalsInteger(const IDAIntegerValue& other) const { return sameAs(other); }

IDAUIntegerValue::IDAUIntegerValue(std::uint32_t value) : IDAIntegerKind(value) {}
IDADataValue::ParameterForm IDAUIntegerValue::doubleForm() {
  if (isNull()) return IDADataValue::parameterForm();
  number_ = static_cast<double>(value_);
  numberLength_ = sizeof(double);
  return ParameterForm{IDABase::KIV_C_DOUBLE, &number_, sizeof(double), &numberLength_};
}
IDADataValue::ParameterForm IDAUIntegerValue::digitsForm() {
  if (isNull()) return IDADataValue::parameterForm();
  const auto written = std::to_chars(digits_, digits_ + sizeof digits_ - 1, value_);
  *written.ptr = '\0';
  digitsLength_ = static_cast<SQLLEN>(written.ptr - digits_);
  return ParameterForm{IDABase::KIV_C_CHAR, digits_, static_cast<long>(digitsLength_) + 1, &digitsLength_};
}
IBinaryCodedDecimal IDAUIntegerValue::toDecimal() const {
  return IBinaryCodedDecimal(static_cast<unsigned long>(value_));
}
IBoolean IDAUIntegerValue::isEqual(const IDADataValue& other) const { return other.equalsUInteger(*this); }
IBoolean IDAUIntegerValue::equalsUInteger(const IDAUIntegerValue& other) const { return sameAs(other); }

// ---------------------------------------------------------------------------
// Floating-point kinds

template <class Field, class Kind>
IString IDAFloatingKind<Field, Kind>::toString() const {
  return IString(static_cast<double>(value_));
}

// Short and long narrow through a 32-bit integer, the others through a
// 64-bit one, each keeping the low-order bits (so -1.0 reads 4294967295 as
// an unsigned long).
template <class Field, class Kind>
char IDAFloatingKind<Field, Kind>::toChar() const {
  return static_cast<char>(truncated<std::int64_t>(value_));
}
template <class Field, class Kind>
unsigned char IDAFloatingKind<Field, Kind>::toUChar() const {
  return static_cast<unsigned char>(truncated<std::int64_t>(value_));
}
template <class Field, class Kind>
short IDAFloatingKind<Field, Kind>::toShort() const {
  return static_cast<short>(truncated<std::int32_t>(value_));
}
template <class Field, class Kind>
unsigned short IDAFloatingKind<Field, Kind>::toUShort() const {
  return static_cast<unsigned short>(truncated<std::int64_t>(value_));
}
template <class Field, class Kind>
long IDAFloatingKind<Field, Kind>::toLong() const {
  return truncated<std::int32_t>(value_);
}
template <class Field, class Kind>
unsigned long IDAFloatingKind<Field, Kind>::toULong() const {
  return static_cast<std::uint32_t>(truncated<std::int64_t>(value_));
}
template <class Field, class Kind>
IDate IDAFloatingKind<Field, Kind>::toDate() const {
  return IDate(static_cast<unsigned long>(static_cast<std::uint32_t>(truncated<std::int64_t>(value_))));
}
template <class Field, class Kind>
ITime IDAFloatingKind<Field, Kind>::toTime() const {
  return ITime(static_cast<long>(truncated<std::int32_t>(value_)));
}

template <class Field, class Kind>
IBoolean IDAFloatingKind<Field, Kind>::setFromString(const IString& text) {
  const Field parsed = static_cast<Field>(std::strtod(text.c_str(), nullptr));
  if (parsed == value_) return false;
  value_ = parsed;
  return true;
}

template <class Field, class Kind>
IBoolean IDAFloatingKind<Field, Kind>::isGreater(const IDADataValue& other) const {
  const Kind* o = dynamic_cast<const Kind*>(&other);
  return o && isNull() == o->isNull() && value_ > o->value_;
}

template <class Field, class Kind>
IBoolean IDAFloatingKind<Field, Kind>::isLess(const IDADataValue& other) const {
  const Kind* o = dynamic_cast<const Kind*>(&other);
  return o && isNull() == o->isNull() && value_ < o->value_;
}

template class IDAFloatingKind<float, IDAFloatValue>;
template class IDAFloatingKind<double, IDADoubleValue>;

IDAFloatValue::IDAFloatValue(float value) : IDAFloatingKind(value) {}
IBoolean IDAFloatValue::isEqual(const IDADataValue& other) const { return other.equalsFloat(*this); }
IBoolean IDAFloatValue::equalsFloat(const IDAFloatValue& other) const { return sameAs(other); }

IDADataValue::ParameterForm IDAFloatValue::parameterForm() {
  if (isNull()) return IDADataValue::parameterForm();
  // The shortest text that reads back as this float, read as a double;
  // both conversions keep to the "C" number form whatever the locale.
  decimalDouble_ = static_cast<double>(value_);
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value_);
  if (std::isfinite(value_) && written.ec == std::errc()) std::from_chars(text, written.ptr, decimalDouble_);
  decimalLength_ = sizeof(double);
  return ParameterForm{IDABase::KIV_C_DOUBLE, &decimalDouble_, sizeof(double), &decimalLength_};
}

IDADataValue::ParameterForm IDAFloatValue::exactDoubleForm() {
  if (isNull()) return IDADataValue::parameterForm();
  decimalDouble_ = static_cast<double>(value_);
  decimalLength_ = sizeof(double);
  return ParameterForm{IDABase::KIV_C_DOUBLE, &decimalDouble_, sizeof(double), &decimalLength_};
}

IDADoubleValue::IDADoubleValue(double value) : IDAFloatingKind(value) {}
IBoolean IDADoubleValue::isEqual(const IDADataValue& other) const { return other.equalsDouble(*this); }
IBoolean IDADoubleValue::equalsDouble(const IDADoubleValue& other) const { return sameAs(other); }

// ---------------------------------------------------------------------------
// IDAFileValue

IDAFileValue::IDAFileValue(const IString& fileName, IDABase::FileOption option)
    : IDADataValue(static_cast<SQLLEN>(fileName.length())), fileName_(fileName), option_(option) {}

IDABase::SQLCType IDAFileValue::sqlcType() const { return static_cast<IDABase::SQLCTypeValues>(fileCType); }

IString IDAFileValue::toString() const {
  return fileName_ + "(" + IDABase::fileOptionAsString(option_) + ")";
}

IBoolean IDAFileValue::setFromString(const IString& text) {
  if (text == fileName_) return false;
  fileName_ = text;
  return true;
}

IBoolean IDAFileValue::isEqual(const IDADataValue& other) const { return other.equalsFile(*this); }

IBoolean IDAFileValue::equalsFile(const IDAFileValue& other) const {
  return isNull() == other.isNull() && fileName_ == other.fileName_ && option_ == other.option_;
}

// ---------------------------------------------------------------------------
// Factories

namespace {

// Each value is made in one block with its handle's record.
template <class Kind, class... Args>
IDADataPointer made(Args&&... args) {
  IDADataPointer value;
  value.emplace<Kind>(std::forward<Args>(args)...);
  return value;
}

}  // namespace

IDADataPointer makeNullDataPointer() {
  IDADataPointer p = made<IDAStringValue>(IString(), IDABase::KIV_C_CHAR);
  p->setNull(true);
  return p;
}

IDADataPointer makeDataPointer(const IString& text, short cType) {
  return made<IDAStringValue>(text, cType);
}
IDADataPointer makeTextBuffer(std::size_t length, short cType) {
  return made<IDAStringValue>(length, cType);
}
IDADataPointer makeUnfilledTextBuffer(std::size_t length, short cType) {
  return made<IDAStringValue>(length, cType, IDATextBuffer::unfilled);
}
IDADataPointer makeDataPointer(unsigned char value, short cType) {
  return made<IDAUTinyIntValue>(value, cType);
}
IDADataPointer makeDataPointer(char value, short cType) { return made<IDATinyIntValue>(value, cType); }
IDADataPointer makeDataPointer(char value) { return made<IDATinyIntValue>(value); }
IDADataPointer makeDataPointer(short value) { return made<IDASmallIntValue>(value); }
IDADataPointer makeDataPointer(unsigned short value) { return made<IDAUSmallIntValue>(value); }
IDADataPointer makeDataPointer(int value) {
  return made<IDAIntegerValue>(static_cast<std::int32_t>(value));
}
IDADataPointer makeDataPointer(unsigned int value) {
  return made<IDAUIntegerValue>(static_cast<std::uint32_t>(value));
}
IDADataPointer makeDataPointer(long value) {
  return made<IDAIntegerValue>(static_cast<std::int32_t>(value));
}
IDADataPointer makeDataPointer(unsigned long value) {
  return made<IDAUIntegerValue>(static_cast<std::uint32_t>(value));
}
IDADataPointer makeDataPointer(float value) { return made<IDAFloatValue>(value); }
IDADataPointer makeDataPointer(double value) { return made<IDADoubleValue>(value); }
IDADataPointer makeDataPointer(const IBinaryCodedDecimal& value, long precision) {
  return made<IDADecimalValue>(value, precision);
}
IDADataPointer makeDataPointer(const IDate& date) { return made<IDADateValue>(date); }
IDADataPointer makeDataPointer(const DATE_STRUCT& date) { return made<IDADateValue>(date); }
IDADataPointer makeDataPointer(const ITime& time) { return made<IDATimeValue>(time); }
IDADataPointer makeDataPointer(const TIME_STRUCT& time) { return made<IDATimeValue>(time); }
IDADataPointer makeDataPointer(const ITimeStamp& stamp) { return made<IDATimeStampValue>(stamp); }
IDADataPointer makeDataPointer(const TIMESTAMP_STRUCT& stamp) {
  return made<IDATimeStampValue>(stamp);
}
IDADataPointer makeDataPointer(const IString& fileName, IDABase::FileOption option) {
  return made<IDAFileValue>(fileName, option);
}

namespace {

// A copy of the fetched value's kind carrying the fetched indicator and
// truncation.
template <class Kind, class... Args>
IDADataPointer fetchedCopy(const IDADataValue& fetched, Args&&... args) {
  IDADataPointer copy = made<Kind>(std::forward<Args>(args)...);
  copy->setIndicator(fetched.indicator());
  copy->setTruncated(fetched.isTruncated());
  return copy;
}

IDADataPointer textCopy(const IDADataValue& fetched) {
  const auto& text = static_cast<const IDAStringValue&>(fetched);
  // After a fetch that fit, the indicator is the length delivered. Any
  // other indicator comes only with cut data, which the fetch refuses;
  // should one pass, the text up to its terminator is kept (the buffer
  // may be unfilled past it).
  const auto length = static_cast<std::size_t>(text.dataLength());
  const SQLLEN delivered = text.indicator();
  std::size_t kept = delivered >= 0 && static_cast<std::size_t>(delivered) < length
                         ? static_cast<std::size_t>(delivered)
                         : strnlen(static_cast<const char*>(text.buffer()), length);
  if (text.isNull()) kept = 0;
  return fetchedCopy<IDAStringValue>(fetched, static_cast<const char*>(text.buffer()), kept,
                                     text.sqlcType().asStorage());
}

// The fetched number, or 0 (a new buffer's number) under a NULL.
template <class Kind>
IDADataPointer numberCopy(const IDADataValue& fetched) {
  const auto& number = static_cast<const Kind&>(fetched);
  using Field = decltype(number.value());
  const Field value = number.isNull() ? Field{} : number.value();
  if constexpr (std::is_same_v<Kind, IDATinyIntValue> || std::is_same_v<Kind, IDAUTinyIntValue>)
    return fetchedCopy<Kind>(fetched, value, number.sqlcType().asStorage());
  else
    return fetchedCopy<Kind>(fetched, value);
}

}  // namespace

IDAFetchedCopier fetchedCopierFor(const IDADataValue& buffer) {
  // The exact class: a class derived from one of these may hold more.
  using ida::valueclass::ValueClass;
  switch (ida::valueclass::classOf(buffer)) {
    case ValueClass::text: return textCopy;
    case ValueClass::integer: return numberCopy<IDAIntegerValue>;
    case ValueClass::smallInt: return numberCopy<IDASmallIntValue>;
    case ValueClass::tinyInt: return numberCopy<IDATinyIntValue>;
    case ValueClass::uTinyInt: return numberCopy<IDAUTinyIntValue>;
    case ValueClass::uSmallInt: return numberCopy<IDAUSmallIntValue>;
    case ValueClass::uInteger: return numberCopy<IDAUIntegerValue>;
    case ValueClass::single: return numberCopy<IDAFloatValue>;
    case ValueClass::twice: return numberCopy<IDADoubleValue>;
    default: return nullptr;
  }
}
