// Tests of mapping column sets to classes without a catalog: the names of a
// new class, its files and its attributes, data identifiers, the default
// mapping, read-only classes and query column sets.
#include "servicesfixture.hpp"

#include "core/model/changednames.hpp"
#include "core/model/classedits.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/outputnames.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr short kInteger = 4;   // SQL_INTEGER
constexpr short kVarchar = 12;  // SQL_VARCHAR

colInfo* column(const char* name, short nativeType = kInteger, const char* nulls = "N") {
  return new colInfo(name, columnType(nativeType, dbODBC, false), nulls, 10, 0, "", 0);
}

std::vector<std::string> attributeNames(const ClassInfo* cls) {
  std::vector<std::string> names;
  for (const attrInfo* attribute : cls->getAttributes()) names.push_back(attribute->getName().str());
  return names;
}

std::vector<std::string> dataIds(const ClassInfo* cls) {
  std::vector<std::string> names;
  for (const attrInfo* attribute : cls->getAttributes())
    if (attribute->isDataId()) names.push_back(attribute->getName().str());
  return names;
}

}  // namespace

class ClassMapping : public ServicesTest {
protected:
  // A table of the session with the given columns and primary key.
  static tableInfo* table(const char* database, const char* name, std::vector<colInfo*> columns,
                          std::vector<const char*> key = {}, bool readOnly = false) {
    auto* t = new tableInfo(QualName(dbODBC, database, "APP", name), "", readOnly);
    ColumnSetDictionary::instance()->createTable(t);
    for (colInfo* c : columns) t->addColumn(c);
    ISequence<IString> keyNames;
    for (const char* k : key) keyNames.addAsLast(k);
    if (!keyNames.isEmpty()) t->setPrimaryKey(keyNames);
    return t;
  }
  static viewInfo* view(const char* name, std::vector<colInfo*> columns) {
    auto* v = new viewInfo(QualName(dbODBC, "SALES", "APP", name), "", true);
    ColumnSetDictionary::instance()->createView(v);
    for (colInfo* c : columns) v->addColumn(c);
    return v;
  }
  ClassInfo* map(columnSetInfo* set, genLanguage language = langJava, genDataAPI api = apiJDBCODBC) {
    return model->mapCreate(set, language, api, "");
  }
};

TEST_F(ClassMapping, ClassFileAndDllNamesFollowTheTableAndStayUnique) {
  struct Case {
    const char* database;
    const char* table;
    const char* className;
    const char* file;
    const char* dll;
  };
  const Case cases[] = {
      {"SALES", "EMPLOYEE", "Employee", "Employee", "Employe1"},
      {"STAFF", "EMPLOYEE", "Employee2", "Employee2", "Employe2"},  // second database, same table
      // Employe1 and Employe2 are the libraries of the two above.
      {"STAFF", "employee_history", "Employee_history", "Employee_history", "Employe3"},
      {"SALES", "DEPT", "Dept", "Dept", "Dept"},
      {"SALES", "ProjectS", "Projects", "Projects", "Project1"},  // exactly 8 characters is cut too
  };
  for (const Case& c : cases) {
    ClassInfo* cls = map(table(c.database, c.table, {column("ID")}, {"ID"}));
    EXPECT_EQ(cls->getName(), c.className) << c.table;
    EXPECT_EQ(cls->getFilename(), c.file) << c.table;
    EXPECT_EQ(cls->getDllName(), c.dll) << c.table;
    EXPECT_TRUE(cls->isGenMakefile());
    EXPECT_FALSE(ClassInfo::hasChangedOriginalName()) << c.table;
  }
  EXPECT_EQ(GlobClass::instance()->numElements(), std::size(cases));
}

// Real schemas name their tables by a few prefixes, so many class names
// share their first seven characters, and some long names differ only at
// their end. Each class still builds a library of its own, in the short
// form, counted on while the name is taken, in either language (a Java
// class may be switched to C++ later); the C++ mapping generates without
// a clash.
TEST_F(ClassMapping, TablesWhoseNamesShareAPrefixGetLibrariesOfTheirOwn) {
  std::vector<std::string> tables;
  for (const char* prefix : {"customer_", "bucardo_", "sl_"})
    for (const char* rest : {"orders", "notes", "config", "rate", "log_1", "log_2", "seqlog", "setsync", "node", "path"})
      tables.push_back(prefix + std::string(rest));
  for (const char* name : {"measurement_2024_01", "measurement_2024_02", "accounts", "accounts_archive", "Dept"})
    tables.push_back(name);
  struct Expected {
    const char* table;
    const char* library;
  };
  const Expected expected[] = {{"customer_orders", "Custome1"},     {"customer_notes", "Custome2"},
                               {"customer_path", "Custom10"},       {"bucardo_config", "Bucardo3"},
                               {"bucardo_rate", "Bucardo4"},        {"sl_log_1", "Sl_log_1"},
                               {"sl_log_2", "Sl_log_2"},            {"sl_rate", "Sl_rate"},
                               {"measurement_2024_02", "Measure2"}, {"accounts_archive", "Account2"},
                               {"Dept", "Dept"}};
  for (genLanguage language : {langCpp, langJava}) {
    SCOPED_TRACE(language == langCpp ? "C++" : "Java");
    clearDictionaries();
    std::map<std::string, ClassInfo*> classes;
    for (const std::string& name : tables)
      classes[name] = map(table("SALES", name.c_str(), {column("ID")}, {"ID"}), language,
                          language == langCpp ? apiODBC : apiJDBCODBC);
    std::set<std::string> libraries;
    for (const auto& [name, cls] : classes) {
      IString library = cls->getDllName();
      EXPECT_LE(library.length(), 8u) << name;
      EXPECT_TRUE(libraries.insert(library.upperCase().str()).second) << name << " shares " << library;
    }
    for (const Expected& e : expected) EXPECT_EQ(classes[e.table]->getDllName(), e.library) << e.table;
    std::vector<outputNames::Outputs> outputs;
    for (const auto& [name, cls] : classes) outputs.push_back(outputNames::outputsOf(*cls, outputNames::shapeOf(*cls), true));
    EXPECT_TRUE(outputNames::find(outputs).empty());
  }
}

// A library that its class gives up, by going or by taking another name,
// is free for the next class; the one it takes is not.
TEST_F(ClassMapping, ALibraryGivenUpIsFreeForTheNextClass) {
  const auto mapped = [&](const char* name) {
    return map(table("SALES", name, {column("ID")}, {"ID"}), langCpp, apiODBC);
  };
  mapped("customer_orders");
  ClassInfo* notes = mapped("customer_notes");
  ASSERT_EQ(notes->getDllName(), "Custome2");
  GlobClass::instance()->deleteClass("Customer_orders");
  ClassInfo* rate = mapped("customer_rate");
  EXPECT_EQ(rate->getDllName(), "Custome1");
  classEdits::setDllName(notes, "Custome3");
  EXPECT_EQ(mapped("customer_path")->getDllName(), "Custome2");
  // Without a DLL name (a mapping file may hold none) the file name names
  // the library.
  rate->setDllName("");
  EXPECT_EQ(mapped("customer_node")->getDllName(), "Custome1");
  EXPECT_EQ(mapped("custome4")->getDllName(), "Custome4");
  EXPECT_EQ(mapped("customer_seqlog")->getDllName(), "Custome5");
}

TEST_F(ClassMapping, FileNameIsCutWhereOnlyEightCharactersFit) {
  // A current directory so deep that a generated file's base name may have
  // 8 characters at most.
  std::filesystem::current_path(dir);
  // The longest ending of a generated file: "DataIdManagerBeanInfo.class".
  const std::size_t target = codaEnv::getMaxPathLen() - 1 - 27 - 8;
  const std::size_t needed = target - codaEnv::getCWD().length();
  const std::size_t parts = (needed + 200) / 201;
  for (std::size_t i = 0; i < parts; ++i) {
    std::string part(needed / parts - 1 + (i < needed % parts ? 1 : 0), 'd');
    std::filesystem::create_directory(part);
    std::filesystem::current_path(part);
  }
  ASSERT_EQ(codaEnv::getMaxFilenameLen(), 8u);

  ClassInfo* employee = map(table("SALES", "EMPLOYEE", {column("ID")}, {"ID"}));
  EXPECT_EQ(employee->getFilename(), "Employe1");
  EXPECT_EQ(employee->getDllName(), "Employe1");
  ClassInfo* second = map(table("STAFF", "EMPLOYEE", {column("ID")}, {"ID"}));
  EXPECT_EQ(second->getFilename(), "Employe2");
  ClassInfo* dept = map(table("SALES", "DEPT", {column("ID")}, {"ID"}));
  EXPECT_EQ(dept->getFilename(), "Dept");
}

// Every file a class generates is named by its base name and one of the
// endings (up to "DataIdManagerBeanInfo.class"): long table names give base
// names that leave room for them, Java class names too, since Java names
// its files after the class. Cuts keep whole UTF-8 characters, and two
// names that differ only past the cut stay apart.
TEST_F(ClassMapping, LongTableNamesGiveNamesEveryGeneratedFileFits) {
  std::filesystem::current_path(dir);
  const std::size_t limit = codaEnv::getMaxFilenameLen();
  ASSERT_LE(limit + 27, 255u);
  const std::string longAscii = "t" + std::string(600, 'x');
  const std::string longUtf8 = "t" + [] {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "\xc3\xa4";  // a-umlaut
    return text;
  }();
  struct Case {
    genLanguage language;
    genDataAPI api;
    std::string table;
  };
  const Case cases[] = {
      {langJava, apiJDBCODBC, longAscii}, {langJava, apiJDBCODBC, longAscii + "y"},
      {langJava, apiJDBCODBC, longUtf8},  {langCpp, apiODBC, longAscii},
      {langCpp, apiODBC, longAscii + "y"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.substr(0, 3) + "... of " + std::to_string(c.table.size()) + " bytes");
    const char* database = c.language == langJava ? "SALES" : "STAFF";
    ClassInfo* cls = map(table(database, c.table.c_str(), {column("ID")}, {"ID"}), c.language, c.api);
    const std::string name = cls->getName().str(), file = cls->getFilename().str();
    EXPECT_LE(file.size(), limit);
    if (c.language == langJava) {
      EXPECT_LE(name.size(), limit);
    }
    for (const std::string& text : {name, file}) {
      // No character is cut in two: the name reads back as whole UTF-8.
      std::size_t at = 0;
      while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
        unsigned char lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (at + length > text.size()) break;
        at += length;
      }
      EXPECT_EQ(at, text.size()) << text;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two classes share a name";
}

TEST_F(ClassMapping, NameThatIsNoIdentifierOnceItsCaseIsChangedIsReplaced) {
  // The class and attribute names are checked lower-cased as well, where
  // "_asm" is a keyword (and "_ASM" reserved to the implementation); Java's
  // "class" alike.
  struct Case {
    genLanguage language;
    genDataAPI api;
    const char* table;
    const char* column;
    const char* className;
    const char* attribute;
    bool changed;
  };
  const Case cases[] = {
      {langCpp, apiODBC, "_ASM", "_ASM", "Table1", "column1", true},
      {langJava, apiJDBCODBC, "ORDER-LINES", "UNIT PRICE", "Table2", "column1", true},
      // Class would hide java.lang.Class from every generated class of the
      // package, SimpleBeanInfo the imported java.beans.SimpleBeanInfo.
      {langJava, apiJDBCODBC, "CLASS", "CLASS", "Table3", "column1", true},
      {langJava, apiJDBCODBC, "string", "NEW_ITEM", "Table4", "new_item", true},
      {langJava, apiJDBCODBC, "SIMPLE", "ENUM", "Table5", "column1", true},
      {langCpp, apiODBC, "DELETE", "ID", "Delete", "id", false},
      {langCpp, apiODBC, "STRING", "ERRNO", "String", "column1", true},
      {langCpp, apiODBC, "ISTRING", "AND", "Istring", "column1", true},
  };
  for (const Case& c : cases) {
    ClassInfo* cls = nullptr;
    ASSERT_NO_THROW(cls = map(table("SALES", c.table, {column(c.column)}), c.language, c.api)) << c.table;
    EXPECT_EQ(cls->getName(), c.className) << c.table;
    EXPECT_EQ(attributeNames(cls), std::vector<std::string>{c.attribute}) << c.table;
    EXPECT_EQ(ClassInfo::hasChangedOriginalName(), c.changed) << c.table;
  }
  EXPECT_EQ(message(324), "Table");
  EXPECT_EQ(message(325), "column");
}

// A name C++ reserves only for its double underscores keeps its words with
// one underscore each, and still gets a counter where another attribute
// has that name; Java, which reserves no such name, keeps it as it is.
TEST_F(ClassMapping, DoubleUnderscoresBecomeOneInCpp) {
  ClassInfo* cls = map(table("SALES", "information_schema__periods",
                             {column("CREATED__AT"), column("created_at"), column("a___b")}),
                       langCpp, apiODBC);
  EXPECT_EQ(cls->getName(), "Information_schema_periods");
  EXPECT_EQ(attributeNames(cls), (std::vector<std::string>{"created_at", "created_at2", "a_b"}));
  EXPECT_TRUE(ClassInfo::hasChangedOriginalName());
  ClassInfo* java = map(table("SALES", "x__y", {column("created__at")}), langJava, apiJDBCODBC);
  EXPECT_EQ(java->getName(), "X__y");
  EXPECT_EQ(attributeNames(java), std::vector<std::string>{"created__at"});
}

// Each changed name is kept with the name it became, across the tables of
// one mapping, until taken; names kept as they are leave nothing.
TEST_F(ClassMapping, ChangedNamesAreKeptWithTheNamesTheyBecame) {
  ChangedNames::take();
  map(table("SALES", "Mixed Case", {column("ID"), column("unit price")}));
  map(table("SALES", "plain", {column("ID")}));
  map(table("SALES", "2nd round", {column("x-y")}), langCpp, apiODBC);
  std::vector<std::string> changed;
  for (const ChangedNames::Name& name : ChangedNames::take())
    changed.push_back(name.given.str() + ">" + name.made.str() + (name.ofClass.isEmpty() ? "" : " of " + name.ofClass.str()));
  EXPECT_EQ(changed, (std::vector<std::string>{"Mixed Case>Table1", "unit price>column1 of Table1",
                                               "2nd round>Table2", "x-y>column1 of Table2"}));
  EXPECT_TRUE(ChangedNames::take().empty());
}

TEST_F(ClassMapping, AttributesAreLowerCaseUniqueAndKeyColumnsOfTablesAreDataIds) {
  auto* unsupported = new colInfo("SHAPE", columnType(columnType::NotSupported, dbODBC), "Y", 0, 0, "", 0);
  tableInfo* lines = table("SALES", "ORDER_LINES",
                           {column("ORDER_ID"), column("LINE_NO"), column("NAME", kVarchar, "Y"),
                            column("Name", kVarchar, "Y"), unsupported, column("NAME2")},
                           {"ORDER_ID", "LINE_NO"});
  ClassInfo* cls = map(lines);
  EXPECT_EQ(attributeNames(cls), (std::vector<std::string>{"order_id", "line_no", "name", "name2", "name22"}));
  EXPECT_EQ(dataIds(cls), (std::vector<std::string>{"order_id", "line_no"}));
  EXPECT_TRUE(unsupported->getAttributes().empty());

  // The same key column in a view is a plain attribute.
  ClassInfo* totals = map(view("ORDER_TOTALS", {column("ORDER_ID")}));
  EXPECT_EQ(attributeNames(totals), std::vector<std::string>{"order_id"});
  EXPECT_TRUE(dataIds(totals).empty());

  // The default mapping leaves a class that has attributes alone.
  model->computeDefaultMap(cls, lines);
  EXPECT_EQ(cls->getAttributes().size(), 5u);

  // A wished name is taken as given, made unique the same way.
  attrInfo* extra = nullptr;
  model->mapColToAttr(lines->findColumn("NAME"), lines, extra, cls, "line_no", false);
  EXPECT_EQ(extra->getName(), "line_no2");
  EXPECT_FALSE(extra->isDataId());
}

// C++ declares a value member name_ and a NULL flag nameNull_ beside the
// accessors of each attribute: a column whose attribute would declare a
// member of the same name as another attribute's gets a counter. Java's
// members keep apart whatever the names.
TEST_F(ClassMapping, ColumnsWhoseCppMembersWouldClashGetACounter) {
  struct Case {
    genLanguage language;
    genDataAPI api;
    std::vector<std::string> attributes;
  };
  const Case cases[] = {
      {langCpp, apiODBC, {"id", "id_2", "k", "knull_", "knull2", "kid_"}},
      {langJava, apiJDBCODBC, {"id", "id_", "k", "knull_", "knull", "kid_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language == langCpp ? "C++" : "Java");
    const char* database = c.language == langCpp ? "STAFF" : "SALES";
    ClassInfo* cls = map(table(database, "TWINS",
                               {column("ID"), column("ID_"), column("K"), column("KNULL_"), column("KNULL"), column("KID_")},
                               {"ID"}),
                         c.language, c.api);
    EXPECT_EQ(attributeNames(cls), c.attributes);
  }
}

TEST_F(ClassMapping, ReadOnlyTableGivesAWritableClassOnlyForTheCallLevelInterfaces) {
  struct Case {
    genDataAPI api;
    bool readOnly;
  };
  const Case cases[] = {{apiODBC, false}, {apiCLI, false}, {apiESQL, true}};
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "LOCKED" + std::to_string(++n);
    ClassInfo* cls = map(table("SALES", name.c_str(), {column("ID")}, {"ID"}, true), langCpp, c.api);
    EXPECT_EQ(cls->isReadOnly(), c.readOnly) << c.api;
  }
}

TEST_F(ClassMapping, MappingAnnouncesTheClassAndDirtiesTheSession) {
  struct Listener : IObserver {
    std::vector<std::pair<INotificationId, void*>> seen;
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
      seen.emplace_back(event.notificationId(), event.eventData().asUnknown());
      return *this;
    }
  } listener;
  listener.handleNotificationsFor(*model);
  model->resetDirty();
  ClassInfo* cls = model->mapCreate(table("SALES", "DEPT", {column("ID")}, {"ID"}), langJava, apiJDBCODBC, "Made here");
  listener.stopHandlingNotificationsFor(*model);
  ASSERT_FALSE(listener.seen.empty());
  EXPECT_EQ(listener.seen.back(), std::make_pair(codaModel::mapCreateClassId, static_cast<void*>(cls)));
  EXPECT_EQ(cls->getClassComment(), "Made here");
  EXPECT_FALSE(cls->getPredefinedUDMList().isEmpty());
  EXPECT_TRUE(model->isDirty());
}

// A class needs an attribute: a table with no column, or with columns of
// types no attribute can hold, makes no class, and the refusal names it.
TEST_F(ClassMapping, ATableWithoutAColumnToMapMakesNoClass) {
  const struct {
    const char* table;
    std::vector<colInfo*> columns;
  } cases[] = {
      {"EMPTY", {}},
      {"SHAPES", {new colInfo("OUTLINE", columnType(columnType::NotSupported, dbODBC), "Y", 0, 0, "", 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    tableInfo* t = table("SALES", c.table, c.columns);
    try {
      map(t);
      ADD_FAILURE() << "mapped";
    } catch (const IException& refused) {
      EXPECT_EQ(refused.errorId(), 584u);
      EXPECT_EQ(std::string(refused.text()),
                KivMessages::instance()->loadString(584, c.table, KivMessages::instance()->loadString(600)).str());
    }
    EXPECT_TRUE(t->getAllClasses().empty());
  }
  EXPECT_TRUE(GlobClass::instance()->getClsDict().empty());
}

TEST_F(ClassMapping, QueryColumnSetLivesBesideItsFirstTableAndOwnsWhatItIsGiven) {
  QualNameSeq tables;
  tables.addAsLast(QualName("ORDERS", "APP", "SALES", dbODBC, "main", "TABLE", "", false));
  tables.addAsLast(QualName("CUSTOMERS", "APP", "OTHER", dbODBC, "", "TABLE", "", false));
  colInfoSeq columns;
  columns.addAsLast(column("ORDER_ID"));
  columns.addAsLast(column("CUSTOMER_NAME", kVarchar));
  SqlParamInfoPtrSeq params;
  params.addAsLast(new SqlParamInfo("p_customer"));

  model->resetDirty();
  columnSetInfo* query = model->createVO("Query", "select ...", tables, columns, params);
  ASSERT_TRUE(query->isValueObjectInfo());
  const QualName& name = query->getQualNameObject();
  EXPECT_EQ(name.getName(), "Query");
  EXPECT_EQ(name.getQualifier(), "");
  EXPECT_EQ(name.getDatabase(), "SALES");
  EXPECT_EQ(name.getDbType(), dbODBC);
  EXPECT_EQ(name.getCatalog(), "main");
  EXPECT_EQ(query->getColumns(), (std::vector<colInfo*>{columns.elementAtPosition(1), columns.elementAtPosition(2)}));
  EXPECT_EQ(query->asValueObjectInfo()->getSqlParams().size(), 1u);
  EXPECT_TRUE(params.isEmpty());
  EXPECT_TRUE(model->isDirty());
  EXPECT_TRUE(GlobClass::instance()->getClsDict().empty());

  // Its class names its attributes from the columns and has no data id.
  ClassInfo* cls = map(query);
  EXPECT_EQ(cls->getName(), "Query");
  EXPECT_EQ(attributeNames(cls), (std::vector<std::string>{"order_id", "customer_name"}));
  EXPECT_TRUE(dataIds(cls).empty());

  // A second query of that name is refused and leaves the columns to the
  // caller.
  colInfoSeq more;
  more.addAsLast(column("X"));
  SqlParamInfoPtrSeq none;
  EXPECT_THROW(model->createVO("Query", "select ...", tables, more, none), IException);
  EXPECT_TRUE(more.firstElement()->getAttributes().empty());
  delete more.firstElement();
}

// Column names of real schemas that look reserved in one language or
// another: C++ keywords, macros and functions of the C library, the
// runtime's and the generated classes' own names, the default methods, and
// names that differ in case alone. Mapped in C++, every class the guide
// makes is one that generation takes whole (generatedNames::classFault),
// whatever it renamed on the way; so are the names it gives a table named
// like a CMake target (its library) and, in Java, like a class of
// java.lang (the class and the package named after it).
TEST_F(ClassMapping, GenerationTakesEveryNameTheGuideMakes) {
  const char* columns[] = {
      "del", "add", "retrieve", "updateall", "update", "delete", "errno", "volatile", "class", "template",
      "private", "public", "protected", "signal", "exit", "index", "rindex", "abort", "time", "clock", "timezone",
      "daylight", "tzname", "environ", "stdin", "stdout", "stderr", "eof", "EOF", "null", "NULL", "true", "false",
      "bool", "int", "long", "short", "char", "float", "double", "unsigned", "signed", "auto", "register",
      "static", "extern", "const", "mutable", "inline", "virtual", "explicit", "friend", "operator", "this",
      "new", "typeid", "typename", "namespace", "using", "union", "struct", "enum", "switch", "case", "default",
      "break", "continue", "goto", "return", "do", "while", "for", "if", "else", "try", "catch", "throw",
      "and", "or", "not", "xor", "compl", "bitand", "bitor", "asm", "export", "module", "import", "concept",
      "requires", "final", "override", "assert", "offsetof", "setjmp", "linux", "unix", "major", "minor",
      "makedev", "M_PI", "M_E", "NAN", "INFINITY", "HUGE_VAL", "MAXFLOAT", "FP_NAN", "math_errhandling",
      "strdupa", "BUFSIZ", "EOF_", "ERANGE", "EINVAL", "EPERM", "ENOENT", "EXIT_SUCCESS", "RAND_MAX", "INT_MAX",
      "LONG_MAX", "CHAR_BIT", "PATH_MAX", "SQL_NULL_DATA", "SQL_NTS", "TRUE", "FALSE", "BOOL", "BYTE", "WORD",
      "DWORD", "CHAR", "UCHAR", "ULONG", "HWND", "FAR", "CALLBACK", "std", "ida", "trellis_detail",
      "KIV_RUNTIME_API", "KIV_GENERATED_CUSTOMERS_HPP", "datastore", "parameters", "value", "position",
      "statement", "row", "column", "text", "item", "items", "key", "first", "type", "state", "host",
      "indicator", "isNull", "kivReturned", "sqlSuffix", "select", "selectAll", "clear", "numberOfItems",
      "dataId", "readColumns", "asString", "name", "id", "ID", "Id", "iD", "status", "STATUS", "Status", "owner",
      "user", "password", "passwd", "email", "created", "modified", "changed", "deleted", "del_", "del_flag",
      "isdel", "id_", "name_", "nameNull_", "setName", "isNameNull", "attributeName", "order", "group", "limit",
      "offset", "size", "length", "count", "sum", "min", "max", "avg", "abs", "div", "mod", "rand", "random",
      "system", "exec", "fork", "kill", "wait", "sleep", "alarm", "pause", "open", "close", "read", "write",
      "seek", "tell", "sync", "stat", "link", "unlink", "rename", "remove", "access", "mode", "flags", "perm",
      "uid", "gid", "pid", "host_name", "hostname", "domain", "path", "file", "FILE", "dir", "tm", "tmp", "temp",
      "data", "info", "log", "log2", "log10", "exp", "pow", "sqrt", "floor", "ceil", "round", "trunc", "y0",
      "y1", "j0", "j1", "yn", "jn", "gamma", "lgamma", "erf", "sin", "cos", "tan", "printf", "puts", "gets",
      "getc", "putc", "malloc", "free", "realloc", "calloc", "memset", "memcpy", "strlen", "strcpy", "getenv",
      "setenv", "locale", "lconv", "timeval", "timespec", "itimerspec", "sigevent", "sched_param", "fd_set",
      "u_char", "uint", "ulong", "ushort", "size_t", "time_t", "off_t", "int8_t", "intptr_t", "ptrdiff_t",
      "va_list", "NDEBUG", "DEBUG", "RELEASE", "VERSION", "version", "release", "debug", "level", "message",
      "msg", "error", "warning", "notice", "critical", "alert", "emerg", "volatility", "classname",
      "template_id", "private_key", "signal_strength", "exit_code", "index_name", "Customers", "CustomersManager",
      "CustomersDataId", "customers", "table_name", "query", "identifier", "variables", "stamp", "a",
  };
  // Tables of a few dozen columns each, as real schemas have them.
  const std::size_t perTable = 40;
  for (std::size_t start = 0, n = 0; start < std::size(columns); start += perTable, ++n) {
    std::vector<colInfo*> set{column("ID")};
    for (std::size_t i = start; i < std::min(std::size(columns), start + perTable); ++i)
      set.push_back(column(columns[i], kVarchar, "Y"));
    ClassInfo* cls = map(table("SALES", ("customers_" + std::to_string(n)).c_str(), set, {"ID"}), langCpp, apiODBC);
    const generatedNames::Fault fault = generatedNames::classFault(*cls, langCpp);
    EXPECT_FALSE(fault) << cls->getName() << ": " << fault.name << ": " << fault.why;
  }
  // CMake's own targets are no library the guide gives.
  for (const char* name : {"nightly", "test", "ALL", "install", "Experimental"}) {
    ClassInfo* cls = map(table("SALES", name, {column("ID")}, {"ID"}), langCpp, apiODBC);
    EXPECT_TRUE(generatedNames::libraryNameFault(cls->getDllName()).isEmpty()) << name << " " << cls->getDllName();
    EXPECT_FALSE(generatedNames::classFault(*cls, langCpp)) << name;
  }
  // Java: a table named like a class of java.lang gives a class, and a
  // package named after it, that shadow nothing.
  for (const char* name : {"system", "thread", "process", "runtime", "module", "record", "package", "string"}) {
    ClassInfo* cls = map(table("JAVA", name, {column("ID")}, {"ID"}));
    IString lower = cls->getName();
    lower.lowerCase();
    EXPECT_NE(lower, IString(name)) << name;
    EXPECT_FALSE(generatedNames::classFault(*cls, langJava)) << name;
  }
}
