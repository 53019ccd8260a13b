// idaattr.cpp - attributes: typed access to a shared value, the modified
// flag and its propagation, comparisons and the binding arguments.
#include "ida/idaattr.hpp"

#include "ida/call/idaexact.hpp"

#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idavalcheck.hpp"
#include "ida/idavalclass.hpp"
#include "ida/idavaltm.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(std::is_same_v<IDABase::Indicator, SQLLEN>,
              "the value's indicator is bound as the interface's length/indicator");

const INotificationId IDAAttribute::modifiedId = "IDAAttribute::modified";

using ida::valueclass::classOf;
using ida::valueclass::ValueClass;
using ida::valueclass::valueAs;

void IDAAttributeValueHandle::makeNull() const { value_ = makeNullDataPointer(); }

IDAAttribute::IDAAttribute(const char* name, IDABase::SQLType sqlType, long precision, short scale,
                           IDABase::Nullable nullable, unsigned int displaySize, IDABase::ParameterType parameterType)
    : description_(makeDescriptionPointer(name, sqlType, precision, scale, nullable, displaySize, parameterType)) {
  enableNotification();
}

IDAAttribute::IDAAttribute(const IDADescriptionPointer& description, const IDADataPointer& value)
    : description_(description), value_(value) {
  enableNotification();
}

IDAAttribute::IDAAttribute(const IDAAttribute& other)
    : IStandardNotifier(),
      description_(other.description_),
      value_(other.value_),
      modified_(other.modified_),
      numberWriter_(other.numberWriter_) {
  enableNotification();
}

IDAAttribute::IDAAttribute(IDAAttribute&& other) noexcept
    : IStandardNotifier(),
      description_(other.description_),
      value_(std::move(other.value_)),
      owner_(other.owner_),
      modified_(other.modified_),
      numberWriter_(other.numberWriter_),
      held_(std::move(other.held_)) {
  enableNotification(other.isEnabledForNotification());
}

IDAAttribute::IDAAttribute(IDAAttribute&& other, IDADataObject* owner) noexcept
    : IStandardNotifier(),
      description_(other.description_),
      owner_(owner),
      modified_(other.modified_),
      numberWriter_(other.numberWriter_) {
  if (other.held_ == nullptr) value_.takeFrom(other.value_);
  else value_ = other.value_;
  enableNotification();
}

IDAAttribute::~IDAAttribute() = default;

namespace {

// The blocks of held cells come from the thread's spares: a statement asks
// every attribute it binds for its cell, so a program that adds rows makes
// and drops one for each value of each row.
template <class T>
struct SpareBlockAllocator {
  using value_type = T;
  SpareBlockAllocator() = default;
  template <class U>
  SpareBlockAllocator(const SpareBlockAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(idaTakeBlock(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { idaGiveBlock(block, n * sizeof(T)); }
  template <class U>
  bool operator==(const SpareBlockAllocator<U>&) const { return true; }
};

}  // namespace

std::shared_ptr<const IDADataPointer> IDAAttribute::heldValue() const {
  if (held_ == nullptr)
    held_ = std::allocate_shared<IDADataPointer>(SpareBlockAllocator<IDADataPointer>(), value_);
  return held_;
}

void IDAAttribute::holdValue(const IDADataPointer& value) {
  value_ = value;
  if (held_ != nullptr) *held_ = value_;
}

IDAAttribute& IDAAttribute::operator=(const IDAAttribute& other) {
  if (this != &other) {
    description_ = other.description_;
    holdValue(other.value_);
    numberWriter_ = other.numberWriter_;
    setModified(other.modified_);
  }
  return *this;
}

IDAAttribute& IDAAttribute::operator=(IDAAttribute&& other) noexcept {
  description_ = other.description_;
  value_ = std::move(other.value_);
  // The bindings of the attribute that moves here follow it; those of the
  // one it replaces keep the value it held.
  if (this != &other) held_ = std::move(other.held_);
  owner_ = other.owner_;
  modified_ = other.modified_;
  numberWriter_ = other.numberWriter_;
  return *this;
}

void IDAAttribute::defaultConstruct() {}

IBoolean IDAAttribute::isName(const char* name) const { return description_->name() == name; }
IBoolean IDAAttribute::isName(IString& name) const { return description_->name() == name; }

IString IDAAttribute::nullableAsString() const { return IDABase::nullableAsString(nullable()); }
IString IDAAttribute::sqlTypeAsString() const { return IDABase::sqlTypeAsString(sqlType()); }
IString IDAAttribute::parameterTypeAsString() const { return IDABase::parameterTypeAsString(parameterType()); }
IString IDAAttribute::nullAsString() const { return IDABase::booleanAsString(isNull()); }
IString IDAAttribute::truncatedAsString() const { return IDABase::booleanAsString(isTruncated()); }
IString IDAAttribute::modifiedAsString() const { return IDABase::booleanAsString(isModified()); }
IString IDAAttribute::sqlcTypeAsString() const { return IDABase::sqlcTypeAsString(sqlcType()); }

// ---------------------------------------------------------------------------
// Getters

namespace {

// The text of a decimal value up to its indicator: the buffer may hold
// blanks after it, room for a longer value, which are no part of it.
std::string_view decimalText(const IDADataValue& value) {
  std::string_view text(static_cast<const char*>(value.buffer()));
  if (value.indicator() >= 0 && static_cast<std::size_t>(value.indicator()) < text.size())
    text = text.substr(0, static_cast<std::size_t>(value.indicator()));
  return text;
}

// The years a date or time stamp is written and read in.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

// A value that cannot be read as the type asked for: the error names the
// column and the type, so the caller learns which value it was.
[[noreturn]] void notReadable(const IDAAttribute& attribute, const char* type) {
  throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), type), IDA_MSG_NOT_READABLE,
                            IException::unrecoverable, 0, nullptr));
}

// Runs the conversion `read`; a value that does not convert (a decimal
// wider than the packed decimal, a date of no date) fails naming the column.
template <class Read>
auto converted(const IDAAttribute& attribute, const char* type, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const IException&) {
    notReadable(attribute, type);
  }
}

// The part of a character column's text that must be a number for the text
// to read as one: all of it but a CHAR column's padding, the blanks after
// it, which the database adds again when the number is written back. The C
// library reads "PEN-0001" as 0, which would change the value when it is
// written back, so a text that is not wholly a number of the type asked
// for fails to read.
std::string_view numberText(const IDAAttribute& attribute, std::string_view text) {
  if (attribute.sqlType().asStorage() == IDABase::KIV_CHAR) {
    const std::size_t last = text.find_last_not_of(' ');
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  }
  return text;
}

// Whether the digits are a whole number in the form it is written in: no
// sign but a minus, no leading zero, no negative zero. Any other form
// ("+5", "007", " 12", "-0") would be written back changed.
bool canonicalWhole(std::string_view digits) {
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // A loop over the digits: find_first_not_of searches the set of ten for
  // every character, which for a key read each row costs more than the
  // number's own reading.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (digits.size() > 1 && digits.front() == '0') return false;
  return !(negative && digits == "0");
}

// Whether a decimal's text is in the form a packed decimal writes it back
// in: digits with no leading zero ("0123456789" and "00.5" would lose
// theirs), a point only between digits (".5", "5." would gain or lose one).
bool decimalAsWritten(std::string_view number) {
  if (!number.empty() && number.front() == '-') number.remove_prefix(1);
  const std::size_t point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  if (whole.empty() || (whole.size() > 1 && whole.front() == '0')) return false;
  return point == std::string_view::npos || point + 1 < number.size();
}

// A whole number beyond what its attribute's type holds: SQLite keeps 64
// bits in every integer column, where the whole-number types hold 32 at
// most, so the error names the value and a type that holds it.
[[noreturn]] void beyondType(const IDAAttribute& attribute, std::string_view digits, const char* type) {
  const std::string value(digits);
  throwLocated(IDAException(IDAMessage(IDA_MSG_BEYOND_TYPE, attribute.name(), value.c_str(), type),
                            IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
}

template <class Int>
Int integerFromText(const IDAAttribute& attribute, std::string_view digits, const char* type) {
  if (!canonicalWhole(digits)) notReadable(attribute, type);
  // The digits are a whole number as it is written: one the type does not
  // take (too large, or negative for an unsigned type) lies beyond it.
  Int number{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) beyondType(attribute, digits, type);
  return number;
}

// A column's text as a whole number, a CHAR column's padding left out.
template <class Int>
Int integerFromColumnText(const IDAAttribute& attribute, std::string_view text, const char* type) {
  return integerFromText<Int>(attribute, numberText(attribute, text), type);
}

// A value of a column that holds fractions (a decimal, a floating-point
// number) read as a whole number: 1200.50 read as 1200, or a number beyond
// the type wrapped, would be written back changed, so such a value fails
// to read. Answers false for values of other kinds, which convert as
// their kind does.
template <class Int>
bool wholeNumber(const IDAAttribute& attribute, const IDADataValue& value, const char* type, Int& number) {
  if (valueAs<const IDADecimalValue>(&value, classOf(value))) {
    // The text as fetched, up to its end: a text that is no number (SQLite
    // keeps any value in any column) must not read as the packed decimal
    // made of it.
    std::string_view digits = decimalText(value);
    // A double SQLite keeps comes with a point and a capital E
    // (idaexact.hpp): it reads as SQLite writes it, "24.0" for a whole one.
    std::optional<std::string> asWritten;
    if (bool fifteen = false; digits.find('E') != std::string_view::npos &&
                              (asWritten = ida::exact::doubleText(digits, fifteen)))
      digits = *asWritten;
    const std::size_t point = digits.find('.');
    if (point != std::string_view::npos) {
      // A decimal's scale: digits after the point, all zero. A NUMERIC
      // without a scale of its own keeps the zeros it was given ('5.00',
      // '-0.0'), which a whole number written back drops: they hold only
      // where they fill the scale the column is described with, as they do
      // for a floating-point number (exactFloating).
      if (point + 1 == digits.size() || digits.find_first_not_of('0', point + 1) != std::string_view::npos ||
          (attribute.sqlType().asStorage() == IDABase::KIV_NUMERIC &&
           static_cast<long>(digits.size() - point - 1) != attribute.scale()))
        notReadable(attribute, type);
      digits = digits.substr(0, point);
    }
    // A zero with a sign ("-0.00" of a decimal) is zero for the unsigned
    // types too; a sign or a point alone ("", "-", "+", ".", texts SQLite
    // keeps in any column) is no number.
    if (digits == "-0" || digits == "+0") digits.remove_prefix(1);
    number = integerFromText<Int>(attribute, digits, type);
    return true;
  }
  if (const ValueClass known = classOf(value);
      valueAs<const IDAFloatValue>(&value, known) || valueAs<const IDADoubleValue>(&value, known)) {
    const double x = value.toDouble();
    // The bounds as doubles are exact: every type here is at most 32 bits.
    // A zero with a sign has no whole number that writes it back.
    if (!(x == std::trunc(x)) || (x == 0 && std::signbit(x)) ||
        x < static_cast<double>(std::numeric_limits<Int>::min()) ||
        x > static_cast<double>(std::numeric_limits<Int>::max()))
      notReadable(attribute, type);
    number = static_cast<Int>(x);
    return true;
  }
  return false;
}

// Whether a text is the shortest text of the double it reads as, told
// without writing that double: plain digits, at most 15 of them from the
// first that is not zero, no zero ending a fraction, and short enough that
// the exponent form would be longer ("0.05", "247.5", "5000"). Two such
// texts never read as one double (15 digits always come back from one),
// so no other text of as few digits reads as it. False says nothing.
bool isShortestPlainDouble(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  constexpr std::string_view digits = "0123456789";
  if (whole.empty() || whole.find_first_not_of(digits) != std::string_view::npos ||
      fraction.find_first_not_of(digits) != std::string_view::npos || (whole.size() > 1 && whole.front() == '0'))
    return false;
  if (point != std::string_view::npos && (fraction.empty() || fraction.back() == '0')) return false;
  if (whole != "0") {
    const std::size_t significant =
        fraction.empty() ? whole.find_last_not_of('0') + 1 : whole.size() + fraction.size();
    // The exponent form takes four characters more than its digits at
    // least ("5e+04"): a whole number of more places is written so.
    return significant <= 15 && whole.size() <= significant + 3;
  }
  // Below one: at most one zero after the point ("0.05", not "0.005",
  // which is as long as "5e-03").
  const std::size_t zeros = fraction.find_first_not_of('0');
  return zeros != std::string_view::npos && zeros <= 1 && fraction.size() - zeros <= 15;
}

// A floating-point number read from a text: only where the text is the one
// the number is written back as, so "1e3", "0x10", " 12" or "inf" fail to
// read instead of coming back as "1000", "16", "12" or another spelling.
// That text is the one its writer keeps (IDAAttribute::NumberWriter): in a
// character column of SQLite its shortest exact form, or the 15 digits
// SQLite writes beyond 64 bits (IDAFloatingKind::characterText), "Inf" and
// "-Inf" for the infinities; for a REAL that SQLite keeps in a column the
// driver describes as text, where a number of those 15 digits goes back as
// the double it is, that double's text; on PostgreSQL the server's text of
// the number (IDAFloatingKind::serverText: "1.8446744073709552e+19",
// "Infinity", "NaN").
template <class Float>
Float floatingFromText(const IDAAttribute& attribute, std::string_view text, const char* type) {
  using Kind = IDAFloatingKind<Float, std::conditional_t<std::is_same_v<Float, float>, IDAFloatValue, IDADoubleValue>>;
  const IDAAttribute::NumberWriter writer = attribute.numberWriter();
  const bool server = writer == IDAAttribute::NumberWriter::server;
  Float value{};
  if (!server && (text == "Inf" || text == "-Inf")) {
    value = text.front() == '-' ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
  } else if (server && (text == "Infinity" || text == "-Infinity" || text == "NaN")) {
    value = text == "NaN"              ? std::numeric_limits<Float>::quiet_NaN()
            : text.front() == '-' ? -std::numeric_limits<Float>::infinity()
                                  : std::numeric_limits<Float>::infinity();
  } else {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Zero with a sign ("-0") is a number of its own, which goes back to a
    // character column as that text; elsewhere (a call's output, read as
    // text) it could come back as zero.
    const short column = attribute.sqlType().asStorage();
    const bool character =
        column == IDABase::KIV_CHAR || column == IDABase::KIV_VARCHAR || column == IDABase::KIV_LONGVARCHAR;
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        (value == 0 && std::signbit(value) && !character))
      notReadable(attribute, type);
  }
  const std::string written = server ? Kind::serverText(value)
                              : writer == IDAAttribute::NumberWriter::sqliteReal && Kind::fifteenDigitText(value)
                                  ? IDAFloatingKind<double, IDADoubleValue>::characterText(static_cast<double>(value))
                                  : Kind::characterText(value);
  if (written != text) notReadable(attribute, type);
  return value;
}

// The significant digits of a decimal number's text, without leading or
// trailing zeros, and the power of ten of the last: "12.50" and "1.25e1"
// give ("125", -1), zero gives ("", 0). False for a text that is no plain
// decimal number (a sign but "-", blanks, hexadecimal, "inf").
bool decimalParts(std::string_view text, bool& negative, std::string& digits, long& exponent) {
  negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t e = text.find_first_of("eE");
  std::string_view mantissa = text.substr(0, e);
  exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    if (!power.empty() && power.front() == '+') power.remove_prefix(1);
    const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), exponent);
    if (power.empty() || error != std::errc() || end != power.data() + power.size()) return false;
  }
  digits.clear();
  bool point = false, any = false;
  for (char c : mantissa) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (point) --exponent;
      digits += c;
    } else {
      return false;
    }
  }
  if (!any) return false;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    digits.clear();
    exponent = 0;
    return true;
  }
  digits.erase(0, first);
  while (digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return true;
}

// Whether two texts write the same decimal number.
bool sameDecimal(std::string_view a, std::string_view b) {
  bool negativeA = false, negativeB = false;
  std::string digitsA, digitsB;
  long exponentA = 0, exponentB = 0;
  return decimalParts(a, negativeA, digitsA, exponentA) && decimalParts(b, negativeB, digitsB, exponentB) &&
         digitsA == digitsB && exponentA == exponentB && (digitsA.empty() || negativeA == negativeB);
}

// Whether a decimal text is a number's shortest text `written` itself, or
// that text with ".0" after it where it is a whole number's (as SQLite
// writes a whole double): the answer sameDecimal gives for them, without
// taking either text apart, as nearly every double read comes so.
bool writtenAlike(std::string_view text, std::string_view written) {
  if (text == written) return true;
  return text.size() == written.size() + 2 && written.find_first_of(".eE") == std::string_view::npos &&
         text.substr(0, written.size()) == written && text.substr(written.size()) == ".0";
}

// Whether the text has the form in which SQLite's quote() writes a double
// that needs more than 15 digits: a digit, a point, 16 to 20 digits (it
// leaves out some, "9.2233720368547758078e+18"), and an exponent with its
// sign.
bool isQuotedDouble(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t e = text.find('e');
  auto digitsAt = [&](std::size_t from, std::size_t to) {
    return from < to && to <= text.size() &&
           std::all_of(text.begin() + from, text.begin() + to,
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  };
  return e != std::string_view::npos && e >= 18 && e <= 22 && digitsAt(0, 1) && text[1] == '.' && digitsAt(2, e) &&
         e + 2 < text.size() && (text[e + 1] == '+' || text[e + 1] == '-') && digitsAt(e + 2, text.size());
}

// The double a float is written back as to a floating-point or decimal
// column of SQLite (bindParameter): a whole float its very value, one with
// a fraction the double of its shortest text.
double floatWrittenAs(float number) {
  if (number == std::trunc(number)) return static_cast<double>(number);
  char text[32];
  const auto out = std::to_chars(text, text + sizeof text, number);
  double wide = 0;
  std::from_chars(text, out.ptr, wide);
  return wide;
}

// A whole number fetched as its decimal text (an integer column) read as a
// floating-point number: only where the number holds it exactly, so that
// 9007199254740993 as a double, or 16777217 as a float, fails to read
// rather than come back one less.
template <class Float>
bool exactFloating(const IDAAttribute& attribute, const IDADataValue& value, const char* type, Float& number) {
  if (!valueAs<const IDADecimalValue>(&value, classOf(value))) return false;
  std::string_view digits = decimalText(value);
  // SQLite's infinities, as the wrapped query writes them (idaexact.cpp):
  // no column of a number type keeps this text, which SQLite stores as
  // the infinity.
  if (digits == "9e999" || digits == "-9e999") {
    number = digits.front() == '-' ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
    return true;
  }
  // PostgreSQL's NaN of a NUMERIC column, which a floating-point number
  // holds and writes back as NaN. A column SQLite keeps such a text in is
  // fetched as a decimal of its own type (fetchAsWholeNumber), and SQLite
  // would store a NaN written back as NULL.
  if (digits == "NaN" && attribute.sqlType().asStorage() == IDABase::KIV_NUMERIC) {
    number = std::numeric_limits<Float>::quiet_NaN();
    return true;
  }
  // A decimal with a fraction or an exponent (a decimal column's value, or
  // the text of a floating-point column that SQLite's driver handed over,
  // fetchAsWholeNumber there) reads only as a number whose shortest text is
  // that decimal: "12345678.9" is no float, "99999999.9900000000" of a
  // NUMERIC(38,10) no float and "1.79769313486232e+308" no double; the
  // number would be written back with digits dropped.
  if (digits.find_first_of(".eE") != std::string_view::npos) {
    // A NUMERIC without a scale of its own keeps the zeros it was given
    // ('1.10'), which a number written back as its shortest text drops;
    // such zeros hold only where they fill the scale the column is
    // described with, which the database writes again. (The driver
    // describes a NUMERIC without one with a scale of its own choosing.)
    const std::size_t point = digits.find('.');
    if (attribute.sqlType().asStorage() == IDABase::KIV_NUMERIC && point != std::string_view::npos &&
        digits.find_first_of("eE") == std::string_view::npos && digits.back() == '0' &&
        static_cast<long>(digits.size() - point - 1) != attribute.scale())
      notReadable(attribute, type);
    // The text read as the double it stands for, then held by the type
    // only where it is that double's own text.
    double wide = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(wide))
      notReadable(attribute, type);
    char written[64];
    // Nearly every text is the exact text the query read for it, with a
    // capital E (idaexact.hpp), which stands for the double it reads as, or
    // the double's shortest, which is told without writing it. The capital
    // E is looked for first: it is one search of the text, where telling
    // the shortest form reads the text several times over.
    bool own = digits.find('E') != std::string_view::npos || isShortestPlainDouble(digits);
    if (!own) {
      const auto out = std::to_chars(written, written + sizeof written, wide);
      // SQLite's quote() writes a double whose 15 digits do not read back
      // as it with 21 digits in exponent form ("1.84467440737095516160e+19");
      // from_chars reads them back as that double. SQLite stores any text
      // of that form given to a number column as the double it reads as,
      // so no other text comes so.
      const std::string_view shortest(written, static_cast<std::size_t>(out.ptr - written));
      own = writtenAlike(digits, shortest) || sameDecimal(digits, shortest) || isQuotedDouble(digits);
    }
    // A decimal of scale 0 with a fraction or an exponent is the text that
    // SQLite's driver hands over for a floating-point or decimal column
    // (fetchAsWholeNumber there), where every such number is stored as a
    // double. The driver writes it with 15 significant digits, more than
    // the shortest text of a number near the end of the range needs
    // (5e-324 comes as "4.94065645841247e-324"): read as a double, that
    // text is the stored number's own too.
    if constexpr (std::is_same_v<Float, double>) {
      if (!own && attribute.sqlType().asStorage() == IDABase::KIV_DECIMAL && attribute.scale() == 0) {
        const int length = std::snprintf(written, sizeof written, "%.15g", wide);
        own = length > 0 && sameDecimal(digits, std::string_view(written, static_cast<std::size_t>(length)));
      }
    }
    if (!own) notReadable(attribute, type);
    // A float holds the double only where it is written back as it: a
    // whole float as its very value, one with a fraction as the double of
    // its shortest text (bindParameter), so 0.1 holds, 16777217 and
    // 12345678.9 do not, and 3.4028234663852886e38 does.
    if constexpr (std::is_same_v<Float, float>) {
      const float narrow = static_cast<float>(wide);
      if (!std::isfinite(narrow) || floatWrittenAs(narrow) != wide) notReadable(attribute, type);
      number = narrow;
    } else {
      number = wide;
    }
    return true;
  }
  long long whole = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
  if (!canonicalWhole(digits)) notReadable(attribute, type);
  // A whole number beyond 64 bits is a double's where it is that double's
  // shortest text, the text a double goes to a decimal column as: there
  // 1e+300 is kept as a 1 and 300 zeros, 1.2345678901234568e+20 as its
  // exact 123456789012345683968. Any other such number (a digit more, the
  // exact value of a double whose shortest text is another) would be
  // written back changed.
  if constexpr (std::is_same_v<Float, double>) {
    if (error == std::errc::result_out_of_range) {
      double wide = 0;
      const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
      char written[64];
      if (read.ec != std::errc() || !std::isfinite(wide)) notReadable(attribute, type);
      const auto out = std::to_chars(written, written + sizeof written, wide);
      if (!sameDecimal(digits, std::string_view(written, static_cast<std::size_t>(out.ptr - written))))
        notReadable(attribute, type);
      number = wide;
      return true;
    }
  }
  if (error != std::errc() || end != digits.data() + digits.size()) notReadable(attribute, type);
  number = static_cast<Float>(whole);
  // The comparison as long double is exact; 9223372036854775807 rounds to
  // 2^63, which is no 64-bit integer, while -9223372036854775808 is held
  // (and written back as its digits, bindParameter).
  if (static_cast<long double>(number) != static_cast<long double>(whole)) notReadable(attribute, type);
  return true;
}

}  // namespace

// Values of a character column are read as numbers only where their whole
// text is one; every other value converts as its kind does.
const IDAStringValue* IDAAttribute::textValue() const {
  return isNull() ? nullptr : valueAs<const IDAStringValue>(value_.get(), classOf(*value_));
}

IString IDAAttribute::asString() const { return isNull() ? IString() : value_->asString(); }
IString IDAAttribute::asCString() const {
  const IString text = asString();
  if (text.view().find('\0') != std::string_view::npos) notReadable(*this, "char*");
  return text;
}
IString IDAAttribute::asBinary() const { return isNull() ? IString() : value_->toBinary(); }
IString IDAAttribute::asDBChar() const { return isNull() ? IString() : value_->toDBChar(); }

char IDAAttribute::asChar() const {
  if (const IDAStringValue* text = textValue()) return integerFromColumnText<signed char>(*this, text->selectedText(), "char");
  if (signed char number{}; !isNull() && wholeNumber(*this, *value_, "char", number)) return number;
  return isNull() ? 0 : converted(*this, "char", [&] { return value_->toChar(); });
}
unsigned char IDAAttribute::asUChar() const {
  if (const IDAStringValue* text = textValue())
    return integerFromColumnText<unsigned char>(*this, text->selectedText(), "unsigned char");
  if (unsigned char number{}; !isNull() && wholeNumber(*this, *value_, "unsigned char", number)) return number;
  return isNull() ? 0 : converted(*this, "unsigned char", [&] { return value_->toUChar(); });
}
IBoolean IDAAttribute::asBoolean() const {
  if (isNull()) return false;
  unsigned char number = 0;
  try {
    number = asUChar();
  } catch (const IException&) {
    notReadable(*this, "IBoolean");
  }
  if (number > 1) notReadable(*this, "IBoolean");
  return number == 1;
}
short IDAAttribute::asShort() const {
  if (const IDAStringValue* text = textValue()) return integerFromColumnText<short>(*this, text->selectedText(), "short");
  if (short number{}; !isNull() && wholeNumber(*this, *value_, "short", number)) return number;
  return isNull() ? 0 : converted(*this, "short", [&] { return value_->toShort(); });
}
unsigned short IDAAttribute::asUShort() const {
  if (const IDAStringValue* text = textValue())
    return integerFromColumnText<unsigned short>(*this, text->selectedText(), "unsigned short");
  if (unsigned short number{}; !isNull() && wholeNumber(*this, *value_, "unsigned short", number)) return number;
  return isNull() ? 0 : converted(*this, "unsigned short", [&] { return value_->toUShort(); });
}
// The interface's LONG and ULONG are 32 bits wide, as toLong reads them.
int IDAAttribute::asInt() const {
  if (const IDAStringValue* text = textValue()) return integerFromColumnText<std::int32_t>(*this, text->selectedText(), "int");
  if (std::int32_t number{}; !isNull() && wholeNumber(*this, *value_, "int", number)) return number;
  return isNull() ? 0 : converted(*this, "int", [&] { return static_cast<int>(value_->toLong()); });
}
long IDAAttribute::asLong() const {
  if (const IDAStringValue* text = textValue()) return integerFromColumnText<std::int32_t>(*this, text->selectedText(), "long");
  if (std::int32_t number{}; !isNull() && wholeNumber(*this, *value_, "long", number)) return number;
  return isNull() ? 0 : converted(*this, "long", [&] { return value_->toLong(); });
}
unsigned int IDAAttribute::asUInt() const {
  if (const IDAStringValue* text = textValue())
    return integerFromColumnText<std::uint32_t>(*this, text->selectedText(), "unsigned int");
  if (std::uint32_t number{}; !isNull() && wholeNumber(*this, *value_, "unsigned int", number)) return number;
  return isNull() ? 0 : converted(*this, "unsigned int", [&] { return static_cast<unsigned int>(value_->toULong()); });
}
unsigned long IDAAttribute::asULong() const {
  if (const IDAStringValue* text = textValue())
    return integerFromColumnText<std::uint32_t>(*this, text->selectedText(), "unsigned long");
  if (std::uint32_t number{}; !isNull() && wholeNumber(*this, *value_, "unsigned long", number)) return number;
  return isNull() ? 0 : converted(*this, "unsigned long", [&] { return value_->toULong(); });
}
float IDAAttribute::asFloat() const {
  if (const IDAStringValue* text = textValue()) {
    const std::string_view selection = text->selectedText();
    return floatingFromText<float>(*this, numberText(*this, selection), "float");
  }
  if (float number{}; !isNull() && exactFloating(*this, *value_, "float", number)) return number;
  if (const auto* twice = isNull() ? nullptr : valueAs<const IDADoubleValue>(value_.get(), classOf(*value_))) {
    // A double read as a float only where the float is written back as the
    // same decimal as the double: 0.1000000000000001 would come back as
    // 0.1, 5e-324 as 0, the largest double as infinity. A whole float goes
    // back to a double column as the whole number it is, so it holds a
    // double that is that number (9007199254740992) and no other
    // (1.5e15, whose float is 1500000053538816).
    const double wide = twice->value();
    const float narrow = static_cast<float>(wide);
    if (std::isnan(wide) || (std::isinf(wide) && std::isinf(narrow))) return narrow;
    if (std::isfinite(narrow) && narrow == std::trunc(narrow)) {
      if (static_cast<double>(narrow) != wide) notReadable(*this, "float");
      return narrow;
    }
    char held[64], read[64];
    const auto outHeld = std::to_chars(held, held + sizeof held, narrow);
    const auto outRead = std::to_chars(read, read + sizeof read, wide);
    if (std::isinf(narrow) ||
        !sameDecimal(std::string_view(held, static_cast<std::size_t>(outHeld.ptr - held)),
                     std::string_view(read, static_cast<std::size_t>(outRead.ptr - read))))
      notReadable(*this, "float");
    return narrow;
  }
  return isNull() ? 0.0f : converted(*this, "float", [&] { return static_cast<float>(value_->toDouble()); });
}
double IDAAttribute::asDouble() const {
  if (const IDAStringValue* text = textValue()) {
    const std::string_view selection = text->selectedText();
    return floatingFromText<double>(*this, numberText(*this, selection), "double");
  }
  if (double number{}; !isNull() && exactFloating(*this, *value_, "double", number)) return number;
  return isNull() ? 0.0 : converted(*this, "double", [&] { return value_->toDouble(); });
}
IBinaryCodedDecimal IDAAttribute::asDecimal() const {
  if (const IDAStringValue* text = textValue()) {
    // Nearly every text is in the form the decimal is written back in,
    // which is read where the fetch left it; any other is checked below.
    const std::string_view selection = numberText(*this, text->selectedText());
    if (IBinaryCodedDecimal read; IDecimalUtil::readWritten(selection, read))
      return read;
    const std::string number(selection);
    if (!IDecimalUtil::holdsExactly(number.c_str()) || !decimalAsWritten(number)) notReadable(*this, "IBinaryCodedDecimal");
    // A packed decimal has no negative zero: "-0" or "-0.00" would be
    // written back without its sign.
    if (number.size() > 1 && number.front() == '-' && number.find_first_not_of("0.", 1) == std::string::npos)
      notReadable(*this, "IBinaryCodedDecimal");
    return converted(*this, "IBinaryCodedDecimal", [&] { return IBinaryCodedDecimal(number.c_str()); });
  }
  // A decimal fetched as its text (a character column's) is held only in
  // the form it goes back in; a CHAR column's padding aside.
  if (!isNull() && valueAs<const IDADecimalValue>(value_.get(), classOf(*value_)) != nullptr) {
    std::string_view text = decimalText(*value_);
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    // A double SQLite keeps, read exactly (with a capital E, idaexact.hpp),
    // is the decimal SQLite writes for it where its 15 digits hold the
    // double (12.345, not its binary value); else the decimal of the exact
    // text, as SQLite's quote() wrote it.
    bool fifteen = false;
    std::string exact;
    if (text.find('E') != std::string_view::npos) {
      const std::optional<std::string> written = ida::exact::doubleText(text, fifteen);
      if (written && fifteen) {
        if (!decimalAsWritten(*written)) notReadable(*this, "IBinaryCodedDecimal");
        return converted(*this, "IBinaryCodedDecimal", [&] { return IBinaryCodedDecimal(written->c_str()); });
      }
      exact = std::string(text);
      std::replace(exact.begin(), exact.end(), 'E', 'e');
      text = exact;
    }
    if (!decimalAsWritten(text)) notReadable(*this, "IBinaryCodedDecimal");
    if (!exact.empty()) return converted(*this, "IBinaryCodedDecimal", [&] { return IBinaryCodedDecimal(exact.c_str()); });
  }
  return isNull() ? IBinaryCodedDecimal() : converted(*this, "IBinaryCodedDecimal", [&] { return value_->toDecimal(); });
}
namespace {

// The texts a date, a time and a time stamp are written as where the
// database keeps them as text: a text read as one of them must be that
// text, or it would be written back changed ('2024-1-1' as '2024-01-01').
std::string dateText(const IDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.monthOfYear(), date.dayOfMonth());
  return text;
}
std::string timeText(const ITime& time) {
  // A fraction goes as the value's own text, a whole second as the
  // driver writes the structure.
  if (time.nanoseconds() != 0) return makeDataPointer(time)->toString().str();
  char text[32];
  std::snprintf(text, sizeof text, "%02lu:%02lu:%02lu", time.hours(), time.minutes(), time.seconds());
  return text;
}
std::string stampText(const ITimeStamp& stamp) {
  const IDADataPointer value = makeDataPointer(stamp);
  return static_cast<const IDATimeStampValue&>(*value).storedText().str();
}

// The text parsed into the fresh value of the kind asked for, then read
// as it: only where writing it again gives the same text. A text that does
// not parse throws; setFromString's answer only tells whether the value
// changed, and the text of the fresh value itself (today, now, the epoch)
// changes nothing and is still read.
// The year, month and day a text of exactly "YYYY-MM-DD" names, where that
// is a day of the calendar: the text is then the one the date is written
// as, and the general read below would give the same date after parsing
// the text and writing the date again. Nothing for any other text, which
// that read decides on.
struct DateFields {
  int year, month, day;
};
std::optional<DateFields> isoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int fields[3] = {};
  const std::size_t starts[3] = {0, 5, 8}, ends[3] = {4, 7, 10};
  for (int at = 0; at < 3; ++at)
    for (std::size_t i = starts[at]; i < ends[at]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      fields[at] = fields[at] * 10 + (text[i] - '0');
    }
  // A day of the month by the Gregorian rule of leap years, which IDate's
  // day numbers follow before the calendar's start too; told from the
  // fields, as writing the date back would take its year, month and day
  // apart once each, every date read by a row.
  static constexpr int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = fields[0], month = fields[1], day = fields[2];
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (day > monthDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  return DateFields{year, month, day};
}

// The time stamp a text names that is exactly the text it is written as
// (stampText): "YYYY-MM-DD HH:MM:SS" of a day of the calendar in the years
// 1 to 9999 and a time of day, then, where the stamp has a fraction of a
// second, a point and its nanoseconds in three, six or nine digits, the
// fewest that hold them (no last three of six or nine are zeros). The
// general read below gives the same stamp after parsing the text and
// writing the stamp again; it decides on any other text, and on a year
// outside those the attribute writes.
std::optional<ITimeStamp> isoStamp(std::string_view text) {
  if (text.size() < 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
  const std::optional<DateFields> date = isoDate(text.substr(0, 10));
  if (!date || date->year < kFirstYear || date->year > kLastYear) return std::nullopt;
  auto number = [text](std::size_t from, std::size_t count, long& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  long hour = 0, minute = 0, second = 0, fraction = 0;
  if (!number(11, 2, hour) || !number(14, 2, minute) || !number(17, 2, second) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  if (text.size() > 19) {
    const std::size_t digits = text.size() - 20;
    if (text[19] != '.' || (digits != 3 && digits != 6 && digits != 9) || !number(20, digits, fraction) ||
        fraction == 0 || (digits > 3 && text.substr(text.size() - 3) == "000"))
      return std::nullopt;
    for (std::size_t scale = digits; scale < 9; ++scale) fraction *= 10;
  }
  const ITimeStamp whole(IDate(date->month, date->day, date->year), ITime(hour, minute, second));
  return ITimeStamp(whole.wholeSeconds(), fraction);
}

// A date read from a text outside the years the attribute writes (the
// year 0 SQLite keeps, '0000-01-01') fails naming the column: written back
// it would be refused.
void requireWithinYears(const IDAAttribute& attribute, const char* type, int year) {
  if (year < kFirstYear || year > kLastYear) notReadable(attribute, type);
}
IDate withinYears(const IDAAttribute& attribute, const char* type, const IDate& date) {
  requireWithinYears(attribute, type, date.year());
  return date;
}
ITimeStamp withinYears(const IDAAttribute& attribute, const char* type, const ITimeStamp& stamp) {
  withinYears(attribute, type, static_cast<IDate>(stamp));
  return stamp;
}

template <class Read, class Text>
auto canonicalRead(const IDAAttribute& attribute, const IDAStringValue& text, const char* type,
                   const IDADataPointer& fresh, Read read, Text written) -> decltype(read(*fresh)) {
  const IString selection = text.selection();
  converted(attribute, type, [&] { return fresh->setFromString(selection); });
  const auto value = converted(attribute, type, [&] { return read(*fresh); });
  if (written(value) != selection.str()) notReadable(attribute, type);
  return value;
}

}  // namespace

// A time stamp reads as a date only where it has no time of day: the time
// would be lost, and written back as midnight.
IDate IDAAttribute::asDate() const {
  if (const IDAStringValue* text = textValue()) {
    if (const std::optional<DateFields> date = isoDate(text->selectedText())) {
      requireWithinYears(*this, "IDate", date->year);
      return IDate(date->month, date->day, date->year);
    }
    return withinYears(*this, "IDate",
                       canonicalRead(*this, *text, "IDate", makeDataPointer(IDate::today()),
                                     [](const IDADataValue& v) { return v.toDate(); }, dateText));
  }
  if (const auto* stamp = isNull() ? nullptr : valueAs<const IDATimeStampValue>(value_.get(), classOf(*value_))) {
    const TIMESTAMP_STRUCT& fields = stamp->fields();
    if (fields.hour != 0 || fields.minute != 0 || fields.second != 0 || fields.fraction != 0)
      notReadable(*this, "IDate");
  }
  return isNull() ? IDate::today() : converted(*this, "IDate", [&] { return value_->toDate(); });
}
ITime IDAAttribute::asTime() const {
  if (const IDAStringValue* text = textValue())
    return canonicalRead(*this, *text, "ITime", makeDataPointer(ITime::now()),
                         [](const IDADataValue& v) { return v.toTime(); }, timeText);
  return isNull() ? ITime::now() : converted(*this, "ITime", [&] { return value_->toTime(); });
}
ITimeStamp IDAAttribute::asTimeStamp() const {
  if (const IDAStringValue* text = textValue()) {
    if (const std::optional<ITimeStamp> stamp = isoStamp(text->selectedText())) return *stamp;
    return withinYears(*this, "ITimeStamp",
                       canonicalRead(*this, *text, "ITimeStamp", makeDataPointer(ITimeStamp(0.0)),
                                     [](const IDADataValue& v) { return v.toTimeStamp(); }, stampText));
  }
  return isNull() ? ITimeStamp(0.0) : converted(*this, "ITimeStamp", [&] { return value_->toTimeStamp(); });
}
ITimeStamp IDAAttribute::asTimeStampOfDate() const {
  const IDAStringValue* text = textValue();
  if (text == nullptr) return asTimeStamp();
  // A date column's text is a date alone; a time stamp at midnight is
  // written to it so, any other one with its time.
  const IString selection = text->selection();
  const bool dateOnly = selection.length() == 10;
  const IDAStringValue whole(dateOnly ? selection + " 00:00:00" : selection, IDABase::KIV_C_CHAR);
  return withinYears(*this, "ITimeStamp",
                     canonicalRead(*this, dateOnly ? whole : *text, "ITimeStamp", makeDataPointer(ITimeStamp(0.0)),
                                   [](const IDADataValue& v) { return v.toTimeStamp(); },
                                   [dateOnly](const ITimeStamp& stamp) {
                                     std::string written = stampText(stamp);
                                     if (written.size() == 19 && written.compare(10, 9, " 00:00:00") == 0)
                                       written.resize(10);
                                     return dateOnly ? written + " 00:00:00" : written;
                                   }));
}
IString IDAAttribute::asFile() const { return isNull() ? IString() : value_->toFile(); }

// ---------------------------------------------------------------------------
// Changing the value and the flag

IBoolean IDAAttribute::setFromString(const IString& text) { return value_->setFromString(text); }

IDAAttribute& IDAAttribute::setLength(const long length) {
  if (length != this->length()) {
    value_->setIndicator(length);
    setModified(true);
  }
  return *this;
}

IDAAttribute& IDAAttribute::setModified(int modified) {
  const IBoolean flag = modified != 0;
  if (flag == modified_) return *this;
  modified_ = flag;
  if (owner_) {
    if (flag) owner_->setModified(true);
    else owner_->checkModified();
  }
  notifyObservers(modifiedId);
  return *this;
}

IBoolean IDAAttribute::setNull(int null) {
  const IBoolean wish = null != 0;
  if (wish == isNull()) return false;
  // In the shared value itself, so every copy sees it.
  value_->setNull(wish);
  setModified(true);
  return true;
}

IBoolean IDAAttribute::setNull(const char* yesNo) { return setNull(IDABase::isStringBoolean(yesNo)); }

template <class Unchanged, class Make>
IBoolean IDAAttribute::replaceValue(short cType, Unchanged unchanged, Make make) {
  // The unchanged test reads the current value only when it has the C type
  // and is not NULL; a getter that fails there fails the whole operation
  // before anything changes.
  if (sqlcType().asStorage() == cType && !isNull() && unchanged()) return false;
  holdValue(make());
  setModified(true);
  return true;
}

IBoolean IDAAttribute::setAsString(const IString& text) {
  return replaceValue(
      IDABase::KIV_C_CHAR, [&] { return asString() == text; },
      [&] { return makeDataPointer(text, IDABase::KIV_C_CHAR); });
}

IBoolean IDAAttribute::setAsBinary(const IString& bytes) {
  return replaceValue(
      IDABase::KIV_C_BINARY, [&] { return asString() == bytes; },
      [&] { return makeDataPointer(bytes, IDABase::KIV_C_BINARY); });
}

IBoolean IDAAttribute::setAsDBChar(const IString& text) {
  return replaceValue(
      IDABase::KIV_C_DBCHAR, [&] { return asString() == text; },
      [&] { return makeDataPointer(text, IDABase::KIV_C_DBCHAR); });
}

namespace {

// A number beyond the 32 bits of the interface's LONG and ULONG would be
// written with its high bits cut (4294967297 as 1, and as a key reach row
// 1): it fails naming the attribute instead, and the value stays.
template <class Int>
void requireFits32(const IDAAttribute& attribute, Int value, const char* type) {
  bool fits = true;
  if constexpr (std::is_signed_v<Int>)
    fits = value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
  else
    fits = value <= std::numeric_limits<std::uint32_t>::max();
  if (!fits)
    throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_WRITABLE, attribute.name(), IString(value), type),
                              IDA_MSG_NOT_WRITABLE, IException::unrecoverable, 0, nullptr));
}

// The drivers take a year below 1 for a year before the common era one off
// (0 as 1 BC written as 1 AD, -4712 as 4712 BC), and a date or time stamp
// is written and read in the ISO form of four-digit years, which a year
// past 9999 leaves (the reads refuse it, so a row of one could not be read
// back): a day outside the years 1 to 9999 fails naming the attribute
// instead, and the value stays. The reads hold the same years.
void requireFitsYear(const IDAAttribute& attribute, const IDate& date, const char* type) {
  const int year = date.year();
  if (year >= kFirstYear && year <= kLastYear) return;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, date.monthOfYear(), date.dayOfMonth());
  throwLocated(IDAException(IDAMessage(IDA_MSG_YEAR_NOT_WRITABLE, attribute.name(), text, type),
                            IDA_MSG_YEAR_NOT_WRITABLE, IException::unrecoverable, 0, nullptr));
}

}  // namespace

IBoolean IDAAttribute::setAsLong(const long value) {
  requireFits32(*this, value, "long");
  return replaceValue(
      IDABase::KIV_C_LONG, [&] { return asInt() == value; }, [&] { return makeDataPointer(value); });
}

IBoolean IDAAttribute::setAsInt(const int value) { return setAsLong(value); }

IBoolean IDAAttribute::setAsULong(const unsigned long value) {
  requireFits32(*this, value, "unsigned long");
  return replaceValue(
      IDABase::KIV_C_ULONG, [&] { return asUInt() == value; }, [&] { return makeDataPointer(value); });
}

IBoolean IDAAttribute::setAsUInt(const unsigned int value) { return setAsULong(value); }

IBoolean IDAAttribute::setAsShort(const short value) {
  return replaceValue(
      IDABase::KIV_C_SHORT, [&] { return asShort() == value; }, [&] { return makeDataPointer(value); });
}

IBoolean IDAAttribute::setAsUShort(const unsigned short value) {
  return replaceValue(
      IDABase::KIV_C_USHORT, [&] { return asUShort() == value; }, [&] { return makeDataPointer(value); });
}

IBoolean IDAAttribute::setAsChar(const char value) {
  return replaceValue(
      IDABase::KIV_C_TINYINT, [&] { return asInt() == static_cast<unsigned char>(value); },
      [&] { return makeDataPointer(value, static_cast<short>(IDABase::KIV_C_TINYINT)); });
}

IBoolean IDAAttribute::setAsUChar(const unsigned char value) {
  return replaceValue(
      IDABase::KIV_C_UTINYINT, [&] { return asUChar() == value; },
      [&] { return makeDataPointer(value, static_cast<short>(IDABase::KIV_C_UTINYINT)); });
}

// A zero of the other sign is another value: -0 set over 0 (an output's
// room, or a value read before) replaces it, as it goes to the database
// as -0.
IBoolean IDAAttribute::setAsFloat(const float value) {
  return replaceValue(
      IDABase::KIV_C_FLOAT,
      [&] { return asDouble() == static_cast<double>(value) && std::signbit(asDouble()) == std::signbit(value); },
      [&] { return makeDataPointer(value); });
}

IBoolean IDAAttribute::setAsDouble(const double value) {
  return replaceValue(
      IDABase::KIV_C_DOUBLE, [&] { return asDouble() == value && std::signbit(asDouble()) == std::signbit(value); },
      [&] { return makeDataPointer(value); });
}

IBoolean IDAAttribute::setAsDecimal(const IBinaryCodedDecimal& value) {
  // An equal number of another scale is another value: the attribute
  // writes the zeros of its scale, which a NUMERIC without one keeps (a
  // zero of scale 6 set to 0.00 would still go out as 0.000000).
  return replaceValue(
      IDABase::KIV_C_CHAR,
      [&] {
        const IBinaryCodedDecimal held = asDecimal();
        return IDecimalUtil(held) == IDecimalUtil(value) && held.scale() == value.scale();
      },
      [&] { return makeDataPointer(value, precision()); });
}

IBoolean IDAAttribute::setAsDate(const IDate& date) {
  requireFitsYear(*this, date, "IDate");
  return replaceValue(
      IDABase::KIV_C_DATE, [&] { return asDate() == date; }, [&] { return makeDataPointer(date); });
}

IBoolean IDAAttribute::setAsTime(const ITime& time) {
  return replaceValue(
      IDABase::KIV_C_TIME, [&] { return asTime() == time; }, [&] { return makeDataPointer(time); });
}

IBoolean IDAAttribute::setAsTimeStamp(const ITimeStamp& stamp) {
  requireFitsYear(*this, stamp, "ITimeStamp");
  return replaceValue(
      IDABase::KIV_C_TIMESTAMP, [&] { return asTimeStamp() == stamp; }, [&] { return makeDataPointer(stamp); });
}

IBoolean IDAAttribute::setAsFile(const IString& fileName, IDABase::FileOption option) {
  return replaceValue(
      IDADataValue::fileCType,
      [&] { return asFile() == fileName && static_cast<unsigned char>(asInt()) == static_cast<unsigned char>(option); },
      [&] { return makeDataPointer(fileName, option); });
}

IBoolean IDAAttribute::installParsed(const IDADataPointer& fresh, const char* text) {
  // Parse into the fresh value before it replaces the current one, so a
  // text that does not read leaves the attribute untouched.
  fresh->setFromString(IString(text));
  holdValue(fresh);
  setModified(true);
  return true;
}

IBoolean IDAAttribute::setAsDate(const char* text) { return installParsed(makeDataPointer(IDate::today()), text); }
IBoolean IDAAttribute::setAsTime(const char* text) { return installParsed(makeDataPointer(ITime::now()), text); }
IBoolean IDAAttribute::setAsTimeStamp(const char* text) {
  return installParsed(makeDataPointer(ITimeStamp(0.0)), text);
}

// ---------------------------------------------------------------------------
// Comparisons

IBoolean IDAAttribute::operator==(const IDAAttribute& other) const {
  if (sqlcType() != other.sqlcType()) return false;
  return value_->isEqual(*other.value_);
}

IBoolean IDAAttribute::operator!=(const IDAAttribute& other) const {
  if (sqlcType() != other.sqlcType()) return true;
  return !(*this == other);
}

IBoolean IDAAttribute::operator<(const IDAAttribute& other) const {
  if (sqlcType() != other.sqlcType()) return false;
  return value_->isLess(*other.value_);
}

IBoolean IDAAttribute::operator>(const IDAAttribute& other) const {
  if (sqlcType() != other.sqlcType()) return false;
  return value_->isGreater(*other.value_);
}

// ---------------------------------------------------------------------------
// Binding

namespace {

// The description's own direction, a result column's as an input.
IDABase::ParameterType ownDirection(const IDAAttribute& attribute) {
  IDABase::ParameterType type = attribute.parameterType();
  if (type == IDABase::KIV_RESULT_COL) type = IDABase::KIV_PARAM_INPUT;
  return type;
}

// Whether an input of the class may go in a form or SQL type other than
// its own (bindingOf): a floating-point number, an unsigned long, a date,
// time or time stamp, or a class of the program's own. A text, decimal or
// integer of the runtime's goes as it is.
bool mayTakeInputForm(ValueClass known) {
  switch (known) {
    case ValueClass::single:
    case ValueClass::twice:
    case ValueClass::uInteger:
    case ValueClass::date:
    case ValueClass::time:
    case ValueClass::stamp:
    case ValueClass::derived:
      return true;
    default:
      return false;
  }
}

// IDAAttribute::parameterBinding of the attribute's value, with the
// value's class told by the caller, who asks it once for the binding and
// its checks.
IDAParameterBinding bindingOf(const IDAAttribute& attribute, IDADataValue* value, ValueClass known,
                              unsigned int number, IDABase::ParameterType parameterType,
                              IDABase::SQLType sqlType) {
  // A file value's buffer is a string object, not data the driver could
  // read; handing its address over would let the driver read or write
  // through it.
  if (value->sqlcType().asStorage() == IDADataValue::fileCType)
    throw IDAException(IDA_MSG_FILE_NOT_BINDABLE, IException::unrecoverable, 0, nullptr);

  // An output lands in the value's own buffer, where the value reads it.
  IDADataValue::ParameterForm form = parameterType == IDABase::KIV_PARAM_INPUT
                                         ? value->parameterForm()
                                         : value->IDADataValue::parameterForm();
  // A time output comes back as its text: the time structure has no room
  // for a fraction of a second, which the driver would drop.
  auto* outputTime = parameterType == IDABase::KIV_PARAM_INPUT ? nullptr : valueAs<IDATimeValue>(value, known);
  if (outputTime != nullptr) form = outputTime->outputTextForm();
  // The rules below concern inputs of some classes only.
  const bool formed = parameterType == IDABase::KIV_PARAM_INPUT && !value->isNull() && mayTakeInputForm(known);
  // A floating-point number (and an unsigned long, as a double) goes to an
  // integer column as a double: the driver would first convert it to the
  // integer of the column's C width (4294967297 to 1, 32768 to -32768,
  // 3000000000 to -1294967296), while the database keeps any whole number
  // its column holds.
  if (formed &&
      (valueAs<IDAFloatValue>(value, known) != nullptr || valueAs<IDADoubleValue>(value, known) != nullptr ||
       valueAs<IDAUIntegerValue>(value, known) != nullptr)) {
    switch (sqlType.asStorage()) {
      case IDABase::KIV_TINYINT:
      case IDABase::KIV_SMALLINT:
      case IDABase::KIV_INTEGER:
      case IDABase::KIV_BIGINT:
        sqlType = IDABase::KIV_DOUBLE;
        if (auto* unsignedValue = valueAs<IDAUIntegerValue>(value, known)) form = unsignedValue->doubleForm();
        if (auto* single = valueAs<IDAFloatValue>(value, known)) form = single->exactDoubleForm();
        break;
      case IDABase::KIV_FLOAT:
      case IDABase::KIV_REAL:
      case IDABase::KIV_DOUBLE:
        // A floating-point column takes an unsigned long as a double too:
        // SQLite's driver reads the buffer as a signed 32-bit integer
        // (2147483648 as -2147483648).
        if (auto* unsignedValue = valueAs<IDAUIntegerValue>(value, known)) form = unsignedValue->doubleForm();
        break;
      default:
        break;
    }
  }
  // A double or float goes to a decimal column as the shortest text that
  // reads back as it, which the column keeps exactly: the driver's text of
  // it has 17 digits (0.1 as 0.10000000000000001). (SQLite keeps a double
  // there, which it is given itself: asSqliteFloating.)
  if (formed && (sqlType.asStorage() == IDABase::KIV_NUMERIC || sqlType.asStorage() == IDABase::KIV_DECIMAL)) {
    if (auto* number = valueAs<IDADoubleValue>(value, known); number != nullptr && std::isfinite(number->value()))
      form = number->shortestTextForm();
    // A whole float goes as the whole number it is, the number it reads
    // such a column's digits as: its shortest text is another number
    // (-9.223372e+18 for -2^63).
    if (auto* number = valueAs<IDAFloatValue>(value, known); number != nullptr && std::isfinite(number->value()))
      form = number->value() == std::trunc(number->value()) ? number->wholeTextForm() : number->shortestTextForm();
  }
  // A date, time or time stamp goes to a character column as what it is:
  // the database writes its own text of it, the text such a column reads
  // back as that value, where the driver's text of a date could carry a
  // time of day ("2024-02-29 00:00:00").
  if (formed) {
    switch (sqlType.asStorage()) {
      case IDABase::KIV_CHAR:
      case IDABase::KIV_VARCHAR:
      case IDABase::KIV_LONGVARCHAR:
        if (valueAs<IDADateValue>(value, known) != nullptr) sqlType = IDABase::KIV_DATE;
        if (valueAs<IDATimeValue>(value, known) != nullptr) sqlType = IDABase::KIV_TIME;
        if (valueAs<IDATimeStampValue>(value, known) != nullptr) sqlType = IDABase::KIV_TIMESTAMP;
        // A number goes as the text it is read from there (characterText).
        if (auto* number = valueAs<IDADoubleValue>(value, known); number != nullptr && !std::isnan(number->value()))
          form = number->characterTextForm();
        if (auto* number = valueAs<IDAFloatValue>(value, known); number != nullptr && !std::isnan(number->value()))
          form = number->characterTextForm();
        break;
      default:
        break;
    }
  }
  // A NULL value has length -1; as a column size that would turn into the
  // largest unsigned size, so it binds with size 0.
  const long length = *form.indicator < 0 ? 0 : static_cast<long>(*form.indicator);
  SQLULEN columnSize = static_cast<SQLULEN>(length);
  SQLSMALLINT digits = 0;
  // "HH:MM:SS" plus a point and up to nine digits.
  if (outputTime != nullptr) columnSize = static_cast<SQLULEN>(form.size - 1);
  switch (sqlType.asStorage()) {
    case IDABase::KIV_NUMERIC:
    case IDABase::KIV_DECIMAL:
      columnSize = static_cast<SQLULEN>(attribute.precision() < 0 ? 0 : attribute.precision());
      digits = attribute.scale();
      break;
    case IDABase::KIV_TIMESTAMP:
      // "YYYY-MM-DD HH:MM:SS" plus a point and the fraction's digits.
      columnSize = static_cast<SQLULEN>(attribute.scale() > 0 ? 20 + attribute.scale() : 19);
      digits = attribute.scale();
      break;
    case IDABase::KIV_GRAPHIC:
    case IDABase::KIV_VARGRAPHIC:
    case IDABase::KIV_LONGVARGRAPHIC:
    case IDABase::KIV_DBCLOB:
      columnSize = static_cast<SQLULEN>(length / 2);
      break;
    default:
      break;
  }
  return IDAParameterBinding{static_cast<SQLUSMALLINT>(number), parameterType, form.cType, sqlType,
                             columnSize, digits, form.buffer, static_cast<SQLLEN>(form.size), form.indicator};
}

}  // namespace

IDAParameterBinding IDAAttribute::parameterBinding(unsigned int number) const {
  return bindingOf(*this, value_.get(), classOf(*value_), number, ownDirection(*this), sqlType());
}

IDAParameterBinding IDAAttribute::parameterBinding(unsigned int number, IDABase::ParameterType parameterType) const {
  return bindingOf(*this, value_.get(), classOf(*value_), number, parameterType, sqlType());
}

IDAParameterBinding IDAAttribute::parameterBinding(unsigned int number, IDABase::ParameterType parameterType,
                                                   IDABase::SQLType sqlType) const {
  return bindingOf(*this, value_.get(), classOf(*value_), number, parameterType, sqlType);
}

IDAColumnBinding IDAAttribute::columnBinding(unsigned int number) const {
  IDADataValue* value = value_.get();
  if (sqlType().asStorage() == 0)
    return IDAColumnBinding{static_cast<SQLUSMALLINT>(number), IDABase::KIV_C_DEFAULT, nullptr, 0,
                            value->indicatorAddress()};
  if (value->sqlcType().asStorage() == IDADataValue::fileCType)
    throw IDAException(IDA_MSG_FILE_NOT_BINDABLE, IException::unrecoverable, 0, nullptr);
  return IDAColumnBinding{static_cast<SQLUSMALLINT>(number), value->sqlcType(), value->buffer(),
                          static_cast<SQLLEN>(value->size()), value->indicatorAddress()};
}

namespace {

// The binding with the value's buffer given in another form (its text, its
// exact double...), the SQL type it goes as left to the caller.
IDAParameterBinding withForm(IDAParameterBinding binding, const IDADataValue::ParameterForm& form) {
  binding.cType = form.cType;
  binding.buffer = form.buffer;
  binding.bufferLength = static_cast<SQLLEN>(form.size);
  binding.indicator = form.indicator;
  return binding;
}

// A double or float goes to PostgreSQL in the form its column reads back
// as the same number: to an integer column a whole one as the digits of
// the whole number it is (the driver writes a double with 17 digits, and
// beyond them in exponent form, -9.2233720368547758e+18, which the server
// reads as no integer); to a character column as the server's own text
// of the number (IDAFloatingKind::serverText), the text it is read from
// there (SQLite's forms, "1.84467440737096e+19" or "Inf", would read back
// as another number or as none).
// True where the number was bound so.
bool asPostgresFloating(IDAParameterBinding& binding, const IDADataValue& value, IDADoubleValue* twice,
                        IDAFloatValue* single, IDABase::SQLType columnType) {
  const double number = value.toDouble();
  const short type = columnType.asStorage();
  const bool whole = std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e40 &&
                     (type == IDABase::KIV_TINYINT || type == IDABase::KIV_SMALLINT ||
                      type == IDABase::KIV_INTEGER || type == IDABase::KIV_BIGINT);
  const bool character =
      type == IDABase::KIV_CHAR || type == IDABase::KIV_VARCHAR || type == IDABase::KIV_LONGVARCHAR;
  if (!whole && !character) return false;
  const IDADataValue::ParameterForm form = whole ? (twice ? twice->wholeTextForm() : single->wholeTextForm())
                                                 : (twice ? twice->serverTextForm() : single->serverTextForm());
  binding = withForm(binding, form);
  binding.sqlType = columnType;
  binding.columnSize = static_cast<SQLULEN>(*form.indicator);
  return true;
}

// A double or float goes to a column of SQLite in the form the column
// keeps as the same number, by the column's type.
void asSqliteFloating(IDAParameterBinding& binding, const IDADataValue& value, IDADoubleValue* twice,
                      IDAFloatValue* single, IDABase::SQLType columnType) {
  const double number = value.toDouble();
  const bool whole = std::isfinite(number) && number == std::trunc(number);
  switch (columnType.asStorage()) {
    case IDABase::KIV_BIT:
    case IDABase::KIV_TINYINT:
    case IDABase::KIV_SMALLINT:
    case IDABase::KIV_INTEGER:
    case IDABase::KIV_BIGINT: {
      // A whole number within 64 bits goes to an integer (or truth)
      // column as its digits, which SQLite keeps as that integer; it
      // keeps -9223372036854775808 sent as a double as a REAL. Any other
      // number goes as the double it is.
      const bool digits = whole && number >= -9223372036854775808.0 && number < 9223372036854775808.0;
      // A float with a fraction goes as its shortest text's double, as
      // to a floating-point column (0.1, not 0.10000000149011612): that
      // is the double it reads such a column's value as.
      const IDADataValue::ParameterForm form = digits   ? (single ? single->wholeTextForm() : twice->wholeTextForm())
                                               : single ? (whole ? single->exactDoubleForm() : single->parameterForm())
                                                        : twice->IDADataValue::parameterForm();
      binding = withForm(binding, form);
      binding.sqlType = digits ? IDABase::KIV_BIGINT : IDABase::KIV_DOUBLE;
      break;
    }
    case IDABase::KIV_NUMERIC:
    case IDABase::KIV_DECIMAL:
      // A double goes as itself, not as the shortest text it goes as to a
      // decimal column elsewhere: SQLite makes a double of that text (an
      // integer of a whole one within 64 bits, as it does of the double)
      // by its own reading, which lands a step off now and then at either
      // end of the doubles (9.88966910595464e+297 as
      // 9.889669105954639e+297). A float goes as below.
      if (twice != nullptr && std::isfinite(number)) {
        const IDADataValue::ParameterForm form = twice->IDADataValue::parameterForm();
        binding = withForm(binding, form);
        binding.sqlType = IDABase::KIV_DOUBLE;
        break;
      }
      [[fallthrough]];
    case IDABase::KIV_FLOAT:
    case IDABase::KIV_REAL:
    case IDABase::KIV_DOUBLE:
      // A whole float goes as the very number it is: SQLite keeps a REAL
      // column's 3.4028234663852886e38 or 9007199254740992 as a double,
      // which a float holds exactly, and the double of its shortest text
      // (3.4028235e38, 9007199000000000) is another number. A float with
      // a fraction goes as its shortest text's double (0.1, not
      // 0.100000001490116).
      if (single != nullptr && whole) {
        const IDADataValue::ParameterForm form = single->exactDoubleForm();
        binding = withForm(binding, form);
        binding.sqlType = IDABase::KIV_DOUBLE;
      }
      break;
    case IDABase::KIV_CHAR:
    case IDABase::KIV_VARCHAR:
    case IDABase::KIV_LONGVARCHAR:
      // A float beyond 64 bits, whose 15 digits SQLite keeps in a text
      // column, goes as the double it is: SQLite writes those digits
      // there itself, and keeps the very double in a column of a number
      // affinity that the driver describes as text (DECIMAL(9,2)), where
      // the text would be read as the double of the 15 digits, another
      // number (1.84467440737096e19 for 2^64).
      if (single != nullptr && IDAFloatValue::fifteenDigitText(single->value())) {
        const IDADataValue::ParameterForm form = single->exactDoubleForm();
        binding = withForm(binding, form);
        binding.sqlType = IDABase::KIV_DOUBLE;
      }
      break;
    default:
      break;
  }
}

// An input time stamp goes to a database that keeps time stamps as text as
// that text in the database's own form: its driver would write the
// structure with exactly three digits of fraction, so a key stored without
// one ("2024-02-29 12:00:00", as the database's own functions write it)
// would not be met, and a value written back untouched would change its
// text (".000" added, microseconds cut).
//
// Every rule below is for a value of an input, bound on a statement of a
// connection, of a class that has another form: a floating-point number,
// a text, an unsigned long, a decimal, a time stamp, or a class of the
// program's own. `connection` is the statement's (null without either).
void asStoredText(IDAParameterBinding& binding, IDADataValue* value, IDASQLConnection* connection,
                  IDABase::SQLType columnType, ValueClass known) {
  switch (known) {
    case ValueClass::twice:
    case ValueClass::single:
    case ValueClass::text:
    case ValueClass::uInteger:
    case ValueClass::decimal:
    case ValueClass::stamp:
    case ValueClass::derived:
      break;
    default:
      return;
  }
  if (!(binding.parameterType == IDABase::KIV_PARAM_INPUT) || value->isNull() || connection == nullptr)
    return;
  auto* twice = valueAs<IDADoubleValue>(value, known);
  auto* single = valueAs<IDAFloatValue>(value, known);
  if ((twice != nullptr || single != nullptr) && connection->isPostgreSQL() &&
      asPostgresFloating(binding, *value, twice, single, columnType))
    return;
  // A text goes to a date, time or time-stamp column there as the text it
  // is, which the driver would otherwise read as a date and write again;
  // on PostgreSQL too, whose driver writes such a text as the date it
  // reads (4713-01-01 BC as 4713-01-01, infinity as no date), while the
  // server reads the text as a value of the column's type.
  if (valueAs<IDAStringValue>(value, known) != nullptr) {
    switch (binding.sqlType.asStorage()) {
      case IDABase::KIV_DATE:
      case IDABase::KIV_TIME:
      case IDABase::KIV_TIMESTAMP:
        if (connection->keepsDateTimeAsText() || connection->isPostgreSQL())
          binding.sqlType = IDABase::KIV_VARCHAR;
        break;
      default:
        break;
    }
    return;
  }
  // A whole float goes to a double-precision column of PostgreSQL as the
  // whole number it is, as it goes to an integer column: the double of its
  // shortest text is another number (9007199254740992 as 9.007199e15).
  // Any other float goes as its shortest text (0.1), as elsewhere.
  if (single != nullptr && std::isfinite(single->value()) && single->value() == std::trunc(single->value()) &&
      connection->isPostgreSQL() &&
      (binding.sqlType.asStorage() == IDABase::KIV_FLOAT || binding.sqlType.asStorage() == IDABase::KIV_DOUBLE)) {
    const IDADataValue::ParameterForm form = single->exactDoubleForm();
    binding = withForm(binding, form);
    return;
  }
  const bool sqlite = connection->keepsDateTimeAsText();
  // An unsigned long goes to a column of SQLite that takes it as no double
  // (parameterBinding) as its digits, which every column keeps as the
  // number or its text: the driver would read the buffer as a signed
  // 32-bit integer (4294967295 as -1).
  if (auto* whole = valueAs<IDAUIntegerValue>(value, known); whole != nullptr && sqlite) {
    switch (columnType.asStorage()) {
      case IDABase::KIV_TINYINT:
      case IDABase::KIV_SMALLINT:
      case IDABase::KIV_INTEGER:
      case IDABase::KIV_BIGINT:
      case IDABase::KIV_FLOAT:
      case IDABase::KIV_REAL:
      case IDABase::KIV_DOUBLE:
        break;
      default:
        binding = withForm(binding, whole->digitsForm());
        break;
    }
    return;
  }
  // A decimal goes to a character column of SQLite as the text SQLite keeps
  // there for the double of a number beyond 64 bits that 15 digits write
  // ("1.84467440737096e+19"), the only text of one it is read from (the
  // query reads it so, IDAQueryStatement::fetchAsDecimal); any other as
  // its digits.
  if (auto* decimal = valueAs<IDADecimalValue>(value, known); decimal != nullptr && sqlite) {
    const short type = columnType.asStorage();
    if (type == IDABase::KIV_CHAR || type == IDABase::KIV_VARCHAR || type == IDABase::KIV_LONGVARCHAR) {
      const IDADataValue::ParameterForm form = decimal->characterTextForm();
      binding.buffer = form.buffer;
      binding.bufferLength = static_cast<SQLLEN>(form.size);
      binding.indicator = form.indicator;
    }
    return;
  }
  if (sqlite && (single != nullptr || twice != nullptr)) {
    asSqliteFloating(binding, *value, twice, single, columnType);
    return;
  }
  auto* stamp = valueAs<IDATimeStampValue>(value, known);
  if (stamp == nullptr || !sqlite)
    return;
  const IDADataValue::ParameterForm form = stamp->storedTextForm(binding.sqlType.asStorage() == IDABase::KIV_DATE);
  binding = withForm(binding, form);
}

// The places after the decimal point a PostgreSQL column keeps of a
// number, rounding the rest: a DECIMAL or NUMERIC column's scale, and a
// money column's two (the driver describes money as a FLOAT column, as it
// does double precision; the mapping gives money its scale, and double
// precision none). None for a NUMERIC without a declared precision, which
// keeps every digit: the driver describes it as NUMERIC(28,6), so a
// column declared so goes unchecked as well.
std::optional<int> placesKept(const IDAAttribute& attribute) {
  return ida::check::placesKept(attribute.sqlType().asStorage(), attribute.precision(), attribute.scale());
}

// The plain text of a decimal, double or float the scale of its column is
// checked against: a decimal's own text, a double's or float's shortest
// digits; nothing for an infinity or NaN, which have no digits.
std::optional<std::string> plainNumberText(const IDADataValue* value, ValueClass known) {
  if (const auto* decimal = valueAs<const IDADecimalValue>(value, known)) {
    // The buffer has room for the precision; the text ends at its blanks.
    std::string text(static_cast<const char*>(decimal->buffer()), static_cast<std::size_t>(decimal->dataLength()));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  if (const auto* twice = valueAs<const IDADoubleValue>(value, known))
    return std::isfinite(twice->value()) ? std::optional(IDADoubleValue::plainText(twice->value())) : std::nullopt;
  if (const auto* single = valueAs<const IDAFloatValue>(value, known))
    return std::isfinite(single->value()) ? std::optional(IDAFloatValue::plainText(single->value())) : std::nullopt;
  return std::nullopt;
}

// A money text in the form the server writes money under the C and
// English monetary locales ("$1,234.56", "-$0.5"), which it reads as well:
// the text without the blanks around it; nothing for any other text, which
// the plain number check reads or the server refuses. Its places are those
// after its one point, as in a plain number.
std::optional<std::string_view> moneyFormText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view trimmed = text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
  std::size_t at = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
  if (at >= trimmed.size() || trimmed[at] != '$') return std::nullopt;
  bool anyDigit = false;
  bool point = false;
  for (++at; at < trimmed.size(); ++at) {
    const char c = trimmed[at];
    const bool digitFollows = at + 1 < trimmed.size() && trimmed[at + 1] >= '0' && trimmed[at + 1] <= '9';
    if (c >= '0' && c <= '9')
      anyDigit = true;
    else if (c == '.' && !point)
      point = true;
    else if (!(c == ',' && !point && anyDigit && digitFollows))
      return std::nullopt;
  }
  if (!anyDigit) return std::nullopt;
  return trimmed;
}

// The server rounds a number to its column's or parameter's scale (1.005
// to 1.01 in a DECIMAL(9,2) column, 123.456 to 123.46 in money): a key so
// written would meet no row of its own, and a routine would run with
// another value. A number fails naming the attribute, by the digits it
// holds, and so does a text the server reads as a number ("1.005",
// "1e-11"): a decimal too wide for a packed decimal is held as text.
void requirePlacesKept(const IDAAttribute& attribute, const IDAParameterBinding& binding, IDADataValue* value,
                       ValueClass known) {
  const std::optional<int> places = placesKept(attribute);
  if (!places) return;
  if (known == ValueClass::decimal || known == ValueClass::twice || known == ValueClass::single ||
      known == ValueClass::derived)
    if (const std::optional<std::string> text = plainNumberText(value, known);
        text && ida::check::fractionPlaces(*text) > *places)
      ida::check::requireScale(attribute.name(), *text, *places);
  if (valueAs<IDAStringValue>(value, known) != nullptr && binding.cType.asStorage() == IDABase::KIV_C_CHAR &&
      value->buffer() != nullptr) {
    const std::string_view text(static_cast<const char*>(value->buffer()),
                                static_cast<std::size_t>(value->dataLength()));
    // Money (a FLOAT with places) reads its own written form too, and
    // rounds it to two places as it does a plain number.
    if (attribute.sqlType().asStorage() == IDABase::KIV_FLOAT)
      if (const std::optional<std::string_view> money = moneyFormText(text))
        ida::check::requireScale(attribute.name(), *money, *places);
    ida::check::requireTextScale(attribute.name(), text, *places);
  }
}

// The answers SQLite gives to `query`, the first column of each row, with
// the text bound to its first marker and, where given, the double to its
// second; nothing where SQLite refuses the query. The questions of
// requireKeptOnSqlite, asked only for the rare values whose fate SQLite
// alone knows.
std::optional<std::vector<std::string>> askSqlite(IDASQLConnection* connection, const char* query,
                                                  std::string_view text, std::optional<double> number) {
  std::vector<std::string> answers;
  try {
    IDASQLStatement statement(connection);
    statement.prepare(query);
    std::string bound(text);
    IDABase::Indicator length = static_cast<IDABase::Indicator>(bound.size());
    statement.bindParameter(1, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_CHAR, IDABase::KIV_VARCHAR,
                            std::max<long>(length, 1), 0, bound.data(), length + 1, length);
    double value = number.value_or(0);
    IDABase::Indicator size = sizeof value;
    if (number)
      statement.bindParameter(2, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_DOUBLE, IDABase::KIV_DOUBLE, 15, 0, &value,
                              sizeof value, size);
    statement.execute();
    while (!statement.fetch()) {
      IBoolean null = false;
      const IString answer = statement.getData(1, IDABase::KIV_C_CHAR, SQL_NO_TOTAL, null);
      answers.push_back(null ? std::string() : answer.str());
    }
  } catch (const IException&) {
    return std::nullopt;
  }
  return answers;
}

// The affinity SQLite gives a column of the declared type, by its rules:
// INT makes it integer; CHAR, CLOB or TEXT text; BLOB or no type none
// (kept as given, as text here); REAL, FLOA or DOUB real; any other
// NUMERIC.
ida::check::SqliteAffinity declaredAffinity(std::string type) {
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto has = [&](const char* part) { return type.find(part) != std::string::npos; };
  if (has("INT")) return ida::check::SqliteAffinity::integer;
  if (has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB") || type.empty())
    return ida::check::SqliteAffinity::text;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ida::check::SqliteAffinity::real;
  return ida::check::SqliteAffinity::numeric;
}

// On SQLite, a number given as text for a column of numbers is kept as
// SQLite's affinity makes it (ida::check::keptBySqlite), and fails naming
// the attribute (1356) where SQLite would keep another number. The driver
// describes NUMERIC columns, which keep a whole number of 64 bits as that
// integer, as it describes REAL, FLOAT and DOUBLE ones, which keep it as a
// double (9007199254740993 as 9007199254740992): a whole number that only
// those change is kept where every column of the attribute's name in the
// database is declared of another affinity than REAL, which SQLite is asked.
// A decimal SQLite makes a double of by its own conversion, given with more
// digits than 15 (sqliteDoubleDigits), is kept where SQLite makes of it the
// double its digits stand for, which SQLite is asked as well; a text goes
// as the double itself (sqliteDoubleOf), which SQLite keeps as it is.
void requireKeptOnSqlite(const IDAAttribute& attribute, std::string_view text, ida::check::SqliteAffinity affinity,
                         IDASQLConnection* connection, bool sentAsDouble) {
  using ida::check::SqliteAffinity;
  if (!ida::check::keptBySqlite(text, affinity)) {
    if (affinity == SqliteAffinity::real && ida::check::keptBySqlite(text, SqliteAffinity::numeric)) {
      const std::optional<std::vector<std::string>> declared = askSqlite(
          connection,
          "WITH asked(name) AS (SELECT ?) "
          "SELECT c.type FROM asked, sqlite_master AS m, pragma_table_xinfo(m.name) AS c "
          "WHERE m.type = 'table' AND c.name = asked.name COLLATE NOCASE "
          "UNION ALL SELECT c.type FROM asked, sqlite_temp_master AS m, pragma_table_xinfo(m.name, 'temp') AS c "
          "WHERE m.type = 'table' AND c.name = asked.name COLLATE NOCASE",
          attribute.name().view(), std::nullopt);
      if (declared && !declared->empty() &&
          std::none_of(declared->begin(), declared->end(),
                       [](const std::string& type) { return declaredAffinity(type) == SqliteAffinity::real; }))
        return;
    }
    ida::check::requireKeptBySqlite(attribute.name(), text, affinity);
  }
  if (sentAsDouble) return;
  const std::optional<std::string> digits = ida::check::sqliteDoubleDigits(text, affinity);
  if (!digits) return;
  double wanted = 0;
  const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), wanted);
  const std::optional<std::vector<std::string>> same =
      error == std::errc() && end == digits->data() + digits->size()
          ? askSqlite(connection, "SELECT CAST(? AS REAL) = ?", *digits, wanted)
          : std::nullopt;
  if (same && same->size() == 1 && same->front() == "1") return;
  throwLocated(IDAException(IDAMessage(IDA_MSG_NUMBER_NOT_KEPT, attribute.name(), digits->c_str(), "15"),
                            IDA_MSG_NUMBER_NOT_KEPT, IException::unrecoverable, 0, nullptr));
}

// SQLite keeps text as UTF-8 and takes any bytes for it, which every other
// reader of the row (the Java classes, the sqlite3 shell) then fails on or
// reads as other characters: a text that is no UTF-8 (a stray byte, an
// encoded surrogate, an overlong form) fails naming the attribute, as
// PostgreSQL refuses it (SQLSTATE 22021), with the bytes where it stops
// being UTF-8.
void requireUtf8OnSqlite(const IDAAttribute& attribute, std::string_view text) {
  const std::optional<std::size_t> bad = ida::check::firstNonUtf8(text);
  if (!bad) return;
  const auto lead = static_cast<unsigned char>(text[*bad]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::string bytes = "invalid byte sequence for encoding \"UTF8\":";
  for (std::size_t at = *bad; at < std::min(text.size(), *bad + length); ++at) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02x", static_cast<unsigned char>(text[at]));
    bytes += hex;
  }
  throwLocated(IDAException(IDAMessage(IDA_MSG_INPUT_REFUSED, attribute.name(), bytes.c_str()), IDA_MSG_INPUT_REFUSED,
                            IException::unrecoverable, 0, "22021"));
}

// An input value the database would keep changed fails naming the
// attribute before anything is bound: on PostgreSQL a text holding a NUL
// (the driver cuts it there, and a text column holds no NUL) and a finer
// fraction of a second than the column keeps, and a decimal fraction
// finer than its scale (placesKept), held as a number or as its text, on
// SQLite a NaN (kept as NULL). Bytes go whole, and SQLite keeps every
// byte of a text and every digit of a number. Only texts, times, time
// stamps, decimals and floating-point numbers (or a class of the
// program's own) are checked; of an input-output argument, its places.
// `connection` is the statement's.
void requireKeepable(const IDAAttribute& attribute, const IDAParameterBinding& binding, IDADataValue* value,
                     IDASQLConnection* connection, ValueClass known) {
  switch (known) {
    case ValueClass::decimal:
    case ValueClass::text:
    case ValueClass::time:
    case ValueClass::stamp:
    case ValueClass::twice:
    case ValueClass::single:
    case ValueClass::derived:
      break;
    default:
      return;
  }
  if (value->isNull() || connection == nullptr) return;
  // An input-output argument of a call goes in as an input does, and the
  // server rounds it to its parameter's places alike.
  if (binding.parameterType == IDABase::KIV_PARAM_INPUT_OUTPUT) {
    if (connection->isPostgreSQL()) requirePlacesKept(attribute, binding, value, known);
    return;
  }
  if (binding.parameterType != IDABase::KIV_PARAM_INPUT) return;
  // Each refusal names the attribute and may write the value: both are
  // made only for a value that fails, not for every value that passes.
  if (valueAs<IDAStringValue>(value, known) != nullptr && binding.cType.asStorage() == IDABase::KIV_C_CHAR &&
      connection->isPostgreSQL()) {
    const auto* bytes = static_cast<const char*>(value->buffer());
    const auto length = static_cast<std::size_t>(value->dataLength());
    if (bytes != nullptr && std::memchr(bytes, 0, length) != nullptr)
      ida::check::requireNoNul(attribute.name(), bytes, length);
  }
  // PostgreSQL keeps microseconds at most (the column's scale where it has
  // one), and rounds a finer fraction: the value would read back as
  // another, 23:59:59.9999999 as the next day. It fails instead, as SQLite
  // keeps every digit of the text.
  if (connection->isPostgreSQL()) {
    const int digits = attribute.scale() > 0 && attribute.scale() < 6 ? attribute.scale() : 6;
    if (const auto* stamp = valueAs<IDATimeStampValue>(value, known)) {
      const auto fraction = static_cast<unsigned long>(stamp->fields().fraction);
      if (!ida::check::fractionFits(fraction, digits))
        ida::check::requireFractionDigits(attribute.name(), fraction, digits, stamp->toString());
    }
    if (const auto* time = valueAs<IDATimeValue>(value, known)) {
      const unsigned long fraction = time->toTime().nanoseconds();
      if (!ida::check::fractionFits(fraction, digits))
        ida::check::requireFractionDigits(attribute.name(), fraction, digits, time->toString());
    }
    requirePlacesKept(attribute, binding, value, known);
  }
  // No time of day is 24:00:00 or later: a time column would keep it as
  // the next day's midnight or as a text no time reads, and such a time is
  // refused when it is read.
  if (const auto* time = valueAs<IDATimeValue>(value, known); time != nullptr && time->fields().hour > 23)
    ida::check::requireTimeOfDay(attribute.name(), time->fields().hour, time->toString());
  if (connection->keepsDateTimeAsText()) {
    const bool twice = valueAs<IDADoubleValue>(value, known) != nullptr;
    if ((twice || valueAs<IDAFloatValue>(value, known) != nullptr) && std::isnan(value->toDouble()))
      ida::check::requireNotNaN(attribute.name(), value->toDouble(), twice ? "double" : "float");
    // A number given as text goes through the column's affinity, which
    // makes a whole number beyond 64 bits, or one of more than 15 digits
    // with a fraction, a double of another value.
    const ida::check::SqliteAffinity affinity = ida::check::sqliteAffinityOf(attribute.sqlType().asStorage());
    const bool text = valueAs<IDAStringValue>(value, known) != nullptr &&
                      binding.cType.asStorage() == IDABase::KIV_C_CHAR && value->buffer() != nullptr;
    const std::string_view bytes =
        text ? std::string_view(static_cast<const char*>(value->buffer()), static_cast<std::size_t>(value->dataLength()))
             : std::string_view();
    if (text) requireUtf8OnSqlite(attribute, bytes);
    if (affinity != ida::check::SqliteAffinity::text) {
      if (text)
        requireKeptOnSqlite(attribute, bytes, affinity, connection, true);
      else if (valueAs<const IDADecimalValue>(value, known) != nullptr)
        if (const std::optional<std::string> digits = plainNumberText(value, known))
          requireKeptOnSqlite(attribute, *digits, affinity, connection, false);
    }
  }
}


// A double or float goes to a money column of PostgreSQL (a FLOAT column
// with places, placesKept) in plain digits: the driver writes 1e-10
// or 1e+16 in exponent form, which money does not read.
void asPlainMoney(const IDAAttribute& attribute, IDAParameterBinding& binding, IDADataValue* value,
                  IDASQLConnection* connection, ValueClass known) {
  if ((known != ValueClass::twice && known != ValueClass::single && known != ValueClass::derived) ||
      binding.parameterType != IDABase::KIV_PARAM_INPUT || value->isNull() || connection == nullptr ||
      !connection->isPostgreSQL() || attribute.scale() <= 0 || attribute.sqlType().asStorage() != IDABase::KIV_FLOAT)
    return;
  if (auto* twice = valueAs<IDADoubleValue>(value, known))
    binding = withForm(binding, twice->plainTextForm());
  else if (auto* single = valueAs<IDAFloatValue>(value, known))
    binding = withForm(binding, single->plainTextForm());
}

// Binds the input on the statement. A time stamp the program's zone
// skips (02:30 on the day the clocks go forward) is noted there: whether it
// goes to a zoned time stamp, which would keep another instant, or to one
// without a zone, which keeps it as it is, only the server knows, and the
// statement asks it before it runs (IDASQLStatement::holdsSkippedLocalTime).
void bindOn(const IDAAttribute& attribute, const IDAParameterBinding& b, IDADataValue* value,
            IDASQLStatement* statement, ValueClass known) {
  statement->bindParameter(static_cast<short>(b.number), b.parameterType, b.cType, b.sqlType,
                           static_cast<long>(b.columnSize), b.decimalDigits, b.buffer, b.bufferLength, *b.indicator);
  const auto* stamp = valueAs<IDATimeStampValue>(value, known);
  if (stamp == nullptr || b.parameterType == IDABase::KIV_PARAM_OUTPUT || value->isNull() ||
      statement->connection() == nullptr || !statement->connection()->isPostgreSQL())
    return;
  const ITimeStamp local = stamp->toTimeStamp();
  if (!ida::check::localTimeExists(local))
    statement->holdsSkippedLocalTime(static_cast<short>(b.number), attribute.name(), local);
}

// On SQLite, the double a text input stands for where the column's
// affinity makes a double of it (ida::check::sqliteDoubleOf): SQLite's
// own conversion of the text may land a step away from it, and the row
// would then hold another number than the program wrote, which the class
// reads back as a text that the row's write refuses. The double goes
// instead, which SQLite keeps as it is (as an integer in a NUMERIC or
// INTEGER column where it is a whole one, as it keeps the text). Nothing
// for any other input.
std::optional<double> sqliteDoubleOfText(const IDAAttribute& attribute, const IDAParameterBinding& binding,
                                         const IDADataValue* value, IDASQLConnection* connection, ValueClass known) {
  if (known != ValueClass::text && known != ValueClass::derived) return std::nullopt;
  if (connection == nullptr || binding.parameterType != IDABase::KIV_PARAM_INPUT || value->isNull() ||
      binding.cType.asStorage() != IDABase::KIV_C_CHAR || value->buffer() == nullptr ||
      valueAs<const IDAStringValue>(value, known) == nullptr || !connection->keepsDateTimeAsText())
    return std::nullopt;
  const std::string_view text(static_cast<const char*>(value->buffer()), static_cast<std::size_t>(value->dataLength()));
  return ida::check::sqliteDoubleOf(text, ida::check::sqliteAffinityOf(attribute.sqlType().asStorage()));
}

// Binds the input as asStoredText makes it, after the checks of what the
// database keeps. The value's class is told once for the binding and all
// three: binding asks it of every value of every row.
void bindChecked(const IDAAttribute& attribute, unsigned int number, IDABase::ParameterType parameterType,
                 IDABase::SQLType sqlType, IDASQLStatement* statement, IDABase::SQLType columnType) {
  IDADataValue* value = attribute.value().get();
  const ValueClass known = classOf(*value);
  IDAParameterBinding binding = bindingOf(attribute, value, known, number, parameterType, sqlType);
  IDASQLConnection* connection = statement != nullptr ? statement->connection() : nullptr;
  requireKeepable(attribute, binding, value, connection, known);
  if (const std::optional<double> number = sqliteDoubleOfText(attribute, binding, value, connection, known)) {
    statement->bindDoubleInput(static_cast<short>(binding.number), IDABase::KIV_DOUBLE, *number);
    return;
  }
  asStoredText(binding, value, connection, columnType, known);
  asPlainMoney(attribute, binding, value, connection, known);
  bindOn(attribute, binding, value, statement, known);
}

}  // namespace

void IDAAttribute::bindParameter(IDASQLStatement* statement, unsigned int number) const {
  bindChecked(*this, number, ownDirection(*this), sqlType(), statement, sqlType());
}

void IDAAttribute::bindParameter(IDASQLStatement* statement, unsigned int number,
                                 IDABase::ParameterType parameterType) const {
  bindChecked(*this, number, parameterType, sqlType(), statement, sqlType());
}

void IDAAttribute::bindParameter(IDASQLStatement* statement, unsigned int number, IDABase::ParameterType parameterType,
                                 IDABase::SQLType sqlType) const {
  bindChecked(*this, number, parameterType, sqlType, statement, sqlType);
}

void IDAAttribute::bindColumn(IDASQLStatement* statement, unsigned int number) {
  const IDAColumnBinding b = columnBinding(number);
  const IBoolean truncated =
      statement->bindColumn(static_cast<short>(b.number), b.cType, b.buffer, b.bufferLength, *b.indicator);
  // Only the indicator is bound for SQL type 0; its result is not kept.
  if (sqlType().asStorage() != 0) value_->setTruncated(truncated);
}
