// Tests of the model object base: identifier rules, name and display-name
// behaviour with its notifications, and the assertion report.
#include "core/model/codadebug.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "kiv/testing/notification_recorder.h"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NameCase {
  const char* name;
  bool cpp;
  bool java;
};

TEST(InfoCheckNameItem, IdentifierRulesOfBothLanguages) {
  const NameCase cases[] = {
      {"", false, false},
      {"_", true, false},
      {"$", false, true},
      {"a$b", false, true},
      {"Customer_2", true, true},
      {"2nd", false, false},
      {"a b", false, false},
      {"a-b", false, false},
      {"do", false, false},
      {"double", false, false},
      {"doubles", true, true},
      {"class", false, false},
      {"Class", true, true},
      // The compiler's own keywords and built-ins, and the names C++
      // reserves to the implementation (two underscores anywhere, an
      // underscore and a capital first): ordinary names in Java.
      {"export", false, true},
      {"typeof", false, true},
      {"__int128", false, true},
      {"_Complex", false, true},
      {"__attribute__", false, true},
      {"__asm__", false, true},
      {"__func__", false, true},
      {"__FILE__", false, true},
      {"_Pragma", false, true},
      {"order__line", false, true},
      {"order_", true, true},
      {"_order", true, true},
      {"_1", true, true},
      {"__int64", false, true},
      {"_Optlink", false, true},
      {"null", true, false},
      {"true", false, false},
      {"throws", true, false},
      {"\xC3\xA9t\xC3\xA9", false, false},  // "été": multi-byte letters
      // Alternative tokens and newer keywords of C++; newer ones of Java.
      {"and", false, true},
      {"xor_eq", false, true},
      {"constexpr", false, true},
      {"co_await", false, true},
      {"requires", false, true},
      {"enum", false, false},
      {"assert", false, false},
      {"strictfp", true, false},
      // Macros of the C library; the package that Java code names types by.
      {"errno", false, true},
      {"NULL", false, true},
      {"EOF", false, true},
      {"EINVAL", false, true},
      {"EMAIL", true, true},
      {"INT_MAX", false, true},
      {"PATH_MAX", false, true},
      {"Int_max", true, true},
      {"UINT64_C", false, true},
      {"LC_ALL", false, true},
      {"PTHREAD_ONCE_INIT", false, true},
      {"SYS_read", false, true},
      {"SYS_ID", true, true},
      {"pthread_cleanup_push", false, true},
      {"size_t", true, true},  // a type: refused for classes only
      {"java", true, false},
      // Macros of the ODBC headers, function-like ones included.
      {"BOOL", false, true},
      {"FAR", false, true},
      {"ODBCVER", false, true},
      {"SQL_NTS", false, true},
      {"SQL_SUCCEEDED", false, true},
      {"SQLColumns_NULLABLE", false, true},
      {"SQL", true, true},
      {"sql_nts", true, true},
      // Types that Java code names before a dot, where a member would
      // take their place.
      {"Types", true, false},
      {"Objects", true, false},
      // Types of the runtime that C++ classes write inside their bodies.
      {"IString", false, true},
      {"IDAAttribute", false, true},
      {"IDABase", true, true},  // always written with a scope after it
      // Other type names are only refused for classes.
      {"String", true, true},
      {"Integer", true, true},
      {"DWORD", true, true},
      {"SQLINTEGER", true, true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InfoCheckNameItem::isValidName(c.name, langCpp), c.cpp);
    EXPECT_EQ(InfoCheckNameItem::isValidName(c.name, langJava), c.java);
    // Without a generation language nothing is checked.
    EXPECT_TRUE(InfoCheckNameItem::isValidName(c.name, langNone));
  }
}

// A class must not take the simple name of a type that generated code
// uses, nor one that a generated class of it would take.
TEST(InfoCheckNameItem, ClassNamesLeaveTheTypesOfGeneratedCodeVisible) {
  const NameCase cases[] = {
      {"Order", true, true},
      {"class", false, false},
      {"String", true, false},
      {"Class", true, false},
      {"Connection", true, false},
      {"Simple", true, false},  // SimpleBeanInfo
      {"Simpler", true, true},
      {"record", true, false},
      {"IString", false, true},
      {"IDAValue", false, true},
      {"Istring", true, true},
      {"I", true, true},
      {"errno", false, true},
      // Types, structure tags and functions of the ODBC headers.
      {"DWORD", false, true},
      {"SQLHANDLE", false, true},
      {"SQLConnect", false, true},
      {"SQL_DATE_STRUCT", false, true},
      {"tagSQLGUID", false, true},
      {"Dword", true, true},
      {"Sqlhandle", true, true},
      {"HANDLE", true, true},  // not declared by the unixODBC headers
      // Types, structure tags and the namespace of the C library and POSIX.
      {"FILE", false, true},
      {"size_t", false, true},
      {"pthread_mutex_t", false, true},
      {"tm", false, true},
      {"std", false, true},
      {"Size_t", true, true},
      // Functions of the C library and POSIX, which would hide the class.
      {"time", false, true},
      {"select", false, true},
      {"abort", false, true},
      {"timer", true, true},
      {"SkarnAPI", false, true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InfoCheckNameItem::isValidClassName(c.name, langCpp), c.cpp);
    EXPECT_EQ(InfoCheckNameItem::isValidClassName(c.name, langJava), c.java);
  }
}

using Recorder = kiv::testing::NotificationRecorder;

TEST(InfoCheckNameItem, RejectedNameChangesNothingAndNamesTheNameAndWhy) {
  InfoCheckNameItem item("Order", langCpp);
  Recorder recorder;
  recorder.handleNotificationsFor(item);
  try {
    item.setName("class");
    FAIL() << "an invalid name was accepted";
  } catch (const IException& e) {
    KivMessages* messages = KivMessages::instance();
    EXPECT_EQ(IString(e.text()), messages->loadString(506, "C++", "class", messages->loadString(664)));
    EXPECT_EQ(e.errorId(), 0u);
  }
  EXPECT_EQ(item.getName(), "Order");
  EXPECT_EQ(item.getDisplayName(), "Order");
  EXPECT_TRUE(recorder.ids.empty());

  EXPECT_THROW(InfoCheckNameItem("null", langJava), IException);
}

// Each reason a name is refused for, in the order a reader finds it.
TEST(InfoCheckNameItem, TheReasonSaysWhatIsWrongWithTheName) {
  const struct {
    const char* name;
    genLanguage language;
    unsigned long why;  // 0: valid
    const char* character;
  } cases[] = {
      {"", langCpp, 661, ""},          {"1abc", langCpp, 662, ""},     {"9x", langJava, 662, ""},
      {"a-b", langCpp, 663, "-"},      {"a.b", langJava, 663, "."},    {"a$b", langCpp, 663, "$"},
      {"a b", langJava, 663, " "},     {"a\tb", langCpp, 663, "\\t"}, {"caf\xC3\xA9", langCpp, 663, "\xC3\xA9"},
      {"class", langCpp, 664, ""},     {"native", langJava, 664, ""},  {"EOF", langCpp, 664, ""},
      {"a$b", langJava, 0, ""},        {"native", langCpp, 0, ""},
  };
  KivMessages* messages = KivMessages::instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IString reason = InfoCheckNameItem::invalidNameReason(c.name, c.language);
    EXPECT_EQ(reason, c.why == 0 ? IString() : messages->loadString(c.why, c.character));
  }
  EXPECT_EQ(InfoCheckNameItem::invalidClassNameReason("String", langJava), messages->loadString(668));
  EXPECT_EQ(InfoCheckNameItem::invalidClassNameReason("class", langJava), messages->loadString(664));
  EXPECT_EQ(InfoCheckNameItem::invalidClassNameReason("Orders", langJava), IString());
}

TEST(InfoCheckNameItem, DisplayNameFollowsOnlyWhileUnset) {
  InfoCheckNameItem item(langJava);
  EXPECT_EQ(item.getName(), "");
  Recorder recorder;
  recorder.handleNotificationsFor(item);

  item.setName("order");
  EXPECT_EQ(item.getDisplayName(), "order");
  // The same name again still notifies.
  item.setName("order");
  EXPECT_EQ((std::vector<INotificationId>{InfoItem::nameChangedId, InfoCheckNameItem::displayNameChangedId,
                                          InfoItem::nameChangedId}),
            recorder.ids);

  item.setDisplayName("Customer order");
  item.setName("purchase");
  EXPECT_EQ(item.getDisplayName(), "Customer order");

  item.clearName();
  EXPECT_EQ(item.getName(), "");
  EXPECT_EQ(item.getDisplayName(), "");
  item.setName("invoice");
  EXPECT_EQ(item.getDisplayName(), "invoice");
}

TEST(InfoCheckNameItem, CopyTakesEvenAnInvalidNameUnchecked) {
  InfoCheckNameItem source(langCpp);
  // clearName leaves a name no check would accept; a working copy of such an
  // object must still be possible.
  InfoCheckNameItem copy(&source);
  EXPECT_EQ(copy.getName(), "");
  EXPECT_EQ(copy.getGenLanguage(), langCpp);

  InfoCheckNameItem named("Order", langCpp);
  named.setDisplayName("Orders");
  InfoCheckNameItem second(&named);
  EXPECT_EQ(second.getName(), "Order");
  EXPECT_EQ(second.getDisplayName(), "Orders");
}

TEST(InfoCheckNameItem, LanguageText) {
  EXPECT_EQ(InfoCheckNameItem(langCpp).getGenLanguageAsString(), "C++");
  EXPECT_EQ(InfoCheckNameItem(langJava).getGenLanguageAsString(), "Java");
  EXPECT_EQ(InfoCheckNameItem(langNone).getGenLanguageAsString(), "NONE");
}

TEST(codaDebug, AssertionReportsExpressionFileAndLine) {
  try {
    codaDebug::assertFailed("x > 0", 12, "f");
    FAIL() << "assertFailed returned";
  } catch (const IException& e) {
    EXPECT_STREQ(e.text(), "Assertion failed: x > 0 f(12)");
    EXPECT_EQ(e.errorId(), 0u);
  }
}

}  // namespace
