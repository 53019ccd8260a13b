// Tests of IString: 1-based positions, padding, out-of-range positions,
// editing in place and shared buffers.
#include "trellis/iexception.hpp"
#include "trellis/istring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

TEST(IString, SubStringPadsAndClampsPositions) {
  struct Case {
    const char* text;
    std::size_t start, length;
    char pad;
    const char* expected;
  } cases[] = {
      {"abcdef", 2, 3, ' ', "bcd"},  {"abcdef", 5, 4, ' ', "ef  "}, {"abcdef", 9, 3, '*', "***"},
      {"abcdef", 0, 2, ' ', "ab"},   {"", 1, 2, '.', ".."},         {"abc", 1, 0, ' ', ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IString(c.text).subString(c.start, c.length, c.pad), c.expected)
        << c.text << " " << c.start << "," << c.length;
  EXPECT_EQ(IString("abcdef").subString(3), "cdef");
  EXPECT_EQ(IString("abcdef").subString(7), "");
  EXPECT_EQ(IString("abcdef").subString(0), "abcdef");
}

TEST(IString, SearchIsOneBasedWithZeroForNone) {
  IString s("a,b,a");
  EXPECT_EQ(s.indexOf("b"), 3u);
  EXPECT_EQ(s.indexOf("z"), 0u);
  EXPECT_EQ(s.indexOf("a", 2), 5u);
  EXPECT_EQ(s.indexOf("a", 6), 0u);
  EXPECT_EQ(s.indexOf(""), 0u);
  EXPECT_EQ(s.lastIndexOf('a'), 5u);
  EXPECT_EQ(s.lastIndexOf('a', 4), 1u);
  EXPECT_EQ(s.occurrencesOf("a"), 2u);
  EXPECT_EQ(s.occurrencesOf("a", 2), 1u);
  EXPECT_EQ(IString("aaaa").occurrencesOf("aa"), 2u);
  EXPECT_EQ(s.indexOfAnyOf("xb"), 3u);
  EXPECT_EQ(s.indexOfAnyBut("a,"), 3u);
  EXPECT_EQ(s.lastIndexOfAnyBut("a"), 4u);
}

TEST(IString, EditsInPlace) {
  EXPECT_EQ(IString("abc").insert("X"), "Xabc");
  EXPECT_EQ(IString("abc").insert("X", 3), "abcX");
  EXPECT_EQ(IString("abc").insert("X", 1), "aXbc");
  EXPECT_EQ(IString("abc").insert("X", 5, '.'), "abc..X");
  EXPECT_EQ(IString("abcdef").remove(3), "ab");
  EXPECT_EQ(IString("abcdef").remove(2, 2), "adef");
  EXPECT_EQ(IString("abcdef").remove(9), "abcdef");
  EXPECT_EQ(IString("abcdef").overlayWith("XY", 2), "aXYdef");
  EXPECT_EQ(IString("ab").overlayWith("XY", 4, '.'), "ab.XY");
  EXPECT_EQ(IString("a.b.c").change(".", "/"), "a/b/c");
  EXPECT_EQ(IString("a.b.c").change(".", "/", 1, 1), "a/b.c");
  EXPECT_EQ(IString("a.b.c").change(".", "/", 3), "a.b/c");
  EXPECT_EQ(IString("aaa").change("a", "aa"), "aaaaaa");  // replaced text is not rescanned
  EXPECT_EQ(IString("myName").upperCase(), "MYNAME");
  EXPECT_EQ(IString("MyName").lowerCase(), "myname");
  EXPECT_EQ(IString("ab").rightJustify(4, '0'), "00ab");
  EXPECT_EQ(IString("abcd").leftJustify(2), "ab");
}

TEST(IString, StripTakesASetOfCharacters) {
  EXPECT_EQ(IString(" \t a b \r\n").strip(), "a b");
  EXPECT_EQ(IString("  a  ").stripLeading(), "a  ");
  EXPECT_EQ(IString("  a  ").stripTrailing(), "  a");
  EXPECT_EQ(IString("xyaxy").strip("yx"), "a");
  EXPECT_EQ(IString("**a*").stripLeading('*'), "a*");
  EXPECT_EQ(IString("   ").strip(), "");
}

TEST(IString, TestsAndNumbers) {
  EXPECT_TRUE(IString("0123").isDigits());
  EXPECT_FALSE(IString("").isDigits());
  EXPECT_FALSE(IString("12a").isDigits());
  EXPECT_TRUE(IString("ABC").isUpperCase());
  EXPECT_TRUE(IString("MY_NAME2").isUpperCase());
  EXPECT_FALSE(IString("ABc").isUpperCase());
  EXPECT_FALSE(IString("12").isLowerCase());
  EXPECT_TRUE(IString("a\xc3\xa9").includesDBCS());
  EXPECT_FALSE(IString("abc").includesDBCS());
  EXPECT_EQ(IString("  -42x").asInt(), -42);
  EXPECT_EQ(IString("x").asInt(), 0);
  EXPECT_EQ(IString("17").asUnsigned(), 17u);
  EXPECT_DOUBLE_EQ(IString("2.5").asDouble(), 2.5);
  EXPECT_EQ(IString(-5), "-5");
  EXPECT_EQ(IString(4000000000ul), "4000000000");
  EXPECT_EQ(IString(0.1), "0.1");
  EXPECT_EQ(IString(" a  bc d ").numWords(), 3u);
  EXPECT_EQ(IString(" a  bc d ").word(2), "bc");
  EXPECT_EQ(IString(" a  bc d ").word(4), "");
}

TEST(IString, ComparesWithEveryTextType) {
  IString a("abc");
  std::string s("abc");
  std::string_view v("abd");
  EXPECT_TRUE(a == "abc" && "abc" == a && a == s && s == a && a != v && v != a);
  EXPECT_TRUE(a < v && a < "b" && IString("b") > s);
  EXPECT_EQ(std::string(a), s);
}

TEST(IString, IndexingIsOneBasedAndChecked) {
  IString s("abc");
  EXPECT_EQ(s[1], 'a');
  EXPECT_EQ(s[3], 'c');
  EXPECT_THROW(s[0], IInvalidParameter);
  EXPECT_THROW(s[4], IInvalidParameter);
  EXPECT_THROW(s[-1], IInvalidParameter);
}

TEST(IString, CopiesShareUntilChanged) {
  IString a("shared text");
  IString b = a;
  EXPECT_EQ(a.c_str(), b.c_str());  // one buffer
  b[1] = 'S';
  b += "!";
  EXPECT_EQ(a, "shared text");
  EXPECT_EQ(b, "Shared text!");
  IString c = a;
  a.change("text", "words");
  EXPECT_EQ(c, "shared text");
  EXPECT_EQ(a, "shared words");
}

// CPU time this thread has spent, in nanoseconds.
long long threadCpuNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Appends "ab" n times, then changes every "a" into "xy"; returns the CPU
// time it took, the least of five runs so that a busy machine's stalls
// drop out.
long long appendAndChangeCost(int n) {
  long long best = -1;
  for (int run = 0; run < 5; ++run) {
    long long start = threadCpuNanos();
    IString s;
    for (int i = 0; i < n; ++i) s += "ab";
    s.change("a", "xy");
    long long took = threadCpuNanos() - start;
    EXPECT_EQ(s.length(), 3u * n);
    EXPECT_EQ(s.occurrencesOf("xy"), static_cast<std::size_t>(n));
    if (best < 0 || took < best) best = took;
  }
  return best;
}

TEST(IString, RepeatedAppendAndChangeStayLinear) {
  // Eight times the work costs about eight times as much when appending and
  // changing are linear, and about sixty-four times when either is
  // quadratic. The two sizes run in the same process, so the comparison
  // holds on a slow or loaded machine; the bound leaves a wide margin for
  // the larger text's cache misses.
  long long small = appendAndChangeCost(50000);
  long long large = appendAndChangeCost(400000);
  EXPECT_LT(large, 32 * std::max(small, 1LL)) << "small " << small << " ns, large " << large << " ns";
}

}  // namespace
