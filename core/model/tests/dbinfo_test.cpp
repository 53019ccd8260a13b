// Tests of databases and the database dictionary: stored procedures, SQL
// type lists, quote characters, duplicate names, dirty flags and the life of
// a database entry with its column sets.
#include "core/model/storedprocedureinfo.hpp"
#include "modelfixture.hpp"

namespace {

// A procedure that reports its own deletion.
class TrackedProcedure : public StoredProcedureInfo {
public:
  TrackedProcedure(const IString& name, bool* deleted) : StoredProcedureInfo(name), deleted_(deleted) {}
  ~TrackedProcedure() override { *deleted_ = true; }

private:
  bool* deleted_;
};

using DbInfoTest = ModelTest;

TEST_F(DbInfoTest, ProceduresAreUniqueByExactName) {
  DbInfo db("SALES", dbODBC);
  Recorder recorder;
  recorder.handleNotificationsFor(db);
  auto* sp = new StoredProcedureInfo("GetOrders");
  db.addSP(sp);
  EXPECT_EQ(sp->getDatabase(), &db);
  EXPECT_EQ(db.getSP("GetOrders"), sp);
  EXPECT_EQ(db.getSP("GETORDERS"), nullptr);
  EXPECT_EQ(recorder.count(DbInfo::spAddedId), 1);

  db.setDirty(false);
  StoredProcedureInfo twin("GetOrders");
  EXPECT_KIV_MESSAGE(db.addSP(&twin), 500);
  EXPECT_EQ(db.getSPs().size(), 1u);
  EXPECT_FALSE(db.isDirty());
  EXPECT_EQ(twin.getDatabase(), nullptr);

  ISequence<IString> names = seq<IString>({"first"});
  db.getSPNames(names);
  EXPECT_EQ(names.asVector(), (std::vector<IString>{"first", "GetOrders"}));

  // A modification is only announced.
  db.SPModified(sp);
  EXPECT_EQ(recorder.count(DbInfo::spModifiedId), 1);
  EXPECT_FALSE(db.isDirty());
  EXPECT_MODEL_ASSERT(db.addSP(nullptr), "sp != 0");
}

TEST_F(DbInfoTest, DeletingAProcedureDeletesOnlyOneItHolds) {
  DbInfo sales("SALES", dbODBC);
  DbInfo stock("STOCK", dbODBC);
  bool ownDeleted = false;
  bool strangerDeleted = false;
  auto* own = new TrackedProcedure("Own", &ownDeleted);
  auto* stranger = new TrackedProcedure("Stranger", &strangerDeleted);
  sales.addSP(own);
  stock.addSP(stranger);
  Recorder recorder;
  recorder.handleNotificationsFor(sales);
  sales.setDirty(false);

  // Not ours: left alone, still held by its own database.
  sales.delSP(stranger);
  EXPECT_FALSE(strangerDeleted);
  EXPECT_EQ(stock.getSP("Stranger"), stranger);
  EXPECT_EQ(recorder.count(DbInfo::spDeletedId), 0);
  EXPECT_FALSE(sales.isDirty());

  sales.delSP(own);
  EXPECT_TRUE(ownDeleted);
  EXPECT_EQ(sales.getSP("Own"), nullptr);
  EXPECT_EQ(recorder.count(DbInfo::spDeletedId), 1);
  EXPECT_TRUE(sales.isDirty());
}

TEST_F(DbInfoTest, SqlTypesAndQuoteCharacter) {
  ISequence<IString> names = seq<IString>({"stale"});
  DbInfo("J", dbJDBC).getSqlTypes(names);
  EXPECT_TRUE(names.isEmpty());
  DbInfo("O", dbODBC).getSqlTypes(names);
  ASSERT_EQ(names.numberOfElements(), 19u);
  EXPECT_EQ(std::vector<IString>(names.begin(), names.begin() + 3), (std::vector<IString>{"BIGINT", "BINARY", "BIT"}));
  DbInfo("S", dbSkarn12).getSqlTypes(names);
  EXPECT_EQ(names.numberOfElements(), 22u);

  DbInfo db("SALES", dbODBC);
  db.setQuoteChar('"');
  EXPECT_EQ(db.getQuoteChar(), "\"");
  db.setQuoteChar('\0');
  EXPECT_EQ(db.getQuoteChar(), "");
  EXPECT_TRUE(DbInfo("A", dbODBC) == DbInfo("A", dbODBC));
  EXPECT_FALSE(DbInfo("A", dbODBC) == DbInfo("A", dbSkarn));
}

TEST_F(DbInfoTest, DictionaryRefusesDuplicatesAndTracksDirt) {
  GlobDb& dbs = *GlobDb::instance();
  EXPECT_FALSE(dbs.isDirty());
  dbs.createDb(new DbInfo("SALES", dbODBC));
  EXPECT_TRUE(dbs.isDirty());
  dbs.resetDirty();
  EXPECT_FALSE(dbs.isDirty());
  EXPECT_FALSE(dbs.findDb("SALES")->isDirty());

  DbInfo duplicate("SALES", dbSkarn);
  EXPECT_KIV_MESSAGE(dbs.createDb(&duplicate), 509);
  EXPECT_FALSE(dbs.isDirty());
  EXPECT_EQ(dbs.findDb("SALES")->getDbType(), dbODBC);

  // A dirty entry makes the dictionary dirty without its own flag.
  dbs.findDb("SALES")->setDirty(true);
  EXPECT_TRUE(dbs.isDirty());
  EXPECT_THROW(dbs.findDb("sales"), INotContainsKeyException);

  bool deleted = false;
  dbs.findDb("SALES")->addSP(new TrackedProcedure("P", &deleted));
  dbs.createDb(new DbInfo("ARCHIVE", dbODBC));
  auto it = dbs.getDbDict().begin();
  EXPECT_EQ((it++)->first, "ARCHIVE");
  EXPECT_EQ(it->first, "SALES");
  dbs.reset();
  EXPECT_EQ(dbs.numElements(), 0u);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(dbs.isDirty());
}

TEST_F(DbInfoTest, EntryIsSharedByColumnSetsAndGoesWithTheLast) {
  tableInfo* orders = table("ORDERS");
  tableInfo* lines = table("LINES");
  table("ITEMS", "STOCK");
  DbInfo* sales = orders->getDbInfo();
  EXPECT_EQ(lines->getDbInfo(), sales);
  EXPECT_EQ(sales->getDbType(), dbSkarn);
  EXPECT_EQ(GlobDb::instance()->numElements(), 2u);
  bool procedureDeleted = false;
  sales->addSP(new TrackedProcedure("P", &procedureDeleted));

  ColumnSetDictionary& sets = *ColumnSetDictionary::instance();
  sets.deleteTableOrView(orders->getName());
  ASSERT_TRUE(GlobDb::instance()->containsDb("SALES"));
  EXPECT_EQ(sales->getColumnSets(), std::vector<columnSetInfo*>{lines});

  sets.deleteTableOrView(lines->getName());
  EXPECT_FALSE(GlobDb::instance()->containsDb("SALES"));
  EXPECT_TRUE(procedureDeleted);
  EXPECT_TRUE(GlobDb::instance()->containsDb("STOCK"));
}

// The list of a database keeps the order its column sets were added in,
// whatever order they leave in, one by one or all at once with the
// dictionary's reset. Names are added out of name order, so that the
// dictionary's own order differs from the list's.
TEST_F(DbInfoTest, ColumnSetsKeepTheirOrderWhateverOrderTheyLeaveIn) {
  const std::vector<IString> names = {"D", "B", "E", "A", "C"};
  const std::vector<std::vector<std::size_t>> removals = {
      {0, 1, 2, 3}, {4, 3, 2, 1}, {2, 0, 4, 1}, {3, 4, 0, 2}, {1, 3}};
  ColumnSetDictionary& sets = *ColumnSetDictionary::instance();
  for (const std::vector<std::size_t>& removal : removals) {
    std::vector<columnSetInfo*> made;
    for (const IString& name : names) made.push_back(table(name));
    DbInfo* sales = made.front()->getDbInfo();
    std::vector<columnSetInfo*> left = made;
    for (std::size_t at : removal) {
      sets.deleteTableOrView(made[at]->getName());
      left.erase(std::find(left.begin(), left.end(), made[at]));
      ASSERT_TRUE(GlobDb::instance()->containsDb("SALES"));
      EXPECT_EQ(sales->getColumnSets(), left);
    }
    sets.reset();
    EXPECT_FALSE(GlobDb::instance()->containsDb("SALES"));
  }

  // A reset over two databases, added in turns, with a set of the
  // caller's own among them: that one alone stays, in its database.
  table("T2", "STOCK");
  table("T1");
  tableInfo own(QualName(dbSkarn, "SALES", "ADMIN", "OWN"), "", false);
  table("T3");
  table("T0", "STOCK");
  sets.reset();
  EXPECT_EQ(sets.getRdbDict().size(), 0u);
  EXPECT_FALSE(GlobDb::instance()->containsDb("STOCK"));
  ASSERT_TRUE(GlobDb::instance()->containsDb("SALES"));
  EXPECT_EQ(own.getDbInfo()->getColumnSets(), std::vector<columnSetInfo*>{&own});
}

}  // namespace
