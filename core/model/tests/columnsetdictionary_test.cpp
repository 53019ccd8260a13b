// Tests of the column-set dictionary: dirty state, refused duplicates,
// deletion notices, key order and unique query names.
#include "modelfixture.hpp"

namespace {

using ColumnSetDictionaryTest = ModelTest;

TEST_F(ColumnSetDictionaryTest, DirtyFromColumnSetsOrFromADeletion) {
  ColumnSetDictionary& sets = *ColumnSetDictionary::instance();
  EXPECT_FALSE(sets.isDirty());
  tableInfo* t = table("ORDERS");
  table("LINES");
  EXPECT_TRUE(sets.isDirty());
  // The reset reaches the column sets as well as the dictionary, as the check on t shows.
  sets.resetDirty();
  EXPECT_FALSE(sets.isDirty());
  EXPECT_FALSE(t->isDirty());
  t->setComment("changed");
  EXPECT_TRUE(sets.isDirty());
  sets.resetDirty();

  // LINES remains and is clean, so the dirty state that follows can come only from the deletion
  // itself. The later reset empties the dictionary and clears that too.
  sets.deleteTableOrView(t->getName());
  EXPECT_TRUE(sets.isDirty());
  sets.reset();
  EXPECT_FALSE(sets.isDirty());
  EXPECT_TRUE(sets.getRdbDict().empty());
}

TEST_F(ColumnSetDictionaryTest, TakenNamesAreRefusedByKind) {
  ColumnSetDictionary& sets = *ColumnSetDictionary::instance();
  QualName name(dbSkarn, "SALES", "ADMIN", "ORDERS");
  table("ORDERS");
  // The duplicates are local objects, which works only because a refused create does not take
  // ownership of its argument.
  tableInfo duplicateTable(name, "", false);
  viewInfo duplicateView(name, "", false);
  ValueObjectInfo duplicateQuery(name, "SELECT 1");
  // The message number follows the kind of the refused object, not of the one that holds the name:
  // 520 for a table, 521 for a view, 522 for a query. All three meet the same table.
  EXPECT_KIV_MESSAGE(sets.createTable(&duplicateTable), 520, "ADMIN.ORDERS");
  EXPECT_KIV_MESSAGE(sets.createTableOrView(&duplicateView), 521);
  EXPECT_KIV_MESSAGE(sets.createVO(&duplicateQuery), 522);
  EXPECT_EQ(sets.getRdbDict().size(), 1u);
  EXPECT_FALSE(sets.findTableOrView(name.getFullyQualifiedName())->isViewInfo());
  // createView(QualName) gives its refused view back to nobody.
  EXPECT_KIV_MESSAGE(sets.createView(name), 521);
  // A missing key raises the container's exception, while a key that exists but belongs to a table
  // fails findView's assertion.
  EXPECT_THROW(sets.findTableOrView("[]Skarn;SALES;ADMIN;MISSING"), INotContainsKeyException);
  EXPECT_MODEL_ASSERT(sets.findView(name.getFullyQualifiedName()), "0");
}

TEST_F(ColumnSetDictionaryTest, DeletionIsAnnouncedWhileTheColumnSetExists) {
  ColumnSetDictionary& sets = *ColumnSetDictionary::instance();
  tableInfo* t = table("ORDERS");
  table("LINES");
  Recorder recorder;
  recorder.handleNotificationsFor(sets);
  bool presentWhenAnnounced = false;
  recorder.onEvent = [&](const INotificationEvent& e) {
    // Looks the name up during the notice itself. If the entry were erased before the
    // announcement, this would be false.
    presentWhenAnnounced = sets.containsTableOrView(e.eventData().asPointer<columnSetInfo>()->getName());
  };
  // A copy of the name, because t cannot be asked for it after the deletion.
  IString key = t->getName();
  EXPECT_TRUE(sets.deleteTableOrView(key));
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{ColumnSetDictionary::deleteTablePendingId});
  EXPECT_TRUE(presentWhenAnnounced);
  EXPECT_FALSE(sets.containsTableOrView(key));

  // LINES is still held here and goes with the reset, but without a notice: the count stays at
  // one.
  sets.reset();
  EXPECT_EQ(recorder.ids.size(), 1u);
}

TEST_F(ColumnSetDictionaryTest, IteratesInKeyOrder) {
  table("b");
  table("B");
  table("A", "ZZZ");
  table("A");
  std::vector<IString> keys;
  for (const auto& entry : ColumnSetDictionary::instance()->getRdbDict()) keys.push_back(entry.first);
  // The whole key is compared, with case. The database part comes before the name, so ZZZ's "A" is
  // last, and capital "B" sorts before "b".
  EXPECT_EQ(keys, (std::vector<IString>{"[]Skarn;SALES;ADMIN;A", "[]Skarn;SALES;ADMIN;B",
                                        "[]Skarn;SALES;ADMIN;b", "[]Skarn;ZZZ;ADMIN;A"}));
}

TEST_F(ColumnSetDictionaryTest, UniqueQueryNamesCountUpFromTheBase) {
  ColumnSetDictionary& sets = *ColumnSetDictionary::instance();
  // The base comes from the message catalogue, so the test does not depend on its wording.
  const IString base = message(327);
  const QualNameSeq readsFrom = seq({QualName(dbSkarn, "SALES", "ADMIN", "ORDERS")});
  EXPECT_EQ(sets.createUniqueVOName(readsFrom), base);

  auto query = [&](const IString& name, const IString& db) {
    sets.createVO(new ValueObjectInfo(QualName(dbSkarn, db, "ADMIN", name), "SELECT 1"));
  };
  query(base, "SALES");
  query(base + "1", "SALES");
  query(base + "2", "SALES");
  query(base + "3", "STOCK");  // another database does not count
  // In SALES the base and its numbers 1 and 2 are taken; 3 is used only in STOCK, so it is the
  // first free one.
  EXPECT_EQ(sets.createUniqueVOName(readsFrom), base + "3");
  // The database is taken from the names the query reads from, so an empty sequence gives none to
  // check and raises an exception.
  EXPECT_THROW(sets.createUniqueVOName(QualNameSeq()), IEmptyException);
}

}  // namespace
