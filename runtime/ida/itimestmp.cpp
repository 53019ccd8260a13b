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

double daySeconds(const IDate& date) {
  return (static_cast<double>(date.julianDate()) - static_cast<double>(ITimeStamp::epochJulianDay)) *
         ITimeStamp::secondsInDay;
}

}  // namespace

ITimeStamp::ITimeStamp(const IDate& date, const ITime& time)
    : seconds_(daySeconds(date) + static_cast<double>(time.asSeconds())) {}

ITimeStamp::ITimeStamp(const IDate& date) : seconds_(daySeconds(date)) {}

ITimeStamp ITimeStamp::currentTimeStamp() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  const time_t t = now.tv_sec;
  localtime_r(&t, &local);
  const IDate date(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return ITimeStamp(daySeconds(date) + local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                    static_cast<double>(now.tv_usec / 1000) / 1000.0);
}

ITimeStamp::operator IDate() const {
  return IDate(static_cast<unsigned long>(seconds_ / secondsInDay + static_cast<double>(epochJulianDay)));
}

ITimeStamp::operator ITime() const {
  const double whole = std::floor(seconds_);
  double intPart;
  double r = std::modf(whole / secondsInDay, &intPart) * secondsInDay;
  if (r < 0) r += secondsInDay;
  // The division above is inexact; the small addition keeps 43199.99999...
  // from truncating to the second below.
  return ITime(static_cast<long>(r + 0.0001));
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
