// codegenfixture.hpp - shared scaffolding of the code generator tests: the
// model fixture, the fixture template set on the template paths, a private
// output directory made current for each test, and file helpers.
#ifndef CORE_CODEGEN_TESTS_CODEGENFIXTURE_HPP
#define CORE_CODEGEN_TESTS_CODEGENFIXTURE_HPP

#include "core/codegen/codegenerator.hpp"
#include "core/codegen/defaultmethods.hpp"
#include "core/codegen/outputrecord.hpp"
#include "core/model/attributetypes.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/tests/modelfixture.hpp"
#include "zoragn/value_sets.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A session whose host and names a test chooses.
class HostSession : public BatchSession {
public:
  bool isKstModel() const override { return kst; }
  IString getSessionName() const override { return sessionName; }
  IString getKstSessionName() const override { return "orders"; }
  bool kst = false;
  IString sessionName = "orders.kiv";
};

class CodegenTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    templates_ = std::string(std::getenv("KIV_SOURCE_DIR")) + "/core/codegen/tests/templates";
    ::setenv("ZORASNIP", templates_.c_str(), 1);
    ::setenv("KIVSNIP", templates_.c_str(), 1);
    ModelSession::install(&host);
    out_ = std::filesystem::temp_directory_path() /
           ("kiv-codegen-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    savedDir_ = std::filesystem::current_path();
    std::filesystem::current_path(out_);
  }
  void TearDown() override {
    std::filesystem::current_path(savedDir_);
    std::filesystem::remove_all(out_);
    ModelTest::TearDown();
  }

  static ClassInfo* cppClass(const IString& name, columnSetInfo* set, genDataAPI api = apiESQL) {
    return GlobClass::instance()->createClass(name, set, langCpp, api);
  }
  // A table T with columns A, B, C, a class over it with an attribute for
  // each, A the data identifier.
  ClassInfo* classABC(genLanguage language, const IString& name, genDataAPI api, const IString& tableName = "T") {
    tableInfo* t = table(tableName);
    colInfo* a = column(t, "A");
    colInfo* b = column(t, "B", tVARCHAR);
    colInfo* c = column(t, "C", tDATE);
    ClassInfo* cls = GlobClass::instance()->createClass(name, t, language, api);
    attribute(cls, a, true);
    attribute(cls, b);
    attribute(cls, c);
    return cls;
  }

  // The C++ class Emp over table EMP, its files named emp and its comment
  // "first", generated once into the output folder: what the tests of
  // replacing outputs start from.
  ClassInfo* generatedEmp() {
    ClassInfo* cls = cppClass("Emp", table("EMP"));
    cls->setFilename("emp");
    cls->setNotificationEnabled(false);
    cls->setClassComment("first");
    generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
    return cls;
  }

  static codeGenerator* generatorFor(const ClassInfo* cls) {
    codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
    generator->resolve(cls);
    return generator;
  }
  static std::vector<std::string> fileNames(codeGenerator* generator, bool withParts = true) {
    ISequence<IString> names;
    generator->fileNames(names, withParts);
    std::vector<std::string> result;
    for (const IString& name : names) result.push_back(name.str());
    return result;
  }
  // A value of the "class" set, or "<none>" when the key is missing.
  static std::string classValue(codeGenerator* generator, const char* key) {
    ValueSet* value = generator->getMasterSet()->elementWithKey("class")->getChild(key);
    return value ? value->value().str() : "<none>";
  }
  static std::string sql(codeGenerator* generator, const char* entry) {
    IString text;
    generator->generateSQL(&text, entry);
    return text.str();
  }

  // The value of key in element index of a list of the "class" set, or
  // "<none>"; a nested list is named "list/index/inner".
  static ValueSet* list(codeGenerator* generator, const char* name) {
    return generator->getMasterSet()->elementWithKey("class")->getChild(name);
  }
  static ValueSet* element(ValueSet* list, std::size_t index) {
    list->reset();
    for (std::size_t i = 0; i < index; ++i) list->move();
    return list->getChild("ELEMENT");
  }
  static std::string value(ValueSet* set, const char* key) {
    ValueSet* child = set ? set->getChild(key) : nullptr;
    return child ? child->value().str() : "<none>";
  }
  // The values of one key over all elements of a list.
  static std::vector<std::string> valuesOf(ValueSet* list, const char* key) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < list->numberOfElements(); ++i) values.push_back(value(element(list, i), key));
    return values;
  }

  static SqlParamInfo* sqlParam(const IString& name, OODirection direction = dirInput, short code = tINTEGER) {
    return new SqlParamInfo(name, columnType(code, dbSkarn), 10, 0, "N", "", direction);
  }
  static OOParamInfo* arg(MethodObject* method, const IString& name, SqlParamInfo* sql, OODirection direction,
                          MappingStyle style = styleArgument) {
    auto* param = new OOParamInfo(name, sql, method, "", direction, style);
    method->addParameter(param);
    return param;
  }
  // A procedure of the class's database with parameters of the given
  // directions, and a call of it that maps each: the return value as the
  // return value, result columns not at all, the others as arguments.
  static StoredProcedureCall* call(ClassInfo* cls, const IString& name, const IString& procedure,
                                   std::initializer_list<OODirection> directions, bool onObject = false) {
    auto* sp = new StoredProcedureInfo(procedure);
    cls->getDbInfo()->addSP(sp);
    std::vector<SqlParamInfo*> sqls;
    for (OODirection direction : directions) {
      sqls.push_back(sqlParam("p" + IString(static_cast<long>(sqls.size() + 1)), direction));
      sp->addParameter(sqls.back());
    }
    auto* spc = new StoredProcedureCall(name, cls, sp, onObject);
    for (SqlParamInfo* sql : sqls) {
      OODirection direction = sql->getDirection();
      if (direction == dirReturnValue) arg(spc, "", sql, direction, styleReturnValue);
      else if (direction == dirResultColumn) arg(spc, "", sql, direction, styleNotMapped);
      else arg(spc, sql->getName(), sql, direction);
    }
    if (onObject) cls->addSPCPO(spc); else cls->addSPCManager(spc);
    return spc;
  }

  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Empties the output directory, which stays the current directory.
  void clearOutputs() const {
    for (const auto& entry : std::filesystem::directory_iterator(out_)) std::filesystem::remove_all(entry.path());
  }
  // Every file under the output directory but generation's record of what
  // it wrote, relative, sorted.
  std::vector<std::string> outputs() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out_)) {
      const std::string file = entry.path().lexically_relative(out_).string();
      if (entry.is_regular_file() && !file.starts_with(std::string(outputRecord::folder) + "/")) files.push_back(file);
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  HostSession host;
  std::string templates_;
  std::filesystem::path out_;
  std::filesystem::path savedDir_;
};

#endif
