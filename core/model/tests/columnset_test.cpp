// Tests of columns, column sets and their keys: the nulls rule, primary and
// foreign keys, query parameters, and what deleting a column set takes with
// it.
#include "core/model/sqlparaminfo.hpp"
#include "modelfixture.hpp"

namespace {

using ColumnSetTest = ModelTest;

TEST(colInfo, NullsTakeOnlyExactYesSpellings) {
  // Each pair is the text given and the text stored. Only "Y", "Yes" and "YES" become "Y";
  // everything else here, including the empty text and a leading blank, becomes "N".
  const std::pair<const char*, const char*> cases[] = {
      {"Y", "Y"}, {"Yes", "Y"}, {"YES", "Y"}, {"yes", "N"}, {"y", "N"}, {"NO", "N"}, {"", "N"}, {" Y", "N"}};
  for (const auto& [given, stored] : cases) {
    colInfo column("C", columnType(), given, 1, 0, "", 0);
    EXPECT_EQ(column.getNulls(), stored) << given;
  }
}

TEST_F(ColumnSetTest, PrimaryKeyAppendsNamedColumns) {
  tableInfo* t = table("ORDERS");
  colInfo* id = column(t, "ID");
  colInfo* region = column(t, "REGION");
  column(t, "NOTE");
  // Clears what adding the columns set, so that the later check shows that setPrimaryKey itself
  // leaves the flag alone.
  t->setDirty(false);

  t->setPrimaryKey(seq<IString>({"REGION", "ID"}));
  // The key keeps the order of the names given, REGION then ID, although ID was added to the table
  // first.
  EXPECT_EQ(t->getPrimaryKey().getColumns(), (std::vector<colInfo*>{region, id}));
  EXPECT_TRUE(t->isColumnInPrimaryKey("ID"));
  EXPECT_FALSE(t->isColumnInPrimaryKey("NOTE"));
  EXPECT_FALSE(t->isDirty());

  // The key is not cleared first; a second call doubles it.
  t->setPrimaryKey(seq<IString>({"REGION", "ID"}));
  EXPECT_EQ(t->getPrimaryKey().getColumns().size(), 4u);

  // An unknown name fails after the names before it went in.
  EXPECT_MODEL_ASSERT(t->setPrimaryKey(seq<IString>({"NOTE", "MISSING"})), "foundMatch");
  // Two calls with two names each gave four entries, and NOTE makes the fifth; nothing is rolled
  // back when MISSING fails.
  EXPECT_EQ(t->getPrimaryKey().getColumns().size(), 5u);
}

TEST_F(ColumnSetTest, ForeignKeysAreSearchedByColumnName) {
  tableInfo* t = table("LINES");
  colInfo* order = column(t, "ORDER_ID");
  colInfo* item = column(t, "ITEM_ID");
  column(t, "QTY");
  // A table without foreign keys has a valid, empty list, so the column lookup can be asked before
  // any key is set.
  EXPECT_TRUE(t->getForeignKeys().isValid());
  EXPECT_TRUE(t->getForeignKeys().empty());
  EXPECT_FALSE(t->isColumnInForeignKey("ORDER_ID"));

  constraintList keys;
  ForeignKey toOrders("FK_ORDER");
  toOrders.addColumn(order);
  toOrders.addColumn(item);
  ForeignKey toItems("FK_ITEM");
  toItems.addColumn(item);
  toItems.setDeleteRule('C');
  keys.push_back(toOrders);
  keys.push_back(toItems);
  t->setForeignKeys(keys);

  EXPECT_TRUE(t->isColumnInForeignKey("ITEM_ID"));  // in both keys
  EXPECT_TRUE(t->isColumnInForeignKey("ORDER_ID"));
  EXPECT_FALSE(t->isColumnInForeignKey("QTY"));
  // This must stop the test on null, because the next line dereferences the result. An unknown key
  // name gives null rather than an assertion.
  ASSERT_NE(t->getForeignKey("FK_ITEM"), nullptr);
  EXPECT_EQ(t->getForeignKey("FK_ITEM")->getDeleteRule(), 'C');
  EXPECT_EQ(t->getForeignKey("FK_NONE"), nullptr);
}

TEST_F(ColumnSetTest, SettersMarkDirtyAndKindsAnswerForThemselves) {
  tableInfo* t = table("ORDERS");
  viewInfo* v = ColumnSetDictionary::instance()->createView(QualName(dbSkarn, "SALES", "ADMIN", "V_ORDERS"));
  EXPECT_EQ(t->getName(), "[]Skarn;SALES;ADMIN;ORDERS");
  EXPECT_EQ(t->getDbName(), "SALES");
  EXPECT_TRUE(v->isDirty());

  // The order matters for the name checked after the loop: setQualNameObject replaces the whole
  // name, then setName changes its last part only.
  const std::vector<std::function<void()>> setters = {
      [&] { t->setComment("c"); },     [&] { t->setReadOnly(true); },
      [&] { t->setUrl("jdbc:x"); },    [&] { t->setDriverName("d"); },
      [&] { t->resyncColumns(); },     [&] { t->setQualNameObject(QualName("A", "B")); },
      [&] { t->setName("ORDERS2"); },
  };
  for (std::size_t i = 0; i < setters.size(); ++i) {
    // Cleared before each setter, so that none passes on the flag left by the one before it.
    t->setDirty(false);
    setters[i]();
    EXPECT_TRUE(t->isDirty()) << "setter " << i;
  }
  // QualName("A", "B") leaves the database type and name empty, and setName then turns B into
  // ORDERS2, which gives "[];;A;ORDERS2".
  EXPECT_EQ(t->getName(), "[];;A;ORDERS2");

  EXPECT_EQ(t->asTableInfo(), t);
  EXPECT_EQ(v->asViewInfo(), v);
  EXPECT_FALSE(v->isTableInfo());
  // Converting to the wrong kind is a failed assertion, not a null result, so callers that don't
  // know the kind must ask first, as with isTableInfo above.
  EXPECT_MODEL_ASSERT(v->asTableInfo(), "0");
  EXPECT_MODEL_ASSERT(t->asValueObjectInfo(), "0");

  // Two columns may share a name. Lookup and removal both take the first, so one "A" is left at
  // the end.
  colInfo* c = column(t, "A");
  column(t, "A");
  EXPECT_EQ(t->findColumn("A"), c);
  EXPECT_EQ(t->delColumn("A"), 0);
  // delColumn only takes the column out of the table; freeing it is left to the caller.
  delete c;
  EXPECT_EQ(t->getColumns().size(), 1u);
  EXPECT_EQ(t->delColumn("missing"), -1);
}

TEST_F(ColumnSetTest, QueryOwnsItsParameters) {
  auto* q = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "Q"), "SELECT 1");
  ColumnSetDictionary::instance()->createVO(q);
  EXPECT_TRUE(q->isValueObjectInfo());
  EXPECT_EQ(q->getComment(), "");
  EXPECT_FALSE(q->isReadOnly());

  q->addSqlParam(new SqlParamInfo("OLD"));
  ISequence<SqlParamInfo*> given = seq<SqlParamInfo*>({new SqlParamInfo("A"), new SqlParamInfo("B")});
  q->setSqlParams(given);
  // The parameters move to the query and the caller's sequence is emptied, so only one side owns
  // them. "OLD" is replaced, not kept beside the new ones.
  EXPECT_TRUE(given.isEmpty());
  ASSERT_EQ(q->getSqlParams().size(), 2u);
  EXPECT_EQ(q->getSqlParams()[0]->getName(), "A");

  // The sequence is empty by now, so this second call replaces A and B with nothing.
  q->setSqlParams(given);
  EXPECT_TRUE(q->getSqlParams().empty());
}

TEST_F(ColumnSetTest, DeletingAColumnSetDeletesItsClassesBeforeItsColumns) {
  tableInfo* t = table("ORDERS");
  colInfo* id = column(t, "ID");
  ClassInfo* first = javaClass("Orders", t);
  ClassInfo* second = javaClass("OrderView", t);
  attribute(first, id);
  attribute(second, id);
  EXPECT_EQ(t->getAllClasses(), (std::vector<ClassInfo*>{first, second}));
  EXPECT_EQ(id->getAttributes().size(), 2u);

  // Each class is announced while its column set and columns still exist.
  Recorder recorder;
  // The notices come from the class dictionary, not from the column set being deleted, so that is
  // what the recorder watches.
  recorder.handleNotificationsFor(*GlobClass::instance());
  std::vector<std::size_t> columnsSeen;
  recorder.onEvent = [&](const INotificationEvent& e) {
    // The column count has to be read inside the callback, since the class and its column set are
    // gone once the deletion returns.
    if (e.notificationId() == GlobClass::deleteClassPendingId)
      columnsSeen.push_back(e.eventData().asPointer<ClassInfo>()->getColumnSet()->getColumns().size());
  };
  // From here on t, id and both classes must not be touched; the checks use only the recorder, the
  // saved counts and the class dictionary.
  ColumnSetDictionary::instance()->deleteTableOrView(t->getName());
  EXPECT_EQ(recorder.count(GlobClass::deleteClassPendingId), 2);
  // One entry for each class, and each still saw the column ID. Had the columns gone first, the
  // counts would not be 1.
  EXPECT_EQ(columnsSeen, (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(GlobClass::instance()->numElements(), 0u);
}

}  // namespace
