// Tests of what a mapping file may hold although the windows refuse it: a
// file written by an earlier release loads as it is, so that it can be put
// right, while generation refuses the class, naming it and why, before a
// file is written; and of what the reader itself refuses, named with the
// class.
#include "mappingfile/kiventries.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "core/services/loadreport.hpp"
#include "kiv/testing/scoped_env.h"
#include "mappingfixture.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string msg(unsigned long id, const IString& a1 = IString(), const IString& a2 = IString(),
                const IString& a3 = IString()) {
  return KivMessages::instance()->loadString(id, a1, a2, a3).str();
}

class RefusedClassesTest : public MappingTest {
protected:
  void SetUp() override {
    MappingTest::SetUp();
    const std::string templates = std::string(std::getenv("KIV_SOURCE_DIR")) + "/core/codegen/tests/templates";
    kivsnip_.emplace("KIVSNIP", templates);
    zorasnip_.emplace("ZORASNIP", templates);
    codaModel::instance()->setGenToCWD(true);
    codaModel::instance()->setGenDirectory(".");
    dir_ = fs::temp_directory_path() / ("kiv-refused-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(dir_);
    MappingTest::TearDown();
  }

  // Every file and folder in the generation folder.
  std::vector<std::string> written() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) names.push_back(entry.path().string());
    return names;
  }

  fs::path dir_;

private:
  std::optional<kiv::testing::ScopedEnv> kivsnip_, zorasnip_;
  fs::path saved_;
};

// A procedure of the class's database with an output and an in-out
// parameter, and a call of it with the parameters the caller maps.
StoredProcedureCall* callOf(ClassInfo* cls, bool onObject,
                            const std::function<void(StoredProcedureCall*, SqlParamInfo*, SqlParamInfo*)>& map) {
  auto* procedure = new StoredProcedureInfo("TOTALS");
  auto* out = new SqlParamInfo("TOTAL", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirOutput);
  auto* inOut = new SqlParamInfo("COUNTER", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInputOutput);
  procedure->addParameter(out);
  procedure->addParameter(inOut);
  cls->getDbInfo()->addSP(procedure);
  auto* call = new StoredProcedureCall("totals", cls, procedure, onObject);
  map(call, out, inOut);
  onObject ? cls->addSPCPO(call) : cls->addSPCManager(call);
  return call;
}

// Each value loads from the file and saves back unchanged; generating its
// class throws the refusal and leaves the generation folder as it was: no
// stray file, no folder, no code that would not compile.
TEST_F(RefusedClassesTest, ValuesTheWindowsRefuseLoadAndTheirClassIsNotGenerated) {
  struct Case {
    const char* what;
    genLanguage language;
    std::function<void(ClassInfo*)> spoil;
    std::string refusal;
  } cases[] = {
      {"a file name with a NUL", langCpp, [](ClassInfo* cls) { cls->setFilename(std::string("a\0b", 3)); },
       msg(590, "Ord", "a\\x00b")},
      {"a file name with a line break", langCpp, [](ClassInfo* cls) { cls->setFilename("x\ny"); },
       msg(590, "Ord", "x\\ny")},
      {"a package with a line break", langJava, [](ClassInfo* cls) { cls->setPackageName("x\ny"); },
       msg(591, "Ord", "x\\ny")},
      {"a package part of blanks", langJava, [](ClassInfo* cls) { cls->setPackageName("a. .b"); },
       msg(591, "Ord", "a. .b")},
      // A method returns one value: the windows refuse a second one, which
      // older saves kept.
      {"two return values",
       langCpp,
       [](ClassInfo* cls) {
         callOf(cls, false, [](StoredProcedureCall* call, SqlParamInfo* out, SqlParamInfo* inOut) {
           OOParamInfoPtrSeq params;
           params.addAsLast(new OOParamInfo("total", out, call, "", dirOutput, styleReturnValue));
           params.addAsLast(new OOParamInfo("counter", inOut, call, "", dirOutput, styleReturnValue));
           call->setParameters(params);
         });
       },
       msg(592, "Ord", "totals")},
      // An in-out parameter as an object call's return value: nothing would
      // give it a value to send. The file says the call is valid.
      {"an input as the return value",
       langCpp,
       [](ClassInfo* cls) {
         StoredProcedureCall* call =
             callOf(cls, true, [](StoredProcedureCall* call, SqlParamInfo* out, SqlParamInfo* inOut) {
               call->addParameter(new OOParamInfo("total", out, call, "", dirOutput, styleArgument));
               call->addParameter(new OOParamInfo("", inOut, call, "", dirInputOutput, styleReturnValue));
             });
         call->setValid(true);
       },
       msg(593, "Ord", "totals", "COUNTER")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kiv::testing::ScopedEnv kivlang("KIVLANG", c.language == langJava ? "JAVA" : "CPP");
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    clearModel();
    tableInfo* ord = table("ORD");
    ClassInfo* built = GlobClass::instance()->createClass("Ord", ord, c.language,
                                                          c.language == langJava ? apiJDBCSkarn : apiESQL);
    attribute(built, column(ord, "ORDNO"), "ordno")->setIsDataId(true);
    c.spoil(built);
    const std::string text = save();
    clearModel();
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(save(), text);

    ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
    ASSERT_NE(cls, nullptr);
    codeGenerator* generator = codeGenerator::instance(c.language);
    generator->resolve(cls);
    try {
      generator->generateFiles(codeGenerator::noPartFiles);
      ADD_FAILURE() << "generated";
    } catch (const IException& refused) {
      EXPECT_EQ(std::string(refused.text()), c.refusal);
    }
    EXPECT_EQ(written(), std::vector<std::string>{});
  }
}

// A C++ class named like a member that its generated classes declare, which
// the windows refuse, loads from a file and saves back unchanged; its
// generation is refused, naming it, before a file is written.
TEST_F(RefusedClassesTest, ACppClassNamedLikeAGeneratedMemberIsNotGenerated) {
  kiv::testing::ScopedEnv kivlang("KIVLANG", "CPP");
  const struct {
    const char* name;
    const char* attribute;
  } cases[] = {{"asString", "ordno"}, {"item", "ordno"}, {"id_", "id"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearModel();
    tableInfo* ord = table("ORD");
    // Named before its language is known, as the reader makes a class.
    ClassInfo* built = GlobClass::instance()->createClass(c.name, ord, langNone, apiNone);
    built->setGenDataAPI(apiESQL);
    built->setGenLanguage(langCpp);
    attribute(built, column(ord, "ORDNO"), c.attribute)->setIsDataId(true);
    const std::string text = save();
    clearModel();
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(save(), text);

    ClassInfo* cls = GlobClass::instance()->findClass(c.name, false);
    ASSERT_NE(cls, nullptr);
    codeGenerator* generator = codeGenerator::instance(langCpp);
    generator->resolve(cls);
    try {
      generator->generateFiles(codeGenerator::noPartFiles);
      ADD_FAILURE() << "generated";
    } catch (const IException& refused) {
      EXPECT_EQ(std::string(refused.text()), msg(598, c.name));
    }
    EXPECT_EQ(written(), std::vector<std::string>{});
  }
}

// Names that a hand-edited file may hold and the windows refuse load as
// they are, so that the mapping can be put right: a file name with a folder
// in it, a library name, a package, an attribute's or a method's name. The
// other classes of the file generate; the class that holds the name is
// refused, naming the class and the name, and nothing of it is written.
TEST_F(RefusedClassesTest, NamesAHandEditedFileHoldsLoadAndRefuseOnlyTheirClass) {
  struct Case {
    genLanguage language;
    const char* field;     // what the file holds, as the model writes it
    const char* edited;    // what the hand edit makes of it
    const char* named;     // the name the refusal names; empty: the class generates
  };
  const Case cases[] = {
      {langCpp, " ordf ", " ../x ", "../x"},
      {langCpp, " ordf ", " a/b ", "a/b"},
      {langCpp, " ordf ", " /abs ", "/abs"},
      {langCpp, " ordf ", " .. ", ".."},
      {langCpp, " ordlib ", " a-b ", ""},
      {langCpp, " ordlib ", " a#b ", "a#b"},
      {langCpp, " ordno ", " class ", "class"},
      {langCpp, " ordno ", " n\xC3\xA4me ", "n\xC3\xA4me"},
      {langJava, " ordpkg ", " java.util ", "java.util"},
      {langJava, " ordpkg ", " a._ ", "a._"},
      {langJava, " ordpkg ", " a.int ", "a.int"},
      {langJava, " ordpkg ", " a..b ", "a..b"},
      {langJava, " ordpkg ", " a.b. ", "a.b."},
      {langJava, " ordpkg ", " .. ", ".."},
      {langJava, " ordno ", " int ", "int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edited));
    const bool java = c.language == langJava;
    kiv::testing::ScopedEnv kivlang("KIVLANG", java ? "JAVA" : "CPP");
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    clearModel();
    for (const char* name : {"Ord", "Other"}) {
      tableInfo* t = table(IString(name).upperCase().c_str());
      ClassInfo* cls = GlobClass::instance()->createClass(name, t, c.language, java ? apiJDBCSkarn : apiESQL);
      attribute(cls, column(t, "ORDNO"), name == std::string("Ord") ? "ordno" : "id")->setIsDataId(true);
      if (name != std::string("Ord")) continue;
      if (java) {
        cls->setPackageName("ordpkg");
      } else {
        cls->setFilename("ordf");
        cls->setDllName("ordlib");
      }
    }
    std::string text = save();
    const std::size_t at = text.find(c.field);
    ASSERT_NE(at, std::string::npos);
    std::string edited = c.edited;
    // The length of a record counts its fields: the edit keeps it by
    // padding the rest of the record's line when it is shorter.
    text.replace(at, std::string(c.field).size(), edited);
    const std::size_t lineStart = text.rfind('\n', at) + 1;
    const std::size_t colon = text.find(": ", lineStart);
    const std::size_t blank = text.find(' ', lineStart);
    const std::size_t lineEnd = text.find('\n', at);
    const long fields = static_cast<long>(lineEnd - (colon + 2));
    text.replace(blank + 1, colon - blank - 1, std::to_string(fields));
    clearModel();
    ASSERT_EQ(load(text), 0);
    std::vector<std::string> refusals;
    codaModel::instance()->generateAll(dir_.c_str(), {}, [&](const IString& t) { refusals.push_back(t.str()); });
    ClassInfo* other = GlobClass::instance()->findClass("Other", false);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isGenerated());
    ClassInfo* ord = GlobClass::instance()->findClass("Ord", false);
    ASSERT_NE(ord, nullptr);
    if (*c.named == 0) {
      EXPECT_TRUE(refusals.empty()) << ::testing::PrintToString(refusals);
      EXPECT_TRUE(ord->isGenerated());
      continue;
    }
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].rfind("Class Ord was not generated", 0), 0u) << refusals[0];
    EXPECT_NE(refusals[0].find(shownInMessage(c.named).str()), std::string::npos) << refusals[0];
    EXPECT_FALSE(ord->isGenerated());
    for (const std::string& file : written())
      EXPECT_EQ(file.find("Ord"), std::string::npos) << file;
  }
}

// Editors may begin a file with the UTF-8 byte-order mark: the mapping
// loads as it does without it, through the front that tells the kinds of
// file apart as through the reader, is imported, and a save writes no
// mark.
TEST_F(RefusedClassesTest, AByteOrderMarkBeforeTheHeaderIsReadPast) {
  tableInfo* ord = table("ORD");
  attribute(cppClass("Ord", ord, apiESQL), column(ord, "ORDNO"), "ordno");
  const std::string text = save();
  const std::string marked = "\xEF\xBB\xBF" + text;
  clearModel();
  ASSERT_EQ(load(marked), 0);
  EXPECT_EQ(save(), text);

  const fs::path file = dir_ / "marked.kiv";
  std::ofstream(file, std::ios::binary) << marked;
  clearModel();
  FileKivIO reader(file.c_str());
  EXPECT_EQ(reader.kivLoad(file.c_str()), 0);
  EXPECT_NE(GlobClass::instance()->findClass("Ord", false), nullptr);
  EXPECT_EQ(save(), text);
  // An import takes it too.
  clearModel();
  EXPECT_EQ(reader.kivImport(file.c_str()), 0);
  EXPECT_NE(GlobClass::instance()->findClass("Ord", false), nullptr);

  // After the mark, the header is checked as ever.
  clearModel();
  loadReport::clear();
  try {
    load("\xEF\xBB\xBF" "KIV103 GA 9\nSE 5: 1 1 .\n");
    ADD_FAILURE() << "loaded";
  } catch (const IException& refused) {
    EXPECT_EQ(std::string(refused.text()), msg(567, "KIV103 GA 9"));
  }
  EXPECT_EQ(loadReport::stoppedAtLine(), 1u);
}

}  // namespace
