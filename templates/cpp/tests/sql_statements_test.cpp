// The SQL texts that the C++ template set gives the system: every default
// method's statement has one marker (or, in embedded SQL, one host variable)
// per parameter the system builds for it, in the same order, for classes
// whose attributes are keys, plain values, or set to the current time.
#include "core/codegen/codegenerator.hpp"
#include "core/codegen/defaultmethods.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Shape {
  const char* name;
  genDataAPI api;
  attrInfo::UpdateMethod stampUpdate;  // of the time-stamp attribute C
  bool allKeys;                        // A, B and C all data identifiers
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

class CppSqlStatements : public ::testing::TestWithParam<Shape> {
protected:
  void SetUp() override {
    language_.emplace("KIVLANG", "CPP");
    templates_.emplace("KIVSNIP", std::string(std::getenv("KIV_STAGE_DIR")) + "/share/kiv/cpp");
    ModelSession::install(&session_);
    installDefaultMethods();
  }
  void TearDown() override {
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
  }
  // Class T over the table T: A (integer, key), B (text), C (time stamp).
  ClassInfo* classOf(const Shape& shape) {
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", "T"), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    ClassInfo* cls = GlobClass::instance()->createClass("T", t, langCpp, shape.api);
    int n = 0;
    for (auto [name, type] : {std::pair{"A", 4}, {"B", 12}, {"C", 11}}) {
      auto* c = new colInfo(name, columnType(type, dbODBC, false), "Y", 10, 0, "", 0);
      t->addColumn(c);
      auto* a = new attrInfo(IString(name).lowerCase(), cls, c);
      cls->addAttribute(a);
      if (n++ == 0 || shape.allKeys) a->setIsDataId(true);
      if (type == 11) a->setUpdateMethod(shape.stampUpdate);
    }
    return cls;
  }

  ModelSession session_;

private:
  // The settings are put back as the test ends.
  std::optional<kiv::testing::ScopedEnv> language_;
  std::optional<kiv::testing::ScopedEnv> templates_;
};

// The markers of a statement in order: "?" for the call-level interface,
// ":_HV_BUFFERn" in embedded SQL (its indicator ":_HV_BUFFERn_IND" aside).
std::vector<std::string> markersOf(const std::string& sql) {
  std::vector<std::string> markers;
  static const std::regex marker(R"(\?|:_HV_BUFFER\d+(?![\d_]))");
  for (auto it = std::sregex_iterator(sql.begin(), sql.end(), marker); it != std::sregex_iterator(); ++it)
    markers.push_back(it->str());
  return markers;
}

TEST_P(CppSqlStatements, EachParameterHasItsMarkerInOrder) {
  const Shape& shape = GetParam();
  ClassInfo* cls = classOf(shape);
  int methods = 0;
  for (const char* name : {"add", "retrieve", "updateAll", "del"}) {
    UserDefinedMethod* method = cls->getUDM(name);
    if (!method) continue;
    ++methods;
    const std::string sql = method->getStatement().str();
    std::vector<std::string> expected;
    for (const OOParamInfo* p : method->getParameters()) {
      if (p->getDirection() == dirResultColumn) continue;
      if (shape.api != apiESQL) {
        expected.push_back("?");
        continue;
      }
      // Embedded SQL names the attribute's own host variable.
      int position = 0;
      for (attrInfo* a : cls->getAttributes()) {
        ++position;
        if (a->getName() == p->getName()) expected.push_back(":_HV_BUFFER" + std::to_string(position));
      }
    }
    // An embedded-SQL statement other than retrieve keeps "?" for the
    // generator of the ".sqx" to replace; only retrieve names host variables.
    std::vector<std::string> found = markersOf(sql);
    if (shape.api == apiESQL && std::string(name) != "retrieve") {
      EXPECT_EQ(found.size(), expected.size()) << name << ": " << sql;
    } else {
      EXPECT_EQ(found, expected) << name << ": " << sql;
    }
  }
  EXPECT_EQ(methods, shape.allKeys ? 3 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CppSqlStatements,
    ::testing::Values(Shape{"Plain", apiODBC, attrInfo::updateAsGiven, false},
                      Shape{"CurrentOnInsert", apiODBC, attrInfo::currentOnInsert, false},
                      Shape{"CurrentOnUpdate", apiCLI, attrInfo::currentOnUpdate, false},
                      Shape{"CurrentOnBoth", apiODBC, attrInfo::currentOnBoth, false},
                      Shape{"AllKeys", apiODBC, attrInfo::updateAsGiven, true},
                      Shape{"EmbeddedSql", apiESQL, attrInfo::currentOnBoth, false},
                      Shape{"EmbeddedSqlAllKeys", apiESQL, attrInfo::updateAsGiven, true}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
