// IDate and ITime: a calendar day as a Julian day number and a time of day
// as seconds after midnight (with an optional fraction of a second, as a
// database's TIME may hold), in local time.
#pragma once

#include "trellis/istring.hpp"

class IDate {
public:
  enum DateFormat {
    standard = 1,  // the locale's short date, as strftime "%x"
    iso = 2,       // YYYY-MM-DD
  };

  IDate();  // today
  explicit IDate(unsigned long julianDayNumber);
  // month 1-12, day of the month 1-31, full year (Gregorian calendar).
  IDate(int month, int day, int year);

  static IDate today();

  unsigned long julianDate() const { return jdn_; }
  int year() const;
  int monthOfYear() const;  // 1-12
  int dayOfMonth() const;   // 1-31
  // Year, month (1-12) and day of the month at once, for a caller that
  // needs all three.
  void civil(int& year, int& month, int& day) const;
  // 0 Monday ... 6 Sunday (the Julian day number modulo 7).
  int dayOfWeek() const { return static_cast<int>(jdn_ % 7); }

  IString asString(DateFormat format = standard) const;
  // strftime pattern over this date (time fields are midnight).
  IString asString(const char* pattern) const;

  IDate operator+(long days) const { return IDate(static_cast<unsigned long>(jdn_ + days)); }
  long operator-(const IDate& other) const { return static_cast<long>(jdn_) - static_cast<long>(other.jdn_); }
  friend auto operator<=>(const IDate&, const IDate&) = default;

private:
  unsigned long jdn_;
};

class ITime {
public:
  ITime();  // now
  // n modulo 86400 for n >= 0; 86400 - ((-n) modulo 86400) for n < 0, so
  // -1 is one second before the end of the day and -86400 gives 86400.
  explicit ITime(long seconds);
  ITime(long hours, long minutes, long seconds);
  // With a fraction of a second in nanoseconds (taken modulo one second).
  ITime(long hours, long minutes, long seconds, unsigned long nanoseconds);

  static ITime now();

  unsigned long asSeconds() const { return seconds_; }
  unsigned long hours() const { return seconds_ / 3600; }
  unsigned long minutes() const { return (seconds_ % 3600) / 60; }
  unsigned long seconds() const { return seconds_ % 60; }
  // The fraction of the second, 0 to 999,999,999.
  unsigned long nanoseconds() const { return nanoseconds_; }

  // strftime pattern over this time of day; "%X" is the locale's time.
  IString asString(const char* pattern = "%X") const;

  friend auto operator<=>(const ITime&, const ITime&) = default;

private:
  unsigned long seconds_;
  unsigned long nanoseconds_ = 0;
};
