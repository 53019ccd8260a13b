// IDate and ITime.
#include "trellis/idate.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// Julian day number of a Gregorian date (Fliegel and Van Flandern).
unsigned long toJulian(int month, int day, int year) {
  long a = (14 - month) / 12;
  long y = year + 4800 - a;
  long m = month + 12 * a - 3;
  return static_cast<unsigned long>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

IString format(const std::tm& tm, const char* pattern) {
  char buf[256];
  std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
  return IString(buf, n);
}

}  // namespace

IDate::IDate() : IDate(today()) {}

IDate::IDate(unsigned long julianDayNumber) : jdn_(julianDayNumber) {}

IDate::IDate(int month, int day, int year) : jdn_(toJulian(month, day, year)) {}

IDate IDate::today() {
  // A default date is made for every object that holds one, a row at a
  // time, and the local calendar costs far more than the clock. Each thread
  // keeps the day of the last second it asked for and of the zone it was
  // asked in (tzset changes the zone's names and offset), so a new second
  // or a new zone asks the calendar again.
  struct Seen {
    std::time_t second = -1;
    long offset = 0;
    const char* names[2] = {nullptr, nullptr};
    unsigned long day = 0;
  };
  thread_local Seen seen;
  const std::time_t now = std::time(nullptr);
  if (now != seen.second || ::timezone != seen.offset || ::tzname[0] != seen.names[0] ||
      ::tzname[1] != seen.names[1]) {
    std::tm tm{};
    localtime_r(&now, &tm);
    seen = Seen{now, ::timezone, {::tzname[0], ::tzname[1]},
                toJulian(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900)};
  }
  return IDate(seen.day);
}

namespace {

// Days from 1 March of the year -4800 (the start of a 400-year cycle of the
// Gregorian calendar before any day number) to the day numbered 0.
constexpr unsigned long daysBeforeDayZero = 32044;

// Day numbers below this bound (about the year 41,000) are split into year,
// month and day by fixed-point multiplications on 32 bits; every product
// stays in range for them. Larger ones, which no database date reaches, take
// the general formula.
constexpr unsigned long fastCivilBound = 1ul << 24;

// The general split (Fliegel and Van Flandern), in signed arithmetic.
void civilGeneral(unsigned long jdn, int& year, int& month, int& day) {
  long a = static_cast<long>(jdn) + static_cast<long>(daysBeforeDayZero);
  long b = (4 * a + 3) / 146097;
  long c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461;
  long e = c - 1461 * d / 4;
  long m = (5 * e + 2) / 153;
  day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  month = static_cast<int>(m + 3 - 12 * (m / 10));
  year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

// The same split for day numbers below fastCivilBound, counting in years
// that start on 1 March so that the leap day is the last day of a year:
// centuries by one division, the year within the century and the day within
// the year by one 64-bit product, month and day by one 16-bit fixed-point
// product (the month lengths from March on repeat 31, 30, 31, 30, 31).
void civilFast(unsigned long jdn, int& year, int& month, int& day) {
  const std::uint32_t n = static_cast<std::uint32_t>(jdn + daysBeforeDayZero);
  const std::uint32_t n1 = 4 * n + 3;
  const std::uint32_t century = n1 / 146097;
  const std::uint32_t dayOfCentury = n1 % 146097 / 4;
  // 2939745 / 2^32 approximates 4 / 1461 closely enough for every day of a
  // century: the high word is the year in the century, the low word the
  // fraction of it, read back as the day in the year.
  const std::uint64_t p = std::uint64_t{2939745} * (4 * dayOfCentury + 3);
  const std::uint32_t yearOfCentury = static_cast<std::uint32_t>(p >> 32);
  const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p) / 2939745 / 4;
  // Months counted from March as 3..14.
  const std::uint32_t n3 = 2141 * dayOfYear + 197913;
  const std::uint32_t m = n3 >> 16;
  const bool januaryOrFebruary = dayOfYear >= 306;
  year = static_cast<int>(100 * century + yearOfCentury) - 4800 + (januaryOrFebruary ? 1 : 0);
  month = static_cast<int>(januaryOrFebruary ? m - 12 : m);
  day = static_cast<int>((n3 & 0xFFFF) / 2141 + 1);
}

}  // namespace

void IDate::civil(int& year, int& month, int& day) const {
  if (jdn_ < fastCivilBound) civilFast(jdn_, year, month, day);
  else civilGeneral(jdn_, year, month, day);
}

int IDate::year() const {
  int y, m, d;
  civil(y, m, d);
  return y;
}

int IDate::monthOfYear() const {
  int y, m, d;
  civil(y, m, d);
  return m;
}

int IDate::dayOfMonth() const {
  int y, m, d;
  civil(y, m, d);
  return d;
}

IString IDate::asString(DateFormat format) const {
  if (format != iso) return asString("%x");
  // strftime's %Y prints the year without leading zeros (year 1 as "1");
  // the ISO text has four digits whatever the year.
  int y, m, d;
  civil(y, m, d);
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return IString(text, static_cast<std::size_t>(n));
}

IString IDate::asString(const char* pattern) const {
  std::tm tm{};
  int y, m, d;
  civil(y, m, d);
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_wday = (dayOfWeek() + 1) % 7;  // tm counts from Sunday
  return ::format(tm, pattern);
}

ITime::ITime() : ITime(now()) {}

ITime::ITime(long seconds)
    : seconds_(seconds >= 0 ? static_cast<unsigned long>(seconds % 86400)
                            : 86400ul - static_cast<unsigned long>((-seconds) % 86400)) {}

ITime::ITime(long hours, long minutes, long seconds) : ITime(hours * 3600 + minutes * 60 + seconds) {}

ITime::ITime(long hours, long minutes, long seconds, unsigned long nanoseconds) : ITime(hours, minutes, seconds) {
  nanoseconds_ = nanoseconds % 1000000000ul;
}

ITime ITime::now() {
  std::tm tm = localNow();
  return ITime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

IString ITime::asString(const char* pattern) const {
  std::tm tm{};
  tm.tm_hour = static_cast<int>(hours());
  tm.tm_min = static_cast<int>(minutes());
  tm.tm_sec = static_cast<int>(seconds());
  return format(tm, pattern);
}
