// Tests of mapped classes: defaults at construction, Java driver and URL,
// package and file names, the dirty and generated rules of the setters, the
// attribute list and where default methods are rebuilt.
#include "core/model/attributetypes.hpp"
#include "core/model/codaenv.hpp"
#include "modelfixture.hpp"

namespace {

using ClassInfoTest = ModelTest;

// A Java class built over a table works out its own driver and URL and keeps them as explicit
// values, while one built over a JDBC column set keeps none and shows the column set's. The test
// checks both, and how the shared driver list grows.
TEST_F(ClassInfoTest, JavaClassOverSkarnTableStartsWithDriverAndUrl) {
  ClassInfo* cls = javaClass("Customer", table("CUST"));
  // With no package given, the class name becomes the package; the next test shows the session
  // setting that turns this off.
  EXPECT_EQ(cls->getPackageName(), "Customer");
  EXPECT_EQ(cls->getDriverName(), "COM.norvex.skarn.jdbc.app.SKARNDriver");
  // The last part of the URL is the table's data source, here SALES.
  EXPECT_EQ(cls->getUrl(), "jdbc:skarn:SALES");
  EXPECT_TRUE(cls->isDriverNameExplicit());
  EXPECT_TRUE(cls->isUrlExplicit());
  // A new class starts dirty and not generated, so tests that watch these flags have to set them
  // first.
  EXPECT_TRUE(cls->isDirty());
  EXPECT_FALSE(cls->isGenerated());
  EXPECT_EQ(cls->getFilename(), "Customer");
  EXPECT_EQ(cls->getClassComment(), KivMessages::instance()->loadString(806, "CUST"));
  EXPECT_EQ(cls->getUQualName(), cls->getColumnSet()->getQualNameObject());
  EXPECT_TRUE(cls->isGenUpdateDataId());
  EXPECT_EQ(cls->getAttributeTypes(), JDBCAttributeTypesJava::instance());
  // Construction also enters the class in its column set's list of classes.
  EXPECT_EQ(cls->getColumnSet()->getAllClasses(), std::vector<ClassInfo*>{cls});
  // The drivers that reach a database directly come first.
  std::vector<IString> drivers(ClassInfo::getDriverNames().begin(), ClassInfo::getDriverNames().end());
  // The whole list is compared in order, so this has to come before the setDriverName call below,
  // which adds a name to this static list. Plain text order would put the COM names before the org
  // ones.
  EXPECT_EQ(drivers, (std::vector<IString>{"org.postgresql.Driver", "org.sqlite.JDBC",
                                           "COM.norvex.skarn.jdbc.app.SKARNDriver",
                                           "COM.norvex.skarn.jdbc.net.SKARNDriver", "sun.jdbc.odbc.JdbcOdbcDriver"}));

  ClassInfo* odbc = javaClass("Odbc", table("T", "DSN", dbODBC));
  EXPECT_EQ(odbc->getUrl(), "jdbc:odbc:DSN");

  // Over a JDBC column set nothing is derived; the column set's values show.
  tableInfo* jdbc = table("T", "JDB", dbJDBC);
  // Both values are set before Plain is created, so its construction could have copied them; the
  // explicit checks show that it did not.
  jdbc->setUrl("jdbc:x:JDB");
  jdbc->setDriverName("x.Driver");
  ClassInfo* plain = javaClass("Plain", jdbc);
  EXPECT_FALSE(plain->isUrlExplicit());
  EXPECT_FALSE(plain->isDriverNameExplicit());
  EXPECT_EQ(plain->getUrl(), "jdbc:x:JDB");
  EXPECT_EQ(plain->getDriverName(), "x.Driver");
  // The URL comes from the driver passed in and the column set's data source, not from the driver
  // the class has. A driver with no known URL form gives an empty string, even x.Driver, which
  // this column set uses.
  EXPECT_EQ(plain->getUrlFromDriverName("sun.jdbc.odbc.JdbcOdbcDriver"), "jdbc:odbc:JDB");
  EXPECT_EQ(plain->getUrlFromDriverName("x.Driver"), "");

  // Setting the URL it already has does not make it explicit.
  plain->setUrl("");
  // An empty string is the class's own URL here, although getUrl shows the column set's, so the
  // setter sees no change.
  EXPECT_FALSE(plain->isUrlExplicit());
  plain->setDriverName("other.Driver");
  // Setting a driver on one class adds it to the list that all classes share.
  EXPECT_EQ(ClassInfo::getDriverNames().count("other.Driver"), 1u);
  EXPECT_EQ(*std::next(ClassInfo::getDriverNames().begin(), 2), "COM.norvex.skarn.jdbc.app.SKARNDriver")
      << "a name added later sorts among the others";
  // A new driver does not bring a new URL with it: the column set's still shows.
  EXPECT_EQ(plain->getUrl(), "jdbc:x:JDB");
}

TEST_F(ClassInfoTest, InsideTheJavaHostNoPackageIsAssumed) {
  // The flag is set and the session installed before the class is created, because the default
  // package is chosen during construction.
  session.nox = true;
  ModelSession::install(&session);
  ClassInfo* cls = javaClass("Customer", table("CUST"));
  EXPECT_EQ(cls->getPackageName(), "");
}

// CustomerAccounts is cut to Customer, while the three letters of Emp are used whole, without
// padding.
TEST_F(ClassInfoTest, DllNameIsTheFirstEightCharacters) {
  tableInfo* t = table("T");
  EXPECT_EQ(javaClass("CustomerAccounts", t)->getDllName(), "Customer");
  EXPECT_EQ(javaClass("Emp", t)->getDllName(), "Emp");
}

// A class named like a type that generated code uses would hide that type,
// so neither a new class nor a rename may take such a name.
TEST_F(ClassInfoTest, NamesOfTypesThatGeneratedCodeUsesAreRefused) {
  // Here the constructor refuses the name; the calls below reach the same check through setName.
  EXPECT_KIV_MESSAGE(javaClass("String", table("S")), 506, "Java", "String", why(668));
  ClassInfo* cls = javaClass("Customer", table("CUST"));
  EXPECT_KIV_MESSAGE(cls->setName("Object"), 506, "Java", "Object", why(668));
  EXPECT_KIV_MESSAGE(cls->setName("Simple"), 506, "Java", "Simple", why(668));
  EXPECT_EQ(cls->getName(), "Customer");
  // Each language has its own set of refused names: C++ refuses IString but takes String, which
  // Java refuses above.
  ClassInfo* cpp = GlobClass::instance()->createClass("Account", table("ACCT"), langCpp, apiODBC);
  EXPECT_KIV_MESSAGE(cpp->setName("IString"), 506, "C++", "IString", why(664));
  cpp->setName("String");
  EXPECT_EQ(cpp->getName(), "String");
}

TEST_F(ClassInfoTest, PackageNamesAreCheckedPartByPart) {
  ClassInfo* cls = javaClass("Customer", table("CUST"));
  // One bad part refuses the package, 9x for its leading digit and class as a Java keyword, and
  // the message shows the whole package rather than the part.
  EXPECT_KIV_MESSAGE(cls->setPackageName("com.acme.9x"), 506, "Java", "com.acme.9x", why(662));
  EXPECT_KIV_MESSAGE(cls->setPackageName("com.class"), 506, "Java", "com.class", why(664));
  EXPECT_EQ(cls->getPackageName(), "Customer");
  // This setter is looser than classEdits::setPackageName, which refuses outer blanks and empty
  // parts. What it accepts is stored as given, so the blanks around com.acme are still there
  // afterwards.
  for (const char* accepted : {" com.acme ", "", "..", "com.acme.$x"}) {
    cls->setPackageName(accepted);
    EXPECT_EQ(cls->getPackageName(), accepted);
  }
  cls->setPackageName("acme");
  cls->setPackagePath("com");
  // The package path goes in front of the package, joined by a dot: com and acme give com.acme.
  EXPECT_EQ(cls->getFullPackageName(), "com.acme");
}

TEST_F(ClassInfoTest, FileNamesStayShortAndInsideTheOutputDirectory) {
  ClassInfo* cls = javaClass("Customer", table("CUST"));
  unsigned limit = codaEnv::getMaxFilenameLen();
  // Padding the f with x gives a name of exactly the limit, the longest one accepted; one more x
  // is refused below.
  IString longest = IString("f").leftJustify(limit, 'x');
  cls->setFilename(longest);
  EXPECT_EQ(cls->getFilename(), longest);
  EXPECT_KIV_MESSAGE(cls->setFilename(longest + "x"), 511);
  // Both kinds of slash are refused on every platform, even in out/cust, which would stay below
  // the output directory. A bare ".." is refused too.
  for (const char* escaping : {"../cust", "out/cust", "..\\cust", "sub\\cust", "/tmp/cust", ".."}) {
    EXPECT_KIV_MESSAGE(cls->setFilename(escaping), 512);
    EXPECT_EQ(cls->getFilename(), longest);
  }
  // A dot inside the name is allowed; it is not taken for a step out of the directory.
  cls->setFilename("cust.v2");
  EXPECT_EQ(cls->getFilename(), "cust.v2");
}

// For each setter, passing the current value must change nothing, and passing another must make
// the class dirty, clear the generated flag and notify once.
TEST_F(ClassInfoTest, SettersCompareFirstAndAChangeLosesTheGeneratedFlag) {
  tableInfo* t = table("CUST");
  ClassInfo* cls = GlobClass::instance()->createClass("Customer", t, langCpp, apiODBC);
  struct SetterCase {
    const char* name;
    std::function<void()> same;
    std::function<void()> changed;
  };
  // The cases run in order on one class and their changes stay, so each "same" value must be what
  // the class holds when its turn comes. The language goes last because it ends at langNone, and
  // the interface before it moves from ODBC to CLI while the class is still C++, which allows
  // both.
  const SetterCase cases[] = {
      {"name", [&] { cls->setName("Customer"); }, [&] { cls->setName("Client"); }},
      {"file name", [&] { cls->setFilename(cls->getFilename()); }, [&] { cls->setFilename("cust"); }},
      {"package", [&] { cls->setPackageName(""); }, [&] { cls->setPackageName("acme"); }},
      {"package path", [&] { cls->setPackagePath(""); }, [&] { cls->setPackagePath("com"); }},
      {"dll name", [&] { cls->setDllName(cls->getDllName()); }, [&] { cls->setDllName("CUST"); }},
      {"compile options", [&] { cls->setGenCompOpts(""); }, [&] { cls->setGenCompOpts("-O2"); }},
      {"generation path", [&] { cls->setGenPath(""); }, [&] { cls->setGenPath("out"); }},
      {"data source", [&] { cls->setUDatasource(""); }, [&] { cls->setUDatasource("DSN"); }},
      {"comment", [&] { cls->setClassComment(cls->getClassComment()); }, [&] { cls->setClassComment("c"); }},
      {"use dll name", [&] { cls->setUseDllName(true); }, [&] { cls->setUseDllName(false); }},
      {"makefile", [&] { cls->setGenMakefile(true); }, [&] { cls->setGenMakefile(false); }},
      {"definition file", [&] { cls->setGenDefFile(false); }, [&] { cls->setGenDefFile(true); }},
      {"notification", [&] { cls->setNotificationEnabled(true); }, [&] { cls->setNotificationEnabled(false); }},
      {"applet", [&] { cls->setApplet(false); }, [&] { cls->setApplet(true); }},
      {"cursors", [&] { cls->setNumberOfCursors(1); }, [&] { cls->setNumberOfCursors(3); }},
      {"read-only", [&] { cls->setReadOnly(false); }, [&] { cls->setReadOnly(true); }},
      {"url", [&] { cls->setUrl(""); }, [&] { cls->setUrl("jdbc:x"); }},
      {"driver", [&] { cls->setDriverName(""); }, [&] { cls->setDriverName("x.Driver"); }},
      {"qualified name", [&] { cls->setUQualName(cls->getUQualName()); },
       [&] { cls->setUQualName(QualName(dbSkarn, "SALES", "OTHER", "CUST")); }},
      {"data api", [&] { cls->setGenDataAPI(apiODBC); }, [&] { cls->setGenDataAPI(apiCLI); }},
      {"language", [&] { cls->setGenLanguage(langCpp); }, [&] { cls->setGenLanguage(langNone); }},
  };
  Recorder recorder;
  recorder.handleNotificationsFor(*cls);
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    cls->setDirty(false);
    cls->setGenerated(true);
    // Needed a second time: setGenerated(true) on a class that was not generated makes it dirty
    // again.
    cls->setDirty(false);
    // Drops the notifications of the setup above, so that the count below belongs to the two
    // setter calls.
    recorder.ids.clear();
    c.same();
    EXPECT_FALSE(cls->isDirty());
    EXPECT_TRUE(cls->isGenerated());
    c.changed();
    EXPECT_TRUE(cls->isDirty());
    EXPECT_FALSE(cls->isGenerated());
    // The recorder is not cleared between the two calls, so a count of one also shows that setting
    // the same value sent nothing.
    EXPECT_EQ(recorder.count(ClassInfo::generateId), 1);
  }
}

TEST_F(ClassInfoTest, DirtyAndGeneratedFlags) {
  ClassInfo* cls = javaClass("Customer", table("CUST"));
  Recorder recorder;
  recorder.handleNotificationsFor(*cls);
  cls->setDirty(false);
  cls->setGenerated(true);  // marking generated leaves the class dirty
  EXPECT_TRUE(cls->isDirty());
  EXPECT_TRUE(cls->isGenerated());
  cls->setDirty(false);
  cls->setGenerated(true);
  EXPECT_FALSE(cls->isDirty());
  // The second setGenerated(true) found the flag already set, so it sent nothing and left the
  // class clean.
  EXPECT_EQ(recorder.count(ClassInfo::generateId), 1);
  // Generating again clears the flag and sets it back: the class is as it
  // was when clean, unless it was changed in between.
  cls->setGenerated(false);
  // Clearing the flag makes the class dirty but remembers that it was clean, which is what lets
  // the next call restore it.
  EXPECT_TRUE(cls->isDirty());
  cls->setGenerated(true);
  EXPECT_FALSE(cls->isDirty());
  cls->setGenerated(false);
  cls->setPackageName("shop");
  cls->setGenerated(true);
  EXPECT_TRUE(cls->isDirty());
  // One notification came before the first clearing, then one for each of the four changes of the
  // flag: off, on, off, on. The package change adds none, as the flag was already off.
  EXPECT_EQ(recorder.count(ClassInfo::generateId), 5);
  cls->setDirty(false);
  cls->setDirty(true);
  // Going from clean to dirty takes the generated flag away, which is the sixth notification.
  EXPECT_FALSE(cls->isGenerated());
  EXPECT_EQ(recorder.count(ClassInfo::generateId), 6);
  // The update-data-id flag is stored without making the class dirty.
  cls->setDirty(false);
  cls->setGenUpdateDataId(false);
  EXPECT_FALSE(cls->isDirty());
}

TEST_F(ClassInfoTest, AttributeTableFollowsLanguageAndInterface) {
  tableInfo* t = table("CUST");
  // The table depends on language and interface together: C++ has one for embedded SQL and one
  // shared by CLI and ODBC, Java uses the same one for both its interfaces, and a missing language
  // or interface gives null.
  const struct { genLanguage lang; genDataAPI api; const AttributeTypes* table; } cases[] = {
      {langCpp, apiESQL, ESQLAttributeTypesCpp::instance()},
      {langCpp, apiCLI, ODBCAttributeTypesCpp::instance()},
      {langCpp, apiODBC, ODBCAttributeTypesCpp::instance()},
      {langJava, apiCLI, JDBCAttributeTypesJava::instance()},
      {langJava, apiJDBCODBC, JDBCAttributeTypesJava::instance()},
      {langCpp, apiNone, nullptr},
      {langNone, apiESQL, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The classes are named C0 to C6 after their place in the list; C1 (C++ over CLI) and C4 (Java
    // over JDBC-ODBC) are looked up again below. The n printed on failure is already one higher
    // than the number in the name.
    ClassInfo* cls = GlobClass::instance()->createClass("C" + IString(n++), t, c.lang, c.api);
    EXPECT_EQ(cls->getAttributeTypes(), c.table) << n;
  }
  EXPECT_KIV_MESSAGE(GlobClass::instance()->createClass("Bad", t, langCpp, apiJDBCSkarn), 644, "Bad", "C++",
                     "JDBC Skarn");
  EXPECT_KIV_MESSAGE(GlobClass::instance()->createClass("Bad", t, langJava, apiESQL), 644, "Bad", "Java", "ESQL");
  // A missing column set is a programming error and trips an assertion, where a bad pair of
  // language and interface gives a message.
  EXPECT_MODEL_ASSERT(GlobClass::instance()->createClass("Bad", nullptr, langJava, apiCLI), "pColumnSet != 0");

  // Starting with a stale entry shows that getSqlTypes replaces the contents of the sequence
  // instead of adding to them.
  ISequence<IString> names = seq<IString>({"stale"});
  GlobClass::instance()->findClass("C1", false)->getSqlTypes(names);
  EXPECT_EQ(names.numberOfElements(), 22u);  // the Skarn call-level interface
  GlobClass::instance()->findClass("C4", false)->getSqlTypes(names);
  EXPECT_TRUE(names.isEmpty());
}

// The setters must check the new pair of language and interface before they store any of it;
// otherwise a refusal would leave the class with a mismatched pair or attribute table.
TEST_F(ClassInfoTest, ARefusedLanguageOrInterfaceLeavesTheClassAsItWas) {
  const struct {
    const char* what;
    genLanguage lang;
    genDataAPI api;
    std::function<void(ClassInfo*)> set;
  } cases[] = {
      {"unknown language", langJava, apiJDBCODBC, [](ClassInfo* c) { c->setGenLanguage(genLanguage(7)); }},
      {"C++ over JDBC", langJava, apiJDBCODBC, [](ClassInfo* c) { c->setGenLanguage(langCpp); }},
      {"Java with embedded SQL", langJava, apiJDBCODBC, [](ClassInfo* c) { c->setGenDataAPI(apiESQL); }},
      {"unknown interface", langCpp, apiODBC, [](ClassInfo* c) { c->setGenDataAPI(genDataAPI(9)); }},
  };
  tableInfo* t = table("CUST");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClassInfo* cls = GlobClass::instance()->createClass("K" + IString(n++), t, c.lang, c.api);
    const AttributeTypes* types = cls->getAttributeTypes();
    // A new class is dirty, so it is made clean first; otherwise the check at the end could not
    // tell whether the refused call touched it.
    cls->setDirty(false);
    EXPECT_THROW(c.set(cls), IException);
    EXPECT_EQ(cls->getGenLanguage(), c.lang);
    EXPECT_EQ(cls->getGenDataAPI(), c.api);
    EXPECT_EQ(cls->getAttributeTypes(), types);
    EXPECT_FALSE(cls->isDirty());
  }
}

TEST_F(ClassInfoTest, AttributesAreFoundAndCounted) {
  tableInfo* t = table("CUST");
  colInfo* id = column(t, "ID");
  colInfo* name = column(t, "NAME", tLONGVARCHAR);
  colInfo* note = column(t, "NOTE");
  ClassInfo* cls = javaClass("Customer", t);
  // With no attributes the answer is false, not true for want of a counterexample.
  EXPECT_FALSE(cls->hasAllDataIds());
  attrInfo* a = attribute(cls, id, true);
  attrInfo* n = new attrInfo("Name", cls, name);
  cls->addAttribute(n);
  // With false, the case of the first letter is overlooked: "name" finds Name, but "NAME" does
  // not. With true, "name" no longer finds it.
  EXPECT_EQ(cls->findAttribute("name", false), n);
  EXPECT_EQ(cls->findAttribute("NAME", false), nullptr);
  EXPECT_EQ(cls->findAttribute("name", true), nullptr);
  EXPECT_EQ(cls->findAttribute("ID", true), a);
  EXPECT_TRUE(cls->hasDataId());
  // True because ID is the one data identifier so far; Name becomes the second below.
  EXPECT_TRUE(cls->isLastDataId());
  EXPECT_FALSE(cls->hasAllDataIds());
  EXPECT_TRUE(cls->checkDataId());
  n->setIsDataId(true);
  EXPECT_TRUE(cls->hasAllDataIds());
  EXPECT_FALSE(cls->checkDataId());  // a LONGVARCHAR key

  ISequence<colInfo*> unmapped;
  cls->getUnmappedColumns(unmapped);
  EXPECT_EQ(unmapped.asVector(), std::vector<colInfo*>{note});

  cls->setDirty(false);
  // A miss returns -1, and the class counts as dirty even so.
  EXPECT_EQ(cls->delAttribute("missing"), -1);
  EXPECT_TRUE(cls->isDirty());
  Recorder recorder;
  // Attached after the failed delete, so that the recorded list holds the notifications of the
  // real one alone.
  recorder.handleNotificationsFor(*cls);
  EXPECT_EQ(cls->delAttribute("Name"), 0);
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{ClassInfo::deleteAttributePendingId});
  // The notification carries the attribute being deleted. After the delete, n is compared as an
  // address and not read.
  EXPECT_EQ(recorder.data, std::vector<void*>{n});
  // Deleting also unlinks the attribute from its column, which leaves ID as the last mapping.
  EXPECT_TRUE(name->getAttributes().empty());
  EXPECT_TRUE(cls->isLastMapping());
}

// Where the default methods of a class will be rebuilt (regenerate) or only
// refreshed (resync); the method layer fills the hooks in.
TEST_F(ClassInfoTest, DefaultMethodsAreRebuiltWhereTheirSetChanges) {
  ClassInfo::setDefaultMethodBuilder(&defaults);
  ModelSession::install(&session);
  tableInfo* t = table("CUST");
  colInfo* c1 = column(t, "A");
  colInfo* c2 = column(t, "B");
  colInfo* c3 = column(t, "C");
  ClassInfo* cls = javaClass("Customer", t);

  auto add = [&](colInfo* col, bool dataId) {
    auto* a = new attrInfo(col->getName(), cls, col);
    a->setIsDataId(dataId);
    // Cleared after setIsDataId, so that the list holds just what addAttribute caused.
    defaults.calls.clear();
    cls->addAttribute(a);
    return a;
  };
  // The first data identifier changes the set of methods, and the ones
  // that stay are rebuilt.
  add(c1, true);
  EXPECT_EQ(defaults.calls, (std::vector<std::string>{"regenerate", "resync forced"}));
  // With A alone every attribute was a data identifier; B is not one, so hasAllDataIds turns false
  // and the set of methods changes.
  add(c2, false);  // now mixed: hasAllDataIds changed
  EXPECT_EQ(defaults.calls, (std::vector<std::string>{"regenerate", "resync forced"}));
  attrInfo* third = add(c3, false);  // still mixed: statements only
  EXPECT_EQ(defaults.calls, std::vector<std::string>{"resync forced"});

  defaults.calls.clear();
  // A and C are now data identifiers and B is not, so hasAllDataIds stays false and a forced
  // resync is enough.
  third->setIsDataId(true);  // still mixed
  EXPECT_EQ(defaults.calls, std::vector<std::string>{"resync forced"});
  defaults.calls.clear();
  third->setType("String");
  EXPECT_EQ(defaults.calls, std::vector<std::string>{"resync"});
  defaults.calls.clear();
  cls->setReadOnly(true);
  cls->setQualifier("OTHER");
  EXPECT_EQ(defaults.calls, (std::vector<std::string>{"regenerate", "resync forced"}));

  // During a batch update adding attributes leaves the methods alone, and
  // regenerating needs force.
  session.batch = true;
  defaults.calls.clear();
  // The class is mixed before and after, with A a data identifier and B not, so losing C calls for
  // a resync and no rebuild.
  cls->delAttribute("C");  // deleting does not ask about the batch
  EXPECT_EQ(defaults.calls, std::vector<std::string>{"resync"});
  add(c3, false);
  cls->regenerateDefaults(false);
  // The helper cleared the list before adding C, so this covers both the add and the unforced
  // regenerate.
  EXPECT_TRUE(defaults.calls.empty());
  cls->regenerateDefaults(true);
  EXPECT_EQ(defaults.calls, std::vector<std::string>{"regenerate"});
}

TEST_F(ClassInfoTest, RegeneratingKeepsTheDirtyFlagButNotGenerated) {
  // A builder that adds a method marks the class dirty, as a real one does.
  static struct AddingBuilder : ClassInfo::DefaultMethodBuilder {
    void addDefaultMethods(ClassInfo& cls) override { cls.setDirty(true); }
  } adding;
  // The builder is held by address and used by later calls, so it is static and outlives this
  // test.
  ClassInfo::setDefaultMethodBuilder(&adding);
  ClassInfo* cls = javaClass("Customer", table("CUST"));
  // The flags are set in this order because setGenerated(true) after setDirty(false) would leave
  // the class dirty.
  cls->setGenerated(true);
  cls->setDirty(false);
  cls->regenerateDefaults(false);
  // The builder's setDirty(true) is undone once the methods are rebuilt, but the generated flag it
  // cleared on the way stays cleared.
  EXPECT_FALSE(cls->isDirty());
  EXPECT_FALSE(cls->isGenerated());
}

TEST_F(ClassInfoTest, QueryClassesGetNoDefaultMethods) {
  ClassInfo::setDefaultMethodBuilder(&defaults);
  auto* q = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "Q"), "SELECT A FROM T");
  ColumnSetDictionary::instance()->createVO(q);
  ClassInfo* cls = javaClass("Query", q);
  // A class over a query starts with this flag off, while a class over a table starts with it on.
  EXPECT_FALSE(cls->isGenUpdateDataId());
  EXPECT_EQ(cls->getVOStatement(), "SELECT A FROM T");
  attribute(cls, column(q, "A"));
  cls->regenerateDefaults(true);
  cls->resyncDefaults(true);
  // Adding an attribute called no builder hook, and neither did the two calls above, though both
  // were forced.
  EXPECT_TRUE(defaults.calls.empty());
  // The statement exists for query column sets alone; asking a class over a table for it trips an
  // assertion.
  EXPECT_MODEL_ASSERT(javaClass("T", table("T"))->getVOStatement(), "pTV->isValueObjectInfo()");
}

}  // namespace
