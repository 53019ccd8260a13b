// itimestmp.hpp - ITimeStamp, a point in local wall-clock time with
// sub-second resolution.
//
// A time stamp counts seconds from 2000-01-01 00:00:00 (Julian day 2451545),
// negative before it. It keeps the whole seconds (rounded down) and the
// nanoseconds above them as integers, so that a value read from a database
// and written back is the same to the nanosecond; a double would turn
// .027422 into .027421951. asSeconds() and the double constructor give the
// same number as one double for callers that compute with it. No time zone
// is stored. It is what TIMESTAMP attributes hand out and take, and what the
// integer and floating-point values turn numbers of seconds into.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <iosfwd>

class KIV_RUNTIME_API ITimeStamp {
public:
  static const double secondsInDay;  // 86400.0
  static constexpr unsigned long epochJulianDay = 2451545;

  static constexpr long nanosecondsInSecond = 1000000000L;

  // The number of seconds, rounded to the nearest nanosecond.
  explicit ITimeStamp(double seconds = 0.0);
  // Whole seconds and nanoseconds, exactly; nanoseconds outside 0 to
  // 999999999 carry into the seconds.
  ITimeStamp(long long wholeSeconds, long nanoseconds);
  // The day at the time of day, with the time's fraction of a second.
  ITimeStamp(const IDate& date, const ITime& time);
  explicit ITimeStamp(const IDate& date);  // midnight of that day

  static ITimeStamp currentTimeStamp();  // local time, to the millisecond

  double asSeconds() const { return static_cast<double>(whole_) + static_cast<double>(nanos_) / 1e9; }
  // The whole second at or below the value, and the nanoseconds above it.
  long long wholeSeconds() const { return whole_; }
  long nanoseconds() const { return nanos_; }

  ITimeStamp operator+(double seconds) const { return *this + ITimeStamp(seconds); }
  ITimeStamp operator+(const ITimeStamp& offset) const {
    return ITimeStamp(whole_ + offset.whole_, nanos_ + offset.nanos_);
  }
  bool operator==(const ITimeStamp& other) const { return whole_ == other.whole_ && nanos_ == other.nanos_; }
  bool operator!=(const ITimeStamp& other) const { return !(*this == other); }

  // The day, truncating toward zero from the epoch day.
  operator IDate() const;
  // The time of day of the whole second at or below the value.
  operator ITime() const;

  // The date in the user's short date format, a blank and the time in the
  // user's time format (LC_TIME of the environment); the fraction of a
  // second is not shown.
  IString asString() const;

private:
  long long whole_;
  long nanos_;  // 0 to 999999999
};

KIV_RUNTIME_API std::ostream& operator<<(std::ostream& os, const ITimeStamp& stamp);
