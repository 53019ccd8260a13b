// mappingfixture.hpp - shared scaffolding of the mapping-file tests: an
// empty model in the C++ variant around each test, a small sample mapping
// and a check for numbered failures.
#ifndef MAPPINGFILE_TESTS_MAPPINGFIXTURE_HPP
#define MAPPINGFILE_TESTS_MAPPINGFIXTURE_HPP

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "kiv/testing/scoped_env.h"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

// Persistent column-type codes used by the tests.
enum : short { tSMALLINT = 1, tINTEGER = 2, tDECIMAL = 3, tTIMESTAMP = 8, tCHAR = 9, tVARCHAR = 10, tLONGVARCHAR = 11 };

inline ISequence<IString> seqOf(std::initializer_list<const char*> names) {
  ISequence<IString> sequence;
  for (const char* name : names) sequence.addAsLast(name);
  return sequence;
}

class MappingTest : public ::testing::Test {
protected:
  void SetUp() override {
    kivlang_.emplace("KIVLANG", "CPP");
    // The session root installs the default methods of the templates; the
    // tests that want them install them again.
    codaModel::instance();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    clearModel();
  }
  void TearDown() override {
    clearModel();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    kivlang_.reset();
  }

private:
  std::optional<kiv::testing::ScopedEnv> kivlang_;

public:
  // The session as kivSave3 writes it.
  static std::string save() {
    std::ostringstream out;
    kivSave3(out);
    return out.str();
  }
  // Loads text as the front does, in a batch update; kivLoad3's result.
  static int load(const std::string& text) {
    std::istringstream in(text);
    codaModel::instance()->setBatchUpdate(true);
    try {
      const int result = kivLoad3(in);
      codaModel::instance()->setBatchUpdate(false);
      return result;
    } catch (...) {
      codaModel::instance()->setBatchUpdate(false);
      throw;
    }
  }

  // Classes first: a column set deletes its classes when it goes.
  static void clearModel() {
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
  }

  static tableInfo* table(const IString& name, const IString& owner = "OWNER", const IString& db = "STORES",
                          dbType kind = dbSkarn) {
    auto* t = new tableInfo(QualName(name, owner, db, kind, "", "", "", false), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    return t;
  }
  static colInfo* column(columnSetInfo* set, const IString& name, short code = tINTEGER,
                         const IString& nulls = "N", long length = 4, long scale = 0) {
    auto* c = new colInfo(name, columnType(code, set->getQualNameObject().getDbType()), nulls, length, scale, "", 0);
    set->addColumn(c);
    return c;
  }
  static ClassInfo* cppClass(const IString& name, columnSetInfo* set, genDataAPI api = apiODBC) {
    return GlobClass::instance()->createClass(name, set, langCpp, api);
  }
  static attrInfo* attribute(ClassInfo* cls, colInfo* col, const IString& name) {
    auto* a = new attrInfo(name, cls, col);
    cls->addAttribute(a);
    return a;
  }
};

// Expects action to throw an IException whose text is message number.
inline void expectKivMessage(const std::function<void()>& action, unsigned long number) {
  IString expected = KivMessages::instance()->loadString(number);
  try {
    action();
    ADD_FAILURE() << "expected message " << number;
  } catch (const IException& e) {
    EXPECT_STREQ(e.text(), expected.c_str());
  }
}

#endif
