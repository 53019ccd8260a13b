// Tests of the fields bound to model objects.
#include "framework/cursorcount.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <climits>

TEST(CursorCount, DigitsAreReadAndASignOrAnOverflowIsRefused) {
  struct Case {
    const char* text;
    long value;  // -1: refused
  };
  for (Case c : {Case{"3", 3}, Case{"  12", 12}, Case{"7abc", 7}, Case{"abc", 0}, Case{"", 0},
                 Case{"2147483647", 2147483647L}, Case{"9223372036854775807", LONG_MAX}, Case{"-1", -1},
                 Case{"+1", -1}, Case{" -0", -1}, Case{"9223372036854775808", -1},
                 Case{"99999999999999999999999", -1}}) {
    SCOPED_TRACE(c.text);
    if (c.value < 0)
      EXPECT_THROW(cursorCountFromText(c.text), IException);
    else
      EXPECT_EQ(cursorCountFromText(c.text), c.value);
  }
}
