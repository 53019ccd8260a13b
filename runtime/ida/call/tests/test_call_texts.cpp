// Call texts read as the PostgreSQL server reads them: comments and blanks
// passed over, constants, quoted names and dollar-quoted texts whole, and a
// call rewritten into the query that runs it without changing a constant.
#include "ida/call/idacalltext.hpp"
#include "ida/call/idaproctext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ida::calltext::callAsQuery;

// The texts of the tokens, or "(none)" for a text that does not end.
std::vector<std::string> tokenTexts(const std::string& text) {
  const auto read = ida::calltext::tokens(text);
  if (!read) return {"(none)"};
  std::vector<std::string> texts;
  for (const auto& token : *read) texts.push_back(text.substr(token.begin, token.end - token.begin));
  return texts;
}

TEST(CallTexts, TokensKnowTheServersCommentsAndQuoting) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
  };
  const std::vector<Case> cases = {
      {"/* a /* nested */ one */ CALL p(?)", {"CALL", "p", "(", "?", ")"}},
      {"-- a line\nCALL p(?) -- after", {"CALL", "p", "(", "?", ")"}},
      {"CALL p('it''s ?', E'a\\'b,?', ?)", {"CALL", "p", "(", "'it''s ?'", ",", "E'a\\'b,?'", ",", "?", ")"}},
      {"CALL p($$a,b$$, $t$ $$ ? $t$, $1)", {"CALL", "p", "(", "$$a,b$$", ",", "$t$ $$ ? $t$", ",", "$1", ")"}},
      {"CALL \"a \"\"b\"\" --\".p(?)", {"CALL", "\"a \"\"b\"\" --\"", ".", "p", "(", "?", ")"}},
      {"CALL p('never ends)", {"(none)"}},
      {"CALL p($q$ never ends)", {"(none)"}},
      {"/* /* */ CALL p()", {"(none)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokenTexts(c.text), c.tokens) << c.text;
}

TEST(CallTexts, CallsBecomeTheirQueriesWithConstantsAsWritten) {
  const auto noOutputs = [](unsigned int) { return false; };
  const auto secondIsOutput = [](unsigned int marker) { return marker == 2; };
  struct Case {
    std::string text;
    bool secondIsOutput;
    std::string query;  // empty for no call
  };
  const std::vector<Case> cases = {
      {"/* c */ CALL p(?, ?, ?)", true, "CALL p(?, NULL, ?)"},
      {"-- c\nCALL p(?,?)", false, "CALL p(?, ?)"},
      {"CALL p($$a,b$$, ?)", false, "CALL p($$a,b$$, ?)"},
      {"CALL p(E'a\\', ?'  /* x */ , ?)", false, "CALL p(E'a\\', ?', ?)"},
      {"CALL p(1 /* , ? */ + 2, ?)", false, "CALL p(1 /* , ? */ + 2, ?)"},
      {"CALL p(ARRAY[1,2], ?)", false, "CALL p(ARRAY[1,2], ?)"},
      {"{ ? = call f(?, ?) }", true, "SELECT * FROM f(?)"},
      {" /* c */ {call \"F g\".f()}", false, "SELECT * FROM \"F g\".f()"},
      // The name's comments and blanks are passed over as the server
      // passes them, so that the catalog's readers of names take it.
      {"{call public./*c*/f(?)}", false, "SELECT * FROM public.f(?)"},
      {"CALL \"S\" . -- c\n p(?)", false, "CALL \"S\".p(?)"},
      {"CALL p(? + 1)", false, ""},
      {"CALL p(?, )", false, ""},
      {"CALL p(?); DROP TABLE t", false, ""},
      {"SELECT p(?)", false, ""},
  };
  for (const Case& c : cases) {
    const auto query = c.secondIsOutput ? callAsQuery(c.text, secondIsOutput) : callAsQuery(c.text, noOutputs);
    EXPECT_EQ(query ? query->text : "", c.query) << c.text;
  }
  EXPECT_TRUE(ida::calltext::callsForReturnValue("-- c\n{ ? = call f() }"));
  EXPECT_FALSE(ida::calltext::callsForReturnValue("{ call f(?) }"));
  EXPECT_TRUE(ida::calltext::isCallEscape("/* c */ { call f(?) }"));
  EXPECT_FALSE(ida::calltext::isCallEscape("CALL p(?)"));
}

// The block quotes its text with the first tag it does not hold; a tag
// with a leading zero or inside a longer one is not the tag itself.
TEST(CallTexts, TheBlocksQuoteTagIsOneTheTextDoesNotHold) {
  struct Case {
    std::string text;
    std::string tag;
  };
  const std::vector<Case> cases = {
      {"", "$kiv$"},
      {"$kiv", "$kiv$"},
      {"a $kiv$ b", "$kiv1$"},
      {"$kiv$$kiv1$$kiv3$", "$kiv2$"},
      {"$kiv$kiv1$", "$kiv2$"},
      {"$kiv$ $kiv01$ $kiv1x$", "$kiv1$"},
      {"$kiv0$", "$kiv$"},
      {"$kiv99999999999999999999999$", "$kiv$"},
  };
  for (const Case& c : cases) EXPECT_EQ(ida::proctext::freeDollarTag(c.text), c.tag) << c.text;
}

// An input of a megabyte holding every tag the search tries, in order:
// the search looks at each character a bounded number of times, not once
// for each tag it tries.
TEST(CallTexts, TheQuoteTagSearchIsLinearInTheText) {
  std::string text = "$kiv$";
  int tags = 0;
  while (text.size() < (1u << 20)) text += "$kiv" + std::to_string(++tags) + "$";
  std::size_t steps = 0;
  const std::string tag = ida::proctext::freeDollarTag(text, &steps);
  EXPECT_EQ(tag, "$kiv" + std::to_string(tags + 1) + "$");
  EXPECT_EQ(text.find(tag), std::string::npos);
  EXPECT_LE(steps, 2 * text.size());
}

}  // namespace
