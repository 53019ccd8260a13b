// itimestmp.hpp - ITimeStamp, a point in local wall-clock time with
// sub-second resolution.
//
// A time stamp is one double: seconds from 2000-01-01 00:00:00 (Julian day
// 2451545), negative before it, the fractional part being the sub-second.
// No time zone is stored. It is what TIMESTAMP attributes hand out and take,
// and what the integer and floating-point values turn numbers of seconds into.
#pragma once

#include "trellis/idate.hpp"
#include "trellis/istring.hpp"

#include <iosfwd>

class ITimeStamp {
public:
  static const double secondsInDay;  // 86400.0
  static constexpr unsigned long epochJulianDay = 2451545;

  explicit ITimeStamp(double seconds = 0.0) : seconds_(seconds) {}
  ITimeStamp(const IDate& date, const ITime& time);
  explicit ITimeStamp(const IDate& date);  // midnight of that day

  static ITimeStamp currentTimeStamp();  // local time, to the millisecond

  double asSeconds() const { return seconds_; }
  ITimeStamp operator+(double seconds) const { return ITimeStamp(seconds_ + seconds); }
  bool operator==(const ITimeStamp& other) const { return seconds_ == other.seconds_; }
  bool operator!=(const ITimeStamp& other) const { return seconds_ != other.seconds_; }

  // The day, truncating toward zero from the epoch day.
  operator IDate() const;
  // The time of day of the whole second at or below the value.
  operator ITime() const;

  // The date in the user's short date format, a blank and the time in the
  // user's time format (LC_TIME of the environment); the fraction of a
  // second is not shown.
  IString asString() const;

private:
  double seconds_;
};

std::ostream& operator<<(std::ostream& os, const ITimeStamp& stamp);
