// A class switched to the other language through the model: the switch
// takes the class whole (its attributes' types, its methods and their
// parameters, its default methods), so that the saved mapping file reads
// back byte for byte in the variant of the new language and generates code
// that compiles there; a switch that cannot be whole is refused naming the
// class and why, and leaves the model as it was. A seeded random run of
// edits with switches among them always reloads the class.
#include "templatetest.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classedits.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

using Language = StagedTemplates::Language;

genLanguage modelLanguage(Language l) { return l == Language::Cpp ? langCpp : langJava; }

std::string readFile(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

class LanguageSwitch : public ModelSessionTest {
protected:
  LanguageSwitch() : ModelSessionTest("kiv-switch-") {}

  // Class Customers over CUSTOMERS (id the data identifier, name, phone,
  // paid a DECIMAL), with the user-defined method work and the queries
  // find and byName; in C++ with a file stem and a library of its own, in
  // Java in a package.
  static ClassInfo* customers(genLanguage language, genDataAPI api = apiODBC) {
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", "CUSTOMERS"), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    ClassInfo* cls = GlobClass::instance()->createClass("Customers", t, language, api);
    const struct {
      const char* name;
      short type;
    } columns[] = {{"id", 4}, {"name", 12}, {"phone", 12}, {"paid", 3}};
    for (const auto& c : columns) {
      auto* column = new colInfo(IString(c.name).upperCase(), columnType(c.type, dbODBC, false), "Y", 20,
                                 c.type == 3 ? 2 : 0, "", 0);
      t->addColumn(column);
      auto* a = new attrInfo(c.name, cls, column);
      cls->addAttribute(a);
      if (c.type == 4) a->setIsDataId(true);
    }
    cls->addUDM(new UserDefinedMethod("work", new SqlStatementInfo("work", "UPDATE CUSTOMERS SET NAME = 'x'", ""), cls));
    // A method with arguments of the language's own types (String, BigDecimal
    // in Java), which a switch must not carry into the other language.
    auto* statement = new SqlStatementInfo("reprice", "UPDATE CUSTOMERS SET NAME = ?, PAID = ?", "");
    statement->addParameter(new SqlParamInfo("P1", columnType(12, dbODBC, false), 60));
    statement->addParameter(new SqlParamInfo("P2", columnType(3, dbODBC, false), 20, 2));
    auto* reprice = new UserDefinedMethod("reprice", statement, cls);
    cls->addUDM(reprice);
    for (const char* name : {"label", "amount"})
      reprice->addParameter(new OOParamInfo(name, statement->getParameters()[reprice->getParameters().size()], reprice,
                                            IString(), dirInput, styleArgument));
    for (const char* name : {"find", "byName"})
      cls->addPDQ(new PreDefinedQuery(name, new SqlStatementInfo(name, cls->getFixedPdqPart(), "WHERE ID = 1"), cls));
    if (language == langCpp) {
      classEdits::setFilename(cls, "cust");
      classEdits::setDllName(cls, "custlib");
    } else {
      classEdits::setPackageName(cls, "com.acme.shop");
    }
    return cls;
  }
  static ClassInfo* found() { return GlobClass::instance()->findClass("Customers", false); }

  // Saves the session as file, clears it and loads the file again in the
  // variant KIVLANG names; the load's result.
  static int saveAndReload(const std::filesystem::path& file) {
    codaModel::instance()->kivSave(file.c_str(), false);
    clearModel();
    return codaModel::instance()->kivLoad(file.c_str(), false);
  }

  // What the model holds of the class, to tell that a refusal changed nothing.
  static std::string state(const ClassInfo* cls) {
    std::string text = std::to_string(cls->getGenLanguage()) + " " + std::to_string(cls->getGenDataAPI()) + " " +
                       std::to_string(cls->isDirty());
    for (const attrInfo* a : cls->getAttributes())
      text += " " + a->getName().str() + ":" + a->getType().str() + ":" + std::to_string(a->getGenLanguage());
    for (const MethodObject* m : cls->getUDMList()) text += " " + m->getName().str();
    for (const MethodObject* m : cls->getPredefinedUDMList()) text += " " + m->getName().str();
    return text;
  }
};

// Each switch saves a file that reloads byte for byte in the new variant,
// with every attribute of the new language's types, and generates code
// that compiles.
TEST_F(LanguageSwitch, ASwitchedClassReloadsAndGeneratesInItsNewLanguage) {
  for (const auto& [from, to] : {std::pair{Language::Cpp, Language::Java}, std::pair{Language::Java, Language::Cpp}}) {
    const bool toJava = to == Language::Java;
    SCOPED_TRACE(toJava ? "C++ to Java" : "Java to C++");
    clearModel();
    std::optional<StagedTemplates> fromSet(std::in_place, from);
    ClassInfo* cls = customers(modelLanguage(from));
    StagedTemplates toSet(to);  // the variant of the new language from here on
    cls->setGenLanguage(modelLanguage(to));
    EXPECT_EQ(cls->getGenLanguage(), modelLanguage(to));
    EXPECT_TRUE(cls->isDirty());
    for (const attrInfo* a : cls->getAttributes()) {
      EXPECT_EQ(a->getGenLanguage(), modelLanguage(to)) << a->getName();
      EXPECT_NE(a->getType(), toJava ? "IString" : "String") << a->getName();
    }
    for (const MethodObject* m : cls->getPDQList()) EXPECT_EQ(m->getGenLanguage(), modelLanguage(to));
    EXPECT_FALSE(cls->getPredefinedUDMList().isEmpty());
    for (const MethodObject* m : cls->getPredefinedUDMList()) EXPECT_EQ(m->getGenLanguage(), modelLanguage(to));

    const std::filesystem::path folder = dir_ / (toJava ? "java" : "cpp");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "switched.kiv";
    ASSERT_EQ(saveAndReload(file), 0);
    const std::string saved = readFile(file);
    ASSERT_NE(found(), nullptr);
    EXPECT_EQ(found()->getGenLanguage(), modelLanguage(to));
    codaModel::instance()->kivSave(file.c_str(), false);
    EXPECT_EQ(readFile(file), saved);

    kiv::testing::CommandResult generated = saveAndGenerate(file, folder);
    ASSERT_EQ(generated.status, 0) << generated.output;
    kiv::testing::CommandResult compiled =
        toJava ? kiv::testing::runCommand("cd '" + folder.string() + "' && find . -name '*.java' > sources.txt && '" +
                                          env("KIV_JAVAC") + "' -Xlint:all -Werror -encoding UTF-8 -d classes @sources.txt 2>&1")
               : kiv::testing::runCommand("cd '" + folder.string() + "' && '" + env("KIV_CXX") +
                                          "' -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I'" + env("KIV_STAGE_DIR") +
                                          "/include/kiv' *.cpp 2>&1");
    EXPECT_EQ(compiled.status, 0) << compiled.output;
  }
}

// A switch that cannot take the class whole is refused, naming the class
// and why, and changes nothing: a name of the class that the new language
// cannot carry, an interface it has not, or a run of the other variant,
// which neither finds the new language's templates nor would keep the
// class when it reads the saved mapping.
TEST_F(LanguageSwitch, ASwitchThatCannotBeWholeIsRefusedAndChangesNothing) {
  StagedTemplates cppSet(Language::Cpp);
  StagedTemplates javaSet(Language::Java);
  KivMessages* messages = KivMessages::instance();
  const auto variant = [](genLanguage l) { return l == langCpp ? "CPP" : "JAVA"; };
  const IString keyword = messages->loadString(KIV_MSG_WHY_KEYWORD);
  const struct {
    const char* what;
    genLanguage from;
    genDataAPI api;
    std::function<void(ClassInfo*)> prepare;
    IString refusal;
    bool inOwnVariant = false;  // switched in the variant of the class's language
  } cases[] = {
      {"an attribute named by a Java keyword", langCpp, apiODBC,
       [](ClassInfo* c) { GlobClass::instance()->renameAttr(c->getName(), "phone", "native"); },
       messages->loadString(KIV_MSG_LANGUAGE_KEPT, "Customers", "Java", "native", keyword)},
      {"a query named by a C++ keyword", langJava, apiODBC,
       [](ClassInfo* c) {
         ModifiedPreDefinedQuery copy(c->getPDQ("find"));
         copy.setName("union");
         copy.commitChanges();
       },
       messages->loadString(KIV_MSG_LANGUAGE_KEPT, "Customers", "C++", "union", keyword)},
      {"a method named like a Java accessor", langCpp, apiODBC,
       [](ClassInfo* c) {
         ModifiedUserDefinedMethod copy(c->getUDM("work"));
         copy.setName("getName");
         copy.commitChanges();
       },
       IString()},
      {"a Java class named like a default method of C++", langJava, apiODBC,
       [](ClassInfo* c) { GlobClass::instance()->rename(c->getName(), "del"); },
       messages->loadString(KIV_MSG_LANGUAGE_KEPT, "del", "C++", shownInMessage("del"), messages->loadString(631, "del"))},
      {"a JDBC class", langJava, apiJDBCODBC, [](ClassInfo*) {},
       messages->loadString(KIV_MSG_LANGUAGE_AND_API, "Customers", "C++", "JDBC ODBC")},
      {"C++ to Java in the C++ variant", langCpp, apiODBC, [](ClassInfo*) {},
       messages->loadString(KIV_MSG_LANGUAGE_OF_VARIANT, "Customers", "C++", "Java", "JAVA"), true},
      {"Java to C++ in the Java variant", langJava, apiODBC, [](ClassInfo*) {},
       messages->loadString(KIV_MSG_LANGUAGE_OF_VARIANT, "Customers", "Java", "C++", "CPP"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearModel();
    const genLanguage to = c.from == langCpp ? langJava : langCpp;
    std::optional<kiv::testing::ScopedEnv> own(std::in_place, "KIVLANG", variant(c.from));
    ClassInfo* cls = customers(c.from, c.api);
    c.prepare(cls);
    cls->setDirty(false);
    const std::string before = state(cls);
    if (!c.inOwnVariant) own.emplace("KIVLANG", variant(to));
    try {
      cls->setGenLanguage(to);
      ADD_FAILURE() << "switched";
    } catch (const IException& e) {
      if (c.refusal.isEmpty())
        EXPECT_EQ(std::string(e.text()).rfind("Class Customers keeps its language, as in Java the name getName", 0), 0u)
            << e.text();
      else
        EXPECT_EQ(IString(e.text()), c.refusal);
    }
    EXPECT_EQ(state(cls), before);
  }
}

// Java classes may share the short form of a library name, which no Java
// output uses (a stored mapping, or a hand-edited one, holds such). Each
// class switched to C++ takes a library that no other class has, counted
// on from its own, so that the mapping generates; the first keeps its
// library, and a refused switch leaves the library as it was.
TEST_F(LanguageSwitch, ClassesSwitchedToCppTakeLibrariesNoOtherClassHas) {
  StagedTemplates cppSet(Language::Cpp);
  std::optional<kiv::testing::ScopedEnv> variant(std::in_place, "KIVLANG", "JAVA");
  const auto make = [](const char* name, genLanguage language, const char* dll) {
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", IString(name).upperCase()), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    ClassInfo* cls = GlobClass::instance()->createClass(name, t, language, apiODBC);
    auto* column = new colInfo("ID", columnType(4, dbODBC, false), "Y", 10, 0, "", 0);
    t->addColumn(column);
    cls->addAttribute(new attrInfo("id", cls, column));
    cls->setDllName(dll);
    return cls;
  };
  ClassInfo* orders = make("Customer_orders", langJava, "Custome1");
  ClassInfo* notes = make("Customer_notes", langJava, "Custome1");
  ClassInfo* refused = make("Customer_refunds", langJava, "Custome1");
  GlobClass::instance()->renameAttr(refused->getName(), "id", "union");
  variant.emplace("KIVLANG", "CPP");
  // A C++ class whose file name, without a DLL name, names its library.
  ClassInfo* cpp = make("Custome2", langCpp, "");
  for (ClassInfo* cls : {orders, notes}) ASSERT_NO_THROW(cls->setGenLanguage(langCpp)) << cls->getName();
  EXPECT_THROW(refused->setGenLanguage(langCpp), IException);
  EXPECT_EQ(orders->getDllName(), "Custome1");
  EXPECT_EQ(notes->getDllName(), "Custome3");
  EXPECT_EQ(refused->getDllName(), "Custome1");
  EXPECT_EQ(refused->getGenLanguage(), langJava);
  for (const ClassInfo* cls : {orders, notes, cpp}) {
    const IString library = cls->getDllName().isEmpty() ? cls->getFilename() : cls->getDllName();
    EXPECT_EQ(classEdits::libraryNameUser(cls, library), nullptr) << cls->getName();
  }
}

// Random edits with language switches among them, each taken or refused:
// after each run the saved file reloads with the class, byte for byte, in
// the variant of the class's language.
TEST_F(LanguageSwitch, RandomEditsWithSwitchesAlwaysReloadTheClass) {
  StagedTemplates cppSet(Language::Cpp);
  StagedTemplates javaSet(Language::Java);
  const char* names[] = {"native", "union", "getName", "item", "statement", "delete", "final", "fooNull_", "x$y",
                         "total", "setPhone", "Customers", "phone2"};
  std::mt19937 random(20261215);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::filesystem::path file = dir_ / "random.kiv";
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    clearModel();
    // Each edit runs in the variant of the class's language; a switch runs
    // in the variant of the language it switches to, or, now and then, in
    // the class's own, which refuses it.
    const auto variant = [](genLanguage l) { return l == langCpp ? "CPP" : "JAVA"; };
    const genLanguage first = pick(2) ? langCpp : langJava;
    std::optional<kiv::testing::ScopedEnv> running(std::in_place, "KIVLANG", variant(first));
    ClassInfo* cls = customers(first);
    for (int step = 0; step < 10; ++step) {
      running.emplace("KIVLANG", variant(cls->getGenLanguage()));
      try {
        switch (pick(6)) {
          case 0:
          case 1: {
            const genLanguage to = cls->getGenLanguage() == langCpp ? langJava : langCpp;
            if (pick(4) != 0) running.emplace("KIVLANG", variant(to));
            cls->setGenLanguage(to);
            break;
          }
          case 2: GlobClass::instance()->renameAttr("Customers", cls->getAttributes()[1 + pick(3)]->getName(),
                                                    names[pick(std::size(names))]);
            break;
          case 3: {
            UserDefinedMethod* work = static_cast<UserDefinedMethod*>(*cls->getUDMList().begin());
            ModifiedUserDefinedMethod copy(work);
            copy.setName(names[pick(std::size(names))]);
            copy.commitChanges();
            break;
          }
          case 4: cls->getAttributes()[pick(4)]->setIsDataId(pick(2) == 0); break;
          case 5: {
            attrInfo* paid = cls->getAttributes()[3];
            ISequence<IString> types;
            paid->typeList(types, true);
            paid->setType(types.elementAtPosition(1 + pick(types.numberOfElements())));
            break;
          }
        }
      } catch (const IException&) {
        // Refused: the model stays as it was.
      }
    }
    const genLanguage language = cls->getGenLanguage();
    running.emplace("KIVLANG", variant(language));
    ASSERT_EQ(saveAndReload(file), 0);
    const std::string saved = readFile(file);
    ASSERT_NE(found(), nullptr);
    EXPECT_EQ(found()->getGenLanguage(), language);
    codaModel::instance()->kivSave(file.c_str(), false);
    EXPECT_EQ(readFile(file), saved);
  }
}

}  // namespace
