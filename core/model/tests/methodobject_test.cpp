// Tests of methods and method lists: unique parameter names, prototypes,
// signatures and return types, the code-generation order, validity that
// follows the parameters, copies, and the list's name rules.
#include "methodfixture.hpp"

namespace {

using MethodObjectTest = MethodTest;

TEST_F(MethodObjectTest, UniqueParameterNames) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* m = udm(cls, "find", {sql("A"), sql("B")});
  cls->addUDM(m);
  EXPECT_EQ(m->uniqueOOName(""), "parm");
  arg(m, "parm", m->getSqlStatementInfo()->getParameters()[0], dirInput);
  arg(m, "parm1", m->getSqlStatementInfo()->getParameters()[1], dirInput);
  EXPECT_EQ(m->uniqueOOName(""), "parm2");
  EXPECT_EQ(m->uniqueOOName("id"), "id");
  EXPECT_EQ(m->uniqueOOName("Parm"), "Parm");
}

// A Java call keeps each parameter's index in "at" and its capitalised
// name, and the column of each output of its query in "col" and that name:
// another parameter may not take either, nor a name the bodies declare.
TEST_F(MethodObjectTest, JavaArgumentsLeaveTheNamesTheBodiesDeclare) {
  auto* t = new tableInfo(QualName(dbODBC, "SALES", "", "STOCK"), "", false);
  ColumnSetDictionary::instance()->createTable(t);
  ClassInfo* cls = GlobClass::instance()->createClass("Stock", t, langJava, apiODBC);
  UserDefinedMethod* m = udm(cls, "find", {sql("A"), sql("B")});
  cls->addUDM(m);
  arg(m, "qty", m->getSqlStatementInfo()->getParameters()[0], dirInput);
  const struct {
    const char* name;
    bool generated;
  } names[] = {{"atQty", true}, {"colQty", true}, {"outputValue", true}, {"hasRows", true}, {"st", true},
               {"Stock", true},  {"atqty", false}, {"colour", false},     {"qtyAt", false}, {"amount", false}};
  for (const auto& n : names) EXPECT_EQ(m->isGeneratedName(n.name), n.generated) << n.name;
}

// A C++ argument may not take the name of a member that its method's body
// calls: a query returns select(...), a query and a call on the manager
// fill items_, count numberOfItems() and declare each row as an object of
// the class (Stock), a method on the object sets the attributes its outputs
// map (setNAME, NAME_). Each kind leaves the others' names.
TEST_F(MethodObjectTest, CppArgumentsLeaveTheMembersTheBodiesCall) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* onObject = udm(cls, "change");
  cls->addUDM(onObject);
  auto* query = new PreDefinedQuery("find", new SqlStatementInfo("find", cls->getFixedPdqPart(), ""), cls);
  cls->addPDQ(query);
  auto* sp = new StoredProcedureInfo("P");
  cls->getDbInfo()->addSP(sp);
  auto* call = new StoredProcedureCall("rows", cls, sp, false);
  cls->addSPCManager(call);
  const struct {
    const char* name;
    bool onObject, query, call;
  } names[] = {{"select", false, true, false},       {"items_", false, true, true},
               {"numberOfItems", false, true, true},  {"Stock", false, true, true},
               {"setNAME", true, false, false},
               {"setNAMENull", true, false, false},   {"NAME_", true, false, false},
               {"NAMENull_", true, false, false},     {"attributeNAME", true, true, true},
               {"statement", true, true, true},       {"selectAll", false, false, false},
               {"NAME", false, false, false},         {"setName", false, false, false}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(onObject->isGeneratedName(n.name), n.onObject);
    EXPECT_EQ(query->isGeneratedName(n.name), n.query);
    EXPECT_EQ(call->isGeneratedName(n.name), n.call);
  }
}

TEST_F(MethodObjectTest, PrototypeSignatureAndReturnType) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* m =
      udm(cls, "find", {sql("P1"), sql("P2", tCHAR), sql("P3", tINTEGER, dirOutput), sql("P4"), sql("P5")});
  cls->addUDM(m);
  const auto& s = m->getSqlStatementInfo()->getParameters();
  EXPECT_EQ(m->getSignature(false), "find ()");
  EXPECT_EQ(m->getReturnType(), "void");

  arg(m, "id", s[0], dirInput, styleArgument, "long");
  arg(m, "name", s[1], dirOutput, styleArgument, "IString");
  arg(m, "count", s[2], dirOutput, styleReturnValue, "long");
  arg(m, "ID", s[3], dirInput, styleAttribute);
  arg(m, "both", s[4], dirInputOutput, styleArgument, "long");
  EXPECT_EQ(m->getPrototypeParamList(true), "(long const& id, IString& name, long& both)");
  EXPECT_EQ(m->getSignature(false), "find (long const&, IString&, long&)");
  EXPECT_EQ(m->getReturnType(), "long");
  EXPECT_EQ(m->getReturnName(), "count");
  EXPECT_TRUE(m->hasReturnValueParameter());
  EXPECT_FALSE(m->isStatic());

  // Java passes no references; a method of no language returns nothing.
  ClassInfo* java = javaClass("Order", table("ORD", "INV", dbODBC));
  UserDefinedMethod* j = udm(java, "find", {sql("P1")});
  java->addUDM(j);
  arg(j, "id", j->getSqlStatementInfo()->getParameters()[0], dirInput, styleArgument, "int");
  EXPECT_EQ(j->getPrototypeParamList(true), "(int id)");
  EXPECT_EQ(j->getReturnType(), "void");
  UserDefinedMethod loose("find", nullptr, nullptr);
  EXPECT_EQ(loose.getReturnType(), "");
  EXPECT_TRUE(loose.isStatic());
}

TEST_F(MethodObjectTest, ReturnValueOfAProcedureComesFirstForCodeGeneration) {
  ClassInfo* cls = cppClass();
  auto* sp = new StoredProcedureInfo("P");
  cls->getDbInfo()->addSP(sp);
  auto* call = new StoredProcedureCall("call", cls, nullptr, true);
  cls->addSPCPO(call);
  sp->addParameter(sql("A"));
  sp->addParameter(sql("RC", tINTEGER, dirReturnValue));
  arg(call, "a", sp->getParameterList()[0], dirInput, styleArgument, "long");
  arg(call, "rc", sp->getParameterList()[1], dirReturnValue, styleReturnValue, "long");
  const auto& order = call->getParameterListForCodegen();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->getSqlParam()->getName(), "RC");
  EXPECT_EQ(order[1]->getName(), "a");
}

TEST_F(MethodObjectTest, ValidityFollowsTheParameters) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* m = udm(cls, "change", {sql("A"), sql("B")});
  cls->addUDM(m);
  const auto& s = m->getSqlStatementInfo()->getParameters();
  arg(m, "a", s[0], dirInput, styleArgument, "long");
  Recorder methodWatch, classWatch;
  methodWatch.handleNotificationsFor(*m);
  classWatch.handleNotificationsFor(*cls);

  // An input that maps nothing is invalid, and so are its method and class.
  OOParamInfo* bad = arg(m, "b", s[1], dirInput, styleNotMapped, "long");
  EXPECT_FALSE(bad->isValid());
  EXPECT_FALSE(m->isValid());
  EXPECT_FALSE(cls->isValid());
  EXPECT_EQ(methodWatch.count(MethodObject::ValidChangedId), 1);
  EXPECT_EQ(classWatch.count(ClassInfo::ValidChangedId), 1);

  // Mending the parameter mends both.
  bad->setMappingStyle(styleArgument);
  EXPECT_TRUE(m->isValid());
  EXPECT_TRUE(cls->isValid());
  bad->setMappingStyle(styleNotMapped);
  EXPECT_FALSE(m->isValid());

  EXPECT_FALSE(m->delParameter("nope"));
  cls->setDirty(false);
  EXPECT_TRUE(m->delParameter("b"));
  EXPECT_TRUE(m->isValid());
  EXPECT_TRUE(cls->isDirty());

  // Deleting all parameters of a valid method leaves the class as it was;
  // of an invalid one, it makes the method valid and the class dirty.
  cls->setDirty(false);
  m->delAllParameters();
  EXPECT_FALSE(cls->isDirty());
  arg(m, "x", s[1], dirInput, styleReturnValue, "long");
  EXPECT_FALSE(m->isValid());
  cls->setDirty(false);
  m->delAllParameters();
  EXPECT_TRUE(m->isValid());
  EXPECT_TRUE(cls->isDirty());
}

TEST_F(MethodObjectTest, UniqueCopyTakesTheNextFreeNameAndItsOwnStatement) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* source = udm(cls, "getAll", {sql("A"), sql("B")});
  cls->addUDM(source);
  cls->addPDQ(new PreDefinedQuery("getAll1", new SqlStatementInfo("getAll1", "SELECT", ""), cls));
  const auto& s = source->getSqlStatementInfo()->getParameters();
  arg(source, "b", s[1], dirInput, styleArgument, "long");
  arg(source, "a", s[0], dirInput, styleArgument, "long");
  source->setComment("all of them");

  auto* copy = new UserDefinedMethod(source, true);
  EXPECT_EQ(copy->getName(), "getAll2");
  EXPECT_EQ(cls->getUDM("getAll2"), copy);
  EXPECT_EQ(copy->getComment(), "all of them");
  const auto& own = copy->getSqlStatementInfo()->getParameters();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], s[0]);
  ASSERT_EQ(copy->getParameters().size(), 2u);
  // Each copied parameter maps the copied SQL parameter in the source's place.
  EXPECT_EQ(copy->getParameters()[0]->getSqlParam(), own[1]);
  EXPECT_EQ(copy->getParameters()[1]->getSqlParam(), own[0]);
  EXPECT_TRUE(copy->isValid());

  // A plain copy keeps the name and copies no parameters.
  UserDefinedMethod plain(source, false);
  EXPECT_EQ(plain.getName(), "getAll");
  EXPECT_TRUE(plain.getParameters().empty());
  EXPECT_TRUE(*plain.getSqlStatementInfo() == *source->getSqlStatementInfo());
  EXPECT_NE(plain.getSqlStatementInfo(), source->getSqlStatementInfo());
}

TEST_F(MethodObjectTest, MethodListKeepsNamesUniqueAndUnlinksWithoutDeleting) {
  MethodList list;
  auto* a = new UserDefinedMethod("a", nullptr, nullptr);
  UserDefinedMethod twin("a", nullptr, nullptr);
  UserDefinedMethod stranger("s", nullptr, nullptr);
  EXPECT_TRUE(list.add(a));
  EXPECT_FALSE(list.add(&twin));
  EXPECT_EQ(list.numberOfElements(), 1u);
  EXPECT_EQ(list.find("a"), a);
  EXPECT_EQ(list.find("A"), nullptr);
  EXPECT_FALSE(list.includes(&twin));
  EXPECT_FALSE(list.del(&stranger));
  EXPECT_TRUE(list.del(a));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_MODEL_ASSERT(list.add(nullptr), "method != nullptr");
  EXPECT_MODEL_ASSERT(list.del(nullptr), "method != nullptr");
  delete a;
}

}  // namespace
