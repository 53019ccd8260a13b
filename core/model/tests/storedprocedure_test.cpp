// Tests of stored procedures: names, parameter lists and their order, the
// calls that use a procedure, and the procedure working copy.
#include "methodfixture.hpp"

namespace {

using StoredProcedureTest = MethodTest;

std::vector<IString> names(const StoredProcedureInfo& sp) {
  std::vector<IString> result;
  for (SqlParamInfo* p : sp.getParameterList()) result.push_back(p->getName());
  return result;
}

TEST_F(StoredProcedureTest, NamesUpTo254CharactersWithoutBlanksOrMarkers) {
  DbInfo db("INV", dbODBC);
  auto* sp = new StoredProcedureInfo("P");
  db.addSP(sp);
  struct Case {
    IString name;
    bool accepted;
  } cases[] = {{IString(std::string(254, 'a')), true},
               {IString(std::string(255, 'a')), false},
               {"get stock", false},
               {"get\tstock", false},
               {"get?", false},
               {"", true},
               {"SCHEMA.GETSTOCK", true}};
  for (const Case& c : cases) {
    sp->setName("before");
    db.setDirty(false);
    if (c.accepted) {
      sp->setName(c.name);
      EXPECT_EQ(sp->getName(), c.name);
      EXPECT_TRUE(db.isDirty());
    } else {
      EXPECT_INVALID_NAME(sp->setName(c.name), message(525), c.name);
      EXPECT_EQ(sp->getName(), "before");
      EXPECT_FALSE(db.isDirty());
    }
  }
}

// A call names a routine the catalog listed as one identifier between
// quote characters, and through its schema when the procedure has one; a
// name typed by hand goes out as it was typed.
TEST_F(StoredProcedureTest, CallsQuoteTheCatalogsNamesAndSendTypedNamesAsTyped) {
  struct Case {
    const char* name;
    const char* schema;
    bool catalog;
    const char* quote;
    const char* called;
    const char* escapeParsed;  // for a driver that parses the call escape
  } cases[] = {
      {"F Mixed", "", true, "\"", "\"F Mixed\"", "\"F Mixed\""},
      {"MixedCase", "", true, "\"", "\"MixedCase\"", "\"MixedCase\""},
      {"audit/*x*/", "", true, "\"", "\"audit/*x*/\"", "\"audit/*x*/\""},
      {"say\"hi\"", "", true, "\"", "\"say\"\"hi\"\"\"", "\"say\"\"hi\"\"\""},
      {"other.f_other", "other", true, "\"", "\"other\".\"f_other\"", "\"other\".\"f_other\""},
      {"a.b.c", "a.b", true, "\"", "\"a.b\".\"c\"", "\"a.b\".\"c\""},
      // Without a schema, a name with a dot names schema and routine.
      {"other.f_other", "", true, "\"", "\"other\".\"f_other\"", "\"other\".\"f_other\""},
      {"a.b.c", "", true, "\"", "\"a\".\"b.c\"", "\"a\".\"b.c\""},
      {".hidden", "", true, "\"", "\".hidden\"", "\".hidden\""},
      // An apostrophe or a brace is an escape of a Unicode identifier for
      // an escape parser, a backslash doubled there.
      {"it's", "", true, "\"", "\"it's\"", "U&\"it\\0027s\""},
      {"we'{x}\\\"", "", false, "\"", "we'{x}\\\"", "we'{x}\\\""},
      {"o's.{x}\\\"", "o's", true, "\"", "\"o's\".\"{x}\\\"\"\"",
       "U&\"o\\0027s\".U&\"\\007Bx\\007D\\\\\"\"\""},
      // A database without a quote character gets the name as it stands.
      {"MixedCase", "", true, "", "MixedCase", "MixedCase"},
      {"other.f_other", "other", true, "", "other.f_other", "other.f_other"},
      // Typed by hand: folded, quoted or qualified by the database as typed.
      {"ORDER_SUMMARY", "", false, "\"", "ORDER_SUMMARY", "ORDER_SUMMARY"},
      {"\"MixedCase\"", "", false, "\"", "\"MixedCase\"", "\"MixedCase\""},
      {"other.f_other", "", false, "\"", "other.f_other", "other.f_other"},
      {"it's", "", false, "\"", "it's", "it's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredProcedureInfo sp(c.name);
    ASSERT_TRUE(sp.setSchema(c.schema));
    sp.setCatalogName(c.catalog);
    EXPECT_EQ(sp.getCallName(c.quote), IString(c.called));
    EXPECT_EQ(sp.getCallName(c.quote, true), IString(c.escapeParsed));
  }
}

// A name changed by hand is no longer the catalog's; copies and working
// copies keep what the name is.
TEST_F(StoredProcedureTest, ARenameMakesTheNameTypedByHand) {
  DbInfo db("INV", dbODBC);
  auto* sp = new StoredProcedureInfo("MixedCase");
  sp->setCatalogName(true);
  db.addSP(sp);
  EXPECT_TRUE(StoredProcedureInfo(*sp).isCatalogName());
  {
    ModifiedStoredProcedureInfo edit(sp);
    EXPECT_TRUE(edit.isCatalogName());
    // The editor sets the name it shows: unchanged, it stays the catalog's.
    edit.setName("MixedCase");
    edit.commitChanges();
  }
  EXPECT_TRUE(sp->isCatalogName());
  {
    ModifiedStoredProcedureInfo edit(sp);
    edit.setName("MIXEDCASE");
    edit.commitChanges();
  }
  EXPECT_FALSE(sp->isCatalogName());
  EXPECT_EQ(sp->getCallName("\""), "MIXEDCASE");
}

TEST_F(StoredProcedureTest, TheSchemaIsWhereTheNameBeginsAndGoesWithARenameThatDropsIt) {
  DbInfo db("INV", dbODBC);
  auto* sp = new StoredProcedureInfo("other.f_other");
  db.addSP(sp);
  for (const char* refused : {"oth", "other.f_other", "f_other"}) EXPECT_FALSE(sp->setSchema(refused)) << refused;
  EXPECT_EQ(sp->getSchema(), "");
  ASSERT_TRUE(sp->setSchema("other"));
  EXPECT_EQ(sp->getRoutineName(), "f_other");

  StoredProcedureInfo copy(*sp);
  EXPECT_EQ(copy.getSchema(), "other");
  EXPECT_TRUE(copy == *sp);

  // An edit that keeps the schema in the name keeps it.
  {
    ModifiedStoredProcedureInfo edit(sp);
    EXPECT_EQ(edit.getSchema(), "other");
    edit.setName("other.f_renamed");
    edit.commitChanges();
  }
  EXPECT_EQ(sp->getSchema(), "other");
  EXPECT_EQ(sp->getRoutineName(), "f_renamed");
  sp->setName("f_plain");
  EXPECT_EQ(sp->getSchema(), "");
  EXPECT_EQ(sp->getRoutineName(), "f_plain");
}

TEST_F(StoredProcedureTest, ParametersAreUniqueAndAnnounced) {
  DbInfo db("INV", dbODBC);
  auto* sp = new StoredProcedureInfo("P");
  db.addSP(sp);
  Recorder recorder;
  recorder.handleNotificationsFor(*sp);
  SqlParamInfo* a = sql("A");
  sp->addParameter(a);
  EXPECT_EQ(recorder.data.back(), a);
  SqlParamInfo twin("A");
  EXPECT_KIV_MESSAGE(sp->addParameter(&twin), 509);
  EXPECT_EQ(sp->getParameterList().size(), 1u);
  EXPECT_EQ(recorder.count(StoredProcedureInfo::spParameterAddedId), 1);
  EXPECT_FALSE(sp->hasReturnValueParameter());
  sp->addParameter(sql("R", tINTEGER, dirReturnValue));
  EXPECT_TRUE(sp->hasReturnValueParameter());

  // An unknown name deletes nothing but is still announced.
  db.setDirty(false);
  sp->delParameter("NOPE");
  EXPECT_EQ(sp->getParameterList().size(), 2u);
  EXPECT_EQ(recorder.count(StoredProcedureInfo::spParameterDeletedId), 1);
  EXPECT_TRUE(db.isDirty());
}

TEST_F(StoredProcedureTest, MovingParameters) {
  DbInfo db("INV", dbODBC);
  auto* sp = new StoredProcedureInfo("P");
  db.addSP(sp);
  for (const char* n : {"A", "B", "C"}) sp->addParameter(sql(n));
  Recorder recorder;
  recorder.handleNotificationsFor(*sp);

  db.setDirty(false);
  sp->moveParameterUp("A");
  sp->moveParameterDown("C");
  sp->moveParameterDown("NOPE");
  sp->moveParameter(1, 0);
  EXPECT_EQ(names(*sp), (std::vector<IString>{"A", "B", "C"}));
  EXPECT_EQ(recorder.count(StoredProcedureInfo::spChangedId), 0);
  EXPECT_TRUE(db.isDirty());

  sp->moveParameter(3, 1);
  EXPECT_EQ(names(*sp), (std::vector<IString>{"C", "A", "B"}));
  sp->moveParameterDown("C");
  EXPECT_EQ(names(*sp), (std::vector<IString>{"A", "C", "B"}));
  EXPECT_EQ(recorder.count(StoredProcedureInfo::spChangedId), 2);
}

TEST_F(StoredProcedureTest, DeletingAProcedureDeletesItsCallsThroughTheirClass) {
  ClassInfo* cls = cppClass();
  auto* sp = new StoredProcedureInfo("P");
  cls->getDbInfo()->addSP(sp);
  cls->addSPCPO(new StoredProcedureCall("onObject", cls, sp, true));
  cls->addSPCManager(new StoredProcedureCall("onManager", cls, sp, false));
  auto* loose = new StoredProcedureCall("loose", cls, sp, true);  // not listed yet
  EXPECT_EQ(sp->getSPCList().size(), 3u);
  Recorder recorder;
  recorder.handleNotificationsFor(*cls);
  bool looseGone = false;
  Recorder looseWatch;
  looseWatch.handleNotificationsFor(*loose);
  looseWatch.onEvent = [&](const INotificationEvent& e) { looseGone |= e.notificationId() == IStandardNotifier::deleteId; };

  cls->getDbInfo()->delSP(sp);
  EXPECT_TRUE(cls->getSPCPOList().isEmpty());
  EXPECT_TRUE(cls->getSPCManagerList().isEmpty());
  EXPECT_EQ(recorder.count(ClassInfo::spcPODeletedId), 1);
  EXPECT_EQ(recorder.count(ClassInfo::spcManagerDeletedId), 1);
  EXPECT_TRUE(looseGone);
}

class ModifiedStoredProcedureTest : public StoredProcedureTest {
protected:
  void SetUp() override {
    StoredProcedureTest::SetUp();
    db = new DbInfo("INV", dbODBC);
    GlobDb::instance()->createDb(db);
    sp = new StoredProcedureInfo("P");
    db->addSP(sp);
    for (const char* n : {"A", "B", "C"}) sp->addParameter(sql(n));
    db->setDirty(false);
  }
  DbInfo* db = nullptr;
  StoredProcedureInfo* sp = nullptr;
};

TEST_F(ModifiedStoredProcedureTest, DroppedCopyLeavesTheProcedureAlone) {
  {
    ModifiedStoredProcedureInfo copy(sp);
    EXPECT_FALSE(db->isDirty());
    copy.setName("Q");
    copy.delParameter("B");
    copy.addParameter(sql("D"));
    copy.getParameterList()[0]->setComment("changed");
    copy.moveParameterDown("A");
  }
  EXPECT_EQ(sp->getName(), "P");
  EXPECT_EQ(names(*sp), (std::vector<IString>{"A", "B", "C"}));
  EXPECT_EQ(sp->getParameterList()[0]->getComment(), "");
}

TEST_F(ModifiedStoredProcedureTest, CommitRenamesDeletesAddsThenReorders) {
  ModifiedStoredProcedureInfo copy(sp);
  copy.setName("Q");
  copy.delParameter("B");
  copy.addParameter(sql("D", tCHAR));
  copy.getParameterList()[0]->setName("A2");
  copy.moveParameterDown("A2");
  SqlParamInfo* c = sp->findParameter("C");
  Recorder recorder;
  recorder.handleNotificationsFor(*sp);

  copy.commitChanges();
  EXPECT_EQ(sp->getName(), "Q");
  EXPECT_EQ(names(*sp), (std::vector<IString>{"C", "A2", "D"}));
  EXPECT_EQ(sp->findParameter("C"), c);
  EXPECT_EQ(sp->findParameter("D")->getColumnType().getBaseType(), "CHAR");
  EXPECT_EQ(recorder.count(StoredProcedureInfo::spParameterDeletedId), 1);
  EXPECT_EQ(recorder.count(StoredProcedureInfo::spParameterAddedId), 1);

  // A second commit repeats rename, deletion and order, and adds nothing.
  copy.commitChanges();
  EXPECT_EQ(names(*sp), (std::vector<IString>{"C", "A2", "D"}));
  EXPECT_EQ(recorder.count(StoredProcedureInfo::spParameterAddedId), 1);
}

TEST_F(ModifiedStoredProcedureTest, ParameterAddedAndDeletedAgainIsNeverAdded) {
  ModifiedStoredProcedureInfo copy(sp);
  copy.addParameter(sql("D"));
  copy.delParameter("D");
  // A refused parameter is not kept for the commit either.
  SqlParamInfo twin("A");
  EXPECT_KIV_MESSAGE(copy.addParameter(&twin), 509);
  copy.commitChanges();
  EXPECT_EQ(names(*sp), (std::vector<IString>{"A", "B", "C"}));
  EXPECT_TRUE(db->isDirty());
}

}  // namespace
