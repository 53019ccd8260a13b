// idavaltm.cpp - date, time and time-stamp values: the structures, their
// conversions and text forms, and the text parsers.
#include "ida/idavaltm.hpp"

#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Callers run this before they assign to a member, so a text refused here leaves the value as it
// was.
[[noreturn]] void rejectText(unsigned long message) {
  throw IDADataObjectAttributeError(message, IException::unrecoverable, 0, nullptr);
}

// Compares (year, month, day, hour, minute, second). Two-digit years are
// widened when the years differ, so 5 and 2005 are the same year, as are
// 99 and 1999.
int compareDateTimeFields(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                          int otherYear, unsigned otherMonth, unsigned otherDay, unsigned otherHour,
                          unsigned otherMinute, unsigned otherSecond) {
  // Years are widened only when they differ: 29 becomes 2029, 30 becomes 1930, and 100 or more
  // stays as it is.
  if (year != otherYear) {
    auto widen = [](int y) { return y < 30 ? y + 2000 : y < 100 ? y + 1900 : y; };
    const int a = widen(year), b = widen(otherYear);
    if (a != b) return a < b ? -1 : 1;
  }
  // The fields are listed from most to least significant, so the first pair that differs decides
  // the order.
  const unsigned mine[] = {month, day, hour, minute, second};
  const unsigned theirs[] = {otherMonth, otherDay, otherHour, otherMinute, otherSecond};
  for (int i = 0; i < 5; ++i)
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  // Results are exactly -1, 0 or 1; isGreater and isLess test for 1 and -1 by equality, so another
  // positive or negative number would break them.
  return 0;
}

int compareDates(const DATE_STRUCT& a, const DATE_STRUCT& b) {
  return compareDateTimeFields(a.year, a.month, a.day, 0, 0, 0, b.year, b.month, b.day, 0, 0, 0);
}

// Equal zeros stand in for the date. TIME_STRUCT carries no fraction, so 10:11:12.5 and 10:11:12
// compare equal here.
int compareTimes(const TIME_STRUCT& a, const TIME_STRUCT& b) {
  return compareDateTimeFields(0, 0, 0, a.hour, a.minute, a.second, 0, 0, 0, b.hour, b.minute, b.second);
}

// The fraction of a second is not compared.
int compareStamps(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) {
  return compareDateTimeFields(a.year, a.month, a.day, a.hour, a.minute, a.second, b.year, b.month, b.day, b.hour,
                               b.minute, b.second);
}

// The date class takes month, day, year; this wrapper keeps the structures' year-first order at
// the call sites and the swap in one place.
IDate dateOf(int year, unsigned month, unsigned day) {
  return IDate(static_cast<int>(month), static_cast<int>(day), year);
}

}  // namespace

// ---------------------------------------------------------------------------
// IDADateValue

IDADateValue::IDADateValue(const IDate& date) : IDADataValue(sizeof(DATE_STRUCT)), date_{} {
  int year, month, day;
  date.civil(year, month, day);
  date_.year = static_cast<SQLSMALLINT>(year);
  date_.month = static_cast<SQLUSMALLINT>(month);
  date_.day = static_cast<SQLUSMALLINT>(day);
}

IDADateValue::IDADateValue(const DATE_STRUCT& date) : IDADataValue(sizeof(DATE_STRUCT)), date_(date) {}

IString IDADateValue::toString() const {
  char text[32];
  // With 16-bit fields the longest text is 18 characters ("-32768-65535-65535"), well inside the
  // buffer.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", date_.year, date_.month, date_.day);
  return IString(text);
}

// The double and decimal readings are built on this one, so all three give the same day number.
long IDADateValue::toLong() const { return static_cast<long>(toDate().julianDate()); }
double IDADateValue::toDouble() const { return static_cast<double>(toLong()); }
IBinaryCodedDecimal IDADateValue::toDecimal() const { return IBinaryCodedDecimal(toLong()); }
IDate IDADateValue::toDate() const { return dateOf(date_.year, date_.month, date_.day); }
ITimeStamp IDADateValue::toTimeStamp() const { return ITimeStamp(toDate()); }

// Returns true only when the stored date changes. The null indicator is not touched, so a NULL
// value stays NULL until setNull is called.
IBoolean IDADateValue::setFromString(const IString& text) {
  int year = 0, month = 0, day = 0;
  // The widths are upper limits, so "2024-1-5" is read too; all three numbers must be found.
  if (std::sscanf(text.c_str(), "%04d-%02d-%02d", &year, &month, &day) != 3) rejectText(IDA_MSG_DATE_INVALID);
  // The limits apply to the 16-bit fields, read unsigned: negative values
  // fail, zero passes.
  DATE_STRUCT parsed;
  parsed.year = static_cast<SQLSMALLINT>(year);
  parsed.month = static_cast<SQLUSMALLINT>(month);
  parsed.day = static_cast<SQLUSMALLINT>(day);
  // A month of -1 has become 65535 by now and fails. The day is checked against 31 whatever the
  // month is.
  if (parsed.month > 12 || parsed.day > 31) rejectText(IDA_MSG_DATE_INVALID);
  if (parsed.year == date_.year && parsed.month == date_.month && parsed.day == date_.day) return false;
  date_ = parsed;
  return true;
}

// Double dispatch: the other value is asked whether it equals a date, and the base class answers
// false for kinds that do not override equalsDate.
IBoolean IDADateValue::isEqual(const IDADataValue& other) const { return other.equalsDate(*this); }

IBoolean IDADateValue::equalsDate(const IDADateValue& other) const {
  // The null states must match first; the stored fields are then compared, for two NULLs as well.
  return isNull() == other.isNull() && compareDates(date_, other.date_) == 0;
}

IBoolean IDADateValue::isGreater(const IDADataValue& other) const {
  // The cast gives null for a value of another kind, so a date is neither greater nor less than a
  // text or a number.
  const auto* o = dynamic_cast<const IDADateValue*>(&other);
  return o && isNull() == o->isNull() && compareDates(date_, o->date_) == 1;
}

IBoolean IDADateValue::isLess(const IDADataValue& other) const {
  const auto* o = dynamic_cast<const IDADateValue*>(&other);
  return o && isNull() == o->isNull() && compareDates(date_, o->date_) == -1;
}

// ---------------------------------------------------------------------------
// IDATimeValue

IDATimeValue::IDATimeValue(const ITime& time)
    : IDADataValue(sizeof(TIME_STRUCT)), time_{}, fraction_(time.nanoseconds()) {
  // Splits the seconds after midnight: 37272 gives 10 hours, 1272 left over, which is 21 minutes
  // and 12 seconds.
  const unsigned long s = time.asSeconds();
  time_.hour = static_cast<SQLUSMALLINT>(s / 3600);
  time_.minute = static_cast<SQLUSMALLINT>((s % 3600) / 60);
  time_.second = static_cast<SQLUSMALLINT>(s % 60);
}

// The structure has no fraction, so fraction_ keeps its initial 0 until takeFractionFrom or
// setFromString sets it.
IDATimeValue::IDATimeValue(const TIME_STRUCT& time) : IDADataValue(sizeof(TIME_STRUCT)), time_(time) {}

IString IDATimeValue::toString() const {
  char text[64];
  // A whole second returns early because stripping zeros would damage it: "10:11:00" would lose
  // the digits of its seconds.
  if (fraction_ == 0) {
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", time_.hour, time_.minute, time_.second);
    return IString(text);
  }
  // The fraction is padded to nine digits so that each digit keeps its place: 5000000 ns is
  // written ".005000000" and stripped to ".005". As the fraction is not zero, the stripping stops
  // behind the point.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%09lu", time_.hour, time_.minute, time_.second, fraction_);
  return IString(text).stripTrailing('0');
}

IDADataValue::ParameterForm IDATimeValue::parameterForm() {
  // NULL and whole seconds are bound as the structure; only a fraction, which the structure would
  // lose, needs the text.
  if (isNull() || fraction_ == 0) return IDADataValue::parameterForm();
  const IString text = toString();
  // The form hands out addresses, so text and length live in members and must stay unchanged while
  // the driver uses them. The longest time of day, "HH:MM:SS.nnnnnnnnn", takes 18 characters plus
  // the terminator.
  std::snprintf(text_, sizeof text_, "%s", text.c_str());
  textLength_ = static_cast<SQLLEN>(std::strlen(text_));
  // The buffer size counts the terminator, while the length behind the indicator covers the text
  // alone.
  return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(textLength_) + 1, &textLength_};
}

IDADataValue::ParameterForm IDATimeValue::outputTextForm() {
  // The length doubles as the null indicator, so an input-output parameter that is NULL goes in as
  // NULL.
  if (isNull()) {
    text_[0] = '\0';
    textLength_ = SQL_NULL_DATA;
  } else {
    std::snprintf(text_, sizeof text_, "%s", toString().c_str());
    textLength_ = static_cast<SQLLEN>(std::strlen(text_));
  }
  boundAsText_ = true;
  // The whole buffer is offered, not just the present text, because the driver writes its result
  // into it.
  return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(sizeof text_), &textLength_};
}

IBoolean IDATimeValue::takeOutputText() {
  // Cleared before any check, so every way out of this method ends the text binding.
  boundAsText_ = false;
  // The driver has replaced the length set by outputTextForm with the length of its result or the
  // null mark.
  if (textLength_ == SQL_NULL_DATA) {
    setNull(true);
    return true;
  }
  // Refuses other negative indicators and any length that leaves no room for the terminator, which
  // means the text was cut.
  if (textLength_ < 0 || textLength_ >= static_cast<SQLLEN>(sizeof text_)) return false;
  const IString text(text_, static_cast<std::size_t>(textLength_));
  // A time with a time zone comes with its offset ("10:11:12+02"), which
  // the time has no room for.
  if (text.view().find_first_of("+-") != std::string_view::npos) return false;
  try {
    // The parser throws on a bad text before it changes fields or fraction; the catch turns that
    // into false.
    setFromString(text);
  } catch (const IException&) {
    return false;
  }
  // Needed because setFromString leaves the indicator alone: a value that was NULL would otherwise
  // stay NULL with a new time in it.
  setNull(false);
  return true;
}

void IDATimeValue::takeFractionFrom(const IString& text) {
  // Reset first, so a text without a point clears an earlier fraction.
  fraction_ = 0;
  const char* point = std::strchr(text.c_str(), '.');
  if (point == nullptr) return;
  // The first digit counts 100,000,000 ns and each later one a tenth of that: ".25" gives
  // 200,000,000 + 50,000,000. After nine digits the scale reaches 0 and the loop ends, dropping
  // further digits.
  unsigned long scale = 100000000ul;
  for (const char* digit = point + 1; std::isdigit(static_cast<unsigned char>(*digit)) && scale > 0; ++digit) {
    fraction_ += static_cast<unsigned long>(*digit - '0') * scale;
    scale /= 10;
  }
}

long IDATimeValue::toLong() const { return static_cast<long>(toTime().asSeconds()); }
// Goes through toLong, so the result is whole seconds even when the value holds a fraction.
double IDATimeValue::toDouble() const { return static_cast<double>(toLong()); }
IBinaryCodedDecimal IDATimeValue::toDecimal() const { return IBinaryCodedDecimal(toLong()); }
ITime IDATimeValue::toTime() const { return ITime(time_.hour, time_.minute, time_.second, fraction_); }

IBoolean IDATimeValue::setFromString(const IString& text) {
  int hour = 0, minute = 0, second = 0;
  if (std::sscanf(text.c_str(), "%02d:%02d:%02d", &hour, &minute, &second) != 3) rejectText(IDA_MSG_TIME_INVALID);
  TIME_STRUCT parsed;
  parsed.hour = static_cast<SQLUSMALLINT>(hour);
  parsed.minute = static_cast<SQLUSMALLINT>(minute);
  parsed.second = static_cast<SQLUSMALLINT>(second);
  // Refuses 24:00:00 and a leap second such as 23:59:60; takeOutputText relies on this to report
  // false for them.
  if (parsed.hour > 23 || parsed.minute > 59 || parsed.second > 59) rejectText(IDA_MSG_TIME_INVALID);
  // takeFractionFrom overwrites the member, so the old fraction is kept to tell whether anything
  // changed. This comes after the checks so that a refused text leaves the fraction alone.
  const unsigned long fraction = fraction_;
  takeFractionFrom(text);
  if (parsed.hour == time_.hour && parsed.minute == time_.minute && parsed.second == time_.second &&
      fraction_ == fraction)
    return false;
  time_ = parsed;
  return true;
}

IBoolean IDATimeValue::isEqual(const IDADataValue& other) const { return other.equalsTime(*this); }

IBoolean IDATimeValue::equalsTime(const IDATimeValue& other) const {
  return isNull() == other.isNull() && compareTimes(time_, other.time_) == 0;
}

IBoolean IDATimeValue::isGreater(const IDADataValue& other) const {
  const auto* o = dynamic_cast<const IDATimeValue*>(&other);
  return o && isNull() == o->isNull() && compareTimes(time_, o->time_) == 1;
}

IBoolean IDATimeValue::isLess(const IDADataValue& other) const {
  const auto* o = dynamic_cast<const IDATimeValue*>(&other);
  return o && isNull() == o->isNull() && compareTimes(time_, o->time_) == -1;
}

// ---------------------------------------------------------------------------
// IDATimeStampValue

IDATimeStampValue::IDATimeStampValue(const ITimeStamp& stamp) : IDADataValue(sizeof(TIMESTAMP_STRUCT)), stamp_{} {
  // The stamp converts to its date and time parts; the fraction is taken from the stamp itself
  // below.
  const IDate date = stamp;
  const ITime time = stamp;
  int year, month, day;
  date.civil(year, month, day);
  stamp_.year = static_cast<SQLSMALLINT>(year);
  stamp_.month = static_cast<SQLUSMALLINT>(month);
  stamp_.day = static_cast<SQLUSMALLINT>(day);
  stamp_.hour = static_cast<SQLUSMALLINT>(time.hours());
  stamp_.minute = static_cast<SQLUSMALLINT>(time.minutes());
  stamp_.second = static_cast<SQLUSMALLINT>(time.seconds());
  stamp_.fraction = static_cast<SQLUINTEGER>(stamp.nanoseconds());
}

IDATimeStampValue::IDATimeStampValue(const TIMESTAMP_STRUCT& stamp)
    : IDADataValue(sizeof(TIMESTAMP_STRUCT)), stamp_(stamp) {}

IString IDATimeStampValue::toString() const {
  char text[96];
  // As with times, whole seconds skip the stripping, which would eat the zeros of "10:00:00".
  if (stamp_.fraction == 0) {
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", stamp_.year, stamp_.month, stamp_.day,
                  stamp_.hour, stamp_.minute, stamp_.second);
    return IString(text);
  }
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09u", stamp_.year, stamp_.month, stamp_.day,
                stamp_.hour, stamp_.minute, stamp_.second, static_cast<unsigned>(stamp_.fraction));
  IString result(text);
  return result.stripTrailing('0');
}

namespace {

// Writes `value` as exactly `digits` decimal digits at `to`.
char* putDigits(char* to, unsigned long value, int digits) {
  // Fills from the right with leading zeros, so 7 in two digits is "07". Digits beyond the width
  // would be dropped, so callers check ranges first. No terminator is written; the result points
  // just past the last digit.
  for (int at = digits - 1; at >= 0; --at) {
    to[at] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return to + digits;
}

// The stored text of a time stamp into `to` (room for 48 characters), as
// "%04d-%02u-%02u %02u:%02u:%02u" and the fraction's groups would write it;
// returns its length. Written digit by digit where every field fits its
// width, as every value a program binds a row at a time does; through
// snprintf otherwise.
int writeStoredText(const TIMESTAMP_STRUCT& stamp, char* to, std::size_t room) {
  // The remainder keeps the fraction within nine digits, the most the groups below can write.
  unsigned long fraction = stamp.fraction % 1000000000u;
  // Whole groups of three zeros are removed from the end: 250000000 becomes 250 in 3 digits
  // (".250"), and 1000 becomes 1 in 6 digits (".000001").
  int digits = 9;
  if (fraction != 0)
    while (digits > 3 && fraction % 1000 == 0) {
      fraction /= 1000;
      digits -= 3;
    }
  // A negative year must take the other path, since it is converted to an unsigned number below.
  const bool plain = stamp.year >= 0 && stamp.year <= 9999 && stamp.month <= 99 && stamp.day <= 99 &&
                     stamp.hour <= 99 && stamp.minute <= 99 && stamp.second <= 99;
  if (!plain) {
    // Even with every 16-bit field at its widest, this text and a nine-digit fraction come to 46
    // characters, which fit the 48-byte member buffer with the terminator.
    int length = std::snprintf(to, room, "%04d-%02u-%02u %02u:%02u:%02u", stamp.year, stamp.month, stamp.day,
                               stamp.hour, stamp.minute, stamp.second);
    if (fraction != 0)
      length += std::snprintf(to + length, room - static_cast<std::size_t>(length), ".%0*lu", digits, fraction);
    return length;
  }
  char* at = putDigits(to, static_cast<unsigned long>(stamp.year), 4);
  *at++ = '-';
  at = putDigits(at, stamp.month, 2);
  *at++ = '-';
  at = putDigits(at, stamp.day, 2);
  *at++ = ' ';
  at = putDigits(at, stamp.hour, 2);
  *at++ = ':';
  at = putDigits(at, stamp.minute, 2);
  *at++ = ':';
  at = putDigits(at, stamp.second, 2);
  if (fraction != 0) {
    *at++ = '.';
    at = putDigits(at, fraction, digits);
  }
  *at = '\0';
  return static_cast<int>(at - to);
}

} // namespace

IString IDATimeStampValue::storedText() const {
  // A local buffer keeps this const and leaves alone text_, which may be bound to a statement.
  char text[64];
  writeStoredText(stamp_, text, sizeof text);
  return IString(text);
}

IDADataValue::ParameterForm IDATimeStampValue::storedTextForm(bool dateColumn) {
  int length = writeStoredText(stamp_, text_, sizeof text_);
  // The fraction counts too: a value half a second after midnight keeps its full text even for a
  // date column.
  if (dateColumn && stamp_.hour == 0 && stamp_.minute == 0 && stamp_.second == 0 && stamp_.fraction == 0) {
    // "YYYY-MM-DD" takes ten characters, so ending the text there cuts off the blank and the time;
    // the length is then measured again.
    text_[10] = '\0';
    length = static_cast<int>(std::strlen(text_));
  }
  textLength_ = static_cast<SQLLEN>(length);
  return ParameterForm{IDABase::KIV_C_CHAR, text_, static_cast<long>(textLength_) + 1, &textLength_};
}

long IDATimeStampValue::toLong() const { return static_cast<long>(toDouble()); }
double IDATimeStampValue::toDouble() const { return toTimeStamp().asSeconds(); }
IBinaryCodedDecimal IDATimeStampValue::toDecimal() const { return IBinaryCodedDecimal(toDouble()); }
IDate IDATimeStampValue::toDate() const { return toTimeStamp(); }
ITime IDATimeStampValue::toTime() const { return toTimeStamp(); }

ITimeStamp IDATimeStampValue::toTimeStamp() const {
  // The stamp is first built without its fraction to get whole seconds, and the fraction is then
  // added as integer nanoseconds, so it never passes through a double.
  const ITimeStamp second(dateOf(stamp_.year, stamp_.month, stamp_.day),
                          ITime(stamp_.hour, stamp_.minute, stamp_.second));
  return ITimeStamp(second.wholeSeconds(), static_cast<long>(stamp_.fraction));
}

namespace {

// Nanoseconds of a fraction word that begins with a point: ceil(x * 1e9),
// computed on the decimal digits so no floating-point error creeps in (an
// exponent, as in .5e-3, shifts the digits). Returns false when the word
// does not read as a fraction below one second.
bool fractionOf(const std::string& word, SQLUINTEGER& nanoseconds) {
  char* end = nullptr;
  // The double serves only to test the range and, through `end`, to find how much of the word is a
  // number.
  const double x = std::strtod(word.c_str(), &end);
  if (x == 0) {
    nanoseconds = 0;
    return true;
  }
  if (!(x < 1)) return false;
  const std::size_t read = static_cast<std::size_t>(end - word.c_str());
  std::size_t i = 1;
  std::string digits;
  while (i < read && std::isdigit(static_cast<unsigned char>(word[i]))) digits += word[i++];
  long exponent = 0;
  if (i < read && (word[i] == 'e' || word[i] == 'E')) exponent = std::strtol(word.c_str() + i + 1, nullptr, 10);

  // The first `shift` digits are whole nanoseconds; any non-zero digit
  // after them rounds up.
  const long shift = exponent + 9;
  unsigned long long ns = 0;
  bool rest = false;
  for (std::size_t j = 0; j < digits.size(); ++j) {
    if (static_cast<long>(j) < shift) ns = ns * 10 + static_cast<unsigned>(digits[j] - '0');
    else if (digits[j] != '0') rest = true;
  }
  // Missing places are filled with zeros, so ".25" becomes 250000000.
  for (long j = static_cast<long>(digits.size()); j < shift; ++j) ns *= 10;
  // ".1234567891" has a tenth digit that is not zero, so 123456789 becomes 123456790.
  if (rest) ++ns;
  // Rounding up can reach a full second: ".9999999999" passes the test on the double but ends at
  // 1000000000, and there is no carry into the seconds.
  if (ns >= 1000000000ULL) return false;
  nanoseconds = static_cast<SQLUINTEGER>(ns);
  return true;
}

}  // namespace

IBoolean IDATimeStampValue::setFromString(const IString& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
  const char* s = text.c_str();
  // %n records where the parsed part ends and is not counted in the result, so a complete match
  // returns 6.
  const int fields =
      std::sscanf(s, "%04d-%02d-%02d %02d:%02d:%02d%n", &year, &month, &day, &hour, &minute, &second, &consumed);
  if (fields != 6) rejectText(IDA_MSG_TIMESTAMP_INVALID);

  // The rest of the text, one word, is the fraction. The word is read into
  // a buffer of eleven characters; a longer one is refused, not written past
  // the buffer.
  const char* rest = s + consumed;
  while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  // Only the first word is taken; text after a further blank is ignored.
  std::string word;
  while (*rest && !std::isspace(static_cast<unsigned char>(*rest))) word += *rest++;
  constexpr std::size_t wordBuffer = 11;

  TIMESTAMP_STRUCT parsed;
  parsed.year = static_cast<SQLSMALLINT>(year);
  parsed.month = static_cast<SQLUSMALLINT>(month);
  parsed.day = static_cast<SQLUSMALLINT>(day);
  parsed.hour = static_cast<SQLUSMALLINT>(hour);
  parsed.minute = static_cast<SQLUSMALLINT>(minute);
  parsed.second = static_cast<SQLUSMALLINT>(second);
  // Must be set even without a fraction word, because the comparison below reads every byte of the
  // structure.
  parsed.fraction = 0;
  if (parsed.month > 12 || parsed.day > 31 || parsed.hour > 23 || parsed.minute > 59 || parsed.second > 59)
    rejectText(IDA_MSG_TIMESTAMP_INVALID);
  if (!word.empty()) {
    // The order matters: fractionOf skips the first character as the point, so that is checked
    // before the call. A suffix such as "Z" is refused here.
    if (word[0] != '.' || word.size() > wordBuffer || !fractionOf(word, parsed.fraction))
      rejectText(IDA_MSG_TIMESTAMP_INVALID);
  }

  // Comparing bytes works because six two-byte fields and a four-byte fraction leave no padding. A
  // change of the fraction alone counts as a change here, although isEqual ignores it.
  if (std::memcmp(&parsed, &stamp_, sizeof parsed) == 0) return false;
  stamp_ = parsed;
  return true;
}

IBoolean IDATimeStampValue::isEqual(const IDADataValue& other) const { return other.equalsTimeStamp(*this); }

IBoolean IDATimeStampValue::equalsTimeStamp(const IDATimeStampValue& other) const {
  // Stamps that differ only in their fraction are equal here, and neither is greater or less than
  // the other.
  return isNull() == other.isNull() && compareStamps(stamp_, other.stamp_) == 0;
}

IBoolean IDATimeStampValue::isGreater(const IDADataValue& other) const {
  const auto* o = dynamic_cast<const IDATimeStampValue*>(&other);
  return o && isNull() == o->isNull() && compareStamps(stamp_, o->stamp_) == 1;
}

IBoolean IDATimeStampValue::isLess(const IDADataValue& other) const {
  const auto* o = dynamic_cast<const IDATimeStampValue*>(&other);
  return o && isNull() == o->isNull() && compareStamps(stamp_, o->stamp_) == -1;
}
