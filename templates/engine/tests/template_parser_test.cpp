// Parse errors: each case in a Generator of its own, since the log of one
// Generator only grows.
#include "template_fixture.hpp"
#include "template_parser.hpp"

#include <algorithm>
#include <string_view>

#include <unistd.h>

namespace {

struct ParseCase {
  const char* text;
  const char* firstError;  // the first line of the log; empty: parses
};

const ParseCase parseCases[] = {
    {"", ""},
    {"-- only a comment", ""},
    {"f(a, , b) { }", "t.tpl(1,6) : Cannot pass a null argument"},
    {"f(x) { g(x,) }", "t.tpl(1,12) : Cannot pass a null argument"},
    {"f(a, a) { }", "t.tpl(1,6) : a has already been defined"},
    {"f(a) a", "t.tpl(1,6) : Expected {"},
    // A place is the first character of the token named, in characters.
    {"}cpphpp", "t.tpl(1,1) : Unexpected token: }"},
    {"f(\xC3\xA4) { }", "t.tpl(1,3) : Syntax Error - unknown token: \xC3"},
    {"f() { Counter i(5) Counter i(1) /**/ }", "t.tpl(1,28) : i has already been defined"},
    {"f(x) { Counter c(1) Sub s x = 1 }", "t.tpl(1,27) : x is not a variable"},
    {"f() { y Sub y y }", "t.tpl(1,7) : Undefined sub reference y"},
    {"f() { 5 }", "t.tpl(1,7) : Expected a statement, found: 5"},
    {"f(a) { a | upperCase(1, 2, 3) }", "t.tpl(1,12) : upperCase allows a maximum of 2 arguments"},
    {"f(a) { a | change(1) }", "t.tpl(1,12) : change requires a minimum of 2 arguments"},
    {"f(a) { a | foo() | upperCase() }", "t.tpl(1,12) : Invalid or mis-spelled transform: foo"},
    {"f() { Sub a->5 a }", "t.tpl(1,14) : Expected ID found: 5"},
    {"f(a) { a-> 5 }", "t.tpl(1,12) : Expected ID found: 5"},
    {"f(a) { repeat (a | after {} sometimes) {} }", "t.tpl(1,29) : Expected before, middle, after or condition. found: sometimes"},
    {"f(a) { repeat (Sub) {} }", "t.tpl(1,16) : Unexpected token: Sub"},
    {"f(a) { if (a == ) a }", "t.tpl(1,17) : Invalid expression"},
    {"f(a) { if (!a == \"b\" || a && (a contains \"x\")) a else a }", ""},
};

}  // namespace

TEST(TemplateParser, ErrorsTable) {
  for (const ParseCase& c : parseCases) {
    // A fresh fixture per case: a new Generator and folder.
    struct One : TemplateTest {
      using TemplateTest::errors;
      using TemplateTest::parse;
      void TestBody() override {}
    } one;
    bool ok = one.parse(c.text);
    std::string log = one.errors();
    EXPECT_EQ(log.substr(0, log.find('\n')), c.firstError) << c.text;
    EXPECT_EQ(ok, log.empty()) << c.text;
  }
}

// A broken file of some megabytes, an error at every character: the log
// keeps the first hundred errors and one line, at the place of the next,
// saying that more were left, and the parse stops there, so the log stays
// small whatever the file's size.
TEST_F(TemplateTest, ABrokenFileKeepsAHundredErrorsAndSaysMoreWereLeft) {
  EXPECT_FALSE(parse("f() {\n" + std::string(4 << 20, '@') + "\n}\nlater() { }\n"));
  const std::string log = errors();
  EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), TemplateLexer::maxErrors + 1);
  EXPECT_TRUE(log.starts_with("t.tpl(2,1) : Syntax Error - unknown token: @\n")) << log.substr(0, 200);
  EXPECT_TRUE(log.ends_with("t.tpl(2,51) : More than 100 errors; the rest was not read\n")) << log.substr(log.size() - 200);
  EXPECT_LT(log.size(), 16u * 1024);
  EXPECT_FALSE(generator_.containsEntryPoint("later"));
}

TEST_F(TemplateTest, UndefinedReferenceIsLoggedWithItsPosition) {
  std::string path = write("e.tpl", "f() { x }");
  std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  bool parsed = generator_.parse("e.tpl", "");
  ASSERT_EQ(::chdir(here.c_str()), 0);
  EXPECT_FALSE(parsed);
  EXPECT_EQ(generator_.getErrors(), "e.tpl(1,7) : Undefined sub reference x\n");
}

// A declaration is never a statement: at the end of a block it takes the
// closing brace as its statement, so what follows joins the block.
TEST_F(TemplateTest, DeclarationAtTheEndOfABlockSwallowsTheBrace) {
  EXPECT_FALSE(parse("f() { Var v }\ng() { }\n"));
  EXPECT_EQ(errors().substr(0, errors().find('\n')), "t.tpl(1,13) : Expected a statement, found: }");
  EXPECT_FALSE(generator_.containsEntryPoint("g"));
}

TEST_F(TemplateTest, CountersDefaultTheirStepAndLimit) {
  ASSERT_TRUE(parse("from5() { Counter i(5) repeat (i | stop (i == \"7\")) {i} /*.*/ i | size() }\n"
                    "sized() { Counter i(0, 2, 10) repeat (i | middle {/*,*/}) {i} }\n"
                    "last() { Counter i(5) repeat (i) {} i }\n"))
      << errors();
  EXPECT_EQ(run("from5"), "567.0");
  EXPECT_EQ(run("sized"), "0,2,4,6,8,10,12");
  EXPECT_EQ(run("last"), "10006");  // the default limit is start + 10000
}

// Blocks, conditions and expressions of every kind nest at most
// TemplateParser::maxNesting deep in a snippet. Deeper nesting is one error
// where it goes too deep, the rest of the file left unread, instead of a
// parse, binding pass or destruction that runs out of stack; nesting within
// the limit parses and runs.
TEST(TemplateParser, NestingBeyondTheLimitIsOneErrorWhereItGoesTooDeep) {
  struct Case {
    const char* what;
    const char* open;   // one level, on a line of its own
    const char* inner;
    const char* close;  // one level's end
    const char* before = "";
    const char* after = "";
  };
  const Case cases[] = {
      {"if-blocks", "if (a) {\n", "a", "}"},
      {"repeats", "repeat (r) {\n", "a", "}"},
      {"parentheses", "(\n", "a", ")", "if (", ") a"},
      {"negations", "!\n", "a", "", "if (", ") a"},
      {"alternatives", "a ||\n", "a", "", "if (", ") a"},
      {"transform arguments", "a | change(\"x\",\n", "a", ")"},
  };
  const std::string tooDeep =
      " : Blocks, conditions and expressions nest more than " + std::to_string(TemplateParser::maxNesting) + " deep\n";
  // A part written levels times over, made by doubling: the deepest texts
  // are megabytes, which an append per level makes slowly in a sanitized
  // build.
  auto repeated = [](std::string_view part, std::uint32_t levels) {
    std::string text;
    text.reserve(part.size() * levels);
    std::string block(part);
    for (std::uint32_t left = levels;;) {
      if (left & 1) text += block;
      if ((left >>= 1) == 0) return text;
      block += block;
    }
  };
  auto text = [&](const Case& c, std::uint32_t levels) {
    return "main(a, r) {\n" + std::string(c.before) + repeated(c.open, levels) + c.inner + repeated(c.close, levels) +
           c.after + " }\nlater() { }\n";
  };
  struct One : TemplateTest {
    using TemplateTest::errors;
    using TemplateTest::parse;
    using TemplateTest::run;
    using TemplateTest::generator_;
    using TemplateTest::single;
    using TemplateTest::tree_;
    void TestBody() override {}
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      One one;
      EXPECT_FALSE(one.parse(text(c, 200000)));
      // One line, naming the line where the limit is passed.
      const std::string log = one.errors();
      ASSERT_TRUE(log.starts_with("t.tpl(") && log.ends_with(tooDeep)) << log.substr(0, 200);
      EXPECT_EQ(log.find('\n'), log.size() - 1) << log.substr(0, 200);
      const long line = std::stol(log.substr(6));
      EXPECT_GE(line, static_cast<long>(TemplateParser::maxNesting) - 5);
      EXPECT_LE(line, static_cast<long>(TemplateParser::maxNesting) + 5);
      EXPECT_FALSE(one.generator_.containsEntryPoint("later"));
    }
    One one;
    one.tree_.add(One::single("a", "true"));
    auto* r = new ListSet("r");
    r->addValue("x");
    one.tree_.add(r);
    ASSERT_TRUE(one.parse(text(c, TemplateParser::maxNesting - 10))) << one.errors().substr(0, 200);
    EXPECT_EQ(one.run("main"), "true");
  }
}
