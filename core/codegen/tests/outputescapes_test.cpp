// The characters that generated files hold as Unicode escapes: controls,
// bidirectional controls, and in Java the bytes that are no UTF-8.
#include "core/codegen/outputescapes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string escaped(std::string text, bool java) {
  outputEscapes::escape(text, java);
  return text;
}

}  // namespace

TEST(OutputEscapes, EachLanguageEscapesWhatItMust) {
  struct Case {
    const char* what;
    std::string text;
    std::string java;
    std::string cpp;
  };
  const Case cases[] = {
      {"plain text and line breaks", "a \"b\"\t\\c\r\n", "a \"b\"\t\\c\r\n", "a \"b\"\t\\c\r\n"},
      {"controls and DEL", std::string("customer\0id\x01\x0B\x0C\x1B\x1F\x7F", 17),
       "customer\\u0000id\\u0001\\u000B\\u000C\\u001B\\u001F\\u007F",
       "customer\\u0000id\\u0001\\u000B\\u000C\\u001B\\u001F\\u007F"},
      {"bidirectional controls", "a\u202Eb\u061C\u2066\u2069", "a\\u202Eb\\u061C\\u2066\\u2069",
       "a\\u202Eb\\u061C\\u2066\\u2069"},
      {"other UTF-8", "\u00e9\u2013\u200D\U0001F600", "\u00e9\u2013\u200D\U0001F600", "\u00e9\u2013\u200D\U0001F600"},
      {"Latin-1 bytes", "caf\xe9 \xff", "caf\\u00e9 \\u00ff", "caf\xe9 \xff"},
      {"a cut or overlong sequence", "\xe2\x80 \xc0\xaf", "\\u00e2\\u0080 \\u00c0\\u00af", "\xe2\x80 \xc0\xaf"},
      // After an odd run of backslashes an escape would be none: the
      // character goes in UTF-8.
      {"Latin-1 after a backslash", "\\\xe9 \\\\\xe9", "\\\u00e9 \\\\\\u00e9", "\\\xe9 \\\\\xe9"},
      {"a control after Latin-1", "\xe9\x01", "\\u00e9\\u0001", "\xe9\\u0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(escaped(c.text, true), c.java);
    EXPECT_EQ(escaped(c.text, false), c.cpp);
  }
}

// Long texts are tested many bytes at a time: a character to escape is
// found at every place, and a sequence cut by a block's end stays whole.
TEST(OutputEscapes, EveryPlaceOfALongTextIsLookedAt) {
  const std::string line = "  public static final String NAME = \"x\";\n";
  for (std::size_t at = 0; at <= line.size() * 2; ++at) {
    SCOPED_TRACE(at);
    const std::string text = line + line;
    for (const auto& [inserted, escape] : {std::pair<std::string, std::string>{std::string(1, '\0'), "\\u0000"},
                                           {"\u202E", "\\u202E"},
                                           {"\u00e9", "\u00e9"}}) {
      std::string with = text;
      with.insert(at, inserted);
      std::string expected = text;
      expected.insert(at, escape);
      EXPECT_EQ(escaped(with, true), expected);
      EXPECT_EQ(escaped(with, false), expected);
    }
  }
}
