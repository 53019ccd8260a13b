// Names given to a class through the model's edits, in both languages:
// each is refused naming it, or the class generates code that compiles
// (g++ against the staged runtime headers, javac). The hostile names are
// those that generated code declares itself (members, accessors, locals
// and parameters of its bodies, generated classes, the manager's
// constructor), keywords, packages of the Java platform, characters that
// an include line or a build fragment cannot carry, digits first and
// names that differ in case alone. Every accepted name of a language is
// compiled in one compiler run. A mapping file may still hold a name the
// edits refuse: generation then refuses the class, naming it and the name.
#include "templatetest.hpp"

#include "kiv2builder.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classedits.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/harvestednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <map>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Language = StagedTemplates::Language;

enum Edit {
  className,    // the class renamed
  attribute,    // the attribute "phone" renamed
  method,       // the user-defined method "work" renamed
  query,        // the predefined query "find" renamed
  methodFirst,  // "work" renamed to name, then "phone" to other
  fileStem,     // the C++ file name, the class keeping a library name of its own
  stemAsLibrary,// the C++ file name, the library name empty in the mapping
  library,      // the C++ library name
  package,      // the Java package
  methodThenClass, // "work" renamed to name, then the class to other
  queryArgument,   // the argument of a query "byKey" renamed
  methodArgument,  // the argument of a user-defined method "change" renamed
  // A call "notes" of the input "key" and the outputs "note" and "memo",
  // each an argument, on the manager or on the object: "note" renamed to
  // other (unless empty), then "memo" or "key" to name.
  managerCallOutput,
  objectCallOutput,
  managerCallInput,
  objectCallInput
};

struct Case {
  Language language;
  Edit edit;
  const char* name;
  bool refused;
  const char* other = "";
};

constexpr bool refused = true, compiles = false;

// Java class names whose longest class file (NDataIdManagerBeanInfo.class)
// just fits into the 255 bytes of a file name, and one byte too long.
const std::string kLongestJavaName(228, 'L');
const std::string kTooLongJavaName(229, 'L');
// The longest library name, and one character more.
const std::string kLongestLibrary(200, 'b');
const std::string kTooLongLibrary(201, 'b');

const Case cases[] = {
    // C++ classes named like the locals and parameters of generated bodies,
    // like members, or no identifier; a case-only twin of the table's name.
    {Language::Cpp, className, "statement", refused},
    {Language::Cpp, className, "datastore", refused},
    {Language::Cpp, className, "text", refused},
    {Language::Cpp, className, "row", refused},
    {Language::Cpp, className, "parameters", refused},
    {Language::Cpp, className, "item", refused},
    {Language::Cpp, className, "work", refused},
    {Language::Cpp, className, "class", refused},
    {Language::Cpp, className, "1abc", refused},
    {Language::Cpp, className, "a$b", refused},
    // Macros of the headers generated code includes, the runtime's
    // namespaces and the generated header's own include guard.
    {Language::Cpp, className, "M_PI", refused},
    {Language::Cpp, className, "ida", refused},
    {Language::Cpp, className, "trellis_detail", refused},
    {Language::Cpp, attribute, "M_E", refused},
    {Language::Cpp, attribute, "NAN", refused},
    {Language::Cpp, attribute, "strdupa", refused},
    {Language::Cpp, attribute, "KIV_RUNTIME_API", refused},
    {Language::Cpp, attribute, "KIV_GENERATED_CUSTOMERS_HPP", refused},
    {Language::Cpp, attribute, "std", refused},
    {Language::Cpp, query, "m_PI", refused},
    {Language::Cpp, query, "hUGE_VAL", refused},
    {Language::Cpp, attribute, "signal", compiles},
    {Language::Cpp, className, "customers", compiles},
    {Language::Cpp, className, "Orders", compiles},
    // C++ attributes: named like a method's members or the class.
    {Language::Cpp, attribute, "work", refused},
    {Language::Cpp, attribute, "Customers", refused},
    {Language::Cpp, attribute, "dataId", refused},
    {Language::Cpp, attribute, "Name", refused},
    {Language::Cpp, attribute, "statement", compiles},
    {Language::Cpp, attribute, "item", compiles},
    // C++ methods on the object: an attribute's members, a generated class.
    {Language::Cpp, method, "name_", refused},
    {Language::Cpp, method, "nameNull_", refused},
    {Language::Cpp, method, "setName", refused},
    {Language::Cpp, method, "isNameNull", refused},
    {Language::Cpp, method, "attributeName", refused},
    {Language::Cpp, method, "CustomersDataId", refused},
    {Language::Cpp, method, "Customers", refused},
    {Language::Cpp, method, "asString", refused},
    {Language::Cpp, method, "find", refused},
    {Language::Cpp, method, "statement", compiles},
    {Language::Cpp, method, "Find", compiles},
    {Language::Cpp, methodFirst, "fooNull_", refused, "foo"},
    {Language::Cpp, methodFirst, "setFoo", refused, "foo"},
    // C++ queries on the manager, written with an upper-case first letter:
    // its constructor, the class, another query, names of the runtime and
    // its headers. Its own members begin in lower case.
    {Language::Cpp, query, "CustomersManager", refused},
    {Language::Cpp, query, "customersManager", refused},
    {Language::Cpp, query, "Customers", refused},
    {Language::Cpp, query, "customers", refused},
    {Language::Cpp, query, "ByName", refused},
    {Language::Cpp, query, "iString", refused},
    {Language::Cpp, query, "iDatastoreBaseCLI", refused},
    {Language::Cpp, query, "iBinaryCodedDecimal", refused},
    {Language::Cpp, query, "iDADataObject", refused},
    {Language::Cpp, query, "iDAAttribute", refused},
    {Language::Cpp, query, "nULL", refused},
    {Language::Cpp, query, "eOF", refused},
    {Language::Cpp, query, "sQL_NTS", refused},
    {Language::Cpp, query, "iNT_MAX", refused},
    {Language::Cpp, query, "item", compiles},
    {Language::Cpp, query, "selectAll", compiles},
    {Language::Cpp, query, "clear", compiles},
    {Language::Cpp, query, "numberOfItems", compiles},
    {Language::Cpp, query, "setName", compiles},
    {Language::Cpp, query, "statement", compiles},
    // C++ file stems and library names.
    {Language::Cpp, fileStem, "a\"b", refused},
    {Language::Cpp, fileStem, "a;b", refused},
    {Language::Cpp, fileStem, "a$b", refused},
    {Language::Cpp, fileStem, "a\\b", refused},
    {Language::Cpp, fileStem, "..", refused},
    {Language::Cpp, fileStem, "x#y", compiles},
    {Language::Cpp, fileStem, "cust-1.v2", compiles},
    {Language::Cpp, stemAsLibrary, "x#y", refused},
    {Language::Cpp, stemAsLibrary, "cust-1", compiles},
    {Language::Cpp, library, "a$b", refused},
    {Language::Cpp, library, "a#b", refused},
    {Language::Cpp, library, "a;b", refused},
    {Language::Cpp, library, "my_lib2", compiles},
    {Language::Cpp, library, "", refused},
    {Language::Cpp, library, ".", refused},
    {Language::Cpp, library, "..", refused},
    {Language::Cpp, library, kTooLongLibrary.c_str(), refused},
    {Language::Cpp, library, kLongestLibrary.c_str(), compiles},
    {Language::Cpp, library, "all", refused},
    {Language::Cpp, library, "ZERO_CHECK", refused},
    {Language::Cpp, library, "Install", refused},
    {Language::Cpp, library, "NightlyMemoryCheck", refused},
    {Language::Cpp, library, "all.x", compiles},
    // Java classes.
    {Language::Java, className, "class", refused},
    {Language::Java, className, "1abc", refused},
    {Language::Java, className, "String", refused},
    // Types of java.lang and imported ones that generated code names: a
    // class of the package would take their place in every file of it.
    {Language::Java, className, "NumberFormatException", refused},
    {Language::Java, className, "ArithmeticException", refused},
    {Language::Java, className, "ReflectiveOperationException", refused},
    {Language::Java, className, "LocalDate", refused},
    // Every class of java.lang, named or not: a class of the package would
    // hide it from the user's code there as well.
    {Language::Java, className, "Thread", refused},
    {Language::Java, className, "Character", refused},
    // A field of the class's name, where the class binds no stream.
    {Language::Java, className, "phone", compiles},
    {Language::Java, className, "statement", compiles},
    {Language::Java, className, "text", compiles},
    {Language::Java, className, "customers", compiles},
    {Language::Java, className, kLongestJavaName.c_str(), compiles},
    {Language::Java, className, kTooLongJavaName.c_str(), refused},
    // Java attributes: a class generated beside the object class, which
    // calls its datastore's static readers.
    {Language::Java, attribute, "CustomersDatastore", refused},
    {Language::Java, attribute, "CustomersDataId", refused},
    {Language::Java, attribute, "customersDatastore", compiles},
    {Language::Java, attribute, "Customers", compiles},
    // Java methods on the object: accessors, what Object declares.
    {Language::Java, method, "setName", refused},
    {Language::Java, method, "getName", refused},
    {Language::Java, method, "toString", refused},
    {Language::Java, method, "wait", refused},
    {Language::Java, method, "getClass", refused},
    {Language::Java, method, "getDatastore", refused},
    {Language::Java, method, "name", compiles},
    {Language::Java, method, "display", compiles},
    {Language::Java, methodFirst, "setFoo", refused, "foo"},
    {Language::Java, methodFirst, "getFoo", refused, "Foo"},
    // Java queries: written with a lower-case first letter.
    {Language::Java, query, "ByName", refused},
    {Language::Java, query, "CustomersManager", refused},
    {Language::Java, query, "getDatastore", refused},
    {Language::Java, query, "SelectAll", refused},
    {Language::Java, query, "hashCode", refused},
    {Language::Java, query, "ByPhone", compiles},
    {Language::Java, query, "Class", refused},
    {Language::Java, query, "Final", refused},
    // Java packages of the platform's modules.
    {Language::Java, package, "javax.sql", refused},
    {Language::Java, package, "javax.swing", refused},
    {Language::Java, package, "org.w3c.dom", refused},
    {Language::Java, package, "java.sql", refused},
    {Language::Java, package, "com.acme.sql", compiles},
    {Language::Java, package, "com.example.java", compiles},
    {Language::Java, package, "jdk.incubator.vector", compiles},
    {Language::Java, package, "java", refused},
    // A class renamed: its methods keep their names beside the classes and
    // members generated for the new name.
    {Language::Java, className, "Find", refused},
    {Language::Java, className, "ByName", refused},
    {Language::Java, methodThenClass, "FooDataId", refused, "Foo"},
    {Language::Java, methodThenClass, "FooManager", refused, "Foo"},
    {Language::Cpp, methodThenClass, "FooManager", refused, "Foo"},
    {Language::Cpp, methodThenClass, "FooDataId", refused, "Foo"},
    {Language::Cpp, methodThenClass, "Foo", refused, "Foo"},
    {Language::Cpp, methodThenClass, "FooFinder", compiles, "Foo"},
    // The compiler's own keywords and built-ins, and the names C++ reserves
    // to the implementation, in each role; elsewhere an ordinary name.
    {Language::Cpp, className, "export", refused},
    {Language::Cpp, className, "typeof", refused},
    {Language::Cpp, className, "__int128", refused},
    {Language::Cpp, className, "_Complex", refused},
    {Language::Cpp, className, "Big__Orders", refused},
    {Language::Cpp, className, "_orders", compiles},
    {Language::Cpp, attribute, "export", refused},
    {Language::Cpp, attribute, "__attribute__", refused},
    {Language::Cpp, attribute, "_Phone", refused},
    {Language::Cpp, attribute, "phone_2", compiles},
    {Language::Cpp, method, "__asm__", refused},
    {Language::Cpp, method, "__func__", refused},
    {Language::Cpp, query, "__FILE__", refused},
    {Language::Cpp, query, "_Pragma", refused},
    {Language::Cpp, query, "export", refused},
    {Language::Cpp, queryArgument, "export", refused},
    {Language::Cpp, queryArgument, "__key", refused},
    {Language::Cpp, methodArgument, "_Key", refused},
    {Language::Cpp, fileStem, "export", compiles},
    {Language::Cpp, library, "export", compiles},
    {Language::Java, className, "export", compiles},
    {Language::Java, attribute, "__int128", compiles},
    {Language::Java, queryArgument, "_Pragma", compiles},
    // An argument named like a member the method's body calls: a query
    // returns select(...); the object's methods call no select.
    {Language::Cpp, queryArgument, "select", refused},
    {Language::Cpp, queryArgument, "selectAll", compiles},
    {Language::Cpp, queryArgument, "key", compiles},
    {Language::Cpp, methodArgument, "select", compiles},
    {Language::Java, queryArgument, "select", compiles},
    // An argument of a manager's method named like the class, whose rows
    // its body declares, or like the members its body fills and counts;
    // the locals of a call on the Java manager.
    {Language::Cpp, queryArgument, "Customers", refused},
    {Language::Cpp, queryArgument, "items_", refused},
    {Language::Cpp, queryArgument, "numberOfItems", refused},
    {Language::Cpp, queryArgument, "customers", compiles},
    {Language::Java, queryArgument, "columns", refused},
    // A function template of a runtime header that generated code includes.
    {Language::Cpp, className, "throwLocated", refused},
    {Language::Cpp, attribute, "throwLocated", compiles},
    // Stems that Ninja or Make read as their own syntax (":", "|", "[",
    // "~" or "%" first), that a compiler or a shell glob reads as an option
    // or a hidden file ("-" or "." first), and characters that show nothing
    // or show as a blank; and what they take.
    {Language::Cpp, fileStem, "a:b", refused},
    {Language::Cpp, fileStem, "a|b", refused},
    {Language::Cpp, fileStem, "a[b", refused},
    {Language::Cpp, fileStem, "a]b", refused},
    {Language::Cpp, fileStem, "~ab", refused},
    {Language::Cpp, fileStem, "%ab", refused},
    {Language::Cpp, fileStem, "-ab", refused},
    {Language::Cpp, fileStem, ".ab", refused},
    {Language::Cpp, fileStem, "a b", refused},
    {Language::Cpp, fileStem, "a\tb", refused},
    {Language::Cpp, fileStem, "a\u202Eb", refused},
    {Language::Cpp, fileStem, "a\u200Bb", refused},
    {Language::Cpp, fileStem, "a\u00A0b", refused},
    {Language::Cpp, fileStem, "a\xC2" "b", refused},
    {Language::Cpp, fileStem, "a%b~c@d", compiles},
    {Language::Cpp, fileStem, "caf\u00E9", compiles},
    {Language::Cpp, fileStem, "+ab", compiles},
    // Make's keywords that start a definition, as library names.
    {Language::Cpp, library, "define", refused},
    {Language::Cpp, library, "undefine", refused},
    {Language::Cpp, stemAsLibrary, "define", refused},
    {Language::Cpp, library, "Define", compiles},
    {Language::Cpp, library, "endef", compiles},
    // Characters that show nothing though they are letters or marks of
    // Unicode: fillers, the blank of Braille, a joiner, a variation
    // selector.
    {Language::Cpp, fileStem, "a\u3164b", refused},
    {Language::Cpp, fileStem, "a\u115Fb", refused},
    {Language::Cpp, fileStem, "a\uFFA0b", refused},
    {Language::Cpp, fileStem, "a\u2800b", refused},
    {Language::Cpp, fileStem, "a\u034Fb", refused},
    {Language::Cpp, fileStem, "a\uFE0Fb", refused},
    // A call keeps each output in a local of its capitalised name (C++
    // kivOut<Name>, Java output<Name>), each parameter's index in
    // at<Name> and the manager's outputs in a class with a getter
    // get<Name>: two names that differ in their first letter's case alone
    // meet there. What is declared once compiles.
    {Language::Cpp, managerCallOutput, "X", refused, "x"},
    {Language::Cpp, managerCallOutput, "Abc", refused, "abc"},
    {Language::Cpp, objectCallOutput, "X", refused, "x"},
    {Language::Cpp, objectCallOutput, "Abc", refused, "abc"},
    {Language::Cpp, managerCallInput, "X", compiles, "x"},
    {Language::Cpp, managerCallOutput, "Class", compiles},
    {Language::Java, managerCallOutput, "X", refused, "x"},
    {Language::Java, managerCallOutput, "Abc", refused, "abc"},
    {Language::Java, objectCallOutput, "X", refused, "x"},
    {Language::Java, objectCallOutput, "Abc", refused, "abc"},
    {Language::Java, managerCallInput, "X", refused, "x"},
    {Language::Java, objectCallInput, "X", refused, "x"},
    {Language::Java, managerCallOutput, "x", compiles, "y"},
    // A Java object call's input named like the local of an output.
    {Language::Java, objectCallInput, "outputOut", refused, "out"},
    {Language::Java, managerCallInput, "outputOut", compiles, "out"},
    {Language::Cpp, objectCallInput, "outputOut", compiles, "out"},
    // An argument named like the class's datastore class, through which
    // every Java body reads and binds.
    {Language::Java, managerCallInput, "CustomersDatastore", refused},
    {Language::Java, objectCallInput, "CustomersDatastore", refused},
    {Language::Java, queryArgument, "CustomersDatastore", refused},
    {Language::Cpp, queryArgument, "CustomersDatastore", compiles},
    // A Java manager call's output whose getter is Object's getClass.
    {Language::Java, managerCallOutput, "Class", refused},
    {Language::Java, objectCallOutput, "Class", compiles},
};

class GeneratedNames : public ModelSessionTest {
protected:
  GeneratedNames() : ModelSessionTest("kiv-names-") {}

  void SetUp() override {
    ModelSessionTest::SetUp();
    savedDir_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(savedDir_);
    ModelSessionTest::TearDown();
  }

  // Class Customers over table CUSTOMERS (id the data identifier, name,
  // phone), with the user-defined method work and the queries find and
// byName.
  static ClassInfo* customers(genLanguage language, const char* name = "Customers") {
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", "CUSTOMERS"), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    // A class as the loader makes it gets its language after its name.
    const bool stored = InfoCheckNameItem::AsStored::active();
    ClassInfo* cls = GlobClass::instance()->createClass(name, t, stored ? langNone : language, stored ? apiNone : apiODBC);
    if (stored) {
      cls->setGenLanguage(language);
      cls->setGenDataAPI(apiODBC);
    }
    int n = 0;
    for (const char* name : {"id", "name", "phone"}) {
      auto* column = new colInfo(IString(name).upperCase(), columnType(n ? 12 : 4, dbODBC, false), "Y", 20, 0, "", 0);
      t->addColumn(column);
      auto* a = new attrInfo(name, cls, column);
      cls->addAttribute(a);
      if (n++ == 0) a->setIsDataId(true);
    }
    cls->addUDM(new UserDefinedMethod("work", new SqlStatementInfo("work", "UPDATE CUSTOMERS SET NAME = 'x'", ""), cls));
    for (const char* name : {"find", "byName"})
      cls->addPDQ(new PreDefinedQuery(name, new SqlStatementInfo(name, cls->getFixedPdqPart(), "WHERE ID = 1"), cls));
    return cls;
  }

  template <class Copy, class Method> static void rename(Method* m, const char* name) {
    Copy copy(m);
    copy.setName(name);
    copy.commitChanges();
  }

  static void apply(ClassInfo* cls, const Case& c) {
    switch (c.edit) {
      case className: GlobClass::instance()->rename(cls->getName(), c.name); break;
      case attribute: GlobClass::instance()->renameAttr(cls->getName(), "phone", c.name); break;
      case method: rename<ModifiedUserDefinedMethod>(cls->getUDM("work"), c.name); break;
      case query: rename<ModifiedPreDefinedQuery>(cls->getPDQ("find"), c.name); break;
      case methodFirst:
        rename<ModifiedUserDefinedMethod>(cls->getUDM("work"), c.name);
        GlobClass::instance()->renameAttr(cls->getName(), "phone", c.other);
        break;
      case fileStem: classEdits::setFilename(cls, c.name); break;
      case stemAsLibrary:
        cls->setDllName("");  // as a mapping file may hold it
        classEdits::setFilename(cls, c.name);
        break;
      case library: classEdits::setDllName(cls, c.name); break;
      case package: classEdits::setPackageName(cls, c.name); break;
      case methodThenClass:
        rename<ModifiedUserDefinedMethod>(cls->getUDM("work"), c.name);
        GlobClass::instance()->rename(cls->getName(), c.other);
        break;
      case queryArgument:
      case methodArgument: {
        // A method of one marker, mapped to an argument "key" that is then
        // renamed as the windows rename it.
        const bool query = c.edit == queryArgument;
        auto* statement = query ? new SqlStatementInfo("byKey", cls->getFixedPdqPart(), "WHERE ID = ?")
                                : new SqlStatementInfo("change", "UPDATE CUSTOMERS SET NAME = 'x' WHERE ID = ?", "");
        statement->addParameter(new SqlParamInfo("P1", columnType(4, dbODBC, false), 10));
        MethodObject* m = nullptr;
        if (query) {
          auto* pdq = new PreDefinedQuery("byKey", statement, cls);
          cls->addPDQ(pdq);
          m = pdq;
        } else {
          auto* udm = new UserDefinedMethod("change", statement, cls);
          cls->addUDM(udm);
          m = udm;
        }
        auto* key = new OOParamInfo("key", statement->getParameters()[0], m, IString(), dirInput, styleArgument);
        m->addParameter(key);
        key->setName(c.name);
        break;
      }
      case managerCallOutput:
      case objectCallOutput:
      case managerCallInput:
      case objectCallInput: {
        const bool onObject = c.edit == objectCallOutput || c.edit == objectCallInput;
        const bool java = cls->getGenLanguage() == langJava;
        auto* procedure = new StoredProcedureInfo("NOTES");
        cls->getDbInfo()->addSP(procedure);
        auto* k = new SqlParamInfo("K", columnType(4, dbODBC, false), 10, 0, "N", "", dirInput);
        auto* n = new SqlParamInfo("N", columnType(12, dbODBC, false), 20, 0, "Y", "", dirOutput);
        auto* m = new SqlParamInfo("M", columnType(12, dbODBC, false), 20, 0, "Y", "", dirOutput);
        for (SqlParamInfo* param : {k, n, m}) procedure->addParameter(param);
        auto* call = new StoredProcedureCall("notes", cls, procedure, onObject);
        const char* text = java ? "String" : "IString";
        auto* key = new OOParamInfo("key", k, call, java ? "int" : "long", dirInput, styleArgument);
        auto* note = new OOParamInfo("note", n, call, text, dirOutput, styleArgument);
        auto* memo = new OOParamInfo("memo", m, call, text, dirOutput, styleArgument);
        for (OOParamInfo* param : {key, note, memo}) call->addParameter(param);
        if (onObject)
          cls->addSPCPO(call);
        else
          cls->addSPCManager(call);
        if (*c.other) note->setName(c.other);
        (c.edit == managerCallInput || c.edit == objectCallInput ? key : memo)->setName(c.name);
        break;
      }
    }
  }

  std::filesystem::path savedDir_;
};

// A refusal names the name, or the name met ("exists", "already").
bool namesIt(const std::string& text, const Case& c) {
  return text.find(c.name) != std::string::npos || text.find(c.other) != std::string::npos ||
         text.find(shownInMessage(c.name).str()) != std::string::npos ||
         text.find("exists") != std::string::npos ||
         text.find("already") != std::string::npos || text.find("file name") != std::string::npos;
}

TEST_F(GeneratedNames, EachNameIsRefusedOrGeneratesCodeThatCompiles) {
  StagedTemplates cppSet(Language::Cpp);
  StagedTemplates javaSet(Language::Java);
  std::vector<std::string> cppSources;
  std::vector<std::filesystem::path> fragments;  // of the stems and libraries taken
  bool anyJava = false;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const bool java = c.language == Language::Java;
    SCOPED_TRACE(std::string(java ? "Java " : "C++ ") + std::to_string(c.edit) + " " + c.name);
    kiv::testing::ScopedEnv language("KIVLANG", java ? "JAVA" : "CPP");
    // A stem or a library as a mapping file holds it: what generation of
    // the loaded class (zoracmd's road) says of it.
    // (An empty library in a file leaves the library to the stem.)
    const bool outputName = c.edit == fileStem || c.edit == stemAsLibrary || (c.edit == library && *c.name);
    bool loadedRefused = false;
    if (outputName) {
      clearModel();
      ClassInfo* held = customers(langCpp);
      InfoCheckNameItem::AsStored stored;
      if (c.edit == library) held->setDllName(c.name);
      if (c.edit == stemAsLibrary) held->setDllName("");
      if (c.edit != library) held->setFilename(c.name);
      loadedRefused = static_cast<bool>(generatedNames::classFault(*held, langCpp));
    }
    clearModel();
    ClassInfo* cls = customers(java ? langJava : langCpp);
    // Each case's Java classes in a package of their own, so that one
    // javac run compiles them all; each stem's C++ class with a library
    // of its own, so that one project builds them all.
    if (java && c.edit != package) classEdits::setPackageName(cls, IString("case") + IString(i));
    if (c.edit == fileStem) classEdits::setDllName(cls, IString("case") + IString(i));
    try {
      apply(cls, c);
    } catch (const IException& e) {
      EXPECT_TRUE(c.refused) << e.text();
      EXPECT_TRUE(namesIt(e.text(), c)) << e.text();
      if (outputName) {
        EXPECT_TRUE(loadedRefused) << "a loaded file's class is generated";
      }
      continue;
    }
    EXPECT_FALSE(c.refused) << "accepted";
    if (outputName) {
      EXPECT_FALSE(loadedRefused) << "a loaded file's class is refused";
    }
    if (c.refused) continue;
    const std::filesystem::path folder = dir_ / ("case" + std::to_string(i));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
    generator->resolve(cls);
    ASSERT_NO_THROW(generator->generateFiles(codeGenerator::noPartFiles));
    std::filesystem::current_path(savedDir_);
    if (java) anyJava = true;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!java && entry.path().extension() == ".cpp") cppSources.push_back(entry.path().string());
      if (outputName && entry.path().extension() == ".icc") fragments.push_back(entry.path());
    }
  }
  ASSERT_FALSE(cppSources.empty());
  ASSERT_TRUE(anyJava);
  // One translation unit holds every case, each in a namespace of its own:
  // the runtime's and the standard headers come first, so that the cases'
  // includes of them are skipped, and each case's header guard is dropped
  // before it, as several cases share a file name.
  std::string unit = "#include \"decimal/idecimal.hpp\"\n#include \"ida/idaattr.hpp\"\n#include \"ida/idadobj.hpp\"\n"
                     "#include \"ida/idsmcdb.hpp\"\n#include \"ida/idsmcli.hpp\"\n#include \"ida/idastmt.hpp\"\n"
                     "#include \"ida/itimestmp.hpp\"\n#include \"trellis/idate.hpp\"\n#include \"trellis/istring.hpp\"\n"
                     "#include <memory>\n#include <optional>\n#include <string>\n#include <vector>\n";
  for (std::size_t i = 0; i < cppSources.size(); ++i) {
    std::filesystem::path header = cppSources[i];
    header.replace_extension(".hpp");
    std::ifstream in(header);
    std::string guard;
    in >> guard;
    while (in && guard != "#ifndef") in >> guard;
    in >> guard;
    unit += "namespace unit" + std::to_string(i) + " {\n#undef " + guard + "\n#include \"" + cppSources[i] + "\"\n}\n";
  }
  std::ofstream(dir_ / "all.cpp") << unit;
  const std::string stage = env("KIV_STAGE_DIR");
  kiv::testing::CommandResult cpp = kiv::testing::runCommand(
      "'" + env("KIV_CXX") + "' -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I'" + stage + "/include/kiv' '" +
      (dir_ / "all.cpp").string() + "' 2>&1");
  EXPECT_EQ(cpp.status, 0) << cpp.output;
  kiv::testing::CommandResult java = kiv::testing::runCommand(
      "cd '" + dir_.string() + "' && find . -name '*.java' > sources.txt && '" + env("KIV_JAVAC") +
      "' -Xlint:all -Werror -encoding UTF-8 -d classes @sources.txt 2>&1");
  EXPECT_EQ(java.status, 0) << java.output;

  // The build fragments of every stem and library taken, in one project,
  // as Ninja and Make read them: each generator writes its rules and each
  // build tool plans the build (-n), which reads every rule and path.
  ASSERT_GT(fragments.size(), 10u);
  const std::filesystem::path project = dir_ / "fragments";
  std::filesystem::create_directories(project);
  std::string lists = "cmake_minimum_required(VERSION 3.16)\nproject(names CXX)\n";
  for (const std::filesystem::path& fragment : fragments) lists += "include(\"" + fragment.string() + "\")\n";
  std::ofstream(project / "CMakeLists.txt") << lists;
  for (const char* generator : {"Ninja", "Unix Makefiles"}) {
    SCOPED_TRACE(generator);
    const std::filesystem::path tree = dir_ / (std::string("tree-") + generator[0]);
    kiv::testing::CommandResult built = kiv::testing::runCommand(
        "cmake -S '" + project.string() + "' -B '" + tree.string() + "' -G '" + generator + "' '-DCMAKE_PREFIX_PATH=" +
        stage + "' > '" + tree.string() + ".log' 2>&1 && cmake --build '" + tree.string() + "' -- -n 2>&1");
    EXPECT_EQ(built.status, 0) << built.output.substr(0, 4000);
  }
}

// A mapping file sets names as it holds them (the language after the
// name), so a name the edits refuse may still come in: generation refuses
// that class, naming it and the name, before anything is written.
TEST_F(GeneratedNames, GenerationRefusesANameALoadedClassHolds) {
  struct Loaded {
    genLanguage language;
    const char* className;
    const char* queryName;
    const char* named;
    std::vector<const char*> attributes = {"id"};
    const char* argument = "";  // of the query, mapping its one marker
    const char* laterQuery = "";  // a second query, added after the first
  };
  const Loaded loaded[] = {{langJava, "1abc", "", "1abc"},
                           {langJava, "a-b", "", "a-b"},
                           {langCpp, "statement", "", "statement"},
                           {langCpp, "Products", "Products", "Products"},
                           {langCpp, "Products", "ProductsManager", "ProductsManager"},
                           // Queries as the C++ manager writes them.
                           {langCpp, "Products", "products", "products"},
                           {langCpp, "Products", "iString", "iString"},
                           {langCpp, "Products", "nULL", "nULL"},
                           {langCpp, "Products", "ById", "ById", {"id"}, "", "byId"},
                           // Attributes that declare what the class declares,
                           // or what another attribute does.
                           {langCpp, "Products", "", "asString", {"asString"}},
                           {langCpp, "Products", "", "dataId", {"dataId"}},
                           {langCpp, "Products", "", "email", {"email", "emailNull_"}},
                           {langJava, "Products", "", "datastore", {"datastore"}},
                           {langJava, "Products", "", "dataId", {"dataId"}},
                           {langJava, "Products", "", "Class", {"Class"}},
                           {langJava, "Products", "", "serialVersionUID", {"serialVersionUID"}},
                           {langJava, "Products", "", "ADD_COLUMNS", {"ADD_COLUMNS"}},
                           {langJava, "Products", "", "UPDATE_COLUMNS", {"UPDATE_COLUMNS"}},
                           {langJava, "System", "", "System"},
                           // Macros and namespaces of what generated C++
                           // code includes, as class, attribute and query.
                           {langCpp, "M_LN2", "", "M_LN2"},
                           {langCpp, "ida", "", "ida"},
                           {langCpp, "Products", "", "INFINITY", {"INFINITY"}},
                           {langCpp, "Products", "m_PI", "m_PI"},
                           // An argument named like the handle of an
                           // attribute, which the body reads.
                           {langCpp, "Products", "byKey", "attributeId", {"id"}, "attributeId"},
                           {langJava, "Products", "", "email", {"email", "Email"}},
                           // Arguments named like the locals of the query.
                           {langJava, "Products", "byKey", "st", {"id"}, "st"},
                           {langJava, "Products", "byKey", "row", {"id"}, "row"},
                           {langJava, "Products", "byKey", "hasRows", {"id"}, "hasRows"},
                           {langJava, "Products", "byKey", "outputValue", {"id"}, "outputValue"},
                           {langCpp, "Products", "byKey", "statement", {"id"}, "statement"},
                           {langCpp, "Products", "byKey", "parameters", {"id"}, "parameters"},
                           {langCpp, "Products", "byKey", "datastore", {"id"}, "datastore"},
                           // The compiler's keywords and the names reserved
                           // to it, as class, attribute, query and argument;
                           // an argument named like the member a query's
                           // body calls.
                           {langCpp, "export", "", "export"},
                           {langCpp, "_Complex", "", "_Complex"},
                           {langCpp, "Products", "", "__int128", {"__int128"}},
                           {langCpp, "Products", "typeof", "typeof"},
                           {langCpp, "Products", "byKey", "__func__", {"id"}, "__func__"},
                           {langCpp, "Products", "byKey", "select", {"id"}, "select"},
                           // Named like the class whose rows the query
                           // declares, or the member it fills.
                           {langCpp, "Products", "byKey", "Products", {"id"}, "Products"},
                           {langCpp, "Products", "byKey", "items_", {"id"}, "items_"},
                           {langCpp, "throwLocated", "", "throwLocated"}};
  std::filesystem::current_path(dir_);
  for (const Loaded& l : loaded) {
    SCOPED_TRACE(std::string(l.className) + " " + l.queryName + " " + l.named);
    clearModel();
    kiv::testing::ScopedEnv language("KIVLANG", l.language == langJava ? "JAVA" : "CPP");
    StagedTemplates set(l.language == langJava ? Language::Java : Language::Cpp);
    // As the loader sets them: unchecked.
    std::optional<InfoCheckNameItem::AsStored> stored(std::in_place);
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", "T"), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    ClassInfo* cls = GlobClass::instance()->createClass(l.className, t, langNone, apiNone);
    cls->setGenLanguage(l.language);
    cls->setGenDataAPI(apiODBC);
    for (const char* name : l.attributes) {
      auto* column = new colInfo(IString(name).upperCase() + "_C", columnType(4, dbODBC, false), "Y", 10, 0, "", 0);
      t->addColumn(column);
      cls->addAttribute(new attrInfo(name, cls, column));
    }
    if (*l.queryName) {
      auto* statement = new SqlStatementInfo("q", cls->getFixedPdqPart(), *l.argument ? "WHERE ID_C = ?" : "");
      if (*l.argument) statement->addParameter(new SqlParamInfo("P1", columnType(4, dbODBC, false), 10));
      auto* query = new PreDefinedQuery(l.queryName, statement, cls);
      cls->addPDQ(query);
      if (*l.argument)
        query->addParameter(new OOParamInfo(l.argument, statement->getParameters()[0], query, IString(), dirInput,
                                            styleArgument));
    }
    if (*l.laterQuery)
      cls->addPDQ(new PreDefinedQuery(l.laterQuery, new SqlStatementInfo("q2", cls->getFixedPdqPart(), ""), cls));
    stored.reset();
    codeGenerator* generator = codeGenerator::instance(l.language);
    generator->resolve(cls);
    try {
      generator->generateFiles(codeGenerator::noPartFiles);
      ADD_FAILURE() << "generated";
    } catch (const IException& e) {
      const std::string text = e.text();
      EXPECT_EQ(text.rfind(std::string("Class ") + l.className + " was not generated", 0), 0u) << text;
      EXPECT_NE(text.find(std::string("name ") + shownInMessage(l.named).str()), std::string::npos) << text;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << l.className;
  }
}

// Classes of one run that together would break the folder, as hand-edited
// files can make them: both write one file, declare one C++ class or build
// one library, or a Java package is a class of the package around it. Each
// class of such a pair is refused naming the name and the other class;
// nothing of it is written, and the other classes generate.
TEST_F(GeneratedNames, ClassesOfARunThatMeetAreEachRefusedNamingTheOther) {
  struct Meeting {
    genLanguage language;
    const char* first;   // class name, then what edit gives it
    const char* second;
    std::function<void(ClassInfo* first, ClassInfo* second)> edit;
    std::vector<std::pair<const char*, const char*>> refused;  // class, the name its refusal names
    const char* mend = "";  // what each refusal asks to change
  };
  auto package = [](ClassInfo* cls, const char* name) { cls->setPackageName(name); };
  const Meeting meetings[] = {
      {langCpp, "Customers", "Products", [](ClassInfo* c, ClassInfo*) { c->setFilename("ProductsManager"); },
       {{"Customers", "ProductsManager.vbf"}, {"Products", "ProductsManager.vbf"}}},
      {langCpp, "ProductsManager", "Products", {},
       {{"ProductsManager", "ProductsManager.vbf"}, {"Products", "ProductsManager.vbf"}}},
      {langCpp, "Customers", "Products",
       [](ClassInfo* c, ClassInfo* p) {
         for (ClassInfo* cls : {c, p}) {
           cls->setDllName("shop");
           cls->setGenMakefile(true);
         }
       },
       {{"Customers", "shop"}, {"Products", "shop"}},
       "another library name (the Library name field on the class's Source page)"},
      // Libraries meet ignoring case, as the field compares them.
      {langCpp, "Customers", "Products",
       [](ClassInfo* c, ClassInfo* p) {
         c->setDllName("Custome1");
         p->setDllName("custome1");
         for (ClassInfo* cls : {c, p}) cls->setGenMakefile(true);
       },
       {{"Customers", "Custome1"}, {"Products", "custome1"}},
       "another library name"},
      {langJava, "ProductsManager", "Products",
       [&](ClassInfo* m, ClassInfo* p) {
         package(m, "orders");
         package(p, "orders");
       },
       {{"ProductsManager", "orders/ProductsManager.java"}, {"Products", "orders/ProductsManager.java"}}},
      {langJava, "Customers", "Products",
       [&](ClassInfo* c, ClassInfo* p) {
         package(c, "orders.Products");
         package(p, "orders");
       },
       {{"Customers", "orders.Products"}}},
      // Package folders that differ in case alone are one folder where
      // case is ignored.
      {langJava, "Customers", "Products",
       [&](ClassInfo* c, ClassInfo* p) {
         package(c, "pk");
         package(p, "PK.sub");
       },
       {{"Customers", "pk"}, {"Products", "PK.sub"}}},
  };
  for (const Meeting& m : meetings) {
    SCOPED_TRACE(std::string(m.first) + " " + m.second);
    clearModel();
    const bool java = m.language == langJava;
    kiv::testing::ScopedEnv language("KIVLANG", java ? "JAVA" : "CPP");
    StagedTemplates set(java ? StagedTemplates::Language::Java : StagedTemplates::Language::Cpp);
    std::map<std::string, ClassInfo*> classes;
    for (const char* name : {m.first, m.second, "Suppliers"}) {
      auto* t = new tableInfo(QualName(dbODBC, "orders", "", IString(name).upperCase()), "", false);
      ColumnSetDictionary::instance()->createTable(t);
      ClassInfo* cls = GlobClass::instance()->createClass(name, t, m.language, apiODBC);
      auto* column = new colInfo("ID", columnType(4, dbODBC, false), "Y", 10, 0, "", 0);
      t->addColumn(column);
      cls->addAttribute(new attrInfo("id", cls, column));
      classes[name] = cls;
    }
    if (m.edit) m.edit(classes[m.first], classes[m.second]);
    const std::filesystem::path folder = dir_ / (std::string(m.first) + m.second + (java ? "J" : "C"));
    std::filesystem::create_directories(folder);
    std::vector<std::string> texts;
    EXPECT_NO_THROW(codaModel::instance()->generateAll(folder.c_str(), {}, [&](const IString& text) {
      texts.push_back(text.str());
    }));
    std::filesystem::current_path(savedDir_);
    ASSERT_EQ(texts.size(), m.refused.size()) << ::testing::PrintToString(texts);
    for (const auto& [name, named] : m.refused) {
      const std::string other = name == std::string(m.first) ? m.second : m.first;
      const auto text = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) {
        return t.rfind(std::string("Class ") + name + " was not generated", 0) == 0;
      });
      ASSERT_NE(text, texts.end()) << name;
      EXPECT_NE(text->find(shownInMessage(named).str()), std::string::npos) << *text;
      EXPECT_NE(text->find("class " + other), std::string::npos) << *text;
      EXPECT_NE(text->find(m.mend), std::string::npos) << *text;
      EXPECT_FALSE(classes[name]->isGenerated());
    }
    EXPECT_TRUE(classes["Suppliers"]->isGenerated());
  }
}

// The C++ bodies' locals and parameters that stand where a body writes the
// class's name are what the model's table of them holds: a template change
// that declares another one fails here until the table follows. Names that
// only helper functions declare, which never write a class's name, are
// listed as such.
TEST_F(GeneratedNames, TheTableOfBodyNamesHoldsWhatTheTemplatesDeclare) {
  const std::set<std::string> helperOnly = {"a", "kivGet", "read", "stamp"};
  const std::regex literal(R"(/\*([\s\S]*?)\*/)");
  // A type (a class, a builtin, std:: or an interface type), then a name
  // that an initialiser, a semicolon, a call, a brace or a range follows.
  const std::regex declaration(
      R"((?:\b(?:const\s+)?(?:[A-Z]\w*(?:::\w+)*(?:<[^<>;]*>)?|auto|bool|int|long|short|char|double|float|)"
      R"(std::[a-z_:]+(?:<[^<>;]*>)?|SQL[A-Z]+)\s*[&*]*)\s+([a-z_]\w*)\s*(?:=|;|\(|\{|:(?!:)|\[))");
  std::set<std::string> declared;
  for (const char* file : {"templates/cpp/ardb.cpp", "templates/cpp/aesqlv2.sqx"}) {
    std::ifstream in(env("KIV_SOURCE_DIR") + "/" + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << file;
    for (std::sregex_iterator l(text.begin(), text.end(), literal), end; l != end; ++l) {
      const std::string body = (*l)[1];
      for (std::sregex_iterator d(body.begin(), body.end(), declaration); d != end; ++d) declared.insert((*d)[1]);
    }
  }
  ASSERT_FALSE(declared.empty());
  std::set<std::string> table;
  for (std::string_view name : generatedNames::cppBodyNames()) table.emplace(name);
  for (const std::string& name : declared)
    if (helperOnly.count(name) == 0) { EXPECT_EQ(table.count(name), 1u) << name << " is declared but not in the table"; }
  // Each name the table holds is a real one: a C++ class so named is refused.
  for (const std::string& name : table)
    EXPECT_FALSE(generatedNames::classNameFault(IString(name), langCpp).isEmpty()) << name;
}

// The locals of the generated Java methods that take a user's names (the
// manager's queries and calls, the object's user methods and calls, and the
// snippets of acommon.java that write into them) are what the model's table
// of them holds: a template change that declares another one fails here
// until the table follows. An argument so named is refused, as javac
// refuses a local that a parameter of the method already names.
TEST_F(GeneratedNames, TheTableOfJavaMethodNamesHoldsWhatTheTemplatesDeclare) {
  // Declared only by the snippets that read a row into an object (readRow,
  // fromRow), whose methods take no name of the user's.
  const std::set<std::string> rowReadersOnly = {"columnIndex", "columnValue", "object"};
  const struct {
    const char* file;
    std::set<std::string> functions;  // empty: every function of the file
  } scopes[] = {{"templates/java/amanager.java", {"manager"}},
                {"templates/java/aobject.java", {"userMethodCode"}},
                {"templates/java/acommon.java", {}}};
  const std::regex literal(R"(/\*([\s\S]*?)\*/)");
  const std::regex comment(R"(//[^\n]*)");
  // A type (a class, a primitive, an array of either, or one the template
  // writes between dollar signs), then a name that an initialiser, a semicolon or the end
  // of a parameter follows; or a name that starts a literal written after
  // a type the template computes ("javaType(...) /* value;").
  const std::regex declaration(
      R"((?:\b(?:[A-Z]\w*(?:\.\w+)*|int|long|short|char|double|float|boolean|byte)(?:\[\])?|\$[^$\s]*\$\w*))"
      R"(\s+([a-z_]\w*)\s*(?:=|;|,|\)))");
  const std::regex leading(R"(^\s*([a-z_]\w*)\s*[;=])");
  std::set<std::string> declared;
  for (const auto& scope : scopes) {
    std::ifstream in(env("KIV_SOURCE_DIR") + "/" + scope.file);
    ASSERT_TRUE(in) << scope.file;
    // A template function starts at a line "name(arguments) {" and ends at
    // the line "}".
    std::string line, function, body;
    const std::regex start(R"(^(\w+)\(.*\) \{$)");
    std::smatch m;
    auto scan = [&] {
      if (!scope.functions.empty() && scope.functions.count(function) == 0) return;
      for (std::sregex_iterator l(body.begin(), body.end(), literal), end; l != end; ++l) {
        const std::string text = std::regex_replace((*l)[1].str(), comment, "");
        for (std::sregex_iterator d(text.begin(), text.end(), declaration); d != end; ++d) declared.insert((*d)[1]);
        if (std::smatch first; std::regex_search(text, first, leading)) declared.insert(first[1]);
      }
    };
    while (std::getline(in, line)) {
      if (function.empty() && std::regex_match(line, m, start)) {
        function = m[1];
        body.clear();
      } else if (!function.empty() && line == "}") {
        scan();
        function.clear();
      } else if (!function.empty()) {
        body += line + "\n";
      }
    }
  }
  ASSERT_GT(declared.count("st"), 0u);
  std::set<std::string> table;
  for (std::string_view name : generatedNames::javaMethodNames()) table.emplace(name);
  // "$inner$return true;" reads to the pattern as a computed type and a
  // name; Java's literals are never names, so they are left out.
  const std::set<std::string> javaLiterals = {"true", "false", "null"};
  for (const std::string& name : declared)
    if (rowReadersOnly.count(name) == 0 && javaLiterals.count(name) == 0) {
      EXPECT_EQ(table.count(name), 1u) << name << " is declared but not in the table";
    }
}

// The types that the generated Java files name without their package are
// java.lang's, which the build reads from the JDK, or the imported ones
// that the model's table of them holds, which a class may not take: a template that names another type
// fails here until the table follows, and one that stops naming a type
// frees its name. A word that a literal starts glued to a computed part
// ("*/ class->name /*Datastore", "{/*Int*/}") is part of a longer name;
// the types the templates declare themselves are left out.
TEST_F(GeneratedNames, TheTableOfJavaTypeNamesHoldsWhatTheTemplatesName) {
  const std::regex comment(R"(//[^\n]*)");
  const std::regex quoted(R"("(?:\\.|[^"\\\n])*")");
  const std::regex dollars(R"(\$[^$\s]*\$\w*)");
  const std::regex oneWord(R"(\w+)");
  // A capitalised name with a lower-case letter (constants are all
  // capitals), not after a dot or another name's characters.
  const std::regex type(R"((^|[^\w.$])([A-Z]\w*[a-z]\w*))");
  // The types the templates declare: classes, and type parameters (<T>).
  const std::regex declared(R"(\b(?:class|interface|enum|record)\s+(\w+)|<([A-Z])>)");
  // A type a file imports by its simple name.
  const std::regex imported(R"(^import\s+[\w.]+\.([A-Z]\w*)\s*;)");
  const std::string nameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::set<std::string> named, own;
  for (const auto& entry : std::filesystem::directory_iterator(env("KIV_SOURCE_DIR") + "/templates/java")) {
    if (entry.path().extension() != ".java") continue;
    std::ifstream in(entry.path());
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The literals, "/*" to "*/", which hold the Java that is written.
    for (std::size_t open = file.find("/*"); open != std::string::npos; open = file.find("/*", open)) {
      const std::size_t close = file.find("*/", open + 2);
      ASSERT_NE(close, std::string::npos) << entry.path();
      std::string text = file.substr(open + 2, close - open - 2);
      const std::size_t last = file.find_last_not_of(" \t", open - 1);
      open = close + 2;
      // A literal of one word alone is a part of a name that the template
      // computes; so is the first word of one that follows a computed part.
      if (std::regex_match(text, oneWord)) continue;
      const bool glued = last != std::string::npos &&
                         (std::isalnum(static_cast<unsigned char>(file[last])) || file[last] == ')');
      if (glued && !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])))
        text.erase(0, std::min(text.size(), text.find_first_not_of(nameCharacters)));
      text = std::regex_replace(text, comment, "");
      text = std::regex_replace(text, quoted, "\"\"");
      text = std::regex_replace(text, dollars, "x");
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) {
        for (std::sregex_iterator d(line.begin(), line.end(), declared), end; d != end; ++d)
          own.insert((*d)[1].matched ? (*d)[1].str() : (*d)[2].str());
        for (std::sregex_iterator t(line.begin(), line.end(), type), end; t != end; ++t) named.insert((*t)[2]);
        if (std::smatch i; std::regex_search(line, i, imported)) named.insert(i[1]);
      }
    }
  }
  for (const std::string& name : own) named.erase(name);
  ASSERT_GT(named.count("NumberFormatException"), 0u);
  std::set<std::string> table;
  for (std::string_view name : generatedNames::javaTypeNames()) table.emplace(name);
  const auto javaLang = harvestedNames::javaLangClasses();
  for (const std::string& name : named)
    EXPECT_TRUE(table.count(name) == 1 || harvestedNames::contains(javaLang, name))
        << name << " is named but neither in the table nor in java.lang";
  for (const std::string& name : table) {
    EXPECT_EQ(named.count(name), 1u) << name << " is in the table but not named";
    EXPECT_FALSE(harvestedNames::contains(javaLang, name)) << name << " is read from the JDK already";
  }
}

// A column size from a mapping file that no buffer can hold, negative or
// past a 32-bit length, refuses the C++ class naming the attribute.
TEST_F(GeneratedNames, GenerationRefusesAColumnSizeNoBufferHolds) {
  StagedTemplates set(Language::Cpp);
  kiv::testing::ScopedEnv language("KIVLANG", "CPP");
  std::filesystem::current_path(dir_);
  for (genDataAPI api : {apiESQL, apiODBC})
    for (long size : {-2L, -4L, 9223372036854775807L, 2147483645L}) {
      // The driver's "no total" size of an unbounded column stands for ODBC
      // classes, which read such values at any length.
      if (size == -4 && api == apiODBC) continue;
      SCOPED_TRACE(size);
      clearModel();
      auto* t = new tableInfo(QualName(dbODBC, "orders", "", "T"), "", false);
      ColumnSetDictionary::instance()->createTable(t);
      ClassInfo* cls = GlobClass::instance()->createClass("Notes", t, langCpp, api);
      auto* column = new colInfo("TEXT", columnType(12, dbODBC, false), "Y", size, 0, "", 0);
      t->addColumn(column);
      cls->addAttribute(new attrInfo("body", cls, column));
      codeGenerator* generator = codeGenerator::instance(langCpp);
      generator->resolve(cls);
      try {
        generator->generateFiles(codeGenerator::noPartFiles);
        ADD_FAILURE() << "generated";
      } catch (const IException& e) {
        EXPECT_STREQ(e.text(), KivMessages::instance()->loadString(646, "Notes", "body", IString(size)).c_str());
      }
      EXPECT_TRUE(std::filesystem::is_empty(dir_));
    }
}

// Generates a class of each language with the given names as attributes,
// at most 400 to a class, into dir/cpp or dir/java: a name meeting one
// already in a class (items beside items_) goes to the next, so that each
// class is one generation takes. Generation must not refuse any.
void generateAsAttributes(const std::filesystem::path& dir, genLanguage language,
                          const std::vector<std::string>& names, const std::string& stem) {
  const bool java = language == langJava;
  std::vector<ClassInfo*> batches;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const IString name(names[i]);
    ClassInfo* batch = nullptr;
    for (ClassInfo* candidate : batches) {
      const auto& attributes = candidate->getAttributes();
      if (attributes.size() <= 400 && generatedNames::attributeNameFault(*candidate, name).isEmpty() &&
          std::none_of(attributes.begin(), attributes.end(), [&](const attrInfo* other) {
            return attrInfo::clashesWithAttribute(name, other->getName(), language);
          })) {
        batch = candidate;
        break;
      }
    }
    if (batch == nullptr) {
      const std::string className = stem + std::to_string(batches.size());
      auto* t = new tableInfo(QualName(dbODBC, "orders", "", IString(className).upperCase()), "", false);
      ColumnSetDictionary::instance()->createTable(t);
      batch = GlobClass::instance()->createClass(className.c_str(), t, language, apiODBC);
      if (java) classEdits::setPackageName(batch, IString(stem).lowerCase() + IString(batches.size()));
      auto* key = new colInfo("KEY_ID", columnType(4, dbODBC, false), "N", 10, 0, "", 0);
      t->addColumn(key);
      auto* id = new attrInfo("keyId", batch, key);
      batch->addAttribute(id);
      id->setIsDataId(true);
      batches.push_back(batch);
    }
    auto* column = new colInfo(IString("C") + IString(i), columnType(12, dbODBC, false), "Y", 20, 0, "", 0);
    batch->getColumnSet()->addColumn(column);
    batch->addAttribute(new attrInfo(name, batch, column));
  }
  const std::filesystem::path saved = std::filesystem::current_path();
  for (std::size_t n = 0; n < batches.size(); ++n) {
    const std::filesystem::path folder = dir / (java ? "java" : "cpp") / (stem + std::to_string(n));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    codeGenerator* generator = codeGenerator::instance(language);
    generator->resolve(batches[n]);
    EXPECT_NO_THROW(generator->generateFiles(codeGenerator::noPartFiles)) << batches[n]->getName();
    std::filesystem::current_path(saved);
  }
}

// Compiles every C++ source under dir/cpp in one g++ run (each in a
// namespace of its own after the headers they share, as in
// EachNameIsRefusedOrGeneratesCodeThatCompiles) and every Java source under
// dir/java in one javac run.
// With inNamespaces false each source is included at global scope, where a
// class meets every global name of the headers (classes of distinct names).
void compileGenerated(const std::filesystem::path& dir, const std::string& stem, bool inNamespaces = true) {
  const std::string stage = env("KIV_STAGE_DIR");
  // One translation unit, each class in a namespace of its own after the
  // headers they share, as in EachNameIsRefusedOrGeneratesCodeThatCompiles.
  std::string unit = "#include \"decimal/idecimal.hpp\"\n#include \"ida/idaattr.hpp\"\n#include \"ida/idadobj.hpp\"\n"
                     "#include \"ida/idsmcdb.hpp\"\n#include \"ida/idsmcli.hpp\"\n#include \"ida/idastmt.hpp\"\n"
                     "#include \"ida/itimestmp.hpp\"\n#include \"trellis/idate.hpp\"\n#include \"trellis/istring.hpp\"\n"
                     "#include <cstdio>\n#include <memory>\n#include <optional>\n#include <string>\n#include <vector>\n";
  std::size_t units = 0;
  if (std::filesystem::exists(dir / "cpp"))
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "cpp"))
      if (entry.path().extension() == ".cpp")
        unit += inNamespaces ? "namespace unit" + std::to_string(units++) + " {\n#include \"" + entry.path().string() +
                                   "\"\n}\n"
                             : (++units, "#include \"" + entry.path().string() + "\"\n");
  if (units > 0) {
    std::ofstream(dir / (stem + ".cpp")) << unit;
    kiv::testing::CommandResult cpp = kiv::testing::runCommand(
        "'" + env("KIV_CXX") + "' -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I'" + stage + "/include/kiv' '" +
        (dir / (stem + ".cpp")).string() + "' 2>&1");
    EXPECT_EQ(cpp.status, 0) << cpp.output.substr(0, 4000);
  }
  if (std::filesystem::exists(dir / "java")) {
    kiv::testing::CommandResult javac = kiv::testing::runCommand(
        "cd '" + (dir / "java").string() + "' && find . -name '*.java' > sources.txt && '" + env("KIV_JAVAC") +
        "' -Xlint:all -Werror -encoding UTF-8 -d classes @sources.txt 2>&1");
    EXPECT_EQ(javac.status, 0) << javac.output.substr(0, 4000);
  }
}

// Every name the build read from the code (the macros, namespaces and
// global names of what generated C++ code includes, the runtime's exports,
// the templates' locals, the compiler's keywords, java.lang's classes and
// the Java object class's fields) gets one answer from the windows and from a loaded file, as an
// attribute and as a class; every attribute both accept is generated and
// compiled, many to a class, in one g++ and one javac run.
TEST_F(GeneratedNames, EveryHarvestedNameIsRefusedAlikeOnEachRoadOrCompiles) {
  StagedTemplates cppSet(Language::Cpp);
  StagedTemplates javaSet(Language::Java);
  struct Harvest {
    genLanguage language;
    std::vector<std::string_view> names;
  };
  auto join = [](std::initializer_list<std::span<const std::string_view>> lists) {
    std::vector<std::string_view> all;
    for (auto list : lists) all.insert(all.end(), list.begin(), list.end());
    return all;
  };
  const Harvest harvests[] = {
      {langCpp, join({harvestedNames::cppMacros(), harvestedNames::cppNamespaces(), harvestedNames::cppGlobalNames(),
                      harvestedNames::runtimeExports(), harvestedNames::cppTemplateLocals(),
                      harvestedNames::cppCompilerWords()})},
      {langJava, join({harvestedNames::javaLangClasses(), harvestedNames::javaObjectFields()})}};
  ASSERT_GT(harvests[0].names.size(), 1000u);
  for (const Harvest& h : harvests) {
    const bool java = h.language == langJava;
    SCOPED_TRACE(java ? "Java" : "C++");
    clearModel();
    kiv::testing::ScopedEnv language("KIVLANG", java ? "JAVA" : "CPP");
    ClassInfo* cls = customers(h.language);
    attrInfo* phone = cls->findAttribute("phone", true);
    std::vector<std::string> accepted;
    for (std::string_view view : h.names) {
      const IString name{std::string(view)};
      bool windows = false;
      try {
        GlobClass::instance()->renameAttr(cls->getName(), "phone", name);
        GlobClass::instance()->renameAttr(cls->getName(), name, "phone");
      } catch (const IException&) {
        windows = true;
      }
      bool file;
      {
        // As the loader sets a name: unchecked, past the attribute's own
        // member checks.
        // The loader refuses a second attribute of one name itself.
        const auto& all = cls->getAttributes();
        const bool twice = std::any_of(all.begin(), all.end(), [&](const attrInfo* a) { return a->getName() == name; });
        InfoCheckNameItem::AsStored stored;
        phone->InfoCheckNameItem::setName(name);
        file = twice || static_cast<bool>(generatedNames::classFault(*cls, h.language));
        phone->InfoCheckNameItem::setName("phone");
      }
      EXPECT_EQ(windows, file) << view << " as an attribute";
      if (!windows && !file) accepted.emplace_back(view);
      // A class: the windows' rename and what generation asks of a
      // loaded class's name.
      bool windowsClass = false;
      try {
        GlobClass::instance()->rename(cls->getName(), name);
        GlobClass::instance()->rename(name, "Customers");
      } catch (const IException&) {
        windowsClass = true;
      }
      EXPECT_EQ(windowsClass, !generatedNames::classNameFault(*cls, name).isEmpty()) << view << " as a class";
      if (!java) {
        EXPECT_TRUE(windowsClass) << view << " names a class, namespace or macro C++ sees";
      }
    }
    // The harvested macros and namespaces, and the compiler's own words,
    // are refused on every road.
    if (!java) {
      ASSERT_TRUE(harvestedNames::contains(harvestedNames::cppCompilerWords(), "export"));
      for (auto list : {harvestedNames::cppMacros(), harvestedNames::cppNamespaces(), harvestedNames::cppCompilerWords()})
        for (std::string_view name : list)
          EXPECT_FALSE(InfoCheckNameItem::isValidName(IString(std::string(name)), langCpp)) << name;
    }
    generateAsAttributes(dir_, h.language, accepted, "Batch");
  }
  compileGenerated(dir_, "harvest");
}

std::vector<ClassInfo*> classes() {
  std::vector<ClassInfo*> all;
  for (const auto& [key, cls] : GlobClass::instance()->getClsDict()) all.push_back(cls);
  return all;
}

// Hard names (macros and namespaces of what generated C++ code includes,
// the compiler's keywords and built-ins and the names C++ reserves to it,
// the generated classes' own members, CMake's target names, names that
// differ from the fixture's in case alone, java.lang's classes) get
// one answer on every road that makes or takes a name: the windows' fields,
// a mapping file loaded and generated, the guide, a copy of a query, the
// conversion of a version-2 file. Every name accepted compiles: attributes
// batched as in EveryHarvestedNameIsRefusedAlikeOnEachRoadOrCompiles,
// classes each of its own name at global scope, in one g++ and one javac run.
TEST_F(GeneratedNames, HardNamesGetOneAnswerOnEveryRoadAndCompileWhereTaken) {
  const char* hard[] = {
      // macros
      "M_PI", "M_LN2", "NAN", "INFINITY", "HUGE_VAL", "FP_NAN", "MAXFLOAT", "math_errhandling", "strdupa",
      "KIV_RUNTIME_API", "KIV_GENERATED_CUSTOMERS_HPP", "EOF", "errno", "linux", "assert", "stdin", "NULL",
      // namespaces and global names of the headers and the runtime
      "std", "ida", "trellis_detail", "__gnu_cxx", "FILE", "timeval", "IString", "SkarnAPI", "signal",
      // members and locals of the generated classes
      "ADD_COLUMNS", "UPDATE_COLUMNS", "asString", "dataId", "datastore", "statement", "parameters", "items",
      "isNull", "serialVersionUID", "del", "add",
      // CMake's own target names
      "Nightly", "Test", "all", "install", "Experimental",
      // case clashes with the fixture's class, attributes and queries
      "Phone", "NAME", "customers", "ByName",
      // java.lang
      "System", "Thread", "Character",
      // the compiler's keywords and built-ins, names reserved to it
      "export", "typeof", "__int128", "_Complex", "__func__", "_Pragma", "Big__Orders",
      // a function template of a runtime header, Make's keywords
      "throwLocated", "define", "undefine"};
  static_assert(std::size(hard) == 60);
  StagedTemplates cppSet(Language::Cpp);
  StagedTemplates javaSet(Language::Java);
  codaModel* model = codaModel::instance();
  const std::filesystem::path scratch = dir_ / "scratch";
  std::filesystem::create_directories(scratch);
  // Saves the session, clears it, loads the file and generates all into a
  // folder: whether the load or generation refused anything.
  auto fileRefuses = [&](const std::filesystem::path& into) {
    const std::filesystem::path mapping = scratch / "state.kiv";
    model->kivSave(mapping.c_str(), false);
    clearModel();
    if (model->kivLoad(mapping.c_str(), false) != 0) return true;
    std::filesystem::create_directories(into);
    bool refused = false;
    model->generateAll(into.c_str(), {}, [&](const IString&) { refused = true; });
    std::filesystem::current_path(savedDir_);
    return refused;
  };
  auto refusedBy = [](const std::function<void()>& edit) {
    try {
      edit();
      return false;
    } catch (const IException&) {
      return true;
    }
  };
  for (genLanguage language : {langCpp, langJava}) {
    const bool java = language == langJava;
    SCOPED_TRACE(java ? "Java" : "C++");
    kiv::testing::ScopedEnv variant("KIVLANG", java ? "JAVA" : "CPP");
    std::vector<std::string> attributes;
    for (std::size_t i = 0; i < std::size(hard); ++i) {
      const IString name(hard[i]);
      SCOPED_TRACE(hard[i]);
      const bool harvested = harvestedNames::contains(harvestedNames::cppMacros(), name.view()) ||
                             harvestedNames::contains(harvestedNames::cppNamespaces(), name.view()) ||
                             harvestedNames::contains(harvestedNames::cppCompilerWords(), name.view()) ||
                             name.view().find("__") != std::string_view::npos || name.view().starts_with("_");
      // As an attribute beside id, name and phone: the windows' field, a
      // loaded file, the guide.
      auto withHard = [&] {
        clearModel();
        ClassInfo* c = customers(language);
        auto* column = new colInfo("HARD", columnType(12, dbODBC, false), "Y", 20, 0, "", 0);
        c->getColumnSet()->addColumn(column);
        c->addAttribute(new attrInfo("hard", c, column));
        return c;
      };
      ClassInfo* cls = withHard();
      const bool windows = refusedBy([&] { GlobClass::instance()->renameAttr("Customers", "hard", name); });
      cls = withHard();
      const auto& all = cls->getAttributes();
      bool file = std::any_of(all.begin(), all.end(), [&](const attrInfo* a) { return a->getName() == name; });
      if (!file) {
        InfoCheckNameItem::AsStored stored;
        cls->findAttribute("hard", true)->InfoCheckNameItem::setName(name);
      }
      file = file || fileRefuses(scratch / "attribute");
      EXPECT_EQ(windows, file) << "as an attribute: the windows and a loaded file";
      clearModel();
      cls = customers(language);
      auto* column = new colInfo("HARD", columnType(12, dbODBC, false), "Y", 20, 0, "", 0);
      cls->getColumnSet()->addColumn(column);
      attrInfo* made = nullptr;
      model->mapColToAttr(column, cls->getColumnSet(), made, cls, name, false);
      EXPECT_EQ(windows, made->getName() != name) << "as an attribute: the guide made " << made->getName();
      EXPECT_FALSE(generatedNames::classFault(*cls, language)) << "the guide's " << made->getName();
      if (!windows) attributes.emplace_back(hard[i]);
      if (!java && harvested) {
        EXPECT_TRUE(windows) << "a macro or namespace C++ sees";
      }

      // As a class: the windows' field, a loaded file, the guide, and in
      // C++ the conversion of a version-2 file.
      clearModel();
      cls = customers(language);
      // With a library of its own, as the guide gives every class: an empty
      // one would take its name from the class's file.
      classEdits::setDllName(cls, "custlib");
      const bool windowsClass = refusedBy([&] { GlobClass::instance()->rename("Customers", name); });
      if (!java && harvested) {
        EXPECT_TRUE(windowsClass) << "a macro or namespace C++ sees";
      }
      clearModel();
      {
        InfoCheckNameItem::AsStored stored;  // as the loader makes a class
        cls = customers(language, hard[i]);
      }
      if (java) classEdits::setPackageName(cls, IString("hard") + IString(i));
      classEdits::setDllName(cls, "custlib");
      const bool fileClass =
          fileRefuses(dir_ / "classes" / (java ? "java" : "cpp") / std::to_string(i));
      EXPECT_EQ(windowsClass, fileClass) << "as a class: the windows and a loaded file";
      clearModel();
      auto* t = new tableInfo(QualName(dbODBC, "orders", "", name), "", false);
      ColumnSetDictionary::instance()->createTable(t);
      t->addColumn(new colInfo("ID", columnType(4, dbODBC, false), "N", 10, 0, "", 0));
      ClassInfo* guided = model->mapCreate(t, language, apiODBC, IString());
      EXPECT_FALSE(generatedNames::classFault(*guided, language)) << "the guide's class " << guided->getName();
      EXPECT_TRUE(generatedNames::libraryNameFault(guided->getDllName()).isEmpty()) << guided->getDllName();
      // The guide spells a table's name with one capital first; a name so
      // spelled it keeps when the windows take it.
      std::string shaped(hard[i]);
      std::transform(shaped.begin(), shaped.end(), shaped.begin(), [](unsigned char c) { return std::tolower(c); });
      shaped[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shaped[0])));
      if (shaped == hard[i]) {
        EXPECT_EQ(windowsClass, guided->getName() != name) << "the guide made " << guided->getName();
      }
      if (!java) {
        clearModel();
        Kiv2Builder b(2);
        b.tableHead("OWNER.ORD").column("ORDNO", 2).keyList({"ORDNO"}).endTable();
        b.tag(0x0104, hard[i]).tag(0x0004, Kiv2Builder::classData(0x0141, "ORDDLL", 1, "src"));
        b.attribute("ordno", 0x0180).endClass();
        b.schemaText(oneClassText(hard[i]));
        const std::filesystem::path old = scratch / "old.kiv";
        b.write(old.string());
        model->kivLoad(old.c_str(), false);
        // The conversion keeps a name generation takes of the converted
        // class, and renames one the windows refuse.
        const std::vector<ClassInfo*> converted = classes();
        ASSERT_EQ(converted.size(), 1u);
        const bool kept = converted.front()->getName() == name;
        const generatedNames::Fault fault = generatedNames::classFault(*converted.front(), langCpp);
        EXPECT_FALSE(fault) << "the converted class " << converted.front()->getName() << ": " << fault.why;
        if (windowsClass) {
          EXPECT_FALSE(kept && fault) << "a converted version-2 file kept a class the windows refuse";
        }
      }

      // As a library: the windows' field and a loaded file.
      if (!java) {
        clearModel();
        cls = customers(language);
        const bool windowsLibrary = refusedBy([&] { classEdits::setDllName(cls, name); });
        clearModel();
        cls = customers(language);
        {
          InfoCheckNameItem::AsStored stored;  // as a mapping file may hold it
          cls->setDllName(name);
        }
        EXPECT_EQ(windowsLibrary, fileRefuses(scratch / "library")) << "as a library";
      }

      // A copy of a query of the name, beside a query of the case the
      // manager writes with a counter (cheaperThan beside CheaperThan1):
      // the copy's name is one generation takes.
      clearModel();
      cls = customers(language);
      if (!refusedBy([&] { rename<ModifiedPreDefinedQuery>(cls->getPDQ("find"), hard[i]); })) {
        std::string twin = std::string(hard[i]) + "1";
        twin[0] = static_cast<char>(java ? std::tolower(static_cast<unsigned char>(twin[0]))
                                         : std::toupper(static_cast<unsigned char>(twin[0])));
        refusedBy([&] { rename<ModifiedPreDefinedQuery>(cls->getPDQ("byName"), twin.c_str()); });
        auto* copy = new PreDefinedQuery(cls->getPDQ(name), true);
        const generatedNames::Fault fault = generatedNames::classFault(*cls, language);
        EXPECT_FALSE(fault) << "the copy " << copy->getName() << ": " << fault.name << ": " << fault.why;
      }
    }
    // The table holds names of both answers (most of them are refused in
    // C++ alone).
    EXPECT_GT(attributes.size(), 10u);
    EXPECT_LT(attributes.size(), std::size(hard) - (java ? 3 : 20));
    generateAsAttributes(dir_ / "attributes", language, attributes, "Hard");
  }
  compileGenerated(dir_ / "attributes", "attributes");
  compileGenerated(dir_ / "classes", "classes", false);
}

// What of the second class the pair gives it.
enum class PairField { className, fileStem, library };

struct Pair {
  genLanguage language;
  PairField field;
  const char* first;   // the first class's name, file stem or library
  const char* second;  // the second's, spelled as the guide spells a table's name
  bool meet;
};

// A class over a table of its own with one key column, as the guide would
// make it over a table of that name.
ClassInfo* oneColumnClass(const IString& name, const IString& table, genLanguage language) {
  auto* t = new tableInfo(QualName(dbODBC, "orders", "", table), "", false);
  ColumnSetDictionary::instance()->createTable(t);
  const bool stored = InfoCheckNameItem::AsStored::active();
  ClassInfo* cls = GlobClass::instance()->createClass(name, t, stored ? langNone : language, stored ? apiNone : apiODBC);
  if (stored) {
    cls->setGenLanguage(language);
    cls->setGenDataAPI(apiODBC);
  }
  auto* column = new colInfo("ID", columnType(4, dbODBC, false), "N", 10, 0, "", 0);
  t->addColumn(column);
  cls->addAttribute(new attrInfo("id", cls, column));
  return cls;
}

// Two classes whose names, file stems or libraries meet get one answer on
// every road: the windows refuse the second's edit, generation of a loaded
// mapping refuses both classes naming the other, and the guide gives a new
// class another name. Names meet ignoring case (one file where case is
// ignored), C++ stems meet when their include guards are one or through a
// part file, and libraries ignoring case.
TEST_F(GeneratedNames, TwoClassClashesGetOneAnswerOnEveryRoad) {
  using F = PairField;
  const Pair pairs[] = {
      {langCpp, F::className, "AB", "Ab", true},
      {langCpp, F::className, "AB", "Abc", false},
      {langJava, F::className, "ITEMS", "Items", true},
      {langJava, F::className, "Item", "Items", false},
      {langCpp, F::fileStem, "PFILE", "Pfile", true},
      {langCpp, F::fileStem, "a.b", "A_b", true},
      {langCpp, F::fileStem, "a-b", "A_b", true},
      {langCpp, F::fileStem, "CustManager", "Cust", true},
      {langCpp, F::fileStem, "a.b", "A_c", false},
      {langCpp, F::fileStem, "Custs", "Cust", false},
      {langCpp, F::library, "SHOP", "Shop", true},
      {langCpp, F::library, "Shops", "Shop", false},
  };
  StagedTemplates cppSet(Language::Cpp);
  StagedTemplates javaSet(Language::Java);
  codaModel* model = codaModel::instance();
  int n = 0;
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.first) + " / " + p.second);
    const bool java = p.language == langJava;
    kiv::testing::ScopedEnv variant("KIVLANG", java ? "JAVA" : "CPP");
    const IString firstName = p.field == F::className ? IString(p.first) : IString("Customers");
    const IString secondName = p.field == F::className ? IString(p.second) : IString("Products");
    // The first class as the pair gives it, with a library of its own
    // unless the library is what the pair is about.
    auto first = [&] {
      ClassInfo* cls = oneColumnClass(firstName, "FIRST", p.language);
      if (java) return cls;
      cls->setDllName(p.field == F::library ? p.first : "firstlib");
      if (p.field == F::fileStem) cls->setFilename(p.first);
      return cls;
    };

    // The windows: the second class's field edited to the pair's name.
    clearModel();
    first();
    ClassInfo* second = oneColumnClass(p.field == F::className ? IString("Products") : secondName, "SECOND", p.language);
    if (!java) second->setDllName("secondlib");
    std::string windowsText;
    try {
      switch (p.field) {
        case F::className: GlobClass::instance()->rename("Products", p.second); break;
        case F::fileStem: classEdits::setFilename(second, p.second); break;
        case F::library: classEdits::setDllName(second, p.second); break;
      }
    } catch (const IException& e) {
      windowsText = e.text();
    }
    const bool windows = !windowsText.empty();
    EXPECT_EQ(windows, p.meet) << windowsText;
    if (windows && p.field != F::className) {
      EXPECT_NE(windowsText.find(firstName.str()), std::string::npos) << windowsText;
    }

    // A loaded mapping that holds both, generated by the staged zoracmd:
    // each class of a pair that meets is refused naming the other, and
    // nothing of it is written.
    clearModel();
    {
      InfoCheckNameItem::AsStored stored;  // as a hand-edited file may hold them
      first();
      second = oneColumnClass(secondName, "SECOND", p.language);
      if (!java) second->setDllName(p.field == F::library ? p.second : "secondlib");
      if (p.field == F::fileStem) second->setFilename(p.second);
    }
    const std::filesystem::path folder = dir_ / ("pair" + std::to_string(n++));
    std::filesystem::create_directories(folder);
    const kiv::testing::CommandResult generated = saveAndGenerate(folder / "pair.kiv", folder);
    for (const IString& name : {firstName, secondName}) {
      const IString other = name == firstName ? secondName : firstName;
      const std::size_t refusal = generated.output.find("Class " + name.str() + " was not generated");
      EXPECT_EQ(refusal != std::string::npos, p.meet) << generated.output;
      if (refusal != std::string::npos) {
        EXPECT_NE(generated.output.find("class " + other.str(), refusal), std::string::npos) << generated.output;
      }
    }
    bool written = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      written = written || entry.path().extension() == (java ? ".java" : ".hpp");
    EXPECT_EQ(written, !p.meet) << "what zoracmd wrote";
    clearModel();

    // The guide, mapping a table of the second's name beside the first.
    clearModel();
    first();
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", IString(p.second).lowerCase()), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    t->addColumn(new colInfo("ID", columnType(4, dbODBC, false), "N", 10, 0, "", 0));
    const ClassInfo* guided = model->mapCreate(t, p.language, apiODBC, IString());
    const IString given = p.field == F::className ? guided->getName()
                          : p.field == F::fileStem ? guided->getFilename()
                                                   : guided->getDllName();
    EXPECT_EQ(given != p.second, p.meet) << "the guide gave " << given;
    if (!java) {
      EXPECT_EQ(classEdits::fileNameUser(guided, guided->getFilename()), nullptr);
      EXPECT_EQ(classEdits::libraryNameUser(guided, guided->getDllName()), nullptr);
    }
  }
}

}  // namespace
