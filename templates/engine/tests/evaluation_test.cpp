// Evaluation: substitutions, repeats, calls, conditions, variables and
// counters, and the run-time errors, through Generator.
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
