// Transforms, applied through templates: one snippet per case, the input
// set from a string literal.
#include "template_fixture.hpp"

namespace {

// The input is pasted between double quotes in the template source, so it passes through the
// lexer's escapes: a quote or backslash in it has to be escaped for the template as well as for
// C++. The chain is pasted after "v | ".
struct TransformCase {
  const char* input;
  const char* chain;
  const char* expected;
};

// Positions count from one, and a length reaching past the end pads with blanks: subString(5, 4)
// of "abcdef" is "ef" and two blanks. insert takes the number of characters to stay in front, so 1
// gives "aXbc". change goes left to right without overlap, turning "aaa" into "ba". changeToken
// leaves longer names such as id2 and quoted text alone.
const TransformCase transformCases[] = {
    {"myName", "upperCase()", "MYNAME"},
    {"myName", "upperCase(1, 1)", "MyName"},
    {"myName", "lowerCase(3)", "myname"},
    {"ab", "upperCase(2, 3)", "aB  "},
    {"abcdef", "subString(3)", "cdef"},
    {"abcdef", "subString(2, 3)", "bcd"},
    {"abcdef", "subString(5, 4)", "ef  "},
    {"abcdef", "remove(3)", "ab"},
    {"abcdef", "remove(2, 2)", "adef"},
    {"abc", "insert(\"X\")", "Xabc"},
    {"abc", "insert(\"X\", 3)", "abcX"},
    {"abc", "insert(\"X\", 1)", "aXbc"},
    {"abc", "insert(\"X\", 5)", "abc  X"},
    {"a.b.c", "change(\".\", \"/\")", "a/b/c"},
    {"a.b.c", "change(\".\", \"/\", 1)", "a/b.c"},
    {"a..b", "change(\".\", \"\")", "ab"},
    {"a.b", "change(\"\", \"x\")", "a.b"},
    {"aaa", "change(\"aa\", \"b\")", "ba"},
    {"a\\rb\\n", "change(\"\\r\", \" \") | change(\"\\n\", \" \")", "a b "},
    {"id = id + idx", "changeToken(\"id\", \"key\")", "key = key + idx"},
    {"id = id + idx", "changeToken(\"id\", \"key\", 1)", "key = id + idx"},
    {"id = id + idx", "changeToken(\"id\", \"key\", 0)", "id = id + idx"},
    {"identity id_1 id", "changeToken(\"id\", \"x\")", "identity id_1 x"},
    {"%TYPE% x", "changeToken(\"%TYPE%\", \"int\")", "int x"},
    {"'id' \\\"id\\\" id2 id", "changeToken(\"id\", \"k\")", "'id' \"id\" id2 k"},
    {"Größe_id id größe", "changeToken(\"größe\", \"g\")", "Größe_id id g"},
    {"ABC", "isUpperCase()", "true"},
    {"ABC", "isLowerCase()", "false"},
    {"A_B", "isUpperCase()", "true"},
    {"abC", "isUpperCase(3)", "true"},
    {"10", "add(5)", "15"},
    {"10", "subtract(15)", "-5"},
    {"x", "add(1)", "1"},
    {"a,b,a", "occurrencesOf(\"a\")", "2"},
    {"a,b,a", "indexOf(\"b\")", "3"},
    {"a,b,a", "indexOf(\"z\")", "0"},
    {"  pad \\t", "strip()", "pad"},
    {"  pad  ", "stripLeading()", "pad  "},
    {"  pad  ", "stripTrailing()", "  pad"},
    {"xypadyx", "strip(\"xy\")", "pad"},
    {"myName", "upperCase(1, 1) | subString(1, 2)", "My"},
};

}  // namespace

TEST_F(TemplateTest, TransformsTable) {
  std::string text;
  int n = 0;
  // Builds one template with a snippet per row, named c0, c1 and so on; the first is c0() { Var v
  // v = "myName" v | upperCase() }. A row that does not parse therefore stops the whole test at
  // the ASSERT below.
  for (const TransformCase& c : transformCases)
    text += "c" + std::to_string(n++) + "() { Var v v = \"" + c.input + "\" v | " + c.chain + " }\n";
  ASSERT_TRUE(parse(text)) << errors();
  // Starts the numbering again, so that the entry names match the snippets in table order.
  n = 0;
  for (const TransformCase& c : transformCases) {
    std::string entry = "c" + std::to_string(n++);
    EXPECT_EQ(run(entry.c_str()), c.expected) << c.input << " | " << c.chain;
  }
}

TEST_F(TemplateTest, TransformArgumentsAreEvaluatedAtEachUse) {
  tree_.add(rows("rows", {"2", "3"}));
  ASSERT_TRUE(parse(R"(
    three() { /*3*/ }
    shift(rows) { Var v v = "10" repeat (rows | middle {/*,*/}) { v | add(rows->NAME) } /*;*/ v | subtract(three()) }
  )")) << errors();
  // Applying add does not change v: the rows give 10 + 2 = 12 and 10 + 3 = 13, and v is still 10
  // afterwards. The argument three() is a snippet whose output "3" is used as the number, so the
  // last part is 10 - 3 = 7.
  EXPECT_EQ(run("shift"), "12,13;7");
}

// A failure that has no place of its own is told at the innermost call
// under way, or else at the entry point's definition.
TEST_F(TemplateTest, ChangeTokenRefusesInvalidText) {
  // The byte 0xFF never occurs in valid UTF-8, which makes changeToken throw.
  ASSERT_TRUE(parse("bad() { Var v v = \"a\xff\" v | changeToken(\"a\", \"b\") }\n"
                    "caller() { /*x*/ bad() }")) << errors();
  EXPECT_EQ(errorOf([&] { run("bad"); }), "t.tpl (1,1) Invalid string (in bad)");
  // The place is now the call of bad() at column 18 of the second line, while the name in brackets
  // is still the snippet that failed.
  EXPECT_EQ(errorOf([&] { run("caller"); }), "t.tpl (2,18) Invalid string (in bad)");
}

// A replacement that only reads sets is made where something is replaced,
// and still fails on a missing member where nothing is.
TEST_F(TemplateTest, ChangeWithAReplacementThatOnlyReads) {
  // The member q holds a single double quote, which the snippets below use both as the text to
  // find and as part of the replacement.
  auto* cls = new CompositeSet("class");
  cls->addSingleSet("q", "\"");
  tree_.add(cls);
  ASSERT_TRUE(parse(R"(
    quoted(class, name) { Var v v = name class->q v | change(class->q, class->q + class->q) class->q }
    names(class) { quoted(&class, "a\"b") /*,*/ quoted(&class, "ab") }
    whole(class) { Var v v = "ab" v | change(v, class->q + v) }
    missing(class) { Var v v = "ab" v | change(class->q, class->none + class->q) }
  )")) << errors();
  // The quote inside a"b is doubled and the result wrapped in quotes; "ab" has nothing to replace
  // and is only wrapped.
  EXPECT_EQ(run("names"), "\"a\"\"b\",\"ab\"");
  // The replacement contains the searched text itself, and the result shows that replaced text is
  // not searched again.
  EXPECT_EQ(run("whole"), "\"ab");
  EXPECT_EQ(errorOf([&] { run("missing"); }), "t.tpl (5,58) none is not a member of class");
}
