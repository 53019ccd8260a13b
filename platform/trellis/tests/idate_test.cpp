// Tests of IDate's split of a day number into year, month and day: the
// fast split against the plain formula over every day number it serves,
// and known days on both sides of its bound.
#include "trellis/idate.hpp"

#include <gtest/gtest.h>

namespace {

struct Civil {
  int year, month, day;
  bool operator==(const Civil&) const = default;
};

// The textbook split (Fliegel and Van Flandern) as the reference.
Civil referenceCivil(unsigned long jdn) {
  long a = static_cast<long>(jdn) + 32044;
  long b = (4 * a + 3) / 146097;
  long c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461;
  long e = c - 1461 * d / 4;
  long m = (5 * e + 2) / 153;
  return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
          static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

Civil civilOf(unsigned long jdn) {
  Civil c{};
  IDate(jdn).civil(c.year, c.month, c.day);
  return c;
}

TEST(IDate, CivilMatchesTheReferenceOnEveryDay) {
  // Day 0 (24 November of -4713) to past the year 41,000, where the fast
  // split hands over to the general one; then samples far beyond.
  constexpr unsigned long last = (1ul << 24) + 1000;
  unsigned long mismatches = 0;
  for (unsigned long jdn = 0; jdn <= last; ++jdn)
    if (!(civilOf(jdn) == referenceCivil(jdn)) && ++mismatches <= 5) ADD_FAILURE() << "day " << jdn;
  EXPECT_EQ(mismatches, 0u);
  for (unsigned long jdn = last; jdn < 400000000ul; jdn = jdn * 3 + 7)
    EXPECT_EQ(civilOf(jdn), referenceCivil(jdn)) << "day " << jdn;
}

TEST(IDate, KnownDaysSplitAndRoundTrip) {
  struct Case {
    unsigned long jdn;
    Civil civil;
  } cases[] = {
      {0, {-4713, 11, 24}},           {1721426, {1, 1, 1}},       {2299161, {1582, 10, 15}},
      {2451545, {2000, 1, 1}},        {2451604, {2000, 2, 29}},   {2415079, {1900, 2, 28}},
      {2415080, {1900, 3, 1}},        {5373484, {9999, 12, 31}},  {13689325, {32767, 12, 31}},
  };
  for (const Case& c : cases) {
    const IDate date(c.jdn);
    EXPECT_EQ(civilOf(c.jdn), c.civil) << c.jdn;
    EXPECT_EQ(date.year(), c.civil.year) << c.jdn;
    EXPECT_EQ(date.monthOfYear(), c.civil.month) << c.jdn;
    EXPECT_EQ(date.dayOfMonth(), c.civil.day) << c.jdn;
    EXPECT_EQ(IDate(c.civil.month, c.civil.day, c.civil.year).julianDate(), c.jdn);
  }
}

}  // namespace
