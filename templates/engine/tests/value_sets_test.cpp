// Value sets: iteration protocol, ownership errors and the master set.
#include "zoragn/generator_error.hpp"
#include "zoragn/value_sets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the value sets by walking them with reset, move and value and by comparing the exact text
// of the errors they raise. One helper collects each value a walk yields, copying the text because
// a counter overwrites its own at the next move. The other turns a thrown generator error into its
// text. Ownership shapes the fixtures: lists and the master set delete what they accept, so
// accepted sets come from new, while sets that are refused can live on the stack.
std::vector<std::string> drain(ValueSet& set) {
  std::vector<std::string> seen;
  for (bool more = set.reset(); more; more = set.move()) seen.emplace_back(set.value().view());
  return seen;
}

// Only IGeneratorError is turned into text; an exception of another type escapes and fails the
// test.
std::string errorOf(auto&& action) {
  try {
    action();
  } catch (const IGeneratorError& e) {
    return e.text();
  }
  return "(no error)";
}

}  // namespace

TEST(ValueSets, ListIteratesItsElementsAndStaysOnTheLast) {
  ListSet list("rows");
  EXPECT_EQ(list.value(), "rows");  // cursor on no element yet
  for (const char* v : {"a", "b", "c"}) list.addValue(v);
  EXPECT_EQ(drain(list), (std::vector<std::string>{"a", "b", "c"}));
  // A refused move leaves the cursor where it was, so the last element stays readable after the
  // walk.
  EXPECT_EQ(list.value(), "c");
  EXPECT_TRUE(list.lastValue());
  EXPECT_FALSE(list.move());
  EXPECT_EQ(list.numberOfElements(), 3u);
}

TEST(ValueSets, ListChildrenComeFromTheCurrentElement) {
  ListSet rows("rows");
  for (const char* n : {"a", "b"}) {
    auto* row = new CompositeSet("row");
    row->addSingleSet("NAME", n);
    rows.addSet(row);
  }
  // A never-reset list answers from its first element.
  ASSERT_NE(rows.getChild("NAME"), nullptr);
  EXPECT_EQ(rows.getChild("NAME")->value(), "a");
  // move refuses while the cursor is on no element, so this step relies on the getChild calls
  // above having put it on the first row.
  rows.move();
  EXPECT_EQ(rows.getChild("NAME")->value(), "b");
  // The list matches ELEMENT before it asks the row, so a row's own child of that name could not
  // be reached this way.
  EXPECT_EQ(rows.getChild("ELEMENT")->name(), "row");
  EXPECT_EQ(rows.getChild("MISSING"), nullptr);
}

TEST(ValueSets, EmptyListHasNoChildToGive) {
  ListSet rows("rows");
  EXPECT_FALSE(rows.reset());
  EXPECT_EQ(errorOf([&] { rows.getChild("NAME"); }), "ListSet::getChild - rows has no elements");
}

TEST(ValueSets, CounterPassesItsLimitOnce) {
  struct Case {
    int start, step, limit;
    std::vector<std::string> values;
  };
  // move compares the limit with the current value before stepping: with 0, 2, 5, the value 4
  // still passes and gives 6, then 5 < 6 refuses.
  for (const Case& c : {Case{1, 1, 3, {"1", "2", "3", "4"}}, Case{0, 2, 5, {"0", "2", "4", "6"}},
                        Case{7, 1, 7, {"7", "8"}}})
    EXPECT_EQ(drain(*std::make_unique<Counter>("i", c.start, c.step, c.limit)), c.values) << c.start;

  Counter i("i", 1, 1, 3);
  EXPECT_EQ(i.value(), "");  // nothing until reset or move
  i.reset();
  i.move();
  EXPECT_FALSE(i.lastValue());
  i.move();
  EXPECT_TRUE(i.lastValue());  // from the limit on, one value before move refuses
  EXPECT_EQ(i.numberOfElements(), 0u);

  Counter fresh("j", 1, 5, 100);
  // The constructor sets the current number to start but leaves the text empty, so this move gives
  // 1 + 5 = 6 and the start value is never seen.
  EXPECT_TRUE(fresh.move());  // increment before any reset
  EXPECT_EQ(fresh.value(), "6");

  Counter endless("k", 0, -3, -1);  // -1: no limit
  endless.reset();
  for (int n = 0; n < 50; ++n) ASSERT_TRUE(endless.move());
  EXPECT_EQ(endless.value(), "-150");
}

TEST(ValueSets, SingleAndCompositeGiveOneElement) {
  SingleSet single("s");
  single.setValue("x");
  single.appendValue("y");
  EXPECT_EQ(drain(single), std::vector<std::string>{"xy"});
  EXPECT_EQ(single.numberOfElements(), 1u);

  CompositeSet composite("c");
  EXPECT_EQ(drain(composite), std::vector<std::string>{""});
  EXPECT_EQ(composite.numberOfElements(), 1u);
  composite.addSingleSet("k", "v");
  EXPECT_EQ(composite.getChild("k")->value(), "v");
  EXPECT_EQ(composite.getChild("K"), nullptr);  // names are case-sensitive
}

TEST(ValueSets, AddingToSetsThatHoldNoChildrenFails) {
  SingleSet single("s");
  Counter counter("n", 0, 1, 1);
  CompositeSet composite("comp");
  SingleSet child("child");
  EXPECT_EQ(errorOf([&] { single.addSet(&child); }), "ValueSet::addSet - s is not a Composite or List Set");
  EXPECT_EQ(errorOf([&] { counter.addSet(&child); }), "ValueSet::addSet - n is not a Composite or List Set");
  EXPECT_EQ(errorOf([&] { single.addValue("x"); }), "ValueSet::addValue - s is not a Composite or List Set");
  EXPECT_EQ(errorOf([&] { composite.addValue("x"); }), "ValueSet::addValue - comp is not a Composite or List Set");
  composite.addSingleSet("k", "1");
  // The duplicate is found before a child is made, so the first value survives.
  EXPECT_EQ(errorOf([&] { composite.addSingleSet("k", "2"); }), "Child<k> already added to Composite Set<comp>");
  EXPECT_EQ(composite.getChild("k")->value(), "1");

  try {
    single.addSet(&child);
    FAIL();
  } catch (const IException& e) {
    EXPECT_STREQ(e.name(), "IGeneratorError");
    EXPECT_EQ(e.errorId(), 0u);
    EXPECT_EQ(e.severity(), IException::unrecoverable);
  }
}

TEST(ValueSets, MasterSetFindsByNameAndKeepsTheFirst) {
  MasterSet master;
  auto* first = new SingleSet("name");
  EXPECT_TRUE(master.add(first));
  SingleSet second("name");
  // A refused set is not stored, so the master set never deletes this stack object.
  EXPECT_FALSE(master.add(&second));
  EXPECT_TRUE(master.containsElementWithKey("name"));
  EXPECT_EQ(master.elementWithKey("name"), first);
  EXPECT_EQ(master.elementWithKey("other"), nullptr);
}
