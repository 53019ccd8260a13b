// Tests of the collections and counted references.
#include "trellis/ikeysortedset.hpp"
#include "trellis/ireference.hpp"
#include "trellis/isequence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the collections and counted references through small fixed scenarios, each building
// its own objects. The sequence tests pin down positions and cursor state, and the keyed ones show
// what happens when a key is already present. The observer test turns changes to a sequence into a
// readable log, so the kind, position and order of notices are compared at once. The last test
// counts destructor calls to find the moment an object is released.
TEST(ISequence, PositionsAreOneBasedAndChecked) {
  ISequence<IString> seq;
  seq.add("b");
  seq.addAsFirst("a");
  // With two elements, position 3 is one past the end and appends "d"; the second insertion at 3
  // pushes it to 4, giving a, b, c, d.
  seq.addAtPosition(3, "d");
  seq.addAtPosition(3, "c");
  EXPECT_EQ(seq.numberOfElements(), 4u);
  EXPECT_EQ(seq.elementAtPosition(1), "a");
  EXPECT_EQ(seq.elementAtPosition(4), "d");
  EXPECT_EQ(seq.positionOf("c"), 3u);
  // Positions start at 1, which leaves 0 free to mean "not found".
  EXPECT_EQ(seq.positionOf("x"), 0u);
  EXPECT_THROW(seq.elementAtPosition(0), IPositionInvalidException);
  EXPECT_THROW(seq.elementAtPosition(5), IPositionInvalidException);
  EXPECT_THROW(seq.addAtPosition(6, "x"), IPositionInvalidException);
  seq.removeAtPosition(2);
  EXPECT_EQ(seq.elementAtPosition(2), "c");
  seq.removeAll();
  EXPECT_THROW(seq.firstElement(), IEmptyException);
}

TEST(ISequence, CursorWalksBothWays) {
  ISequence<int> seq;
  for (int i = 1; i <= 3; ++i) seq.add(i * 10);
  ISequence<int>::Cursor c(seq);
  EXPECT_FALSE(c.isValid());
  EXPECT_THROW(c.element(), ICursorInvalidException);
  std::vector<int> seen;
  for (c.setToFirst(); c.isValid(); c.setToNext()) seen.push_back(c.element());
  // The first loop ends with the cursor invalid, so it must be set again before walking back.
  for (c.setToLast(); c.isValid(); c.setToPrevious()) seen.push_back(seq.elementAt(c));
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 30, 20, 10}));
}

struct Named {
  IString name;
  int value;
};
// The keyed collections are given only the element and key types; this overload supplies the name
// as the key. The reference it returns lives only as long as n.
const IString& key(const Named& n) { return n.name; }

TEST(IKeySortedSet, KeepsOneElementPerKeyInKeyOrder) {
  IKeySortedSet<Named, IString> set;
  EXPECT_TRUE(set.add({"b", 1}));
  EXPECT_TRUE(set.add({"a", 2}));
  EXPECT_FALSE(set.add({"b", 3}));  // key taken: unchanged
  EXPECT_EQ(set.elementWithKey("b").value, 1);
  EXPECT_THROW(set.addUnique({"a", 9}), IKeyAlreadyExistsException);
  // False means an element was replaced, not added: the value under "b" goes from 1 to 4.
  EXPECT_FALSE(set.addOrReplaceElementWithKey({"b", 4}));
  EXPECT_EQ(set.elementWithKey("b").value, 4);
  EXPECT_THROW(set.elementWithKey("z"), INotContainsKeyException);
  EXPECT_TRUE(set.containsElementWithKey("a"));

  std::string order;
  for (const Named& n : set) order += n.name.c_str();
  EXPECT_EQ(order, "ab");

  IKeySortedSet<Named, IString>::Cursor c(set);
  ASSERT_TRUE(set.locateElementWithKey("a", c));
  set.removeAt(c);
  EXPECT_FALSE(c.isValid());
  EXPECT_EQ(set.numberOfElements(), 1u);
  EXPECT_TRUE(set.removeElementWithKey("b"));
  EXPECT_TRUE(set.isEmpty());
}

TEST(IKeySortedBag, KeepsDuplicatesAndTheBagCounts) {
  IKeySortedBag<Named, IString> bag;
  bag.add({"k", 1});
  bag.add({"k", 2});
  bag.add({"a", 3});
  EXPECT_EQ(bag.numberOfElementsWithKey("k"), 2u);
  // Among equal keys the element added first is found, so 1 and not 2.
  EXPECT_EQ(bag.elementWithKey("k").value, 1);
  EXPECT_EQ(bag.removeAllElementsWithKey("k"), 2u);
  EXPECT_EQ(bag.numberOfElements(), 1u);

  IBag<IString> names;
  names.add("x.vbe");
  names.add("x.vbe");
  EXPECT_EQ(names.numberOfOccurrences("x.vbe"), 2u);
  EXPECT_TRUE(names.remove("x.vbe"));
  EXPECT_EQ(names.numberOfElements(), 1u);
}

TEST(IVSequence, TellsObserversOfEachChange) {
  struct Log : IObserver {
    std::vector<std::string> seen;
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
      seen.push_back(std::string(e.notificationId()) + "@" + std::to_string(e.eventData().asUnsignedLong()));
      return *this;
    }
  } log;
  IVSequence<int> seq;
  seq.enableNotification();
  log.handleNotificationsFor(seq);
  seq.add(1);
  seq.addAsFirst(0);
  seq.removeAtPosition(2);
  seq.removeAll();
  // Additions and removals carry the position, while removeAll gives a single notice with 0,
  // whatever the number of elements.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"IVCollectionIds::addedId@1", "IVCollectionIds::addedId@1",
                                                "IVCollectionIds::removedId@2", "IVCollectionIds::modifiedId@0"}));
}

class Counted : public IRefCounted {
public:
  explicit Counted(int& destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++destroyed_; }

private:
  int& destroyed_;
};

TEST(IReference, LastReferenceDeletesTheObject) {
  int destroyed = 0;
  {
    IReference<Counted> a(new Counted(destroyed));  // takes over the initial reference
    EXPECT_EQ(a->useCount(), 1u);
    {
      IReference<Counted> b = a;
      EXPECT_EQ(a->useCount(), 2u);
      // Only a lets go here; b still holds the object, which dies when b's scope ends.
      a = IReference<Counted>();
      EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
