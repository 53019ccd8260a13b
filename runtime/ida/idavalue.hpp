// idavalue.hpp - typed data values: the buffers behind attributes.
//
// Every attribute keeps its value in one object of a kind derived from
// IDADataValue. The object is two things at once:
//
//   - the buffer bound to the call-level interface: buffer(), size(),
//     sqlcType() and the address of its length/indicator, so fetched data
//     and indicators land in the value itself and parameters are read from
//     it, without copies;
//   - the converter behind the attribute's typed accessors (toString,
//     toLong, toDecimal, ...), a text parser (setFromString) and a
//     comparison by double dispatch (isEqual calls the other value's
//     equalsXxx receiver of this kind, so values of different kinds are
//     never equal).
//
// Values are created by the make*Pointer factories and held through the
// counted IDADataPointer; copies of an attribute share one value. The date,
// time and time-stamp kinds are in idavaltm.hpp.
#pragma once

#include "decimal/idecimal.hpp"
#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idaptr.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/ibase.hpp"
#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <string_view>
#include <cstdint>
#include <memory>
#include <optional>
#include <new>
#include <utility>
#include <vector>

class IDASQLConnection;
class IDAStringValue;
class IDADecimalValue;
class IDATinyIntValue;
class IDAUTinyIntValue;
class IDASmallIntValue;
class IDAUSmallIntValue;
class IDAIntegerValue;
class IDAUIntegerValue;
class IDAFloatValue;
class IDADoubleValue;
class IDADateValue;
class IDATimeValue;
class IDATimeStampValue;
class IDAFileValue;

class KIV_RUNTIME_API IDADataValue : public IVBase {
public:
  // C type code of a file reference; no C type of the interface has it, so
  // a file value is never bound.
  static constexpr short fileCType = -999;

  explicit IDADataValue(SQLLEN indicator);
  ~IDADataValue() override;

  // "" when NULL, otherwise toString().
  IString asString() const override;

  // Before the value is bound as an output parameter: a kind whose buffer
  // may be too small for what comes back makes room for the largest value
  // it can hold. Nothing for the others.
  virtual void makeRoomForOutput();

  // Hooks for kinds that prepare or read back their buffer; no kind of the
  // runtime uses them.
  virtual void inputHook();
  virtual void connectionHook(IDASQLConnection* connection);
  virtual void getFromBuffer();

  // What a parameter binding hands the driver: by default the bindable
  // buffer below with its C type, size and indicator; a kind whose buffer
  // cannot carry all of its value (a time with a fraction of a second) hands
  // another form that it keeps itself.
  struct ParameterForm {
    IDABase::SQLCType cType;
    void* buffer;
    long size;
    SQLLEN* indicator;
  };
  virtual ParameterForm parameterForm();

  // The bindable buffer.
  virtual void* buffer() const = 0;
  virtual long size() const = 0;
  virtual long dataLength() const = 0;  // the kind's natural length in bytes
  virtual IDABase::SQLCType sqlcType() const = 0;

  // Conversions of a value that is not NULL; each kind overrides those it
  // supports, the others raise IDAException 1289.
  virtual IString toString() const;
  virtual IString toBinary() const;
  virtual IString toDBChar() const;
  virtual char toChar() const;
  virtual unsigned char toUChar() const;
  virtual short toShort() const;
  virtual unsigned short toUShort() const;
  virtual long toLong() const;
  virtual unsigned long toULong() const;
  virtual double toDouble() const;
  virtual IBinaryCodedDecimal toDecimal() const;
  virtual IDate toDate() const;
  virtual ITime toTime() const;
  virtual ITimeStamp toTimeStamp() const;
  virtual IString toFile() const;

  // Parses text into this value in place; true when the value changed.
  virtual IBoolean setFromString(const IString& text) = 0;

  virtual IBoolean isEqual(const IDADataValue& other) const = 0;
  virtual IBoolean isNotEqual(const IDADataValue& other) const;
  virtual IBoolean isGreater(const IDADataValue& other) const;
  virtual IBoolean isLess(const IDADataValue& other) const;

  // Receivers of the double dispatch: each is overridden only by its own kind.
  virtual IBoolean equalsString(const IDAStringValue& other) const;
  virtual IBoolean equalsDecimal(const IDADecimalValue& other) const;
  virtual IBoolean equalsTinyInt(const IDATinyIntValue& other) const;
  virtual IBoolean equalsUTinyInt(const IDAUTinyIntValue& other) const;
  virtual IBoolean equalsSmallInt(const IDASmallIntValue& other) const;
  virtual IBoolean equalsUSmallInt(const IDAUSmallIntValue& other) const;
  virtual IBoolean equalsInteger(const IDAIntegerValue& other) const;
  virtual IBoolean equalsUInteger(const IDAUIntegerValue& other) const;
  virtual IBoolean equalsFloat(const IDAFloatValue& other) const;
  virtual IBoolean equalsDouble(const IDADoubleValue& other) const;
  virtual IBoolean equalsDate(const IDADateValue& other) const;
  virtual IBoolean equalsTime(const IDATimeValue& other) const;
  virtual IBoolean equalsTimeStamp(const IDATimeStampValue& other) const;
  virtual IBoolean equalsReserved(const IDADataValue& other) const;
  virtual IBoolean equalsFile(const IDAFileValue& other) const;

  IBoolean isNull() const { return indicator_ == SQL_NULL_DATA; }
  // true: NULL; false: the kind's natural length.
  void setNull(IBoolean null);
  SQLLEN indicator() const { return indicator_; }
  void setIndicator(SQLLEN indicator) { indicator_ = indicator; }
  // The length/indicator buffer handed to the binding calls.
  SQLLEN* indicatorAddress() { return &indicator_; }
  IBoolean isTruncated() const { return truncated_; }
  void setTruncated(IBoolean truncated) { truncated_ = truncated; }

protected:
  SQLLEN indicator_;
  IBoolean truncated_ = false;
};

class KIV_RUNTIME_API IDADataPointer : public IDACountedHandle<IDADataValue> {
public:
  using IDACountedHandle<IDADataValue>::IDACountedHandle;
};

// A text buffer that the interface may write into: length() + 1 bytes, so
// a fetch of a character column has room for its terminator after
// length() characters.
//
// A short text (most names and codes a catalog returns) lives inside the
// buffer itself, so a value holding it takes no allocation of its own; a
// longer one takes one block. The bytes stay where they are until assign
// or padTo needs more room than the buffer has.
class KIV_RUNTIME_API IDATextBuffer {
public:
  enum Unfilled { unfilled };

  explicit IDATextBuffer(const IString& text);
  // length NUL characters: an empty buffer of that size to bind.
  explicit IDATextBuffer(std::size_t length);
  // length bytes left as the allocator gives them, then a NUL: for a
  // buffer that a fetch writes before anything reads it.
  IDATextBuffer(std::size_t length, Unfilled);
  // The length bytes at data.
  IDATextBuffer(const char* data, std::size_t length);
  IDATextBuffer(const IDATextBuffer& other);
  IDATextBuffer& operator=(const IDATextBuffer& other);
  void assign(const IString& text);
  void padTo(std::size_t length, char pad);

  char* data() const { return data_; }
  std::size_t length() const { return size_ - 1; }
  // The whole text, embedded NULs included.
  IString text() const { return IString(data_, length()); }
  // The text up to its first NUL, as C functions read it.
  const char* cString() const { return data_; }

private:
  static constexpr std::size_t inlineBytes = 24;
  // Room for at least bytes bytes, NUL included; what the room held is kept
  // up to keep bytes. size_ is left to the caller.
  void reserve(std::size_t bytes, std::size_t keep);

  std::size_t size_ = 1;  // bytes in use, the closing NUL included
  std::size_t room_ = inlineBytes;
  char* data_ = inline_;
  std::unique_ptr<char[]> heap_;
  char inline_[inlineBytes] = {};
};

// CHAR, VARCHAR, LONGVARCHAR (C type CHAR), the binary types (BINARY) and
// the graphic types (DBCHAR); every setAsString, setAsBinary and setAsDBChar.
class KIV_RUNTIME_API IDAStringValue : public IDADataValue {
public:
  IDAStringValue(const IString& text, short cType);
  // A buffer of length NUL characters.
  IDAStringValue(std::size_t length, short cType);
  // A buffer of length unfilled bytes.
  IDAStringValue(std::size_t length, short cType, IDATextBuffer::Unfilled);
  // The length bytes at data.
  IDAStringValue(const char* data, std::size_t length, short cType);

  void* buffer() const override { return text_.data(); }
  // Text is bound with room for its terminator; bytes with exactly the
  // buffer's length, so that a value longer than the text the value reads
  // is reported cut and read whole, never kept one byte short.
  long size() const override {
    return static_cast<long>(text_.length()) + (cType_ == IDABase::KIV_C_BINARY ? 0 : 1);
  }
  long dataLength() const override { return static_cast<long>(text_.length()); }
  IDABase::SQLCType sqlcType() const override;

  // The selection: the first `indicator` characters when the indicator,
  // read as unsigned, is below the text length; otherwise the whole text.
  IString selection() const;
  // The selection in place, without a copy: valid until the value is
  // changed or fetched into again.
  std::string_view selectedText() const;

  IString toString() const override;  // the selection, trailing white space kept
  IString toBinary() const override;  // the selection, unchanged
  IString toDBChar() const override;
  char toChar() const override;
  unsigned char toUChar() const override;
  short toShort() const override;
  unsigned short toUShort() const override;
  long toLong() const override;
  unsigned long toULong() const override;
  double toDouble() const override;
  IBinaryCodedDecimal toDecimal() const override;

  IBoolean setFromString(const IString& text) override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsString(const IDAStringValue& other) const override;

private:
  IDATextBuffer text_;
  short cType_;
};

// DECIMAL, NUMERIC and BIGINT: the decimal in character form, lengthened
// with blanks to precision + 2 characters so a fetched value of that
// precision, with sign and point, fits the bound buffer.
class KIV_RUNTIME_API IDADecimalValue : public IDADataValue {
public:
  IDADecimalValue(const IBinaryCodedDecimal& value, long precision);

  // The decimal's text with as many digits after the point as its scale,
  // the text the value holds and is sent as: 1.50 stays 1.50.
  static IString scaledText(const IBinaryCodedDecimal& value);

  // Room for the longest text of a packed decimal: a sign, "0.", and all
  // 31 digits, whatever precision the value was described with.
  void makeRoomForOutput() override;

  void* buffer() const override { return text_.data(); }
  long size() const override { return static_cast<long>(text_.length()) + 1; }
  long dataLength() const override { return static_cast<long>(text_.length()); }
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_CHAR; }

  IString toString() const override;
  IString toBinary() const override;
  IString toDBChar() const override;
  char toChar() const override;
  unsigned char toUChar() const override;
  short toShort() const override;
  unsigned short toUShort() const override;
  long toLong() const override;
  unsigned long toULong() const override;
  double toDouble() const override;
  IBinaryCodedDecimal toDecimal() const override;

  IBoolean setFromString(const IString& text) override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean isGreater(const IDADataValue& other) const override;
  IBoolean isLess(const IDADataValue& other) const override;
  IBoolean equalsDecimal(const IDADecimalValue& other) const override;

  // The text a character column of SQLite is given for the decimal whose
  // plain text is `text`, and the only text of one that reads as it: that
  // text, or for a whole number beyond the 64-bit integers that 15
  // significant digits hold, the text SQLite keeps for such a number given
  // to a text column ("1.84467440737096e+19" for 18446744073709600000,
  // "1.0e+20"), where the number arrives as a double
  // (IDAFloatingKind::characterText).
  static std::string characterText(std::string_view text);
  ParameterForm characterTextForm();
  // The text a decimal read from a character column holds: the plain
  // number of SQLite's text of one (characterText), any other text as it
  // is; nothing for the digits of a number that characterText writes in
  // that other form, which would be written back changed.
  static std::optional<std::string> fromCharacterText(std::string_view text);

private:
  IDATextBuffer text_;
  std::string characterText_;
  SQLLEN characterLength_ = 0;
};

// The eight integer kinds share their conversions; they differ in field
// width, signedness and C type. Narrowing keeps the low-order bits.
template <class Field, class Kind>
class KIV_RUNTIME_API IDAIntegerKind : public IDADataValue {
public:
  void* buffer() const override { return const_cast<Field*>(&value_); }
  long size() const override { return sizeof(Field); }
  long dataLength() const override { return sizeof(Field); }

  Field value() const { return value_; }

  IString toString() const override;
  char toChar() const override { return static_cast<char>(value_); }
  unsigned char toUChar() const override { return static_cast<unsigned char>(value_); }
  short toShort() const override { return static_cast<short>(value_); }
  unsigned short toUShort() const override { return static_cast<unsigned short>(value_); }
  // The 32-bit readings of the interface's LONG and ULONG C types, widened.
  long toLong() const override { return static_cast<std::int32_t>(value_); }
  unsigned long toULong() const override { return static_cast<std::uint32_t>(value_); }
  double toDouble() const override { return static_cast<double>(value_); }

  IBoolean setFromString(const IString& text) override;
  IBoolean isGreater(const IDADataValue& other) const override;
  IBoolean isLess(const IDADataValue& other) const override;

protected:
  IDAIntegerKind(Field value) : IDADataValue(sizeof(Field)), value_(value) {}
  IBoolean sameAs(const Kind& other) const { return isNull() == other.isNull() && value_ == other.value_; }

  Field value_;
};

// A char of C type TINYINT goes to the database as the signed number it
// holds, in a short: the drivers take a TINYINT buffer as unsigned, and
// would write -1 as 255.
class KIV_RUNTIME_API IDATinyIntValue : public IDAIntegerKind<unsigned char, IDATinyIntValue> {
public:
  explicit IDATinyIntValue(char value, short cType = IDABase::KIV_C_TINYINT);
  IDABase::SQLCType sqlcType() const override;
  IBinaryCodedDecimal toDecimal() const override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsTinyInt(const IDATinyIntValue& other) const override;
  ParameterForm parameterForm() override;

private:
  short cType_;
  short signedNumber_ = 0;
  SQLLEN signedLength_ = sizeof(short);
};

class KIV_RUNTIME_API IDAUTinyIntValue : public IDAIntegerKind<unsigned char, IDAUTinyIntValue> {
public:
  IDAUTinyIntValue(unsigned char value, short cType);
  IDABase::SQLCType sqlcType() const override;
  IBinaryCodedDecimal toDecimal() const override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsUTinyInt(const IDAUTinyIntValue& other) const override;

private:
  short cType_;
};

class KIV_RUNTIME_API IDASmallIntValue : public IDAIntegerKind<std::int16_t, IDASmallIntValue> {
public:
  explicit IDASmallIntValue(short value);
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_SHORT; }
  IBinaryCodedDecimal toDecimal() const override;
  IDate toDate() const override;
  ITime toTime() const override;
  ITimeStamp toTimeStamp() const override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsSmallInt(const IDASmallIntValue& other) const override;
};

class KIV_RUNTIME_API IDAUSmallIntValue : public IDAIntegerKind<std::uint16_t, IDAUSmallIntValue> {
public:
  explicit IDAUSmallIntValue(unsigned short value);
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_USHORT; }
  IBinaryCodedDecimal toDecimal() const override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsUSmallInt(const IDAUSmallIntValue& other) const override;
};

class KIV_RUNTIME_API IDAIntegerValue : public IDAIntegerKind<std::int32_t, IDAIntegerValue> {
public:
  explicit IDAIntegerValue(std::int32_t value);
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_LONG; }
  IBinaryCodedDecimal toDecimal() const override;
  IDate toDate() const override;
  ITime toTime() const override;
  ITimeStamp toTimeStamp() const override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsInteger(const IDAIntegerValue& other) const override;
};

class KIV_RUNTIME_API IDAUIntegerValue : public IDAIntegerKind<std::uint32_t, IDAUIntegerValue> {
public:
  explicit IDAUIntegerValue(std::uint32_t value);
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_ULONG; }
  // The value as a double, which holds every one exactly, for an integer
  // column: drivers read a ULONG buffer as signed there, and would write
  // 3000000000 as -1294967296.
  ParameterForm doubleForm();
  // The value as its decimal digits, for a column of SQLite that keeps no
  // number as a double would go (a truth value, a decimal, a text): its
  // driver reads a ULONG buffer as a signed 32-bit integer there too, and
  // would store 4294967295 as -1.
  ParameterForm digitsForm();
  IBinaryCodedDecimal toDecimal() const override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsUInteger(const IDAUIntegerValue& other) const override;

private:
  double number_ = 0.0;
  SQLLEN numberLength_ = sizeof(double);
  char digits_[16] = {};
  SQLLEN digitsLength_ = 0;
};

// FLOAT and REAL (a 32-bit float) and DOUBLE. Narrowing truncates toward
// zero; values beyond the range of the integer truncated to saturate.
template <class Field, class Kind>
class KIV_RUNTIME_API IDAFloatingKind : public IDADataValue {
public:
  void* buffer() const override { return const_cast<Field*>(&value_); }
  long size() const override { return sizeof(Field); }
  long dataLength() const override { return sizeof(Field); }

  Field value() const { return value_; }

  IString toString() const override;
  char toChar() const override;
  unsigned char toUChar() const override;
  short toShort() const override;
  unsigned short toUShort() const override;
  long toLong() const override;
  unsigned long toULong() const override;
  double toDouble() const override { return value_; }
  IBinaryCodedDecimal toDecimal() const override { return IBinaryCodedDecimal(value_); }
  IDate toDate() const override;
  ITime toTime() const override;
  ITimeStamp toTimeStamp() const override { return ITimeStamp(static_cast<double>(value_)); }

  IBoolean setFromString(const IString& text) override;
  IBoolean isGreater(const IDADataValue& other) const override;
  IBoolean isLess(const IDADataValue& other) const override;

  // The shortest text that reads back as the value, for a character
  // column, where the driver's own text of it differs from the text the
  // value is read from ("12.0" for 12). An infinity is written "Inf" or
  // "-Inf", the text SQLite keeps for it, which reads back as it.
  ParameterForm shortestTextForm() {
    char* end = text_;
    if (std::isinf(value_)) end = std::strcpy(text_, value_ > 0 ? "Inf" : "-Inf") + (value_ > 0 ? 3 : 4);
    else end = std::to_chars(text_, text_ + sizeof text_ - 1, value_).ptr;
    *end = '\0';
    textLength_ = static_cast<SQLLEN>(end - text_);
    return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(textLength_) + 1, &textLength_};
  }
  // The text a character column is given, and the only text of one that
  // reads as the value: its shortest text, or for a number beyond the
  // 64-bit integers that 15 digits hold, the text SQLite keeps for such a
  // number given to a text column ("1.84467440737096e+19", where the
  // shortest text of the double is "18446744073709600000" and of the float
  // "1.8446744e+19"; 1e20 as "1.0e+20"; a whole number within 64 bits
  // it keeps as its digits). An infinity is "Inf" or "-Inf".
  static std::string characterText(Field value) {
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    if (std::optional<std::string> fifteen = fifteenDigitText(value)) return *fifteen;
    char text[48];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
  }
  // SQLite's text of the double of a number beyond the 64-bit integers,
  // with 15 significant digits and one after the point at least
  // ("1.84467440737096e+19", "1.0e+20"), where that text reads back as the
  // value; nothing otherwise.
  static std::optional<std::string> fifteenDigitText(Field value) {
    if (!(std::fabs(static_cast<double>(value)) >= 9223372036854775808.0) || std::isinf(value)) return std::nullopt;
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%.15g", static_cast<double>(value));
    if (length <= 0 || static_cast<Field>(std::strtod(text, nullptr)) != value) return std::nullopt;
    std::string written(text, static_cast<std::size_t>(length));
    if (written.find('.') == std::string::npos) written.insert(written.find('e'), ".0");
    return written;
  }
  // The text PostgreSQL writes for the number as a double precision value,
  // which a character column of it is given, and the only text there that
  // reads as the value: the shortest digits that read back as it, plain
  // from 0.0001 up to below 10^15 and in exponent form beyond
  // ("1.8446744073709552e+19", "1e+20", "1e-05"), "-0" for a zero with a
  // sign, "Infinity", "-Infinity" and "NaN". A float stands for the
  // number it goes to the server as: a whole one for itself
  // (16777216, not 1.6777216e+07), one with a fraction for its shortest
  // text (0.1).
  static std::string serverText(Field value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char text[48];
    const auto written = std::is_same_v<Field, float> && value == std::trunc(value)
                             ? std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                             std::chars_format::scientific)
                             : std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string scientific(text, written.ptr);
    // "[-]d[.ddd]e±XX": the digits, and the power of ten of the first.
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (exponent < -4 || exponent >= 15) return scientific;
    std::string plain = negative ? "-" : "";
    if (exponent < 0) {
      plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      plain += digits.substr(0, whole);
      if (digits.size() > whole) plain += "." + digits.substr(whole);
    }
    return plain;
  }
  ParameterForm serverTextForm() {
    const std::string text = serverText(value_);
    std::memcpy(text_, text.c_str(), text.size() + 1);
    textLength_ = static_cast<SQLLEN>(text.size());
    return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(textLength_) + 1, &textLength_};
  }
  ParameterForm characterTextForm() {
    const std::string text = characterText(value_);
    std::memcpy(text_, text.c_str(), text.size() + 1);
    textLength_ = static_cast<SQLLEN>(text.size());
    return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(textLength_) + 1, &textLength_};
  }
  // The shortest digits that read back as the value, never in exponent
  // form ("0.01", "10000000000000000"; a float's own, 0.1 for 0.1f): the
  // only form PostgreSQL's money reads a number in. Finite values only.
  static std::string plainText(Field value) {
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
  }
  // plainText as the parameter's form, for a value whose plain text fits
  // the value's own room (below 10^40 in size, a few places after the
  // point); the value's usual form otherwise.
  ParameterForm plainTextForm() {
    const std::string text = std::isfinite(value_) ? plainText(value_) : std::string();
    if (text.empty() || text.size() >= sizeof text_) return parameterForm();
    std::memcpy(text_, text.c_str(), text.size() + 1);
    textLength_ = static_cast<SQLLEN>(text.size());
    return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(textLength_) + 1, &textLength_};
  }
  // The whole number the value is, in plain digits, for an integer column:
  // PostgreSQL reads no exponent there, and SQLite keeps the double
  // -9223372036854775808 as a REAL but the text of its digits as the
  // integer it is. Only for a whole value below 10^40 in size.
  ParameterForm wholeTextForm() {
    const int length = std::snprintf(text_, sizeof text_, "%.0f", static_cast<double>(value_));
    textLength_ = static_cast<SQLLEN>(length);
    return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(textLength_) + 1, &textLength_};
  }

protected:
  IDAFloatingKind(Field value) : IDADataValue(sizeof(Field)), value_(value) {}
  IBoolean sameAs(const Kind& other) const { return isNull() == other.isNull() && value_ == other.value_; }

  Field value_;

private:
  char text_[48] = {};
  SQLLEN textLength_ = 0;
};

// A float goes to the database as the double of its shortest decimal text,
// the digits it holds (24.9f as 24.9): a driver that widens the float
// itself (SQLite's) would store 24.8999996185303 instead.
class KIV_RUNTIME_API IDAFloatValue : public IDAFloatingKind<float, IDAFloatValue> {
public:
  explicit IDAFloatValue(float value);
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_FLOAT; }
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsFloat(const IDAFloatValue& other) const override;
  ParameterForm parameterForm() override;
  // The float widened to the double of the very same value, for an integer
  // column: a whole float read from one is that whole number, where the
  // double of its shortest text is another (9007199254740992 as
  // 9.007199e15, 9007199000000000).
  ParameterForm exactDoubleForm();

private:
  double decimalDouble_ = 0.0;
  SQLLEN decimalLength_ = sizeof(double);
};

class KIV_RUNTIME_API IDADoubleValue : public IDAFloatingKind<double, IDADoubleValue> {
public:
  explicit IDADoubleValue(double value);
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_DOUBLE; }
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsDouble(const IDADoubleValue& other) const override;
};

// A reference to a file with the option saying how a large object is read
// from or written to it. It has no C type of the interface and cannot be
// bound; the attribute refuses to bind it.
class KIV_RUNTIME_API IDAFileValue : public IDADataValue {
public:
  IDAFileValue(const IString& fileName, IDABase::FileOption option);

  void* buffer() const override { return const_cast<IString*>(&fileName_); }
  long size() const override { return 5; }
  long dataLength() const override { return 4; }
  IDABase::SQLCType sqlcType() const override;

  IDABase::FileOption option() const { return option_; }

  IString toString() const override;  // name(KIV_FILE_...)
  long toLong() const override { return option_; }
  IString toFile() const override { return fileName_; }

  IBoolean setFromString(const IString& text) override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean equalsFile(const IDAFileValue& other) const override;

private:
  IString fileName_;
  IDABase::FileOption option_;
};

// --- factories: each makes one value and hands it over in a new handle.

// An empty text value of C type CHAR, set NULL: the value of a new attribute.
KIV_RUNTIME_API IDADataPointer makeNullDataPointer();
KIV_RUNTIME_API IDADataPointer makeDataPointer(const IString& text, short cType);
// A text value of length NUL characters: a result column's fetch buffer.
KIV_RUNTIME_API IDADataPointer makeTextBuffer(std::size_t length, short cType);
// As makeTextBuffer, its bytes left unfilled: for a buffer only a fetch
// writes and only a fetched copy (below) reads.
KIV_RUNTIME_API IDADataPointer makeUnfilledTextBuffer(std::size_t length, short cType);
KIV_RUNTIME_API IDADataPointer makeDataPointer(unsigned char value, short cType);
KIV_RUNTIME_API IDADataPointer makeDataPointer(char value, short cType);
KIV_RUNTIME_API IDADataPointer makeDataPointer(char value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(short value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(unsigned short value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(int value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(unsigned int value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(long value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(unsigned long value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(float value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(double value);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const IBinaryCodedDecimal& value, long precision);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const IDate& date);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const DATE_STRUCT& date);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const ITime& time);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const TIME_STRUCT& time);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const ITimeStamp& stamp);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const TIMESTAMP_STRUCT& stamp);
KIV_RUNTIME_API IDADataPointer makeDataPointer(const IString& fileName, IDABase::FileOption option);

// Makes a new value holding what a fetch left in a column buffer, for a
// row that is kept while the buffer is fetched into again: the C type,
// indicator, truncation flag and data. A text keeps only the bytes its
// indicator counts, not the whole buffer; under a NULL the data is that of
// a new column buffer (the fetch leaves the last row's data in the
// buffer). A copier takes only values of the kind it was chosen for.
using IDAFetchedCopier = IDADataPointer (*)(const IDADataValue& fetched);
// The copier for the buffer's kind: the text, integer and floating-point
// kinds have one; null for any other kind.
KIV_RUNTIME_API IDAFetchedCopier fetchedCopierFor(const IDADataValue& buffer);
