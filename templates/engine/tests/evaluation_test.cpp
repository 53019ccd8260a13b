// Evaluation: substitutions, repeats, calls, conditions, variables and
// counters, and the run-time errors, through Generator.
#include "snippet_tree.hpp"
#include "template_parser.hpp"
#include "template_fixture.hpp"

TEST_F(TemplateTest, ClassHeaderWithRowList) {
  tree_.add(single("name", "Point"));
  tree_.add(rows("rows", {"a", "b", "c"}));
  ASSERT_TRUE(parse("main(name, rows) { /*public class $name$ {*/ endl "
                    "repeat (rows | before {/*(*/} middle {/*, */} after {/*)*/}) {rows->NAME} }"))
      << errors();
  EXPECT_EQ(run("main"), "public class Point {\n(a, b, c)");

  // Over an empty list nothing runs, not even before and after.
  MasterSet empty;
  empty.add(single("name", "Empty"));
  empty.add(new ListSet("rows"));
  EXPECT_EQ(run("main", &empty), "public class Empty {\n");
}

TEST_F(TemplateTest, RepeatClauses) {
  tree_.add(rows("rows", {"a", "b", "c"}));
  ASSERT_TRUE(parse(R"(
    cond(rows) { repeat (rows | before {/*(*/} middle {/*,*/} after {/*)*/} condition (rows->NAME != "a")) {rows->NAME} }
    stopping(rows) { repeat (rows | middle {/*,*/} after {/*.*/} stop (rows->NAME == "b")) {rows->NAME} }
    both(rows) { repeat (rows | condition (rows->NAME == "c") stop (rows->NAME == "b")) {rows->NAME} }
    element(rows) { repeat (rows | middle {/*;*/}) {rows->ELEMENT} }
    counter() { Counter i(1, 1, 3) repeat (i | middle {/*,*/}) {i} }
    stepped() { Counter j(0, 2, 5) repeat (j) {j /* */} }
    lists(rows) { Sub other repeat (rows, other | middle {/*,*/}) {rows->NAME other} }
  )")) << errors();
  struct Case {
    const char* entry;
    const char* expected;
  };
  for (const Case& c : {Case{"cond", "(b,c)"}, Case{"stopping", "a,b."}, Case{"both", ""}, Case{"counter", "1,2,3,4"},
                        Case{"stepped", "0 2 4 6 "}})
    EXPECT_EQ(run(c.entry), c.expected) << c.entry;
  auto* other = new ListSet("other");
  for (const char* t : {"x", "y"}) other->addValue(t);
  tree_.add(other);
  // The first set to end (in name order) ends the loop.
  EXPECT_EQ(run("lists"), "ax,by");
  auto* texts = new ListSet("rows");
  for (const char* t : {"p", "q"}) texts->addValue(t);
  MasterSet textTree;
  textTree.add(texts);
  EXPECT_EQ(run("element", &textTree), "p;q");
}

TEST_F(TemplateTest, CallsBindArgumentsByKindAndOrder) {
  tree_.add(rows("rows", {"a", "b"}));
  tree_.add(single("flag", "true"));
  ASSERT_TRUE(parse(R"(
    show(p) { /*[$p$]*/ }
    wrap(q) { /*<$q$>*/ }
    plus() { /*+*/ }
    each(list, item()) { repeat (list | middle {/*,*/}) { item() } }
    -- the list's cursor is shared with every other name for the same set
    name() { Sub rows->NAME NAME }
    -- snippet and value arguments interleave freely; each kind binds in order
    mixed(a, s(), b) { a s() b }
    literal() { show("x") show(1 + "2" + wrap("y")) }
    passList(rows) { each(&rows, &name()) }
    interleaved() { mixed(&plus(), "1", "2") }
    byReference(rows) { show(&rows->NAME) }
    bang() { /*!*/ }
    -- a snippet parameter hides the top-level snippet of its name
    shadow(plus()) { plus() }
    shadowed() { shadow(&bang()) }
  )")) << errors();
  // A call inside an argument contributes the called snippet's whole output.
  EXPECT_EQ(run("literal"), "[x][12<y>]");
  EXPECT_EQ(run("passList"), "a,b");
  EXPECT_EQ(run("interleaved"), "1+2");
  EXPECT_EQ(run("shadowed"), "!");
  // The list's cursor is state of the set: it stays where passList left it.
  EXPECT_EQ(run("byReference"), "[b]");
}

TEST_F(TemplateTest, CallErrors) {
  ASSERT_TRUE(parse("two(a, b) { a b }\n"
                    "one(a) { a }\n"
                    "fewer() { two(\"x\") }\n"
                    "wrongKind() { one(&two()) }\n"
                    "unbound(s()) { s() }\n"
                    "nested(a) { a }\n"
                    "nesting() { nested(nested(\"x\")) }\n"
                    "commentLine(a, b) { a b }\n"
                    "e1(c) { commentLine(\"//\", c) }\n"
                    "e2() { commentLine(\"\", e1(\"x\")) }\n"))
      << errors();
  EXPECT_EQ(errorOf([&] { run("fewer"); }), "t.tpl (3,11) Invalid number of parameters to snippet: two");
  // The total fits, but a snippet argument has no snippet parameter to go to.
  EXPECT_EQ(errorOf([&] { run("wrongKind"); }), "t.tpl (4,15) Invalid number of parameters to snippet: one");
  EXPECT_EQ(errorOf([&] { run("unbound"); }), "t.tpl (5,9) Unresolved Snippet: s");
  // Parameters live in the definition, so the inner call of the same
  // snippet, directly or through another, uses up the parameters that the
  // outer call was binding: the outer call is named.
  EXPECT_EQ(errorOf([&] { run("nesting"); }),
            "t.tpl (7,13) A value argument has no value parameter left, as an argument calls the snippet again: "
            "nested");
  EXPECT_EQ(errorOf([&] { run("e2"); }),
            "t.tpl (10,8) A value argument has no value parameter left, as an argument calls the snippet again: "
            "commentLine");
  EXPECT_EQ(errorOf([&] { run("s"); }), "s snippet has not been defined. <Scope::process>");
}

TEST_F(TemplateTest, Conditions) {
  tree_.add(single("t", "true"));
  tree_.add(single("T", "True"));
  tree_.add(single("word", "identity"));
  ASSERT_TRUE(parse(R"(
    c1(t) { if (t) /*1*/ else /*0*/ }
    c2(T) { if (T) /*1*/ else /*0*/ }
    c3(t, T) { if (T || t && T) /*1*/ else /*0*/ }
    c4(t, T) { if (T && t || t) /*1*/ else /*0*/ }
    c5(t) { if (!t == "x" || t) /*1*/ else /*0*/ }
    c6(word) { if (word contains "ent" && word != "id" && (word == "identity")) /*1*/ else /*0*/ }
    c7(word) { if (word contains "") /*1*/ else /*0*/ }
    c8(t) { if ("tr" + "ue") /*1*/ }
  )")) << errors();
  // "||" and "&&" group to the right; "!" negates all that follows.
  const char* expected[] = {"1", "0", "0", "0", "0", "1", "0", "1"};
  for (int i = 0; i < 8; ++i) {
    std::string entry = "c" + std::to_string(i + 1);
    EXPECT_EQ(run(entry.c_str()), expected[i]) << entry;
  }
}

// A word framed by texts is looked for in a list of words as the whole
// text before + word + after would be: found only with its frame around it,
// also where the word occurs elsewhere first; an empty word looks for the
// frame alone. A word at either end of the list, without a blank on that
// side, is not framed.
TEST_F(TemplateTest, ContainsFramedWord) {
  ASSERT_TRUE(parse(R"(
    words(w) { if (" long int  unsigned long x-y " contains " " + w + " ") /*1*/ else /*0*/ }
    edges(w) { if ("first mid  last" contains " " + w + " ") /*1*/ else /*0*/ }
    prefix(w) { if ("ab abc" contains "a" + w) /*1*/ else /*0*/ }
    suffix(w) { if ("xa ya" contains w + "a") /*1*/ else /*0*/ }
    bare(w) { if ("abc" contains w) /*1*/ else /*0*/ }
  )")) << errors();
  struct Case {
    const char* entry;
    const char* word;
    const char* expected;
  };
  for (const Case& c : {Case{"words", "long", "1"}, Case{"words", "int", "1"}, Case{"words", "unsigned long", "1"},
                        Case{"words", "unsigned", "1"}, Case{"words", "on", "0"}, Case{"words", "x", "0"},
                        Case{"words", "x-y", "1"}, Case{"words", "", "1"}, Case{"words", " ", "0"},
                        Case{"words", "long int", "1"}, Case{"words", "int unsigned", "0"},
                        Case{"words", "LONG", "0"}, Case{"words", "lon", "0"}, Case{"words", "longer", "0"},
                        Case{"edges", "first", "0"}, Case{"edges", "mid", "1"}, Case{"edges", "last", "0"},
                        Case{"edges", "", "1"},
                        Case{"prefix", "bc", "1"}, Case{"prefix", "b", "1"}, Case{"prefix", "c", "0"},
                        Case{"prefix", "", "1"}, Case{"suffix", "y", "1"}, Case{"suffix", "z", "0"},
                        Case{"bare", "", "0"}, Case{"bare", "bc", "1"}, Case{"bare", "cb", "0"}}) {
    MasterSet tree;
    tree.add(single("w", c.word));
    EXPECT_EQ(run(c.entry, &tree), c.expected) << c.entry << " \"" << c.word << "\"";
  }
}

// Variables live once per definition, so a recursive call changes the
// caller's variable while the caller compares it: the left side is the text
// the variable had before the right side ran.
TEST_F(TemplateTest, ComparisonReadsTheLeftSideBeforeTheRightSideRuns) {
  ASSERT_TRUE(parse(R"(
    rec(n) { Var v v = n + "." if (n == "a") { v = "A" /*ab*/ } else { if (v == rec("a")) /*same*/ else /*differ*/ } }
    top() { rec("b") }
  )")) << errors();
  EXPECT_EQ(run("top"), "differ");
}

TEST_F(TemplateTest, VariablesAndCounterFlags) {
  tree_.add(rows("rows", {"a", "b", "c"}));
  ASSERT_TRUE(parse(R"(
    collect(rows) { Var seen repeat (rows) { seen += rows->NAME } seen }
    reassign() { Var v v = "x" v = v + "y" v }
    steps() { Counter i(1, 5) /*<*/ i | increment() /*$i$>*/ i | increment() i | reset() i }
    sizes(rows) { rows | size() /* */ rows->NAME | size() }
  )")) << errors();
  EXPECT_EQ(run("collect"), "abc");
  EXPECT_EQ(run("collect"), "abcabc");  // variables keep their text across runs
  EXPECT_EQ(run("reassign"), "xy");
  // increment and reset change the counter and write nothing.
  EXPECT_EQ(run("steps"), "<6>1");
  EXPECT_EQ(run("sizes"), "3 1");
}

TEST_F(TemplateTest, SubstitutionErrors) {
  tree_.add(rows("rows", {"a"}));
  ASSERT_TRUE(parse("missing(nothing) { nothing }\n"
                    "member(rows) { rows->AGE }\n"
                    "field() { Sub rows->AGE AGE }\n"
                    "hidden() { Var rows Sub rows rows = \"x\" }\n"))
      << errors();
  EXPECT_EQ(errorOf([&] { run("missing"); }), "t.tpl(1,9) Unresolved Substitution: nothing");
  EXPECT_EQ(errorOf([&] { run("member"); }), "t.tpl (2,16) AGE is not a member of rows");
  EXPECT_EQ(errorOf([&] { run("field"); }), "t.tpl(3,21) Unresolved Substitution: AGE");
  // A Sub that hides a variable is no assignment target.
  EXPECT_EQ(errorOf([&] { run("hidden"); }), "t.tpl (4,30) rows is not a variable");
}

// A snippet that calls itself without end stops at the depth limit, at the
// call that went too deep, instead of running out of stack. The levels are
// given back as the failure passes: recursion just as deep as the limit
// runs before and after it.
TEST_F(TemplateTest, SnippetCallsNestOnlyAsDeepAsTheLimit) {
  const std::string limit = std::to_string(CallNode::maxCallDepth);
  const std::string beyond = std::to_string(CallNode::maxCallDepth + 1);
  ASSERT_TRUE(parse("loopy(x) { loopy(&x) }\n"
                    "start() { loopy(\"a\") }\n"
                    "down(c, x) { if (c != x) { c | increment() down(&c, x) } }\n"
                    "limit() { Counter c(1, 1) c | reset() down(&c, \"" + limit + "\") c }\n"
                    "beyond() { Counter c(1, 1) c | reset() down(&c, \"" + beyond + "\") }\n"))
      << errors();
  const std::string tooDeep = "Snippet calls nest more than " + limit + " deep (does a snippet call itself without end?): ";
  EXPECT_EQ(run("limit"), limit);
  EXPECT_EQ(errorOf([&] { run("start"); }), "t.tpl (1,12) " + tooDeep + "loopy");
  EXPECT_EQ(errorOf([&] { run("beyond"); }), "t.tpl (3,44) " + tooDeep + "down");
  EXPECT_EQ(run("limit"), limit);
}

// Calls stack the nesting of their snippets on one another. A snippet that
// nests deep and calls itself without end stops at the limit of the levels
// under way, at the call that could go beyond it, long before the call
// limit; the levels are given back as the failure passes.
TEST_F(TemplateTest, NestingOverTheCallsUnderWayStopsAtItsLimit) {
  tree_.add(single("a", "true"));
  const std::uint32_t levels = TemplateParser::maxNesting - 10;
  std::string deep = "deep(a) {\n";
  for (std::uint32_t i = 0; i < levels; ++i) deep += "if (a) {\n";
  deep += "deep(a)";
  for (std::uint32_t i = 0; i < levels; ++i) deep += "}";
  ASSERT_TRUE(parse(deep + " }\nstart(a) { deep(a) }\n")) << errors().substr(0, 200);
  const std::string call = "t.tpl (" + std::to_string(levels + 2) + ",1) ";
  EXPECT_EQ(errorOf([&] { run("start"); }), call + "Blocks, conditions and expressions nest more than " +
                                                std::to_string(CallNode::maxNestingUnderway) +
                                                " deep over the snippet calls under way: deep");
  // Given back, the levels let the next run fail where this one did, not
  // at its first call.
  EXPECT_EQ(errorOf([&] { run("start"); }).substr(0, call.size()), call);
}

// A value that doubles at each call, or a variable that doubles at each
// turn of a loop, stops at the text limit, naming the file, the line and
// the snippet, long before it takes all memory. The seeds are of 17
// characters, so that the last value made passes the limit by a little.
TEST_F(TemplateTest, DoubledValuesStopAtTheTextLimit) {
  const std::string mb = std::to_string(CallNode::maxTextSize / (1024 * 1024));
  ASSERT_TRUE(parse("dbl(t) { Var u  u = t + t  dbl(u) }\n"
                    "start() { dbl(\"0123456789abcdefg\") }\n"
                    "loop() { Var v  Counter i(1, 1)  v = \"0123456789abcdefg\"\n"
                    "  repeat (i) { v += v } }\n"))
      << errors();
  EXPECT_EQ(errorOf([&] { run("start"); }),
            "t.tpl (1,28) The generated text grows past " + mb + " MB (does a snippet double a text over and over?) (in dbl)");
  EXPECT_EQ(errorOf([&] { run("loop"); }),
            "t.tpl (4,16) The variable v grows past " + mb + " MB in the snippet loop (is it doubled over and over?)");
}

TEST_F(TemplateTest, ResolveRequiresEveryCalledSnippet) {
  ASSERT_TRUE(parse("fine() { /*ok*/ }\n"
                    "broken() { absent() }\n"))
      << errors();
  // One unresolved call anywhere fails the whole binding pass.
  EXPECT_EQ(errorOf([&] { generator_.resolve(&tree_); }), "t.tpl (2,12) Unresolved snippet reference: absent");
}

// A value tree handed to resolve() may be deleted once a new one is bound;
// names that the new tree lacks must not keep pointing into the old one.
TEST_F(TemplateTest, RebindingForgetsSetsOfTheEarlierTree) {
  ASSERT_TRUE(parse("show(title) { title }\n"
                    "count() { Counter title(1, 1, 2) repeat (title) { title } }\n"))
      << errors();
  {
    MasterSet first;
    first.add(single("title", "first"));
    EXPECT_EQ(run("show", &first), "first");
    // A counter named like a top-level set yields to that set...
    EXPECT_EQ(run("count", &first), "first");
  }
  MasterSet second;
  EXPECT_EQ(errorOf([&] { run("show", &second); }), "t.tpl(1,6) Unresolved Substitution: title");
  // ...and comes back once the tree no longer has the name.
  EXPECT_EQ(run("count", &second), "123");
}

// A sub linked into a list's current element follows the list as it
// moves on, however often it was read from the element before.
TEST_F(TemplateTest, LinkedSubsFollowTheirListFromElementToElement) {
  ASSERT_TRUE(parse(R"(
    names(r) { repeat (r | middle {/*,*/}) { r->NAME } }
    show(groups) { repeat (groups | middle {/*;*/}) { groups->NAME /*:*/
      repeat (groups->rows | middle {/*,*/}) { rows->NAME } /*=*/ names(&groups->rows) } }
  )")) << errors();
  auto* groups = new ListSet("groups");
  for (auto [name, list] : {std::pair{"A", rows("rows", {"a1", "a2"})}, std::pair{"B", rows("rows", {"b1"})}}) {
    auto* group = new CompositeSet("group");
    group->addSingleSet("NAME", name);
    group->addSet(list);
    groups->addSet(group);
  }
  tree_.add(groups);
  EXPECT_EQ(run("show"), "A:a1,a2=a1,a2;B:b1=b1");
}

// Member lookups remember what a set answered; a new tree, even one whose
// sets take the places of the old one's, is read afresh once it is bound.
TEST_F(TemplateTest, MembersAreReadFromTheTreeBoundLast) {
  ASSERT_TRUE(parse("show(class) { class->name /*:*/ repeat (class->rows | middle {/*,*/}) { rows->NAME } }\n"))
      << errors();
  for (const char* name : {"first", "second"}) {
    MasterSet tree;
    auto* cls = new CompositeSet("class");
    cls->addSingleSet("name", name);
    cls->addSet(rows("rows", {name, "x"}));
    tree.add(cls);
    EXPECT_EQ(run("show", &tree), std::string(name) + ":" + name + ",x");
  }
}
