// Parse errors: each case in a Generator of its own, since the log of one
// Generator only grows.
#include "template_fixture.hpp"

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
    {"f(a, a) { }", "t.tpl(1,7) : a has already been defined"},
    {"f(a) a", "t.tpl(1,6) : Expected {"},
    {"f() { Counter i(5) Counter i(1) /**/ }", "t.tpl(1,36) : i has already been defined"},
    {"f(x) { Counter c(1) Sub s x = 1 }", "t.tpl(1,29) : x is not a variable"},
    {"f() { y Sub y y }", "t.tpl(1,11) : Undefined sub reference y"},
    {"f() { 5 }", "t.tpl(1,7) : Expected a statement, found: 5"},
    {"f(a) { a | upperCase(1, 2, 3) }", "t.tpl(1,29) : upperCase allows a maximum of 2 arguments"},
    {"f(a) { a | change(1) }", "t.tpl(1,20) : change requires a minimum of 2 arguments"},
    {"f(a) { a | foo() | upperCase() }", "t.tpl(1,15) : Invalid or mis-spelled transform: foo"},
    {"f() { Sub a->5 a }", "t.tpl(1,14) : Expected ID found: 5"},
    {"f(a) { a-> 5 }", "t.tpl(1,12) : Expected ID found: 5"},
    {"f(a) { repeat (a | after {} sometimes) {} }", "t.tpl(1,38) : Expected before, middle, after or condition. found: sometimes"},
    {"f(a) { repeat (Sub) {} }", "t.tpl(1,18) : Unexpected token: Sub"},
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

TEST_F(TemplateTest, UndefinedReferenceIsLoggedWithItsPosition) {
  std::string path = write("e.tpl", "f() { x }");
  std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  bool parsed = generator_.parse("e.tpl", "");
  ASSERT_EQ(::chdir(here.c_str()), 0);
  EXPECT_FALSE(parsed);
  EXPECT_EQ(generator_.getErrors(), "e.tpl(1,9) : Undefined sub reference x\n");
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
