// The values of a class and its attributes that templates read.
#include "codegenfixture.hpp"

namespace {

using Pairs = std::vector<std::pair<const char*, const char*>>;

// The values of one element of a list of the "class" set.
std::string elementValue(codeGenerator* generator, const char* list, std::size_t index, const char* key) {
  // Neither the list nor the index is checked here, so callers pass a list that exists and an
  // index below its listSize.
  ValueSet* set = generator->getMasterSet()->elementWithKey("class")->getChild(list);
  // The set keeps its own position, which getChild reads from. Going back to the start first makes
  // the result independent of earlier calls: index 2 is reset plus two moves, wherever the last
  // call stopped.
  set->reset();
  for (std::size_t i = 0; i < index; ++i) set->move();
  ValueSet* value = set->getChild(key);
  return value ? value->value().str() : "<none>";
}

// A missing list gives the largest std::size_t instead of 0, because an empty list is a valid
// result that the tests must distinguish from no list at all.
std::size_t listSize(codeGenerator* generator, const char* list) {
  ValueSet* set = generator->getMasterSet()->elementWithKey("class")->getChild(list);
  return set ? set->numberOfElements() : static_cast<std::size_t>(-1);
}

}  // namespace

TEST_F(CodegenTest, ClassValuesOfACppClass) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  cls->setFilename("emp");
  cls->setClassComment("Employees");
  cls->setQualifier("HR");
  cls->setNumberOfCursors(3);
  codeGenerator* generator = generatorFor(cls);
  // classABC makes A the only data identifier of three attributes, hence genDataId "true" but
  // allDataIds "false". The session names come from the fixture's HostSession. VOStatement is
  // there but empty for a table class, while the two Java keys at the end are missing altogether.
  const Pairs expected = {
      {"NLS_Field", "Field"}, {"NLS_Null", "is null"}, {"NLS_Value", "Value"}, {"isWIN_NT", "true"},
      {"cppVBDLL", "kesar440"}, {"name", "Emp"}, {"displayName", "Emp"}, {"isVO", "false"},
      {"VOStatement", ""}, {"genDataId", "true"}, {"allDataIds", "false"}, {"isESQL", "true"},
      {"isCLI", "false"}, {"isODBC", "false"}, {"defaultReadOnly", "false"}, {"database", "SALES"},
      {"tableName", "T"}, {"qualifier", "HR"}, {"comment", "Employees"}, {"genNotifications", "true"},
      {"sessionName", "orders.kiv"}, {"hasMngrAttr", "false"}, {"isCPP", "true"}, {"DLLName", "Emp"},
      {"isDBCSSystem", "false"}, {"isFAT", "false"}, {"kstSessionName", "orders"}, {"cppFileName", "emp"},
      {"Datastore", "empDatastore"}, {"DataIdManagerTemplate", "empDataIdManagerTemplate"},
      {"Form", "empForm"}, {"numberOfCursors", "3"}, {"datastoreType", "IDatastoreSkarn"},
      {"DSType", "IDS"}, {"packageName", "<none>"}, {"URLName", "<none>"}};
  // All keys share this one expectation, so the key is added to the failure message to show which
  // value differs.
  for (const auto& [key, value] : expected) EXPECT_EQ(classValue(generator, key), value) << key;
  for (const char* list : {"attr", "mngrAttr", "pdqMethod", "mSpcMethod", "userMethod", "managerUDM", "dataIdMngrUDM"})
    EXPECT_NE(listSize(generator, list), static_cast<std::size_t>(-1)) << list;
  // These two lists must exist even with nothing in them: 0 passes here, while a missing list
  // would give the -1 that the loop above rules out.
  EXPECT_EQ(listSize(generator, "mngrAttr"), 0u);
  EXPECT_EQ(listSize(generator, "managerUDM"), 0u);

  struct ApiCase {
    genDataAPI api;
    const char* datastoreType;
    const char* dsType;
    const char* cursors;
  };
  // The class keeps its 3 cursors through all these cases, yet numberOfCursors is expected only
  // with embedded SQL. With apiNone the datastore keys are missing too, not empty.
  for (const ApiCase& c : {ApiCase{apiCLI, "IDatastoreSkarn", "IDSSkarn", "<none>"},
                           ApiCase{apiODBC, "IDatastoreODBC", "IDSODBC", "<none>"},
                           ApiCase{apiNone, "<none>", "<none>", "<none>"}}) {
    cls->setGenDataAPI(c.api);
    // The generator is resolved again after the interface changes, so that the values read below
    // belong to the new interface and not to the one before.
    generator->resolve(cls);
    EXPECT_EQ(classValue(generator, "datastoreType"), c.datastoreType);
    EXPECT_EQ(classValue(generator, "DSType"), c.dsType);
    EXPECT_EQ(classValue(generator, "numberOfCursors"), c.cursors);
  }
}

TEST_F(CodegenTest, ClassValuesOfAJavaClass) {
  ClassInfo* cls = classABC(langJava, "Emp", apiJDBCSkarn);
  cls->setPackageName("com.acme");
  cls->setPackagePath("org");
  codeGenerator* generator = generatorFor(cls);
  EXPECT_EQ(classValue(generator, "packageName"), "com.acme");
  // The path goes in front of the package name, joined by a dot: "org" and "com.acme" give
  // "org.com.acme".
  EXPECT_EQ(classValue(generator, "fullPackageName"), "org.com.acme");
  // The URL and the driver name are compared with what the class itself returns, so this checks
  // that they are passed on, not how they are spelled.
  EXPECT_EQ(classValue(generator, "URLName"), cls->getUrl().str());
  EXPECT_EQ(classValue(generator, "DriverName"), cls->getDriverName().str());
  for (const char* cppOnly : {"isCPP", "DLLName", "cppFileName", "DSType", "Form"})
    EXPECT_EQ(classValue(generator, cppOnly), "<none>") << cppOnly;
  EXPECT_EQ(elementValue(generator, "attr", 0, "JDBCAccessType"), cls->getAttributes()[0]->getDatabaseAccessTypeAsString().str());
  // The reverse of a C++ class, whose attributes have a hostBufferType but no JDBCAccessType.
  EXPECT_EQ(elementValue(generator, "attr", 0, "hostBufferType"), "<none>");
  host.nox = true;
  generator->resolve(cls);
  EXPECT_EQ(classValue(generator, "fullPackageName"), "");
}

TEST_F(CodegenTest, AttributeValues) {
  tableInfo* t = table("T");
  ClassInfo* cls = cppClass("Emp", t);
  // The "N" makes the column not nullable and the last argument makes the attribute a data
  // identifier. The other two columns take the default, which shows as isNullable "true" for x
  // below.
  attrInfo* first = attribute(cls, column(t, "firstName", tVARCHAR, "N"), true);
  attrInfo* x = attribute(cls, column(t, "x", tTIMESTAMP));
  attribute(cls, column(t, "y"));
  // Both kinds of line break are used because the two comment values treat them differently:
  // usrcomment keeps them as they are, longFlyText turns each into a blank.
  first->setComment("one\rtwo\nthree");
  x->setUpdateMethod(attrInfo::currentOnBoth);
  codeGenerator* generator = generatorFor(cls);
  const Pairs firstValues = {
      {"name", "firstName"}, {"Name", "FirstName"}, {"column", "firstName"}, {"SQLType", "VARCHAR"},
      {"usrcomment", "one\rtwo\nthree"}, {"longFlyText", "one two three"}, {"isNullable", "false"},
      {"isDataId", "true"}, {"isAttribute", "true"}, {"UDTBaseType", ""}, {"isDisplayed", "true"},
      {"currentInsert", "false"}, {"currentUpdate", "false"}, {"hostBufferName", "_HV_BUFFER1"},
      {"JDBCAccessType", "<none>"}};
  for (const auto& [key, value] : firstValues) EXPECT_EQ(elementValue(generator, "attr", 0, key), value) << key;
  EXPECT_EQ(elementValue(generator, "attr", 0, "hostBufferType"), first->getHostBufferType().str());
  // Only the first letter is raised for Name: "x" becomes "X" and "firstName" becomes "FirstName",
  // its inner capital kept.
  EXPECT_EQ(elementValue(generator, "attr", 1, "Name"), "X");
  EXPECT_EQ(elementValue(generator, "attr", 1, "currentInsert"), "true");
  EXPECT_EQ(elementValue(generator, "attr", 1, "currentUpdate"), "true");
  EXPECT_EQ(elementValue(generator, "attr", 1, "isNullable"), "true");
  // Buffer numbers follow the position in the list and start at 1, so index 2 has number 3.
  EXPECT_EQ(elementValue(generator, "attr", 2, "hostBufferName"), "_HV_BUFFER3");

  // Numbering starts again for the next class.
  ClassInfo* other = cppClass("Dept", t);
  attribute(other, column(t, "D"));
  // The same generator is moved on to another C++ class. Its tree now describes Dept, so index 0
  // is D; a count carried over from the three attributes of Emp would have given _HV_BUFFER4.
  generator->resolve(other);
  EXPECT_EQ(elementValue(generator, "attr", 0, "hostBufferName"), "_HV_BUFFER1");
}

TEST_F(CodegenTest, UpdateMethodsShowAsCurrentInsertAndUpdate) {
  tableInfo* t = table("T");
  ClassInfo* cls = cppClass("Emp", t);
  attrInfo* stamp = attribute(cls, column(t, "S", tTIMESTAMP));
  // The four methods cover every combination of the two flags, so neither flag can be derived from
  // the other.
  const std::tuple<attrInfo::UpdateMethod, const char*, const char*> cases[] = {
      {attrInfo::updateAsGiven, "false", "false"}, {attrInfo::currentOnInsert, "true", "false"},
      {attrInfo::currentOnUpdate, "false", "true"}, {attrInfo::currentOnBoth, "true", "true"}};
  for (const auto& [method, insert, update] : cases) {
    stamp->setUpdateMethod(method);
    // generatorFor resolves the class again in each round, after the update method is set, so each
    // round reads its own method's flags.
    codeGenerator* generator = generatorFor(cls);
    EXPECT_EQ(elementValue(generator, "attr", 0, "currentInsert"), insert) << method;
    EXPECT_EQ(elementValue(generator, "attr", 0, "currentUpdate"), update) << method;
  }
}

TEST_F(CodegenTest, AClassWithoutAttributesCountsAsAllDataIds) {
  ClassInfo* cls = cppClass("Emp", table("T"));
  codeGenerator* generator = generatorFor(cls);
  EXPECT_EQ(listSize(generator, "attr"), 0u);
  // With no attributes there is none that is not a data identifier, so allDataIds holds, while
  // genDataId needs at least one and does not. Templates that test allDataIds alone also take this
  // case.
  EXPECT_EQ(classValue(generator, "allDataIds"), "true");
  EXPECT_EQ(classValue(generator, "genDataId"), "false");
}

TEST_F(CodegenTest, AQueryClassOffersItsHostVariablesToTheManager) {
  auto* query = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "BYDEPT"), "SELECT A FROM T WHERE D = ?");
  ColumnSetDictionary::instance()->createVO(query);
  ClassInfo* cls = cppClass("Emp", query);
  attribute(cls, column(query, "A"));
  codeGenerator* generator = generatorFor(cls);
  EXPECT_EQ(classValue(generator, "isVO"), "true");
  EXPECT_EQ(classValue(generator, "VOStatement"), "SELECT A FROM T WHERE D = ?");
  // The statement already has a marker, but the list is filled from the parameters added to the
  // query, not from the text, so it is still empty here.
  EXPECT_EQ(classValue(generator, "hasMngrAttr"), "false");
  EXPECT_EQ(listSize(generator, "mngrAttr"), 0u);

  query->addSqlParam(new SqlParamInfo("dept", columnType(tDECIMAL, dbSkarn), 7, 2, "Y"));
  generator->resolve(cls);
  EXPECT_EQ(classValue(generator, "hasMngrAttr"), "true");
  // An ASSERT, since the reads below would otherwise move through a list that has no first
  // element.
  ASSERT_EQ(listSize(generator, "mngrAttr"), 1u);
  // The expected types are looked up in the class's own type table, so the test follows that table
  // instead of repeating its type names.
  const AttributeMapping* mapping =
      cls->getAttributeTypes()->description(columnType(tDECIMAL, dbSkarn).getSqlEnum()).getDefaultMapping(true);
  // The precision 7, scale 2 and "Y" given to the parameter come back as values, while size stays
  // "0". The buffers of host variables have a name series of their own, _HV_VOBUFFER, apart from
  // the _HV_BUFFER of attributes.
  const Pairs expected = {
      {"name", "dept"}, {"Name", "Dept"}, {"size", "0"}, {"precision", "7"}, {"scale", "2"},
      {"isNullable", "true"}, {"SQLType", "DECIMAL"}, {"isAttribute", "true"}, {"isInput", "true"},
      {"comment", ""}, {"UDTBaseType", ""}, {"hostBufferName", "_HV_VOBUFFER1"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(elementValue(generator, "mngrAttr", 0, key), value) << key;
  EXPECT_EQ(elementValue(generator, "mngrAttr", 0, "type"), mapping->getType().str());
  EXPECT_EQ(elementValue(generator, "mngrAttr", 0, "hostBufferType"), mapping->getHostBufferType().str());
}

// Host variables are named as SQL names, which nothing checks against the
// language: the generated select takes each under a name that compiles and
// does not hide what the select reads beside it (SELECT_SQL as an argument
// would have Java prepare the argument's value), and a name that is fine
// stays as it is. The label of the manager form keeps the developer's name.
TEST_F(CodegenTest, QueryHostVariablesGetArgumentNamesTheSelectCanTake) {
  struct Case {
    genLanguage language;
    genDataAPI api;
    std::vector<std::pair<const char*, const char*>> names;  // host variable, argument
  };
  // A clash adds the first free number: "st" becomes "st2" because "st1" is another host
  // variable's own name. A name that cannot be used at all becomes "param" and its position, as
  // "class", fourth in the list, becomes "param4". In the last case the empty name in fifth place
  // finds "param5" and "param1" taken by later variables and gets "param2", while the one in
  // eighth place gets "param8".
  const Case cases[] = {
      {langJava,
       apiJDBCSkarn,
       {{"st", "st2"}, {"st1", "st1"}, {"SELECT_SQL", "SELECT_SQL1"}, {"class", "param4"}, {"", "param5"},
        {"country", "country"}, {"Types", "param7"}, {"Emp", "Emp1"}, {"datastore", "datastore1"}, {"p", "p1"},
        {"a\"b", "param11"}, {"x;--\n", "param12"}}},
      {langCpp,
       apiODBC,
       {{"datastore", "datastore1"}, {"value", "value1"}, {"int", "param3"}, {"EOF", "param4"},
        {"parameters", "parameters1"}, {"row", "row"}, {"a b", "param7"}, {"/*x*/", "param8"}, {"caf\xE9", "param9"}}},
      // Names that repeat, as hand edits may give them: a later host
      // variable keeps its own name where it can, and numbers count on past
      // the names taken.
      {langCpp,
       apiODBC,
       {{"x", "x2"}, {"x", "x3"}, {"x1", "x1"}, {"x", "x4"}, {"", "param2"}, {"param5", "param5"}, {"param1", "param1"},
        {"", "param8"}, {"x", "x"}}},
  };
  for (const Case& c : cases) {
    // All cases share one model, so each needs its own query and class names: the suffixes are J,
    // 1 and 2, from the position of the case in the array.
    const IString suffix = &c == cases ? "J" : IString(static_cast<unsigned long>(&c - cases));
    auto* query = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "Q" + suffix),
                                      "SELECT A FROM T WHERE D = ?");
    ColumnSetDictionary::instance()->createVO(query);
    // The first class has to be called Emp, because its case expects the host variable "Emp" to
    // give way to the class name and become "Emp1".
    ClassInfo* cls = GlobClass::instance()->createClass(&c == cases ? IString("Emp") : "EmpC" + suffix, query, c.language, c.api);
    attribute(cls, column(query, "A"));
    for (const auto& [host, argument] : c.names)
      query->addSqlParam(new SqlParamInfo(host, columnType(tINTEGER, dbSkarn), 0, 0, "Y"));
    codeGenerator* generator = generatorFor(cls);
    // The loop below uses the positions of the expected names as list indexes, so a different
    // count has to end the test here.
    ASSERT_EQ(listSize(generator, "mngrAttr"), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(elementValue(generator, "mngrAttr", i, "name"), c.names[i].second) << c.names[i].first;
      EXPECT_EQ(elementValue(generator, "mngrAttr", i, "displayName"), c.names[i].first);
    }
  }
}

TEST_F(CodegenTest, ATreeThatCannotBeBuiltLeavesTheGeneratorUnresolved) {
  auto* query = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "Q"), "SELECT A FROM T WHERE D = ?");
  ColumnSetDictionary::instance()->createVO(query);
  ClassInfo* cls = cppClass("Emp", query);
  attribute(cls, column(query, "A"));
  // This first resolve succeeds, so the generator holds a complete tree when the next one fails.
  codeGenerator* generator = generatorFor(cls);
  // A host variable whose type the class's type table does not know.
  query->addSqlParam(new SqlParamInfo("d"));
  EXPECT_THROW(generator->resolve(cls), INotContainsKeyException);
  // The failed resolve also drops the earlier tree, so nothing can be generated from values that
  // no longer match the class.
  EXPECT_EQ(generator->getMasterSet(), nullptr);
  ISequence<IString> names;
  // Both calls have to refuse when there is no tree, and the empty output folder shows that
  // generateFiles threw before it left any file behind.
  EXPECT_THROW(generator->fileNames(names, true), IException);
  EXPECT_THROW(generator->generateFiles(codeGenerator::noPartFiles), IException);
  EXPECT_TRUE(outputs().empty());
}
