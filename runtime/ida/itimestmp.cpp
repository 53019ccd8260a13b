// itimestmp.cpp - time stamps: construction from dates and times, the
// conversions back, the current time and the text form.
#include "ida/itimestmp.hpp"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <locale.h>
#include <ostream>
#include <sys/time.h>

const double ITimeStamp::secondsInDay = 86400.0;

namespace {

constexpr long long kSecondsInDay = 86400;

long long daySeconds(const IDate& date) {
  return (static_cast<long long>(date.julianDate()) - static_cast<long long>(ITimeStamp::epochJulianDay)) *
         kSecondsInDay;
}

// Division rounding toward minus infinity, for counts before the epoch.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

ITimeStamp::ITimeStamp(double seconds) {
  // A number no time stamp can hold (not finite, or beyond the whole
  // seconds' range) saturates instead of overflowing the conversion.
  constexpr double limit = 9.0e18;
  if (!(seconds > -limit)) seconds = std::isnan(seconds) ? 0.0 : -limit;
  if (seconds > limit) seconds = limit;
  const double whole = std::floor(seconds);
  long long nanos = std::llround((seconds - whole) * 1e9);
  whole_ = static_cast<long long>(whole);
  if (nanos >= nanosecondsInSecond) {  // .9999999999 rounds to the next second
    nanos -= nanosecondsInSecond;
    ++whole_;
  }
  nanos_ = static_cast<long>(nanos);
}

ITimeStamp::ITimeStamp(long long wholeSeconds, long nanoseconds)
    : whole_(wholeSeconds + floorDiv(nanoseconds, nanosecondsInSecond)),
      nanos_(static_cast<long>(nanoseconds - floorDiv(nanoseconds, nanosecondsInSecond) * nanosecondsInSecond)) {}

ITimeStamp::ITimeStamp(const IDate& date, const ITime& time)
    : whole_(daySeconds(date) + static_cast<long long>(time.asSeconds())),
      nanos_(static_cast<long>(time.nanoseconds())) {}

ITimeStamp::ITimeStamp(const IDate& date) : whole_(daySeconds(date)), nanos_(0) {}

ITimeStamp ITimeStamp::currentTimeStamp() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  const time_t t = now.tv_sec;
  localtime_r(&t, &local);
  const IDate date(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return ITimeStamp(daySeconds(date) + local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec,
                    static_cast<long>(now.tv_usec / 1000) * 1000000L);
}

// The day and the time of day of the whole second at or below the value;
// the fraction only ever moves a value forward from its whole second.
ITimeStamp::operator IDate() const {
  return IDate(static_cast<unsigned long>(floorDiv(whole_, kSecondsInDay) + static_cast<long long>(epochJulianDay)));
}

ITimeStamp::operator ITime() const {
  return ITime(static_cast<long>(whole_ - floorDiv(whole_, kSecondsInDay) * kSecondsInDay));
}

IString ITimeStamp::asString() const {
  const IDate date = *this;
  const ITime time = *this;
  struct tm fields = {};
  fields.tm_year = date.year() - 1900;
  fields.tm_mon = date.monthOfYear() - 1;
  fields.tm_mday = date.dayOfMonth();
  fields.tm_wday = (date.dayOfWeek() + 1) % 7;  // IDate counts from Monday, tm from Sunday
  fields.tm_hour = static_cast<int>(time.hours());
  fields.tm_min = static_cast<int>(time.minutes());
  fields.tm_sec = static_cast<int>(time.seconds());

  char dateText[128], timeText[128];
  locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  size_t dateLength = 0, timeLength = 0;
  if (user != static_cast<locale_t>(0)) {
    dateLength = strftime_l(dateText, sizeof dateText, "%x", &fields, user);
    timeLength = strftime_l(timeText, sizeof timeText, "%X", &fields, user);
    freelocale(user);
  }
  if (dateLength == 0 || timeLength == 0) {
    // No usable locale: fall back to a form every reader understands.
    std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d", date.year(), date.monthOfYear(), date.dayOfMonth());
    std::snprintf(timeText, sizeof timeText, "%02lu:%02lu:%02lu", time.hours(), time.minutes(), time.seconds());
  }
  return IString(dateText) + " " + IString(timeText);
}

std::ostream& operator<<(std::ostream& os, const ITimeStamp& stamp) { return os << stamp.asString(); }
