// Tests of method parameters: which mappings are valid, how an attribute
// parameter follows its attribute, renaming by style, following the SQL
// parameter, the life of the observations, and the parameter working copy.
#include "methodfixture.hpp"

#include "core/model/attributetypes.hpp"

#include <memory>
#include <utility>

namespace {

class OOParamInfoTest : public MethodTest {
protected:
  void SetUp() override {
    MethodTest::SetUp();
    cls = cppClass();
    method = udm(cls, "change", {sql("A"), sql("B")});
    cls->addUDM(method);
  }
  SqlParamInfo* sqlParam(std::size_t i) const { return method->getSqlStatementInfo()->getParameters()[i]; }

  ClassInfo* cls = nullptr;
  UserDefinedMethod* method = nullptr;
};

TEST_F(OOParamInfoTest, ValidityMatrix) {
  auto* call = new StoredProcedureCall("onManager", cls, nullptr, false);
  cls->addSPCManager(call);
  // One character per SQL direction 1 to 5: V valid, I invalid. The
  // attribute style names the attribute ID, whose type the parameter takes.
  struct Row {
    MappingStyle style;
    const char* inMethod;   // user-defined method (kind 1)
    const char* inManager;  // stored-procedure call on the manager (kind 4)
  } rows[] = {
      {styleArgument, "VVVVV", "VVVVI"},
      {styleAttribute, "VVVVV", "IIIIV"},
      {styleReturnValue, "IVIVV", "IVIVI"},
      {styleNotMapped, "IVIVV", "IVIVV"},
  };
  for (const Row& row : rows)
    for (int d = 1; d <= 5; ++d)
      for (MethodObject* m : {static_cast<MethodObject*>(method), static_cast<MethodObject*>(call)}) {
        SqlParamInfo s("S", columnType(tINTEGER, dbODBC), 0, 0, "N", "", OODirection(d));
        IString name = row.style == styleAttribute ? "ID" : "p";
        OOParamInfo param(name, &s, m, row.style == styleAttribute ? "" : "long", OODirection(d), row.style);
        const char* expected = m == method ? row.inMethod : row.inManager;
        EXPECT_EQ(param.isValid(), expected[d - 1] == 'V')
            << "style " << int(row.style) << " direction " << d << " kind " << int(m->getMethodType());
      }
}

TEST_F(OOParamInfoTest, TypesAreCheckedAgainstTheTypeTable) {
  SqlParamInfo none("N", columnType(), 0, 0, "N", "", dirOutput);
  OOParamInfo argument("a", &none, method, "long", dirOutput, styleArgument);
  EXPECT_FALSE(argument.isValid());
  OOParamInfo unmapped("u", &none, method, "anything", dirOutput, styleNotMapped);
  EXPECT_TRUE(unmapped.isValid());

  // An empty type takes the table's default; a type the table lacks fails.
  OOParamInfo defaulted("d", sqlParam(0), method, "", dirInput, styleArgument);
  EXPECT_EQ(defaulted.getType(), "long");
  EXPECT_TRUE(defaulted.isValid());
  defaulted.setType("NoSuchType");
  EXPECT_FALSE(defaulted.isValid());
  defaulted.setType("double");
  EXPECT_TRUE(defaulted.isValid());
}

// A type-table row that fails while it is read, as no row of the model's
// own tables does.
class UnreadableDescription : public AttributeDescription {
public:
  using AttributeDescription::AttributeDescription;
  const AttributeMapping* find(const IString&) const override { throw IInvalidRequest("The row cannot be read."); }
  const AttributeMapping* getDefaultMapping(bool) const override { return nullptr; }
};

// A table that describes one SQL type only, by such a row.
class UnreadableTable : public AttributeTypes {
public:
  explicit UnreadableTable(const KIVSQLEnum& type) { add(std::make_unique<UnreadableDescription>(type)); }
};

TEST_F(OOParamInfoTest, TypeOfItsClassIsWhatItsTableOffers) {
  OOParamInfo param("p", sqlParam(0), method, "long", dirInput, styleArgument);
  const std::pair<const char*, bool> types[] = {{"long", true}, {"double", true}, {"String", false}};
  for (const auto& [type, offered] : types) {
    param.setType(type);
    EXPECT_EQ(param.isTypeOfItsClass(), offered) << type;
  }

  // A table without a row for the SQL type knows nothing against the type;
  // a row that fails while it is read gives no answer either way.
  const AttributeTypes* own = cls->getAttributeTypes();
  const UnreadableTable otherType(columnType(tCHAR, dbODBC).getSqlEnum());
  cls->setAttributeTypes(&otherType);
  EXPECT_TRUE(param.isTypeOfItsClass());
  const UnreadableTable failing(sqlParam(0)->getColumnType().getSqlEnum());
  cls->setAttributeTypes(&failing);
  EXPECT_THROW(param.isTypeOfItsClass(), IInvalidRequest);
  cls->setAttributeTypes(own);
}

TEST_F(OOParamInfoTest, AttributeParameterFollowsItsAttribute) {
  OOParamInfo lost("NOPE", sqlParam(0), method, "short", dirInput, styleAttribute);
  EXPECT_FALSE(lost.isValid());
  EXPECT_EQ(lost.getType(), "");  // the unmapped style's type, never set

  OOParamInfo param("ID", sqlParam(0), method, "", dirInput, styleAttribute);
  ASSERT_TRUE(param.isValid());
  EXPECT_EQ(param.getAttrName(), "ID");
  EXPECT_EQ(param.getType(), "long");
  EXPECT_TRUE(param.isDataId());
  Recorder recorder;
  recorder.handleNotificationsFor(param);
  param.setName("ID");
  EXPECT_TRUE(recorder.ids.empty());

  param.setName("NAME");
  EXPECT_EQ(param.getAttrName(), "NAME");
  EXPECT_EQ(param.getType(), "IString");
  EXPECT_EQ(recorder.count(attrInfo::TypeChangedId), 1);
  EXPECT_TRUE(param.isValid());

  param.setName("ID");
  ASSERT_TRUE(param.isValid());
  // The attribute is renamed: the parameter follows.
  param.getAttribute()->setName("KEY");
  EXPECT_EQ(param.getName(), "KEY");
  EXPECT_TRUE(param.isValid());

  // Deleting the attribute through its class unlinks the parameter.
  cls->delAttribute("KEY");
  EXPECT_FALSE(param.isValid());
  EXPECT_EQ(param.getAttribute(), nullptr);
}

// A parameter made from an attribute ends as one made by the attribute's
// name and type: linked to the class's first attribute of that name, with
// the same observations, and refused where that name is no identifier of
// the class's language.
TEST_F(OOParamInfoTest, MadeFromAnAttributeAsByItsName) {
  auto sameAsByName = [&](attrInfo* attribute) {
    SqlParamInfo s1("S", columnType(tINTEGER, dbODBC)), s2("S", columnType(tINTEGER, dbODBC));
    OOParamInfo byName(attribute->getName(), &s1, method, attribute->getType(), dirInput, styleAttribute);
    unsigned long attributeObservers = byName.getAttribute()->numberOfObservers();
    unsigned long classObservers = cls->numberOfObservers();
    OOParamInfo made(attribute, &s2, method, dirInput);
    EXPECT_EQ(made.getName(), byName.getName());
    EXPECT_EQ(made.getDisplayName(), byName.getDisplayName());
    EXPECT_EQ(made.getGenLanguage(), byName.getGenLanguage());
    EXPECT_EQ(made.getMappingStyle(), styleAttribute);
    EXPECT_EQ(made.getAttribute(), byName.getAttribute());
    EXPECT_EQ(made.getType(), byName.getType());
    EXPECT_EQ(made.isValid(), byName.isValid());
    EXPECT_EQ(made.getAttribute()->numberOfObservers(), attributeObservers + 1);
    EXPECT_EQ(cls->numberOfObservers(), classObservers + 1);
    EXPECT_EQ(s2.numberOfObservers(), 1u);
  };
  sameAsByName(cls->findAttribute("ID", true));
  sameAsByName(cls->findAttribute("NAME", true));
  // A second attribute of one name: the first is linked.
  auto* twin = new attrInfo("ID", cls, cls->getColumnSet()->getColumns()[1]);
  cls->addAttribute(twin);
  sameAsByName(twin);

  // Names are checked for the class's language, which keeps the names of
  // what it holds valid: a class holding a name that is no Java name stays
  // C++. A cleared name is no name.
  attrInfo* native = attribute(cls, column(cls->getColumnSet(), "native", tINTEGER, "N"));
  SqlParamInfo s("S", columnType(tINTEGER, dbODBC));
  EXPECT_KIV_MESSAGE(cls->setGenLanguage(langJava), KIV_MSG_LANGUAGE_KEPT, cls->getName(), "Java", "native",
                     why(664));
  EXPECT_EQ(native->getGenLanguage(), langCpp);
  EXPECT_NO_THROW(OOParamInfo(native, &s, method, dirInput));
  native->clearName();
  EXPECT_KIV_MESSAGE(OOParamInfo(native, &s, cls, dirInput), 506, "C++", "", why(661));
  EXPECT_EQ(s.numberOfObservers(), 0u);
}

TEST_F(OOParamInfoTest, RenamingByStyle) {
  OOParamInfo* first = arg(method, "first", sqlParam(0), dirInput, styleArgument, "long");
  OOParamInfo* second = arg(method, "second", sqlParam(1), dirInput, styleArgument, "long");
  EXPECT_KIV_MESSAGE(second->setName("first"), 509);
  EXPECT_EQ(second->getName(), "second");
  EXPECT_KIV_MESSAGE(second->setName("2nd"), 506, "C++", "2nd", why(662));
  // Names that the generated method declares beside its arguments are
  // refused, and passed by when a name is made.
  EXPECT_KIV_MESSAGE(second->setName("datastore"), 506, "C++", "datastore", why(667));
  EXPECT_EQ(second->getName(), "second");
  EXPECT_EQ(method->uniqueOOName("value"), "value1");

  // Without a method any identifier goes.
  OOParamInfo free("free", sqlParam(0), cls, "long", dirInput, styleArgument);
  free.setName("first");
  EXPECT_EQ(free.getName(), "first");

  for (MappingStyle style : {styleReturnValue, styleNotMapped}) {
    first->setMappingStyle(style);
    first->setName("anything");
    EXPECT_EQ(first->getName(), "");
    EXPECT_EQ(first->getDisplayName(), "");
  }
  // A nameless parameter can still be copied.
  OOParamInfo copy(first);
  EXPECT_EQ(copy.getName(), "");
  EXPECT_EQ(copy.getMappingStyle(), styleNotMapped);

  Recorder recorder;
  recorder.handleNotificationsFor(*second);
  second->setMappingStyle(styleArgument);
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{OOParamInfo::StyleChangedId});
}

TEST_F(OOParamInfoTest, FollowsItsSqlParameter) {
  OOParamInfo param("p", sqlParam(0), method, "long", dirInput, styleArgument);
  Recorder recorder;
  recorder.handleNotificationsFor(param);
  sqlParam(0)->setDirection(dirOutput);
  EXPECT_EQ(param.getDirection(), dirOutput);
  EXPECT_EQ(recorder.count(OOParamInfo::DirectionChangedId), 1);

  sqlParam(0)->setColumnType(columnType(codaEnum(28), dbODBC));
  EXPECT_FALSE(param.isValid());  // long is no type for BINARY
  sqlParam(0)->setColumnType(columnType(tINTEGER, dbODBC));
  EXPECT_TRUE(param.isValid());

  method->getSqlStatementInfo()->delAllParameters();
  EXPECT_EQ(param.getSqlParam(), nullptr);
  EXPECT_FALSE(param.isValid());
  EXPECT_EQ(param.getLength(), 0);
  EXPECT_EQ(param.getScale(), 0);
  EXPECT_EQ(param.getSqlType().getBaseType(), "NONE");
}

TEST_F(OOParamInfoTest, ObservationsEndWithEitherSide) {
  attrInfo* id = cls->findAttribute("ID", true);
  unsigned long classBaseline = cls->numberOfObservers();
  unsigned long attributeBaseline = id->numberOfObservers();

  // A parameter that goes leaves attribute, class and SQL parameter.
  auto* param = new OOParamInfo("ID", sqlParam(0), cls, "", dirInput, styleAttribute);
  ASSERT_EQ(param->getAttribute(), id);
  EXPECT_EQ(cls->numberOfObservers(), classBaseline + 1);
  delete param;
  EXPECT_EQ(cls->numberOfObservers(), classBaseline);
  EXPECT_EQ(id->numberOfObservers(), attributeBaseline);
  EXPECT_EQ(sqlParam(0)->numberOfObservers(), 0u);

  // An attribute that goes while the parameter no longer heeds the class's
  // warning takes the class's observation along.
  param = new OOParamInfo("NAME", sqlParam(0), cls, "", dirInput, styleAttribute);
  ASSERT_NE(param->getAttribute(), nullptr);
  param->setValid(false);
  cls->delAttribute("NAME");
  EXPECT_EQ(param->getAttribute(), nullptr);
  EXPECT_EQ(cls->numberOfObservers(), classBaseline);
  delete param;

  // A class that goes leaves no parameter watching it.
  SqlParamInfo s("S", columnType(tINTEGER, dbODBC));
  auto* survivor = new OOParamInfo("ID", &s, cls, "", dirInput, styleAttribute);
  ASSERT_NE(survivor->getAttribute(), nullptr);
  GlobClass::instance()->deleteClass(cls);
  EXPECT_EQ(survivor->getAttribute(), nullptr);
  EXPECT_FALSE(survivor->isValid());
  delete survivor;
  EXPECT_EQ(s.numberOfObservers(), 0u);
}

TEST_F(OOParamInfoTest, WorkingCopyWritesStyleThenType) {
  sqlParam(0)->setDirection(dirOutput);
  OOParamInfo* target = arg(method, "p", sqlParam(0), dirOutput, styleArgument, "long");
  ModifiedOOParamInfo copy(target);
  EXPECT_EQ(copy.getName(), "p");
  copy.setMappingStyle(styleReturnValue);
  copy.setType("double");
  EXPECT_EQ(target->getMappingStyle(), styleArgument);

  Recorder recorder;
  recorder.handleNotificationsFor(*target);
  cls->setDirty(false);
  copy.commitChanges();
  EXPECT_EQ(target->getMappingStyle(), styleReturnValue);
  EXPECT_EQ(target->getType(), "double");
  EXPECT_EQ(recorder.ids, (std::vector<INotificationId>{OOParamInfo::StyleChangedId, attrInfo::TypeChangedId}));
  EXPECT_TRUE(cls->isDirty());

  // Nothing changed since: nothing written, class left clean.
  cls->setDirty(false);
  copy.commitChanges();
  EXPECT_FALSE(cls->isDirty());

  ModifiedOOParamInfo fresh(sqlParam(1), cls);
  EXPECT_EQ(fresh.getName(), "");
  EXPECT_EQ(fresh.getMappingStyle(), styleArgument);
  EXPECT_EQ(fresh.getDirection(), dirInput);
  fresh.setDirection(dirOutput);
  fresh.commitChanges();
  fresh.setObjectToModify(target);
  EXPECT_EQ(fresh.getMappingStyle(), styleReturnValue);
  EXPECT_EQ(fresh.getType(), "double");
}

}  // namespace

namespace {

using OOParamHostBufferTest = MethodTest;

TEST_F(OOParamHostBufferTest, HostBufferComesFromTheAttributeOrTheTypeTable) {
  tableInfo* t = table("ITEM", "SALES", dbSkarn);
  ClassInfo* cls = GlobClass::instance()->createClass("Item", t, langCpp, apiESQL);
  attribute(cls, column(t, "QTY", tSMALLINT, "N"));
  SqlParamInfo s("S", columnType(tINTEGER, dbSkarn));
  OOParamInfo argument("n", &s, cls, "IString", dirInput, styleArgument);
  EXPECT_EQ(argument.getHostBufferType(), "long");
  OOParamInfo mapped("QTY", &s, cls, "", dirInput, styleAttribute);
  ASSERT_TRUE(mapped.isValid());
  EXPECT_EQ(mapped.getHostBufferType(), "short");
}

}  // namespace
