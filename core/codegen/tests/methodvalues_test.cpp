// The values of a class's methods and their arguments: which methods are
// listed, their keys, call texts and host variables.
#include "codegenfixture.hpp"

namespace {
using Names = std::vector<std::string>;

// The new query takes a statement without parameters, so its single marker in the WHERE text is
// bound to nothing yet. The pointer comes back after addPDQ so that a test can still disable the
// query or give it parameters and arguments.
PreDefinedQuery* query(ClassInfo* cls, const IString& name) {
  auto* q = new PreDefinedQuery(name, new SqlStatementInfo(name, "SELECT A, B, C FROM T", "WHERE B = ?"), cls);
  cls->addPDQ(q);
  return q;
}
}  // namespace

// Of three queries the middle one is disabled, which shows both that it is left out of the list
// and that the host variables of the query after it are numbered as if it did not exist.
TEST_F(CodegenTest, QueriesSkipDisabledOnesAndNumberTheirHostVariables) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  query(cls, "findAll");
  query(cls, "skipped")->setEnabled(false);
  PreDefinedQuery* byName = query(cls, "byName");
  SqlStatementInfo* statement = byName->getSqlStatementInfo();
  // Three parameters are added although the text holds one marker: the expected buffer names
  // follow the arguments, and the SQL text comes out unchanged.
  for (const char* name : {"low", "high", "B"}) statement->addParameter(sqlParam(name));
  arg(byName, "low", statement->getParameters()[0], dirInput);
  arg(byName, "high", statement->getParameters()[1], dirInput);
  // This argument carries attribute B instead of standing for itself, so it is expected to share
  // the attribute's buffer and not to get one of the query's own.
  arg(byName, "B", statement->getParameters()[2], dirInput, styleAttribute);
  ASSERT_TRUE(byName->isValid());

  codeGenerator* generator = generatorFor(cls);
  ValueSet* queries = list(generator, "pdqMethod");
  // The names come out with a capital first letter, findAll as FindAll, and in the order in which
  // the queries were added.
  EXPECT_EQ(valuesOf(queries, "name"), (Names{"FindAll", "ByName"}));
  // The statement is the SELECT part and the WHERE part joined by one blank, while whereClause
  // below gives the second part alone.
  EXPECT_EQ(valuesOf(queries, "SQLStatement"), (Names{"SELECT A, B, C FROM T WHERE B = ?", "SELECT A, B, C FROM T WHERE B = ?"}));
  EXPECT_EQ(valuesOf(queries, "whereClause")[0], "WHERE B = ?");
  EXPECT_EQ(valuesOf(queries, "numberOfCursors")[0], "1");
  EXPECT_EQ(valuesOf(queries, "isStatic")[0], "false");

  // Every query ends its arguments with the statement suffix.
  ValueSet* findAllArgs = element(queries, 0)->getChild("arg");
  // findAll was given no arguments, so the one element found here is the suffix that generation
  // adds by itself.
  ASSERT_EQ(findAllArgs->numberOfElements(), 1u);
  ValueSet* suffix = element(findAllArgs, 0);
  const std::pair<const char*, const char*> suffixValues[] = {
      {"name", "sqlSuffix"}, {"initName", "sqlSuffix=0"}, {"SQLType", "UNKNOWN"}, {"length", "0"},
      {"isAttribute", "false"}, {"isParameter", "true"}, {"isMapped", "true"}, {"isInput", "false"},
      {"hostBufferName", ""}, {"type", "char*"}};
  for (const auto& [key, expected] : suffixValues) EXPECT_EQ(value(suffix, key), expected) << key;

  // The skipped query takes no number: the second listed query is PDQ2.
  ValueSet* byNameArgs = element(queries, 1)->getChild("arg");
  // Arguments low and high take PARM1 and PARM2 of PDQ2. B uses _HV_BUFFER2, the buffer of the
  // class's second attribute, and the suffix has an empty name because no host variable belongs to
  // it.
  EXPECT_EQ(valuesOf(byNameArgs, "hostBufferName"), (Names{"_HV_PDQ2_PARM1", "_HV_PDQ2_PARM2", "_HV_BUFFER2", ""}));
  EXPECT_EQ(valuesOf(byNameArgs, "name"), (Names{"low", "high", "B", "sqlSuffix"}));

  // Java arguments have no host variables.
  ClassInfo* java = classABC(langJava, "Dept", apiJDBCSkarn, "T2");
  PreDefinedQuery* javaQuery = query(java, "byName");
  javaQuery->getSqlStatementInfo()->addParameter(sqlParam("low"));
  arg(javaQuery, "low", javaQuery->getSqlStatementInfo()->getParameters()[0], dirInput);
  generator = generatorFor(java);
  ValueSet* javaArgs = element(list(generator, "pdqMethod"), 0)->getChild("arg");
  EXPECT_EQ(valuesOf(javaArgs, "hostBufferName"), (Names{"<none>", ""}));
  EXPECT_EQ(valuesOf(javaArgs, "type")[1], "String");
  EXPECT_EQ(valuesOf(list(generator, "pdqMethod"), "numberOfCursors")[0], "<none>");
}

// The four calls cover the directions that shape the text: a return value goes in front as "? =",
// input and output parameters each put a marker in the parentheses, and a result column puts none.
// For withResult, three directions therefore give "{ ? = call P(?) }". A call without parameters
// keeps its empty parentheses.
TEST_F(CodegenTest, CallTextsMarkTheParametersThatTakeAValue) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  call(cls, "getEmp", "GETEMP", {dirReturnValue, dirInput, dirInput});
  call(cls, "plain", "GETEMP2", {dirInput, dirOutput, dirInputOutput});
  call(cls, "withResult", "P", {dirReturnValue, dirInput, dirResultColumn});
  call(cls, "noParameters", "P2", {});
  codeGenerator* generator = generatorFor(cls);
  ValueSet* calls = list(generator, "mSpcMethod");
  EXPECT_EQ(valuesOf(calls, "SQLStatement"),
            (Names{"{ ? = call GETEMP(?,?) }", "{ call GETEMP2(?,?,?) }", "{ ? = call P(?) }", "{ call P2() }"}));
  // Manager calls show their names capitalised, in both keys.
  EXPECT_EQ(valuesOf(calls, "name"), (Names{"GetEmp", "Plain", "WithResult", "NoParameters"}));
  EXPECT_EQ(valuesOf(calls, "displayName"), valuesOf(calls, "name"));
  // The return value comes first among the arguments.
  ValueSet* args = element(calls, 0)->getChild("arg");
  EXPECT_EQ(valuesOf(args, "isReturnVal"), (Names{"true", "false", "false"}));
  EXPECT_EQ(valuesOf(args, "isOutput"), (Names{"true", "false", "false"}));
  // The return value counts in the numbering of host variables: it takes PARM1, so the first input
  // parameter of GETEMP is PARM2.
  EXPECT_EQ(valuesOf(args, "hostBufferName"), (Names{"_HV_SPC1_PARM1", "_HV_SPC1_PARM2", "_HV_SPC1_PARM3"}));
  EXPECT_EQ(valuesOf(element(calls, 2)->getChild("arg"), "isResultCol"), (Names{"false", "false", "true"}));
  // The result column is still listed as an argument though the call text has no marker for it;
  // isMapped is what tells it apart from the two that take a value.
  EXPECT_EQ(valuesOf(element(calls, 2)->getChild("arg"), "isMapped"), (Names{"true", "true", "false"}));
}

// A routine's name from the catalog is quoted as tables are, and qualified
// by its schema; procedures and calls on the object alike. A name typed by
// hand goes out as it was typed. Java writes a catalog's name that holds
// an apostrophe or a brace as a Unicode identifier, which its driver's
// escape parser passes on.
TEST_F(CodegenTest, CallTextsQuoteTheCatalogsRoutineNamesAndSendTypedOnesAsTyped) {
  // One row for each language, with the texts in the order in which the calls are made below. The
  // rows differ in a single text, the one for it's, where Java writes the apostrophe as \0027
  // inside a U& identifier.
  struct Language {
    genLanguage language;
    genDataAPI api;
    const char* table;
    std::vector<std::string> managerCalls;
    std::string objectCall;
  } languages[] = {
      {langCpp, apiODBC, "T",
       {"{ ? = call \"F Mixed\"(?) }", "{ call \"other\".\"f_other\"(?,?) }", "CALL \"say\"\"when\"(?)",
        "{ ? = call \"it's\"(?) }", "{ call ORDER_SUMMARY(?) }", "{ call \"Typed\"(?) }"},
       "{ call \"audit/*x*/\"(?) }"},
      {langJava, apiJDBCODBC, "U",
       {"{ ? = call \"F Mixed\"(?) }", "{ call \"other\".\"f_other\"(?,?) }", "CALL \"say\"\"when\"(?)",
        "{ ? = call U&\"it\\0027s\"(?) }", "{ call ORDER_SUMMARY(?) }", "{ call \"Typed\"(?) }"},
       "{ call \"audit/*x*/\"(?) }"},
  };
  for (const Language& l : languages) {
    SCOPED_TRACE(l.table);
    // Both rounds define a class named Emp, so the model of the first has to go before the second
    // is built.
    clearModel();
    ClassInfo* cls = classABC(l.language, "Emp", l.api, l.table);
    cls->getDbInfo()->setQuoteChar('"');
    // Marks the routine name of a finished call as coming from the catalog and hands the call
    // back, so that the marking can wrap the call that makes it.
    auto fromCatalog = [](StoredProcedureCall* made) {
      made->getSP()->setCatalogName(true);
      return made;
    };
    fromCatalog(call(cls, "spaced", "F Mixed", {dirReturnValue, dirInput}));
    StoredProcedureCall* other = fromCatalog(call(cls, "other", "other.f_other", {dirInput, dirOutput}));
    // The name already holds the schema and a dot. With the schema set, the two parts are quoted
    // one by one, "other"."f_other", and not as a single name with a dot in it.
    ASSERT_TRUE(other->getSP()->setSchema("other"));
    // A routine marked as a procedure is called with a plain CALL and no braces. The quote
    // character inside its name is doubled, so say"when becomes "say""when".
    fromCatalog(call(cls, "purge", "say\"when", {dirInput}))->getSP()->setProcedure(true);
    fromCatalog(call(cls, "its", "it's", {dirReturnValue, dirInput}));
    // This call and the next skip fromCatalog: ORDER_SUMMARY stays without quotes, and "Typed"
    // keeps just the pair it was typed with.
    call(cls, "summary", "ORDER_SUMMARY", {dirInput});
    call(cls, "typed", "\"Typed\"", {dirInput});
    // The last argument makes this a call on the object, so it is looked for in the userMethod
    // list and is missing from managerCalls. Its slash and stars stay as they are inside the
    // quotes.
    fromCatalog(call(cls, "audit", "audit/*x*/", {dirInput}, true));
    codeGenerator* generator = generatorFor(cls);
    EXPECT_EQ(valuesOf(list(generator, "mSpcMethod"), "SQLStatement"), l.managerCalls);
    EXPECT_EQ(valuesOf(list(generator, "userMethod"), "SQLStatement").back(), l.objectCall);
  }
}

TEST_F(CodegenTest, UserMethodsListDefaultsFirstThenTheDevelopersThenObjectCalls) {
  // Without this step the list would hold no default methods, and the numbers expected further
  // down would start at UDM1.
  installDefaultMethods();
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  auto* statement = new SqlStatementInfo("getByName", "SELECT A FROM T WHERE B = ?", "");
  statement->addParameter(sqlParam("name", dirInput, tVARCHAR));
  auto* byName = new UserDefinedMethod("getByName", statement, cls);
  arg(byName, "name", statement->getParameters()[0], dirInput);
  cls->addUDM(byName);
  // The last argument makes refresh a call on the object. The call after it leaves that argument
  // out and so belongs to the manager, which puts it in the other list.
  call(cls, "refresh", "REFRESH", {dirInput}, true);
  call(cls, "getByName2", "GBN", {dirInput});

  codeGenerator* generator = generatorFor(cls);
  ValueSet* methods = list(generator, "userMethod");
  EXPECT_EQ(valuesOf(methods, "name"), (Names{"retrieve", "add", "del", "updateAll", "getByName", "refresh"}));
  EXPECT_EQ(valuesOf(methods, "displayName"), valuesOf(methods, "name"));
  EXPECT_EQ(valuesOf(methods, "isSPC"), (Names{"false", "false", "false", "false", "false", "true"}));
  // The statement has an empty WHERE part, yet the joining blank is still written, hence the blank
  // at the end.
  EXPECT_EQ(valuesOf(methods, "SQLStatement")[4], "SELECT A FROM T WHERE B = ? ");
  EXPECT_EQ(valuesOf(methods, "SQLStatement")[5], "{ call REFRESH(?) }");
  // The number is the method's place in the whole list: the four defaults take 1 to 4, getByName
  // is UDM5 and the object call goes on with UDM6 in the same series instead of starting one of
  // its own.
  EXPECT_EQ(valuesOf(element(methods, 4)->getChild("arg"), "hostBufferName"), Names{"_HV_UDM5_PARM1"});
  EXPECT_EQ(valuesOf(element(methods, 5)->getChild("arg"), "hostBufferName"), Names{"_HV_UDM6_PARM1"});
  // The default methods carry attributes, whose buffers they use.
  EXPECT_EQ(valuesOf(element(methods, 0)->getChild("arg"), "hostBufferName"),
            (Names{"_HV_BUFFER2", "_HV_BUFFER3", "_HV_BUFFER1"}));
  // The manager call is missing from the list above and has its first letter capitalised here,
  // whereas the user methods keep their names as given.
  EXPECT_EQ(valuesOf(list(generator, "mSpcMethod"), "name"), Names{"GetByName2"});
}

// Checks one method with two contrasting arguments: newName stands for itself and is input only; A
// carries the key attribute and goes both ways.
TEST_F(CodegenTest, ArgumentValues) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  auto* statement = new SqlStatementInfo("m", "UPDATE T SET B = ? WHERE A = ?", "");
  statement->addParameter(sqlParam("newName", dirInput, tVARCHAR));
  statement->addParameter(sqlParam("A", dirInputOutput));
  auto* method = new UserDefinedMethod("m", statement, cls);
  OOParamInfo* newName = arg(method, "newName", statement->getParameters()[0], dirInput);
  OOParamInfo* key = arg(method, "A", statement->getParameters()[1], dirInputOutput, styleAttribute);
  cls->addUDM(method);
  ASSERT_TRUE(method->isValid());
  codeGenerator* generator = generatorFor(cls);
  ValueSet* args = element(list(generator, "userMethod"), 0)->getChild("arg");
  // Each row holds a key, its value for newName and its value for A. The types are taken from the
  // argument objects, so the table checks that the values agree with them without fixing the type
  // names. The keys name and Name differ in the capital: newName against NewName.
  const std::tuple<const char*, std::string, std::string> expected[] = {
      {"name", "newName", "A"},
      {"initName", "newName", "A"},
      {"Name", "NewName", "A"},
      {"type", newName->getType().str(), key->getType().str()},
      {"SQLType", "VARCHAR", "INTEGER"},
      {"attrSQLType", "VARCHAR", "INTEGER"},
      {"isAttribute", "false", "true"},
      {"isParameter", "true", "false"},
      {"isReturnVal", "false", "false"},
      {"isMapped", "true", "true"},
      {"isDataId", "false", "true"},
      {"isInput", "true", "true"},
      {"isOutput", "false", "true"},
      {"isResultCol", "false", "false"},
      {"hostBufferType", newName->getHostBufferType().str(), key->getHostBufferType().str()},
      {"hostBufferName", "_HV_UDM1_PARM1", "_HV_BUFFER1"},
      {"JDBCAccessType", "<none>", "<none>"},
  };
  for (const auto& [keyName, first, second] : expected) {
    EXPECT_EQ(value(element(args, 0), keyName), first) << keyName;
    EXPECT_EQ(value(element(args, 1), keyName), second) << keyName;
  }
}

// The marker is replaced along three paths: the two parts of a query, a user method's statement,
// and the statement of a class that is itself built over a query.
TEST_F(CodegenTest, StatementsTakeTheClassQualifierInPlaceOfTheMarker) {
  ClassInfo* cls = classABC(langJava, "Emp", apiJDBCSkarn);
  cls->addPDQ(new PreDefinedQuery(
      "byB", new SqlStatementInfo("byB", "SELECT A FROM %QUAL%T", "WHERE B IN (SELECT B FROM %QUAL%U)"), cls));
  cls->addUDM(new UserDefinedMethod("purge", new SqlStatementInfo("purge", "DELETE FROM %QUAL%T", ""), cls));
  auto* byDept = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "BYDEPT"), "SELECT A FROM %QUAL%T");
  ColumnSetDictionary::instance()->createVO(byDept);
  ClassInfo* queryClass = cppClass("ByDept", byDept);
  attribute(queryClass, column(byDept, "A"));

  // A qualifier adds itself and a dot; an empty one leaves the bare name.
  for (const auto& [qualifier, q] : {std::pair{"S", "S."}, std::pair{"", ""}}) {
    // A std::string is needed here, since the expected texts are joined with + and two character
    // pointers cannot be added.
    const std::string p(q);
    cls->setQualifier(qualifier);
    // Asked for again in each round, after the qualifier is set, so that the texts are made with
    // the new one.
    codeGenerator* generator = generatorFor(cls);
    ValueSet* queries = list(generator, "pdqMethod");
    EXPECT_EQ(valuesOf(queries, "SQLStatement"),
              Names{"SELECT A FROM " + p + "T WHERE B IN (SELECT B FROM " + p + "U)"});
    EXPECT_EQ(valuesOf(queries, "whereClause"), Names{"WHERE B IN (SELECT B FROM " + p + "U)"});
    ValueSet* methods = list(generator, "userMethod");
    // No default methods were installed in this test, so purge is the only element and can be
    // taken by place 0.
    ASSERT_EQ(methods->numberOfElements(), 1u);
    EXPECT_EQ(value(element(methods, 0), "SQLStatement"), "DELETE FROM " + p + "T ");

    queryClass->setQualifier(qualifier);
    // The class's own statement has no WHERE part to join, so unlike the user method's text it
    // ends without a blank.
    EXPECT_EQ(classValue(generatorFor(queryClass), "VOStatement"), "SELECT A FROM " + p + "T");
  }
}

// Values of attributes, arguments and methods are made when first asked
// for; the tree must still answer as a tree made in advance would: the same
// set every time (so a text written to it stays), by name and by hint, and
// the children added beside the made values too.
TEST_F(CodegenTest, ValuesMadeOnDemandAnswerAsSetsMadeInAdvance) {
  ClassInfo* cls = classABC(langCpp, "Emp", apiESQL);
  auto* statement = new SqlStatementInfo("m", "UPDATE T SET B = ? WHERE A = ?", "");
  statement->addParameter(sqlParam("newName", dirInput, tVARCHAR));
  statement->addParameter(sqlParam("A", dirInput));
  auto* method = new UserDefinedMethod("m", statement, cls);
  arg(method, "newName", statement->getParameters()[0], dirInput);
  arg(method, "A", statement->getParameters()[1], dirInput, styleAttribute);
  cls->addUDM(method);
  codeGenerator* generator = generatorFor(cls);

  // Element 1 is the second attribute; the same set serves the checks on identity, on writing and
  // on the shared hint.
  ValueSet* attr = element(list(generator, "attr"), 1);
  ValueSet* name = attr->getChild("name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(attr->getChild("name"), name);
  // If the value were made afresh at each request, this text would go into a set that nobody sees
  // again and the next line would read the attribute's own name.
  static_cast<SingleSet*>(name)->setValue("written");
  EXPECT_EQ(value(attr, "name"), "written");
  EXPECT_EQ(value(attr, "JDBCAccessType"), "<none>");  // a Java value
  EXPECT_EQ(value(attr, "noSuchValue"), "<none>");

  // One hint serves every name a caller asks of one shape; a hint left by
  // another name or shape only costs a search.
  ValueSet* userMethod = element(list(generator, "userMethod"), 0);
  ValueSet* args = userMethod->getChild("arg");
  ASSERT_NE(args, nullptr);
  ValueSet* second = element(args, 1);
  // The one hint is passed on purpose between a method, an argument and an attribute, so nearly
  // every search starts from a place that fits something else. The second round also begins with
  // what the failed search for noSuchValue left behind.
  std::size_t hint = 0;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(userMethod->findChild("arg", hint), args);
    EXPECT_EQ(userMethod->findChild("name", hint)->value(), "m");
    EXPECT_EQ(second->findChild("hostBufferName", hint)->value(), "_HV_BUFFER1");
    EXPECT_EQ(second->findChild("name", hint)->value(), "A");
    // Compares pointers, not texts: the search by hint and the search by name must lead to the
    // very same set.
    EXPECT_EQ(second->findChild("hostBufferName", hint), second->getChild("hostBufferName"));
    EXPECT_EQ(attr->findChild("name", hint), name);
    EXPECT_EQ(userMethod->findChild("noSuchValue", hint), nullptr);
  }
}

// An argument that carries an attribute finds its buffer by walking the
// list of attributes, and templates see the list where that walk stopped.
TEST_F(CodegenTest, TheAttributeListStandsWhereTheBufferSearchStopped) {
  for (genLanguage language : {langCpp, langJava}) {
    // The model is not cleared between the rounds, so the second class gets its own name and its
    // own table.
    ClassInfo* cls = classABC(language, language == langCpp ? "Emp" : "Dept",
                              language == langCpp ? apiESQL : apiJDBCSkarn, language == langCpp ? "T" : "T2");
    auto* statement = new SqlStatementInfo("m", "UPDATE T SET B = ?", "");
    statement->addParameter(sqlParam("B", dirInput, tVARCHAR));
    auto* method = new UserDefinedMethod("m", statement, cls);
    arg(method, "B", statement->getParameters()[0], dirInput, styleAttribute);
    cls->addUDM(method);
    codeGenerator* generator = generatorFor(cls);
    // The list itself is questioned below, not an element picked from it, because its current
    // position is what is being tested. B is the second attribute, so the walk passes A and stops
    // there.
    ValueSet* attributes = list(generator, "attr");
    if (language == langCpp) {
      EXPECT_EQ(value(attributes, "name"), "B");
    } else {
      // Java arguments have no buffers: the list is still before its first
      // element, where it answers its own name.
      EXPECT_EQ(attributes->value().str(), "attr");
    }
  }
}
