// The default methods of a class: which exist, their statements and
// parameters, how they follow the class, and the fixed part of queries.
#include "codegenfixture.hpp"

#include <functional>

namespace {

using Names = std::vector<std::string>;

Names defaultMethods(const ClassInfo* cls) {
  Names names;
  for (const MethodObject* method : cls->getPredefinedUDMList()) names.push_back(method->getName().str());
  return names;
}

// "param1 B out" for each parameter: SQL name, attribute, direction.
Names parameters(ClassInfo* cls, const char* method) {
  Names result;
  UserDefinedMethod* udm = cls->getUDM(method);
  if (udm == nullptr) return {"<missing>"};
  const char* directions[] = {"?", "in", "out", "inout", "return", "result"};
  for (const OOParamInfo* param : udm->getParameters()) {
    OODirection sqlDirection = param->getSqlParam()->getDirection();
    EXPECT_EQ(sqlDirection, param->getDirection()) << param->getName();
    result.push_back(param->getSqlParam()->getName().str() + " " + param->getName().str() + " " +
                     directions[param->getDirection()]);
  }
  return result;
}

std::string statement(ClassInfo* cls, const char* method) {
  return cls->getUDM(method)->getSqlStatementInfo()->getStatementClause().str();
}

}  // namespace

class DefaultMethodsTest : public CodegenTest {
protected:
  void SetUp() override {
    CodegenTest::SetUp();
    installDefaultMethods();
  }
};

TEST_F(DefaultMethodsTest, ParametersLineUpWithTheStatementsMarkers) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  EXPECT_EQ(defaultMethods(cls), (Names{"retrieve", "add", "del", "updateAll"}));
  EXPECT_EQ(parameters(cls, "retrieve"), (Names{"param1 B out", "param2 C out", "param3 A in"}));
  EXPECT_EQ(statement(cls, "retrieve"), "SELECT B, C INTO :_HV_BUFFER2, :_HV_BUFFER3 FROM ADMIN.T WHERE A = ?");
  EXPECT_EQ(parameters(cls, "updateAll"), (Names{"param1 B in", "param2 C in", "param3 A in"}));
  EXPECT_EQ(statement(cls, "updateAll"), "UPDATE ADMIN.T SET B = ?, C = ? WHERE A = ?");
  EXPECT_EQ(parameters(cls, "add"), (Names{"param1 A in", "param2 B in", "param3 C in"}));
  EXPECT_EQ(parameters(cls, "del"), Names{"param1 A in"});
  EXPECT_EQ(statement(cls, "del"), "DELETE FROM ADMIN.T WHERE A = ?");
  UserDefinedMethod* add = cls->getUDM("add");
  EXPECT_TRUE(add->isSpecial());
  EXPECT_TRUE(add->isValid());
  EXPECT_EQ(add->getComment(), message(802));
  EXPECT_EQ(cls->getUDM("retrieve")->getComment(), message(804));
  // Each SQL parameter takes its column's type and nulls.
  const SqlParamInfo* b = cls->getUDM("add")->getSqlStatementInfo()->getParameters()[1];
  EXPECT_EQ(b->getColumnType().getSqlEnum().getName(), "VARCHAR");
  EXPECT_EQ(b->getNullable(), "Y");

  // Other interfaces read every column back as a result column.
  cls->setGenDataAPI(apiODBC);
  cls->resyncDefaults(true);
  EXPECT_EQ(parameters(cls, "retrieve"), (Names{"param1 A in", "param2 B result", "param3 C result"}));
  EXPECT_EQ(statement(cls, "retrieve"), "SELECT A, B, C FROM ADMIN.T WHERE A = ?");
}

TEST_F(DefaultMethodsTest, WhichMethodsAClassHas) {
  struct Case {
    genLanguage language;
    bool readOnly;
    int dataIds;  // how many of A, B, C are data identifiers
    Names methods;
  };
  const Case cases[] = {
      {langCpp, false, 1, {"retrieve", "add", "del", "updateAll"}},
      {langJava, false, 1, {"retrieve", "add", "delete", "updateAll"}},
      {langCpp, true, 1, {"retrieve"}},
      {langCpp, false, 0, {"add"}},
      {langCpp, true, 0, {}},
      {langCpp, false, 3, {"retrieve", "add", "del"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    IString name = "Emp" + IString(++n);
    ClassInfo* cls = GlobClass::instance()->createClass(name, table("T" + IString(n)), c.language,
                                                        c.language == langJava ? apiJDBCSkarn : apiESQL);
    cls->setReadOnly(c.readOnly);
    for (const char* columnName : {"A", "B", "C"}) {
      colInfo* col = column(cls->getColumnSet(), columnName);
      attribute(cls, col, static_cast<int>(cls->getAttributes().size()) < c.dataIds);
    }
    // Mapping a table asks for the default methods once its attributes
    // are there.
    cls->regenerateDefaults(true);
    EXPECT_EQ(defaultMethods(cls), c.methods);
  }
}

// A method the developer made under a default method's name, while the
// class called for no default method of it, is theirs: however the class
// changes after, the rule neither removes it nor makes a default method
// beside it, and removing it as a default method is refused.
TEST_F(DefaultMethodsTest, TheDevelopersMethodsOfDefaultNamesStayThroughEveryChange) {
  tableInfo* t = table("T");
  ClassInfo* cls = cppClass("Emp", t);
  attrInfo* a = attribute(cls, column(t, "A"));
  attribute(cls, column(t, "B"));
  cls->setReadOnly(true);
  ASSERT_EQ(defaultMethods(cls), Names{});
  const Names names{"add", "del", "retrieve", "updateAll"};
  std::vector<UserDefinedMethod*> own;
  for (const std::string& name : names) {
    auto* statement = new SqlStatementInfo(name.c_str(), "SELECT COUNT(*) FROM ADMIN.T", "");
    own.push_back(new UserDefinedMethod(name.c_str(), statement, cls));
    cls->addUDM(own.back());
  }
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"writable", [&] { cls->setReadOnly(false); }},
      {"with a data identifier", [&] { a->setIsDataId(true); }},
      {"read-only again", [&] { cls->setReadOnly(true); }},
      {"without a data identifier", [&] { a->setIsDataId(false); }},
      {"rebuilt", [&] { cls->regenerateDefaults(true); }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(cls->getUDM(names[i].c_str()), own[i]) << names[i];
    EXPECT_EQ(defaultMethods(cls), Names{});
  }
  EXPECT_MODEL_ASSERT(cls->removeDefaultMethod(own[0]), "bRet == true");
  EXPECT_EQ(cls->getUDM("add"), own[0]);
}

// A change that adds or removes default methods also rebuilds the ones that
// stay: they were built over the attributes as they were.
TEST_F(DefaultMethodsTest, MethodsThatStayFollowAnAttributeThatChangesWhichExist) {
  tableInfo* t = table("T");
  ClassInfo* cls = cppClass("Emp", t, apiODBC);
  attribute(cls, column(t, "A"), true);
  attrInfo* b = attribute(cls, column(t, "B"));  // updateAll appears
  EXPECT_EQ(defaultMethods(cls), (Names{"retrieve", "add", "del", "updateAll"}));
  EXPECT_EQ(parameters(cls, "add"), (Names{"param1 A in", "param2 B in"}));
  EXPECT_EQ(statement(cls, "retrieve"), "SELECT A, B FROM ADMIN.T WHERE A = ?");
  EXPECT_EQ(parameters(cls, "retrieve"), (Names{"param1 A in", "param2 B result"}));

  b->setIsDataId(true);  // updateAll goes; retrieve reads both keys back
  EXPECT_EQ(defaultMethods(cls), (Names{"retrieve", "add", "del"}));
  EXPECT_EQ(parameters(cls, "retrieve"),
            (Names{"param1 A in", "param2 B in", "param3 A result", "param4 B result"}));
  EXPECT_EQ(statement(cls, "del"), "DELETE FROM ADMIN.T WHERE A = ? AND B = ?");
}

// A default method's statement binds its parameters in the order of its
// markers: a parameter renamed to another attribute would delete or update
// by the wrong column. Every edit of one is refused, in the working copy of
// the method and in a working copy of the parameter alike; what the copy may
// change (the comment) still commits.
TEST_F(DefaultMethodsTest, ADefaultMethodsParametersCannotBeEdited) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiODBC);
  UserDefinedMethod* del = cls->getUDM("del");
  const std::vector<std::function<void(ModifiedOOParamInfo&)>> edits = {
      [](ModifiedOOParamInfo& p) { p.setName("B"); },
      [](ModifiedOOParamInfo& p) { p.setMappingStyle(styleArgument); },
      [](ModifiedOOParamInfo& p) { p.setDirection(dirOutput); },
      [](ModifiedOOParamInfo& p) {
        p.setMappingStyle(styleNotMapped);
        p.setType("double");
      },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(i);
    {
      ModifiedUserDefinedMethod copy(del);
      edits[i](*static_cast<ModifiedOOParamInfo*>(copy.getParameters()[0]));
      EXPECT_KIV_MESSAGE(copy.commitChanges(), 599, "del");
    }
    {
      ModifiedOOParamInfo param(del->getParameters()[0]);
      edits[i](param);
      EXPECT_KIV_MESSAGE(param.commitChanges(), 599, "del");
    }
    // The editor's path: a working copy of the method's working copy's
    // parameter, then the method's commit.
    {
      ModifiedUserDefinedMethod copy(del);
      ModifiedOOParamInfo param(copy.getParameters()[0]);
      edits[i](param);
      EXPECT_KIV_MESSAGE(param.commitChanges(), 599, "del");
      EXPECT_NO_THROW(copy.commitChanges());
    }
    EXPECT_EQ(parameters(cls, "del"), Names{"param1 A in"});
    EXPECT_EQ(del->getParameters()[0]->getMappingStyle(), styleAttribute);
    EXPECT_EQ(statement(cls, "del"), "DELETE FROM ADMIN.T WHERE A = ?");
  }
  ModifiedUserDefinedMethod copy(del);
  copy.setComment("by key");
  copy.getParameters()[0]->setName("A");  // its own name: no change
  EXPECT_NO_THROW(copy.commitChanges());
  EXPECT_EQ(del->getComment(), "by key");
}

TEST_F(DefaultMethodsTest, AllDataIdsAreReadTwiceOutsideEmbeddedSql) {
  tableInfo* t = table("T");
  ClassInfo* cls = cppClass("Emp", t, apiODBC);
  attribute(cls, column(t, "A"), true);
  attribute(cls, column(t, "B"), true);
  EXPECT_EQ(parameters(cls, "retrieve"),
            (Names{"param1 A in", "param2 B in", "param3 A result", "param4 B result"}));
  cls->setGenDataAPI(apiESQL);
  cls->resyncDefaults(true);
  EXPECT_EQ(parameters(cls, "retrieve"), (Names{"param1 A out", "param2 B out", "param3 A in", "param4 B in"}));
}

TEST_F(DefaultMethodsTest, CurrentTimeColumnsTakeNoValueFromTheObject) {
  tableInfo* t = table("T");
  ClassInfo* cls = cppClass("Emp", t);
  attribute(cls, column(t, "A"), true);
  attrInfo* stamp = attribute(cls, column(t, "S", tTIMESTAMP));
  const std::tuple<attrInfo::UpdateMethod, Names, Names> cases[] = {
      {attrInfo::currentOnInsert, {"param1 A in"}, {"param1 S in", "param2 A in"}},
      {attrInfo::currentOnUpdate, {"param1 A in", "param2 S in"}, {"param1 A in"}},
      {attrInfo::currentOnBoth, {"param1 A in"}, {"param1 A in"}},
  };
  for (const auto& [method, add, update] : cases) {
    stamp->setUpdateMethod(method);
    EXPECT_EQ(parameters(cls, "add"), add) << method;
    EXPECT_EQ(parameters(cls, "updateAll"), update) << method;
  }
  EXPECT_EQ(statement(cls, "add"), "INSERT INTO ADMIN.T (A) VALUES (?)");
}

TEST_F(DefaultMethodsTest, KeepingInStepLeavesValidMethodsAlone) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  UserDefinedMethod* add = cls->getUDM("add");
  PreDefinedUDM::resyncPredefs(cls);
  EXPECT_EQ(cls->getUDM("add"), add);
  cls->setReadOnly(true);
  EXPECT_EQ(defaultMethods(cls), Names{"retrieve"});

  // The mapping-file reader re-creates default methods by name.
  for (const char* name : {"add", "delete", "del", "retrieve", "updateAll"}) {
    std::unique_ptr<UserDefinedMethod> made(PreDefinedUDM::createUDM(name, cls));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_TRUE(made->isSpecial());
    EXPECT_FALSE(made->getParameters().empty()) << name;
  }
  EXPECT_EQ(PreDefinedUDM::createUDM("insert", cls), nullptr);
}

TEST_F(DefaultMethodsTest, RegeneratingKeepsACleanClassClean) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  cls->removeDefaultMethod(cls->getUDM("add"));
  cls->setGenerated(true);
  cls->setDirty(false);
  cls->regenerateDefaults(false);
  EXPECT_NE(cls->getUDM("add"), nullptr);
  EXPECT_FALSE(cls->isDirty());
  EXPECT_FALSE(cls->isGenerated());
}

TEST_F(DefaultMethodsTest, QueriesStartWithTheFixedPart) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  EXPECT_EQ(cls->getFixedPdqPart(), "SELECT A, B, C FROM ADMIN.T");
  auto* q = new PreDefinedQuery("byName", new SqlStatementInfo("byName", "old", "WHERE B = ?"), cls);
  cls->addPDQ(q);
  cls->regenerateDefaults(true);
  EXPECT_EQ(q->getStatementClause(), "SELECT A, B, C FROM ADMIN.T");

  // A query class's own statement, a CR LF made a blank, a blank after.
  auto* query = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "Q"), "SELECT A\r\nFROM T\nWHERE 1 = 1");
  ColumnSetDictionary::instance()->createVO(query);
  ClassInfo* queryClass = cppClass("ByQuery", query);
  attribute(queryClass, column(query, "A"));
  EXPECT_EQ(queryClass->getFixedPdqPart(), "SELECT A FROM T\nWHERE 1 = 1 ");
  EXPECT_TRUE(queryClass->getPredefinedUDMList().isEmpty());
}

// A query reads its columns into the attributes in order, so its select
// list must follow every attribute added or deleted within the session, as
// a reload would: a column left in the list shifts every later attribute
// onto the column before it.
TEST_F(DefaultMethodsTest, QueriesFollowTheAttributesOfTheirClass) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiODBC);
  auto* q = new PreDefinedQuery("byName", new SqlStatementInfo("byName", cls->getFixedPdqPart(), "WHERE C = ?"), cls);
  cls->addPDQ(q);

  ASSERT_EQ(cls->delAttribute("B"), 0);
  EXPECT_EQ(q->getSQLStatement(), "SELECT A, C FROM ADMIN.T WHERE C = ?");
  attribute(cls, cls->getColumnSet()->findColumn("B"));
  EXPECT_EQ(q->getSQLStatement(), "SELECT A, C, B FROM ADMIN.T WHERE C = ?");

  // A query class's queries start with its own statement, which no
  // attribute changes.
  auto* query = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "Q"), "SELECT A, B FROM T");
  ColumnSetDictionary::instance()->createVO(query);
  ClassInfo* queryClass = cppClass("ByQuery", query, apiODBC);
  attribute(queryClass, column(query, "A"));
  attribute(queryClass, column(query, "B"));
  auto* where = new SqlStatementInfo("some", queryClass->getFixedPdqPart(), "WHERE A > 1");
  auto* onQuery = new PreDefinedQuery("some", where, queryClass);
  queryClass->addPDQ(onQuery);
  ASSERT_EQ(queryClass->delAttribute("B"), 0);
  EXPECT_EQ(onQuery->getSQLStatement(), "SELECT A, B FROM T  WHERE A > 1");
}

// Statements are built from a tree whose attribute values are made when a
// template asks for them; they must be the values a full tree holds, and
// the tree must go with the rebuild that made it, since it reads the class.
TEST_F(DefaultMethodsTest, StatementTreesGiveTheFullTreesValuesAndGoWithTheirRebuild) {
  const char* keys[] = {"name", "displayName", "Name", "type", "size", "length", "usrcomment", "shortDesc",
                        "comment", "longFlyText", "shortFlyText", "column", "SQLType", "precision", "scale",
                        "isNullable", "isDataId", "isAttribute", "UDTBaseType", "isDisplayed", "currentInsert",
                        "currentUpdate", "hostBufferName", "resultColumn", "JDBCAccessType", "hostBufferType", "nonsense"};
  for (genLanguage language : {langCpp, langJava}) {
    ClassInfo* cls = language == langCpp ? classABC(langCpp, "Emp", apiODBC) : classABC(langJava, "Dept", apiODBC, "U");
    cls->getAttributes()[1]->setComment("Second\nline ");
    codeGenerator* generator = generatorFor(cls);
    std::vector<std::vector<std::string>> full;
    for (const char* key : keys) full.push_back(valuesOf(list(generator, "attr"), key));
    {
      PreDefinedUDM::SharedTree tree(cls);
      ASSERT_EQ(PreDefinedUDM::resolvedGenerator(cls), generator);
      for (std::size_t k = 0; k < std::size(keys); ++k)
        EXPECT_EQ(valuesOf(list(generator, "attr"), keys[k]), full[k]) << keys[k] << " in language " << language;
    }
    EXPECT_EQ(generator->getMasterSet(), nullptr);
    IString text;
    EXPECT_THROW(generator->generateSQL(&text, "addStatement"), IException);
  }
}

// A run over many classes makes each class's deferred default methods for
// its turn and unmakes them after it, on the generating thread while
// windows may watch the model: neither step may tell the methods' or the
// class's observers anything, whatever validity the making passes through
// on its way back to the flag the methods were read with.
TEST_F(DefaultMethodsTest, MakingForAGenerationTurnTellsNoObserver) {
  const struct {
    const char* name;
    bool readInvalid;       // the flag a mapping file gave the methods
    bool parameterInvalid;  // B's parameters start out invalid
  } cases[] = {{"read valid", false, false}, {"read invalid", true, false}, {"parameter invalid", false, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IString suffix(++n);
    ClassInfo* cls = classABC(langCpp, "Emp" + suffix, apiODBC, "T" + suffix);
    if (c.parameterInvalid) {
      // A type the other interface does not offer for the column's type.
      ASSERT_TRUE(cls->getAttributes()[1]->setType("unsigned long"));
      cls->setGenDataAPI(apiESQL);
    }
    // The methods as a mapping file's reader gives them: unmade, with the
    // file's flag.
    std::vector<MethodObject*> methods;
    for (const std::string& name : defaultMethods(cls)) {
      cls->removeDefaultMethod(cls->getUDM(name.c_str()));
      UserDefinedMethod* method = PreDefinedUDM::createUDM(name.c_str(), cls, true);
      method->setValid(!c.readInvalid);
      cls->addUDM(method);
      methods.push_back(method);
    }
    ASSERT_EQ(methods.size(), 4u);
    for (MethodObject* method : methods) ASSERT_TRUE(method->isBuildDeferred()) << method->getName();
    const bool classValid = cls->isValid();
    cls->setDirty(false);

    // The class first, then its methods.
    std::vector<IStandardNotifier*> watched{cls};
    watched.insert(watched.end(), methods.begin(), methods.end());
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (IStandardNotifier* notifier : watched) {
      recorders.push_back(std::make_unique<Recorder>());
      recorders.back()->handleNotificationsFor(*notifier);
    }
    codeGenerator* generator = codeGenerator::instance(langCpp);
    {
      GenerationTurn turn(generator, cls);
      generator->resolve(cls);
      ClassOutputs outputs;
      generator->makeFiles(codeGenerator::noPartFiles, outputs);
      EXPECT_GT(outputs.used, 0u);
      const OOParamInfo* b = cls->getUDM("add")->getParameters()[1];
      EXPECT_EQ(b->isValid(), !c.parameterInvalid);
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
      EXPECT_TRUE(recorders[i]->ids.empty()) << (i == 0 ? IString("the class") : methods[i - 1]->getName());
      recorders[i]->stopHandlingNotificationsFor(*watched[i]);
    }
    for (MethodObject* method : methods) {
      EXPECT_TRUE(method->isBuildDeferred()) << method->getName();
      EXPECT_EQ(method->isValid(), !c.readInvalid) << method->getName();
    }
    EXPECT_EQ(cls->isValid(), classValid);
    EXPECT_FALSE(cls->isDirty());
  }
}
