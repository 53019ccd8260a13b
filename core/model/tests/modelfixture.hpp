// modelfixture.hpp - shared scaffolding of the model tests: empty
// dictionaries around each test, small builders for tables, columns and
// classes, a notification recorder and a check for numbered refusals.
#ifndef CORE_MODEL_TESTS_MODELFIXTURE_HPP
#define CORE_MODEL_TESTS_MODELFIXTURE_HPP

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"
#include "kiv/testing/notification_recorder.h"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

// Persistent type codes used by the tests.
enum : short {
  // The values have gaps, so each one is written out. The enum is unscoped over short, so a code
  // passes without a cast wherever a builder takes a short.
  tSMALLINT = 1, tINTEGER = 2, tDECIMAL = 3, tDATE = 6, tTIMESTAMP = 8, tCHAR = 9, tVARCHAR = 10,
  tLONGVARCHAR = 11, tGRAPHIC = 12, tLONGVARGRAPHIC = 14, tBLOB = 15, tREAL = 26, tDBCLOB = 31
};

// Builds a sequence from a braced list in the order given; an empty list gives an empty sequence.
// The items must share one type, or T cannot be deduced.
template <class T> ISequence<T> seq(std::initializer_list<T> items) {
  ISequence<T> sequence;
  for (const T& item : items) sequence.addAsLast(item);
  return sequence;
}

using Recorder = kiv::testing::NotificationRecorder;

// Records which default-method hook ran, in order.
class DefaultsRecorder : public ClassInfo::DefaultMethodBuilder {
public:
  // Only the call is noted; the class is left alone, so no default methods appear while this
  // builder is installed.
  void addDefaultMethods(ClassInfo&) override { calls.push_back("regenerate"); }
  // The force flag becomes part of the text, so a test can compare the whole course of calls as
  // plain strings.
  void resync(ClassInfo&, bool force) override { calls.push_back(force ? "resync forced" : "resync"); }
  std::vector<std::string> calls;
};

// A session whose two answers are plain flags. Both start false, and a test may switch them while
// the session is installed.
class BatchSession : public ModelSession {
public:
  bool isBatchUpdate() const override { return batch; }
  bool isNoxModel() const override { return nox; }
  bool batch = false;
  bool nox = false;
};

// The dictionaries are singletons that live as long as the test program, so whatever one test
// leaves in them would show in the next. This fixture clears them on both sides of each test. A
// derived fixture with its own SetUp must call this one first, before it builds anything.
class ModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("KIVLANG", "JAVA", 1);
    // Clearing here as well covers entries left by code that ran outside this fixture.
    clearModel();
  }
  void TearDown() override {
    clearModel();
    // Both hooks may point to members of this fixture, which is destroyed after TearDown. They are
    // taken out here so that the singletons keep no dangling pointer, and only after the model is
    // cleared, so that they remain in place during the clearing.
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    ::unsetenv("KIVLANG");
  }
  // Classes first: a column set deletes its classes when it goes.
  static void clearModel() {
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
  }

  // The table is registered in the dictionary, and the returned pointer is for use only until
  // clearModel(). The schema is fixed to ADMIN, so two tables of one database and kind need
  // different names to differ in their qualified names.
  static tableInfo* table(const IString& name, const IString& db = "SALES", dbType kind = dbSkarn) {
    auto* t = new tableInfo(QualName(kind, db, "ADMIN", name), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    return t;
  }
  // The defaults give a nullable INTEGER column of length 10. The length does not follow the type
  // code, so a test that depends on it has to pass its own, as cppClass does with 20 for NAME.
  static colInfo* column(columnSetInfo* set, const IString& name, short codaEnum = tINTEGER,
                         const IString& nulls = "Y", long length = 10) {
    // The database kind comes from the set's qualified name, so the same code gives the column
    // type that belongs to the table's own database.
    auto* c = new colInfo(name, columnType(codaEnum, set->getQualNameObject().getDbType()), nulls, length, 0,
                          "", 0);
    set->addColumn(c);
    return c;
  }
  // Language and interface are fixed here; a test that needs another pair calls createClass
  // itself, as cppClass does for C++ over ODBC.
  static ClassInfo* javaClass(const IString& name, columnSetInfo* set) {
    return GlobClass::instance()->createClass(name, set, langJava, apiJDBCSkarn);
  }
  static attrInfo* attribute(ClassInfo* cls, colInfo* col, bool dataId = false) {
    // The attribute takes the column's name, and the data identifier flag is set before the class
    // receives it, so the class gets the attribute in its final state.
    auto* a = new attrInfo(col->getName(), cls, col);
    if (dataId) a->setIsDataId(true);
    cls->addAttribute(a);
    return a;
  }
  // Tests compare with the loaded text instead of a literal, so rewording a message does not break
  // them.
  static IString message(unsigned long number) { return KivMessages::instance()->loadString(number); }

  // Hooks a test may install; they outlive the model cleared in TearDown.
  DefaultsRecorder defaults;
  // Neither hook has any effect until a test installs it, here with
  // ModelSession::install(&session).
  BatchSession session;
};

// The text of a reason message (the third argument of 506).
inline IString why(unsigned long number, const IString& arg = IString()) {
  // Meant to be nested in EXPECT_KIV_MESSAGE: renaming to "2nd" is expected to give 506 with
  // "C++", "2nd" and why(662).
  return KivMessages::instance()->loadString(number, arg);
}

// Expects message 506 naming the name as a name of that kind, followed by
// a reason; the table of reasons is InfoCheckNameItem's test.
#define EXPECT_INVALID_NAME(statement, kind, name)                                                         \
  do {                                                                                                     \
    IString expectedText = KivMessages::instance()->loadString(506, kind, shownInMessage(name), "");       \
    const std::string prefix = expectedText.subString(1, expectedText.length() - 1).str();                 \
    try {                                                                                                  \
      statement;                                                                                           \
      ADD_FAILURE() << "expected message 506";                                                             \
    } catch (const IException& e) {                                                                       \
      EXPECT_EQ(std::string(e.text()).rfind(prefix, 0), 0u) << e.text();                                  \
      EXPECT_GT(std::string(e.text()).size(), prefix.size() + 1) << "no reason: " << e.text();             \
      EXPECT_EQ(e.errorId(), 0u);                                                                          \
    }                                                                                                      \
  } while (0)

// Expects statement to throw an IException whose text is message number
// with the given arguments, error id 0.
#define EXPECT_KIV_MESSAGE(statement, number, ...)                                     \
  do {                                                                               \
    IString expectedText = KivMessages::instance()->loadString(number __VA_OPT__(, ) __VA_ARGS__); \
    try {                                                                            \
      statement;                                                                     \
      ADD_FAILURE() << "expected message " << number;                                \
    } catch (const IException& e) {                                                  \
      EXPECT_STREQ(e.text(), expectedText.c_str());                                  \
      EXPECT_EQ(e.errorId(), 0u);                                                    \
    }                                                                                \
  } while (0)

// Expects the model's assertion failure on the given expression.
#define EXPECT_MODEL_ASSERT(statement, expression)                                   \
  do {                                                                               \
    try {                                                                            \
      statement;                                                                     \
      ADD_FAILURE() << "expected assertion " << expression;                          \
    } catch (const IException& e) {                                                  \
      EXPECT_TRUE(IString(e.text()).startsWith("Assertion failed: " expression " ")) \
          << e.text();                                                               \
    }                                                                                \
  } while (0)

#endif
