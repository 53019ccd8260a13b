// Tests of a class's method lists: names unique across all five lists,
// where each kind of method goes, lookups, the class's validity and the
// notifications of adding, deleting and modifying.
#include "methodfixture.hpp"

namespace {

using ClassMethodsTest = MethodTest;

// Building the query does not enter it in a list of the class; that takes addPDQ. So a test can
// build one whose name is already taken and keep hold of it.
PreDefinedQuery* pdq(ClassInfo* cls, const IString& name) {
  return new PreDefinedQuery(name, new SqlStatementInfo(name, "SELECT", ""), cls);
}

TEST_F(ClassMethodsTest, NamesAreUniqueAcrossAllLists) {
  ClassInfo* cls = cppClass();
  cls->addSPCPO(new StoredProcedureCall("onObject", cls, nullptr, true));
  cls->addSPCManager(new StoredProcedureCall("onManager", cls, nullptr, false));
  cls->addUDM(udm(cls, "change"));
  cls->addPDQ(pdq(cls, "find"));
  // The four adds above are cleared from the flag here, so the isDirty check after the loop speaks
  // for the refused adds alone.
  cls->setDirty(false);

  // Pairs one add with the message number it must raise. The number follows the kind of method
  // being added, not the list that already holds the name: 503 for a query, 501 for a procedure
  // call of either kind, 502 for a user-defined method.
  struct Refusal {
    std::function<void()> add;
    unsigned long message;
  };
  // A refused add does not take over its argument, so these objects stay with the test and the
  // smart pointers free them.
  std::unique_ptr<PreDefinedQuery> q1(pdq(cls, "onObject")), q2(pdq(cls, "onManager"));
  std::unique_ptr<StoredProcedureCall> c1(new StoredProcedureCall("change", cls, nullptr, true));
  std::unique_ptr<StoredProcedureCall> c2(new StoredProcedureCall("find", cls, nullptr, false));
  std::unique_ptr<UserDefinedMethod> u1(udm(cls, "find"));
  Refusal refusals[] = {{[&] { cls->addPDQ(q1.get()); }, 503},
                        {[&] { cls->addPDQ(q2.get()); }, 503},
                        {[&] { cls->addSPCPO(c1.get()); }, 501},
                        {[&] { cls->addSPCManager(c2.get()); }, 501},
                        {[&] { cls->addUDM(u1.get()); }, 502}};
  for (const Refusal& r : refusals) EXPECT_KIV_MESSAGE(r.add(), r.message);
  EXPECT_FALSE(cls->isDirty());
  EXPECT_TRUE(cls->isMethodNameInUse("onManager"));
  // The lookup respects case: "find" is taken by the query added above, yet "FIND" counts as free.
  EXPECT_FALSE(cls->isMethodNameInUse("FIND"));
}

TEST_F(ClassMethodsTest, EachKindGoesToItsListAndIsAnnounced) {
  ClassInfo* cls = cppClass();
  Recorder recorder;
  recorder.handleNotificationsFor(*cls);
  UserDefinedMethod* own = udm(cls, "add");
  UserDefinedMethod* special = udm(cls, "retrieve");
  // The flag is set before the add so that addUDM files the method in the predefined list and
  // leaves the ordinary one empty. getUDM finds methods of both lists by name.
  special->setSpecial(true);
  cls->addUDM(special);
  EXPECT_EQ(cls->getUDM("retrieve"), special);
  EXPECT_EQ(cls->getPredefinedUDMList().numberOfElements(), 1u);
  EXPECT_TRUE(cls->getUDMList().isEmpty());
  cls->addUDM(own);
  EXPECT_EQ(cls->getUDM("add"), own);

  auto* onObject = new StoredProcedureCall("onObject", cls, nullptr, true);
  auto* onManager = new StoredProcedureCall("onManager", cls, nullptr, false);
  cls->addSPCPO(onObject);
  cls->addSPCManager(onManager);
  // getSP looks only among the calls on an object, so the manager's call gives null here and is
  // found through getMgrSP.
  EXPECT_EQ(cls->getSP("onObject"), onObject);
  EXPECT_EQ(cls->getSP("onManager"), nullptr);
  EXPECT_EQ(cls->getMgrSP("onManager"), onManager);
  // One function serves both kinds of call; which notification goes out depends on the call passed
  // in, so each id is counted once.
  cls->spcModified(onObject);
  cls->spcModified(onManager);
  EXPECT_EQ(recorder.count(ClassInfo::spcPOModifiedId), 1);
  EXPECT_EQ(recorder.count(ClassInfo::spcManagerModifiedId), 1);
  EXPECT_EQ(recorder.count(ClassInfo::udmAddedId), 2);
  EXPECT_EQ(recorder.count(ClassInfo::spcPOAddedId), 1);
  EXPECT_EQ(recorder.count(ClassInfo::spcManagerAddedId), 1);

  cls->setDirty(false);
  // A default method goes only by its class's own rule.
  EXPECT_KIV_MESSAGE(cls->deleteUDM(special), 599, "retrieve");
  EXPECT_FALSE(cls->isDirty());
  // The deleteUDM refused above announced nothing: the single udmDeletedId counted below comes
  // from this call. Neither this method nor the manager's call may be used once removed.
  cls->removeDefaultMethod(special);
  cls->deleteSPCManager(onManager);
  EXPECT_EQ(cls->getUDM("retrieve"), nullptr);
  EXPECT_TRUE(cls->getSPCManagerList().isEmpty());
  EXPECT_TRUE(cls->isDirty());
  EXPECT_EQ(recorder.count(ClassInfo::udmDeletedId), 1);
  EXPECT_EQ(recorder.count(ClassInfo::spcManagerDeletedId), 1);

  EXPECT_MODEL_ASSERT(cls->deleteSPCPO(nullptr), "anSPC != 0");
  // Naming cls as its class does not make the call a member. It was never added, so deleteSPCPO
  // fails its assertion just as it does for null, only with a different condition.
  StoredProcedureCall stranger("stranger", cls, nullptr, true);
  EXPECT_MODEL_ASSERT(cls->deleteSPCPO(&stranger), "bRet == true");
}

TEST_F(ClassMethodsTest, ClassIsValidWhileEveryMethodIs) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* good = udm(cls, "good");
  UserDefinedMethod* bad = udm(cls, "bad", {sql("A")});
  cls->addUDM(good);
  cls->addUDM(bad);
  Recorder recorder;
  // Recording starts after both adds, so the counts below cover only what happens from here on.
  recorder.handleNotificationsFor(*cls);
  arg(bad, "a", bad->getSqlStatementInfo()->getParameters()[0], dirInput, styleNotMapped, "long");
  EXPECT_FALSE(cls->isValid());
  // The list passed in is judged by itself: the user-defined methods fail because of "bad", while
  // the query list, to which this test adds nothing, passes.
  EXPECT_FALSE(cls->isMethodListValid(cls->getUDMList()));
  EXPECT_TRUE(cls->isMethodListValid(cls->getPDQList()));

  cls->deleteUDM(good);
  // One change of validity has been announced so far. Deleting a valid method while "bad" remains
  // leaves the class invalid and adds no second notice; that comes when "bad" goes.
  EXPECT_EQ(recorder.count(ClassInfo::ValidChangedId), 1);
  cls->deleteUDM(bad);
  EXPECT_TRUE(cls->isValid());
  EXPECT_EQ(recorder.count(ClassInfo::ValidChangedId), 2);
}

TEST_F(ClassMethodsTest, DeletingTheClassDeletesItsMethods) {
  ClassInfo* cls = cppClass();
  auto* sp = new StoredProcedureInfo("P");
  cls->getDbInfo()->addSP(sp);
  sp->addParameter(sql("A"));
  auto* call = new StoredProcedureCall("call", cls, sp, true);
  cls->addSPCPO(call);
  arg(call, "ID", sp->getParameterList()[0], dirResultColumn, styleAttribute);
  cls->addPDQ(pdq(cls, "find"));
  // The procedure belongs to the database and is still read after this call. The deletion must
  // therefore undo both links to it, the call in its list and the observer on its parameter, or
  // they would point at freed objects.
  GlobClass::instance()->deleteClass(cls);
  EXPECT_TRUE(sp->getSPCList().empty());
  EXPECT_EQ(sp->getParameterList()[0]->numberOfObservers(), 0u);
}

}  // namespace
