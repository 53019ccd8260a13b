// Tests of stored-procedure calls: registration with the procedure,
// following its parameters, copies, and the call working copy.
#include "methodfixture.hpp"

#include "core/model/generatednames.hpp"

namespace {

class StoredProcedureCallTest : public MethodTest {
protected:
  void SetUp() override {
    MethodTest::SetUp();
    cls = cppClass();
    sp = new StoredProcedureInfo("GETSTOCK");
    cls->getDbInfo()->addSP(sp);
    sp->addParameter(sql("A"));
    call = new StoredProcedureCall("getStock", cls, sp, true);
    cls->addSPCPO(call);
    arg(call, "a", sp->getParameterList()[0], dirInput, styleArgument, "long");
    cls->setDirty(false);
  }
  ClassInfo* cls = nullptr;
  StoredProcedureInfo* sp = nullptr;
  StoredProcedureCall* call = nullptr;
};

TEST_F(StoredProcedureCallTest, RegistrationMovesWithTheProcedure) {
  StoredProcedureInfo other("OTHER");
  StoredProcedureCall loose("loose", cls, nullptr, false);
  EXPECT_EQ(loose.getSP(), nullptr);
  EXPECT_EQ(loose.getMethodType(), MethodObject::managerCall);
  EXPECT_EQ(loose.getNumberOfCursors(), 0);
  EXPECT_EQ(loose.getStatement(), "");
  loose.setSP(sp);
  EXPECT_EQ(std::count(sp->getSPCList().begin(), sp->getSPCList().end(), &loose), 1);
  loose.setSP(&other);
  EXPECT_EQ(std::count(sp->getSPCList().begin(), sp->getSPCList().end(), &loose), 0);
  EXPECT_EQ(other.getSPCList(), std::vector<StoredProcedureCall*>{&loose});
  EXPECT_FALSE(cls->isDirty());
}

TEST_F(StoredProcedureCallTest, CallsFollowTheProcedureParameters) {
  ClassInfo* second = cppClass("Order");
  auto* elsewhere = new StoredProcedureCall("count", second, sp, false);
  second->addSPCManager(elsewhere);
  ModifiedStoredProcedureCall copy(call);
  second->setDirty(false);

  sp->addParameter(sql("B"));
  sp->addParameter(sql("C"));
  for (MethodObject* m : {static_cast<MethodObject*>(call), static_cast<MethodObject*>(elsewhere),
                          static_cast<MethodObject*>(&copy)}) {
    ASSERT_EQ(m->getParameters().size(), elsewhere == m ? 2u : 3u);
    OOParamInfo* x = m->getParameters().back();
    EXPECT_EQ(x->getName(), "x");
    EXPECT_EQ(x->getType(), "CHAR");
    EXPECT_EQ(x->getMappingStyle(), styleNotMapped);
    EXPECT_FALSE(m->isValid());  // an unmapped input
  }
  EXPECT_TRUE(cls->isDirty());
  EXPECT_TRUE(second->isDirty());

  // Deleting C drops the x that mapped C, not the first x of that name.
  SqlParamInfo* b = sp->findParameter("B");
  sp->delParameter("C");
  ASSERT_EQ(call->getParameters().size(), 2u);
  EXPECT_EQ(call->getParameters()[1]->getSqlParam(), b);
  sp->delParameter("B");
  EXPECT_EQ(call->getParameters().size(), 1u);
  EXPECT_TRUE(call->isValid());
  EXPECT_TRUE(elsewhere->getParameters().empty());
  EXPECT_TRUE(elsewhere->isValid());

  // The working copy followed on its own; committing it adds nothing twice.
  EXPECT_EQ(copy.getParameters().size(), 1u);
  copy.commitChanges();
  EXPECT_EQ(call->getParameters().size(), 1u);
}

// A new call maps the return value as the method's, result columns to the
// class's attributes of their columns' (or their own) names, case aside,
// and the rest as arguments.
TEST_F(StoredProcedureCallTest, NewCallsMapResultColumnsToTheAttributesOfTheirNames) {
  auto* rows = new StoredProcedureInfo("ROWS");
  cls->getDbInfo()->addSP(rows);
  rows->addParameter(sql("R", tINTEGER, dirReturnValue));
  rows->addParameter(sql("P"));
  rows->addParameter(sql("id", tINTEGER, dirResultColumn));
  rows->addParameter(sql("NAME", tCHAR, dirResultColumn));
  rows->addParameter(sql("OTHER", tCHAR, dirResultColumn));
  StoredProcedureCall fresh("rows", cls, rows, false);
  fresh.addDefaultParameters();
  const std::vector<OOParamInfo*>& params = fresh.getParameters();
  ASSERT_EQ(params.size(), 5u);
  const MappingStyle styles[] = {styleReturnValue, styleArgument, styleAttribute, styleAttribute, styleNotMapped};
  for (std::size_t i = 0; i < params.size(); ++i) EXPECT_EQ(params[i]->getMappingStyle(), styles[i]) << i;
  EXPECT_EQ(params[2]->getAttribute(), cls->getAttributes()[0]);
  EXPECT_EQ(params[3]->getAttribute(), cls->getAttributes()[1]);
  EXPECT_TRUE(fresh.isValid());

  // A call that has parameters keeps them.
  fresh.addDefaultParameters();
  EXPECT_EQ(fresh.getParameters().size(), 5u);
}

TEST_F(StoredProcedureCallTest, CopyTakesTheNextFreeNameInTheSameList) {
  cls->addUDM(udm(cls, "getStock1"));
  call->setComment("stock on hand");
  auto* copy = new StoredProcedureCall(call);
  EXPECT_EQ(copy->getName(), "getStock2");
  EXPECT_EQ(cls->getSP("getStock2"), copy);
  EXPECT_EQ(copy->getSP(), sp);
  EXPECT_EQ(sp->getSPCList().back(), copy);
  EXPECT_EQ(copy->getComment(), "stock on hand");
  ASSERT_EQ(copy->getParameters().size(), 1u);
  EXPECT_NE(copy->getParameters()[0], call->getParameters()[0]);
  EXPECT_EQ(copy->getParameters()[0]->getSqlParam(), sp->getParameterList()[0]);

  auto* manager = new StoredProcedureCall("onManager", cls, sp, false);
  cls->addSPCManager(manager);
  auto* managerCopy = new StoredProcedureCall(manager);
  EXPECT_EQ(cls->getMgrSP("onManager1"), managerCopy);
}

TEST_F(StoredProcedureCallTest, WorkingCopyCommits) {
  Recorder recorder;
  recorder.handleNotificationsFor(*cls);
  {
    ModifiedStoredProcedureCall copy(call);
    EXPECT_EQ(copy.getNumberOfCursors(), 0);
    cls->setDirty(false);
    copy.setName("stockOnHand");
    copy.commitChanges();
    EXPECT_EQ(call->getName(), "stockOnHand");
    // The rename is saved with the class; a second commit writes the same
    // name again and changes nothing.
    EXPECT_TRUE(cls->isDirty());
    EXPECT_EQ(recorder.count(ClassInfo::spcPOModifiedId), 1);
    cls->setDirty(false);
    copy.commitChanges();
    EXPECT_FALSE(cls->isDirty());
  }
  StoredProcedureInfo other("OTHER");
  auto* manager = new StoredProcedureCall("onManager", cls, sp, false);
  cls->addSPCManager(manager);
  ModifiedStoredProcedureCall copy(manager);
  copy.setName("stockOnHand");
  copy.setSP(&other);
  EXPECT_KIV_MESSAGE(copy.commitChanges(), 501);
  EXPECT_EQ(manager->getSP(), sp);

  copy.setName("onManager");
  copy.setNumberOfCursors(2);
  copy.delParameter("nope");
  copy.commitChanges();
  EXPECT_EQ(manager->getSP(), &other);
  EXPECT_EQ(manager->getNumberOfCursors(), 2);
  EXPECT_EQ(recorder.count(ClassInfo::spcManagerModifiedId), 1);

  // Parameters the editor added and deleted reach the edited call.
  ModifiedStoredProcedureCall again(call);
  again.delParameter("a");
  again.addParameter(new OOParamInfo("b", sp->getParameterList()[0], cls, "long", dirInput, styleArgument));
  again.commitChanges();
  ASSERT_EQ(call->getParameters().size(), 1u);
  EXPECT_EQ(call->getParameters()[0]->getName(), "b");
}

// A call returns one value: a second output mapped as its return value is
// refused, whether a parameter changes its style or comes in with it. An
// editor's working copy moves the return value from one output to another.
TEST_F(StoredProcedureCallTest, ASecondReturnValueIsRefused) {
  auto* two = new StoredProcedureInfo("TWO_OUT");
  cls->getDbInfo()->addSP(two);
  two->addParameter(sql("P", tINTEGER, dirOutput));
  two->addParameter(sql("Q", tINTEGER, dirOutput));
  auto* fine = new StoredProcedureCall("twoOut", cls, two, true);
  cls->addSPCPO(fine);
  OOParamInfo* p = arg(fine, "", two->getParameterList()[0], dirOutput, styleReturnValue, "long");
  OOParamInfo* q = arg(fine, "q", two->getParameterList()[1], dirOutput, styleArgument, "long");

  EXPECT_KIV_MESSAGE(q->setMappingStyle(styleReturnValue), 576);
  EXPECT_EQ(q->getMappingStyle(), styleArgument);
  auto second = std::make_unique<OOParamInfo>("", two->getParameterList()[1], fine, "long", dirOutput, styleReturnValue);
  EXPECT_KIV_MESSAGE(fine->addParameter(second.get()), 576);
  EXPECT_EQ(fine->getParameters().size(), 2u);

  // Through the working copy: the first output stops being the return
  // value, and the second may then become it; the first itself may again.
  ModifiedStoredProcedureCall copy(fine);
  OOParamInfo* copyP = copy.getParameters()[0];
  OOParamInfo* copyQ = copy.getParameters()[1];
  EXPECT_KIV_MESSAGE(copyQ->setMappingStyle(styleReturnValue), 576);
  ModifiedOOParamInfo editedP(copyP);
  editedP.setMappingStyle(styleNotMapped);
  editedP.setMappingStyle(styleReturnValue);
  copyP->setMappingStyle(styleNotMapped);
  copyQ->setMappingStyle(styleReturnValue);
  copy.commitChanges();
  EXPECT_EQ(p->getMappingStyle(), styleNotMapped);
  EXPECT_EQ(q->getMappingStyle(), styleReturnValue);
}

// A C++ call keeps each output it reads in a local named "kivOut" and the
// output's capitalised name, and the manager's body declares each row it
// reads as an object of the class: an argument of such a name is refused.
// The manager also declares every parameter but the result columns under
// its name, mapped or not, so generation refuses a call on the manager
// whose output has no name, as a mapping file may hold it.
TEST_F(StoredProcedureCallTest, ArgumentsLeaveTheLocalsOfTheGeneratedCallAlone) {
  auto* notes = new StoredProcedureInfo("NOTES");
  cls->getDbInfo()->addSP(notes);
  notes->addParameter(sql("N", tCHAR, dirOutput));
  notes->addParameter(sql("K"));
  auto* manager = new StoredProcedureCall("notes", cls, notes, false);
  cls->addSPCManager(manager);
  OOParamInfo* note = arg(manager, "note", notes->getParameterList()[0], dirOutput, styleArgument, "IString");
  OOParamInfo* key = arg(manager, "key", notes->getParameterList()[1], dirInput, styleArgument, "long");
  const IString why = KivMessages::instance()->loadString(KIV_MSG_WHY_GENERATED_LOCAL);
  for (const char* name : {"kivOutNote", "Stock", "kivReturned"})
    EXPECT_KIV_MESSAGE(key->setName(name), 506, "C++", name, why);
  // The output renamed to meet the input's name in turn, and the class
  // renamed to an argument's name.
  key->setName("kivOutRemark");
  EXPECT_KIV_MESSAGE(note->setName("remark"), 506, "C++", "remark", why);
  EXPECT_THROW(GlobClass::instance()->rename("Stock", "note"), IException);
  EXPECT_EQ(cls->getName(), "Stock");
  EXPECT_FALSE(generatedNames::classFault(*cls, langCpp));

  // Unmapped, as the windows leave an output: without a name.
  note->setMappingStyle(styleNotMapped);
  note->clearName();
  const generatedNames::Fault fault = generatedNames::classFault(*cls, langCpp);
  EXPECT_TRUE(fault);
  EXPECT_TRUE(fault.ofMethod);
  // Named by its routine's name of it, the method named in the why.
  EXPECT_EQ(fault.name, "N");
  EXPECT_EQ(fault.why, KivMessages::instance()->loadString(699, "N", "notes"));
}

}  // namespace

namespace {

// Two outputs of a call whose names differ in their first letter's case
// alone would give one local (kivOutNote) twice: refused when an output is
// renamed so, and in a call as a mapping file holds it, naming the first
// of the two and the other; an input beside them keeps no such local.
TEST_F(StoredProcedureCallTest, OutputsNamedAlikeButForTheFirstLettersCaseAreRefused) {
  auto* notes = new StoredProcedureInfo("NOTES");
  cls->getDbInfo()->addSP(notes);
  for (SqlParamInfo* p : {sql("N", tCHAR, dirOutput), sql("M", tCHAR, dirOutput), sql("K")}) notes->addParameter(p);
  auto* manager = new StoredProcedureCall("notes", cls, notes, false);
  cls->addSPCManager(manager);
  arg(manager, "note", notes->getParameterList()[0], dirOutput, styleArgument, "IString");
  OOParamInfo* memo = arg(manager, "memo", notes->getParameterList()[1], dirOutput, styleArgument, "IString");
  OOParamInfo* key = arg(manager, "key", notes->getParameterList()[2], dirInput, styleArgument, "long");
  const IString why = KivMessages::instance()->loadString(784, "note");
  EXPECT_KIV_MESSAGE(memo->setName("Note"), 506, "C++", "Note", why);
  EXPECT_EQ(memo->getName(), "memo");
  key->setName("Note");
  EXPECT_FALSE(generatedNames::classFault(*cls, langCpp));

  // As a mapping file makes it: the parameter made under its name.
  key->setName("key");
  manager->delParameter("memo");
  arg(manager, "Note", notes->getParameterList()[1], dirOutput, styleArgument, "IString");
  const generatedNames::Fault fault = generatedNames::classFault(*cls, langCpp);
  EXPECT_TRUE(fault.ofMethod);
  EXPECT_EQ(fault.name, "note");
  EXPECT_EQ(fault.why, KivMessages::instance()->loadString(784, "Note"));
}

}  // namespace
