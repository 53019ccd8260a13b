// idavalcheck.cpp - checks of values a database cannot keep as they are
// (see idavalcheck.hpp).
#include "ida/idavalcheck.hpp"

#include "ida/idabase.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "trellis/idate.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace ida::check {

void requireNoNul(const IString& name, const char* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0 || std::memchr(bytes, 0, length) == nullptr) return;
  throwLocated(IDAException(IDAMessage(IDA_MSG_TEXT_HOLDS_NUL, name), IDA_MSG_TEXT_HOLDS_NUL,
                            IException::unrecoverable, 0, nullptr));
}

namespace {

// Days from 1970-01-01 to the day of the proleptic Gregorian calendar.
long long daysFromCivil(long long year, unsigned month, unsigned day) {
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

bool sameClock(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
         a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

}  // namespace

bool localTimeExists(const ITimeStamp& stamp) {
  const IDate day = stamp;
  const ITime clock = stamp;
  std::tm fields{};
  fields.tm_year = day.year() - 1900;
  fields.tm_mon = day.monthOfYear() - 1;
  fields.tm_mday = day.dayOfMonth();
  fields.tm_hour = static_cast<int>(clock.hours());
  fields.tm_min = static_cast<int>(clock.minutes());
  fields.tm_sec = static_cast<int>(clock.seconds());
  fields.tm_isdst = -1;
  const std::tm asked = fields;
  // A time stamp is checked for every row a program adds, and mktime
  // searches the zone's rules each time. The instant the time would be at
  // the offset the thread last met is tried first: where the zone gives
  // that instant this very local time, the time exists. Any other answer
  // goes to mktime. The zone is read again, as mktime would, whenever TZ
  // is not what the thread last read it as.
  thread_local long lastOffset = 0;
  thread_local bool offsetKnown = false;
  thread_local std::string lastZone;
  thread_local bool zoneSet = false;
  const char* zone = std::getenv("TZ");
  if (zone == nullptr ? zoneSet : (!zoneSet || lastZone != zone)) {
    ::tzset();
    zoneSet = zone != nullptr;
    lastZone = zone != nullptr ? zone : "";
    offsetKnown = false;
  }
  if (offsetKnown) {
    const std::time_t guess = static_cast<std::time_t>(
        daysFromCivil(asked.tm_year + 1900LL, static_cast<unsigned>(asked.tm_mon + 1),
                      static_cast<unsigned>(asked.tm_mday)) *
            86400 +
        asked.tm_hour * 3600 + asked.tm_min * 60 + asked.tm_sec - lastOffset);
    std::tm local{};
    if (::localtime_r(&guess, &local) != nullptr && sameClock(local, asked)) return true;
  }
  // mktime moves a skipped local time by the length of the skip; any
  // other comes back as it went in.
  if (std::mktime(&fields) == static_cast<std::time_t>(-1) && fields.tm_year == asked.tm_year) return true;
  lastOffset = fields.tm_gmtoff;
  offsetKnown = true;
  return sameClock(fields, asked);
}

void requireExistingLocalTime(const IString& name, const ITimeStamp& stamp) {
  if (localTimeExists(stamp)) return;
  const IDate day = stamp;
  const ITime clock = stamp;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lu:%02lu:%02lu", day.year(), day.monthOfYear(),
                day.dayOfMonth(), clock.hours(), clock.minutes(), clock.seconds());
  throwLocated(IDAException(IDAMessage(IDA_MSG_LOCAL_TIME_SKIPPED, name, text), IDA_MSG_LOCAL_TIME_SKIPPED,
                            IException::unrecoverable, 0, nullptr));
}

void requireNotNaN(const IString& name, double number, const char* type) {
  if (!std::isnan(number)) return;
  throwLocated(IDAException(IDAMessage(IDA_MSG_NAN_NOT_KEPT, name, type), IDA_MSG_NAN_NOT_KEPT,
                            IException::unrecoverable, 0, nullptr));
}

bool fractionFits(unsigned long nanoseconds, int digits) {
  unsigned long unit = 1;
  for (int finer = digits; finer < 9; ++finer) unit *= 10;
  return nanoseconds % unit == 0;
}

void requireFractionDigits(const IString& name, unsigned long nanoseconds, int digits, const IString& text) {
  if (fractionFits(nanoseconds, digits)) return;
  const std::string kept = std::to_string(digits);
  throwLocated(IDAException(IDAMessage(IDA_MSG_FRACTION_NOT_KEPT, name, text, kept.c_str()), IDA_MSG_FRACTION_NOT_KEPT,
                            IException::unrecoverable, 0, nullptr));
}

int fractionPlaces(std::string_view plainText) {
  const std::size_t point = plainText.find('.');
  if (point == std::string_view::npos) return 0;
  std::size_t end = plainText.size();
  while (end > point + 1 && plainText[end - 1] == '0') --end;
  return static_cast<int>(end - point - 1);
}

std::optional<int> placesKept(short sqlType, long precision, long scale) {
  switch (sqlType) {
    case IDABase::KIV_DECIMAL:
    case IDABase::KIV_NUMERIC:
      if (precision == 28 && scale == 6) return std::nullopt;
      return static_cast<int>(std::max<long>(scale, 0));
    case IDABase::KIV_FLOAT:
      if (scale > 0) return static_cast<int>(scale);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<int> numberTextPlaces(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t at = 0;
  std::size_t end = text.size();
  while (at < end && blank(text[at])) ++at;
  while (end > at && blank(text[end - 1])) --end;
  if (at < end && (text[at] == '+' || text[at] == '-')) ++at;
  const auto digit = [&](std::size_t i) { return i < end && text[i] >= '0' && text[i] <= '9'; };
  // The digits before and after the point, and where the last one that is
  // not zero stands: its place after the point, negative before it.
  bool anyDigit = false;
  long wholeDigits = 0;
  long count = 0;
  std::optional<long> lastNonZero;
  while (digit(at)) {
    ++count;
    ++wholeDigits;
    if (text[at] != '0') lastNonZero = count;
    anyDigit = true;
    ++at;
  }
  if (at < end && text[at] == '.') {
    ++at;
    while (digit(at)) {
      ++count;
      if (text[at] != '0') lastNonZero = count;
      anyDigit = true;
      ++at;
    }
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (at < end && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negative = false;
    if (at < end && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (!digit(at)) return std::nullopt;
    while (digit(at)) {
      // Beyond a million the server refuses the exponent anyway.
      if (exponent < 1000000) exponent = exponent * 10 + (text[at] - '0');
      ++at;
    }
    if (negative) exponent = -exponent;
  }
  if (at != end) return std::nullopt;
  if (!lastNonZero) return 0;
  const long shifted = *lastNonZero - wholeDigits - exponent;
  return static_cast<int>(std::clamp(shifted, 0L, 2000000L));
}

void requireTextScale(const IString& name, std::string_view text, int scale) {
  const std::optional<int> places = numberTextPlaces(text);
  if (!places || *places <= scale) return;
  std::size_t at = text.find_first_not_of(" \t\n\r\f\v");
  std::size_t end = text.find_last_not_of(" \t\n\r\f\v");
  const std::string shown(text.substr(at, end - at + 1));
  const std::string kept = std::to_string(scale);
  throwLocated(IDAException(IDAMessage(IDA_MSG_SCALE_NOT_KEPT, name, shown.c_str(), kept.c_str()),
                            IDA_MSG_SCALE_NOT_KEPT, IException::unrecoverable, 0, nullptr));
}

void requireScale(const IString& name, std::string_view plainText, int scale) {
  if (fractionPlaces(plainText) <= scale) return;
  const std::string kept = std::to_string(scale);
  const std::string text(plainText);
  throwLocated(IDAException(IDAMessage(IDA_MSG_SCALE_NOT_KEPT, name, text.c_str(), kept.c_str()),
                            IDA_MSG_SCALE_NOT_KEPT, IException::unrecoverable, 0, nullptr));
}

SqliteAffinity sqliteAffinityOf(short sqlType) {
  switch (sqlType) {
    case IDABase::KIV_BIT:
    case IDABase::KIV_TINYINT:
    case IDABase::KIV_SMALLINT:
    case IDABase::KIV_INTEGER:
    case IDABase::KIV_BIGINT:
      return SqliteAffinity::integer;
    case IDABase::KIV_DECIMAL:
    case IDABase::KIV_NUMERIC:
    case IDABase::KIV_DATE:
    case IDABase::KIV_TIME:
    case IDABase::KIV_TIMESTAMP:
      return SqliteAffinity::numeric;
    case IDABase::KIV_FLOAT:
    case IDABase::KIV_REAL:
    case IDABase::KIV_DOUBLE:
      return SqliteAffinity::real;
    default:
      return SqliteAffinity::text;
  }
}

namespace {

// A decimal number as its sign, its significant digits (no zeros at
// either end) and the power of ten of the last; zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  long power = 0;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// The decimal a number's text (as keptBySqlite reads one) stands for.
Decimal decimalOf(std::string_view text) {
  Decimal decimal;
  decimal.negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    if (!power.empty() && power.front() == '+') power.remove_prefix(1);
    std::from_chars(power.data(), power.data() + power.size(), decimal.power);
    text = text.substr(0, e);
  }
  bool point = false;
  for (char c : text) {
    if (c == '.') {
      point = true;
    } else {
      if (point) --decimal.power;
      if (!decimal.digits.empty() || c != '0') decimal.digits += c;
    }
  }
  while (!decimal.digits.empty() && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
    ++decimal.power;
  }
  if (decimal.digits.empty()) decimal = Decimal{};
  return decimal;
}

// Whether a number that SQLite makes a double is that double: its value
// exactly (18446744073709551616 is 2^64), or the shortest text of the
// double nearest it, which is how a double read from the column is written
// back ("1.8446744073709552e+19"). Any other number, such as
// 18446744073709551615, would be kept as another one.
bool standsForDouble(std::string_view number) {
  double value = 0;
  const char* first = number.data() + (number.front() == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return false;
  const Decimal wanted = decimalOf(number);
  char text[800];
  // The shortest digits in exponent form: the plain form of a whole double
  // writes all of its digits, which is its exact value, asked below.
  const auto shortest = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  if (decimalOf(std::string_view(text, static_cast<std::size_t>(shortest.ptr - text))) == wanted) return true;
  const auto exact = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 767);
  if (exact.ec == std::errc() && decimalOf(std::string_view(text, static_cast<std::size_t>(exact.ptr - text))) == wanted)
    return true;
  // SQLite's own 15 digits of the double, which it reads back as the
  // double (a subnormal one too: 4.94065645841247e-324 is 5e-324).
  const auto fifteen = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
  return fifteen.ec == std::errc() && decimalOf(std::string_view(text, static_cast<std::size_t>(fifteen.ptr - text))) == wanted;
}

// Whether plain digits (no sign, no leading zeros) stand for a number no
// greater than `most`, given in the same form.
bool atMost(std::string_view digits, std::string_view most) {
  return digits.size() < most.size() || (digits.size() == most.size() && digits <= most);
}

// A text as SQLite reads a number: blanks around it, a sign, digits with
// at most one point, an exponent (sqliteNumber).
struct SqliteNumber {
  std::string_view text;  // without the blanks around it
  bool negative = false;
  std::string digits;     // the digits, zeros in front left out
  bool point = false;
  bool exponent = false;
};

// The number a text spells as SQLite reads one; nothing for a text that is
// no number, which SQLite keeps as text.
std::optional<SqliteNumber> sqliteNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return std::nullopt;
  SqliteNumber n;
  n.text = text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
  const std::string_view number = n.text;
  std::size_t at = number[0] == '-' || number[0] == '+' ? 1 : 0;
  n.negative = number[0] == '-';
  bool any = false;
  for (; at < number.size(); ++at) {
    const char c = number[at];
    if (c >= '0' && c <= '9') {
      any = true;
      // Zeros in front, before or after the point, are no digits of it.
      if (!n.digits.empty() || c != '0') n.digits += c;
    } else if (c == '.' && !n.point) {
      n.point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (at < number.size()) {
    if (number[at] != 'e' && number[at] != 'E') return std::nullopt;
    std::size_t power = at + 1;
    if (power < number.size() && (number[power] == '-' || number[power] == '+')) ++power;
    if (power >= number.size() || number.find_first_not_of("0123456789", power) != std::string_view::npos)
      return std::nullopt;
    n.exponent = true;
  }
  return n;
}

// Whether plain digits are a whole number SQLite reads as an integer of the
// affinity: within 64 bits (within 2^53 under REAL, which keeps it as a
// double).
bool wholeOfAffinity(const SqliteNumber& n, SqliteAffinity affinity) {
  return affinity == SqliteAffinity::real ? atMost(n.digits, "9007199254740992")
                                          : atMost(n.digits, n.negative ? "9223372036854775808" : "9223372036854775807");
}

// The significant digits, zeros ending them left out (they say nothing).
std::string significantDigits(const SqliteNumber& n) {
  std::string significant = n.digits;
  while (!significant.empty() && significant.back() == '0') significant.pop_back();
  return significant;
}

}  // namespace

bool keptBySqlite(std::string_view text, SqliteAffinity affinity) {
  if (affinity == SqliteAffinity::text) return true;
  const std::optional<SqliteNumber> parsed = sqliteNumber(text);
  if (!parsed) return true;
  const SqliteNumber& n = *parsed;
  const std::string_view number = n.text;
  // A whole number in plain digits is read as an integer where it fits 64
  // bits (REAL keeps that integer as a double).
  if (!n.point && !n.exponent && wholeOfAffinity(n, affinity)) return true;
  // Any other number becomes a double, which reads back as the number
  // where it has at most 15 significant digits and the double is a normal
  // one (or zero), or where it stands for the double itself.
  const std::string significant = significantDigits(n);
  if (significant.size() > 15) return standsForDouble(number);
  const double value = std::strtod(std::string(number).c_str(), nullptr);
  return value == 0 ? significant.empty() : std::isnormal(value) || standsForDouble(number);
}

std::optional<std::string> sqliteDoubleDigits(std::string_view text, SqliteAffinity affinity) {
  const std::optional<SqliteNumber> parsed = sqliteNumber(text);
  if (!parsed) return std::nullopt;
  const SqliteNumber& n = *parsed;
  // Plain digits within the integers SQLite reads are no double of it.
  if (!n.point && !n.exponent && wholeOfAffinity(n, affinity)) return std::nullopt;
  if (significantDigits(n).size() <= 15) return std::nullopt;
  return std::string(n.text.substr(n.text[0] == '+' ? 1 : 0));
}

std::optional<double> sqliteDoubleOf(std::string_view text, SqliteAffinity affinity) {
  if (affinity == SqliteAffinity::text) return std::nullopt;
  const std::optional<SqliteNumber> parsed = sqliteNumber(text);
  if (!parsed) return std::nullopt;
  const SqliteNumber& n = *parsed;
  // Plain digits within 64 bits are an integer to SQLite (REAL makes a
  // double of one only within 2^53, which is exact, or where the column's
  // declared type lets it keep the integer).
  if (!n.point && !n.exponent &&
      atMost(n.digits, n.negative ? "9223372036854775808" : "9223372036854775807"))
    return std::nullopt;
  // from_chars rounds correctly, in the "C" form whatever the locale; it
  // takes no "+".
  const std::string_view number = n.text.substr(n.text.front() == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void requireKeptBySqlite(const IString& name, std::string_view text, SqliteAffinity affinity) {
  if (keptBySqlite(text, affinity)) return;
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  const std::string shown(first == std::string_view::npos ? text : text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1));
  throwLocated(IDAException(IDAMessage(IDA_MSG_NUMBER_NOT_KEPT, name, shown.c_str(), "15"), IDA_MSG_NUMBER_NOT_KEPT,
                            IException::unrecoverable, 0, nullptr));
}

std::optional<std::size_t> firstNonUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return at;
    for (std::size_t next = 1; next < length; ++next)
      if ((static_cast<unsigned char>(text[at + next]) >> 6) != 0x2) return at;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if ((length == 2 && lead < 0xC2) || (length == 3 && lead == 0xE0 && second < 0xA0) ||
        (length == 3 && lead == 0xED && second >= 0xA0) || (length == 4 && lead == 0xF0 && second < 0x90) ||
        (length == 4 && (lead > 0xF4 || (lead == 0xF4 && second >= 0x90))))
      return at;
    at += length;
  }
  return std::nullopt;
}

void requireTimeOfDay(const IString& name, unsigned int hour, const IString& text) {
  if (hour < 24) return;
  throwLocated(IDAException(IDAMessage(IDA_MSG_TIME_NOT_OF_A_DAY, name, text), IDA_MSG_TIME_NOT_OF_A_DAY,
                            IException::unrecoverable, 0, nullptr));
}

}  // namespace ida::check
