// Tests of the runtime's enumeration texts.
#include "ida/idabase.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the static IDABase functions that turn codes into texts or truth values, and the small
// SQLType wrapper that stores a code. A code with a name yields the spelling of its constant, and
// other codes yield UNKNOWN with the number in parentheses. The tests share no state and can run
// in any order.
TEST(Enumerations, KnownCodesHaveTheirNames) {
  EXPECT_STREQ(IDABase::sqlTypeAsString(IDABase::KIV_VARCHAR), "KIV_VARCHAR");
  EXPECT_STREQ(IDABase::sqlTypeAsString(IDABase::KIV_DBCLOB), "KIV_DBCLOB");
  EXPECT_STREQ(IDABase::sqlTypeAsString(IDABase::KIV_LONGVARGRAPHIC), "KIV_LONGVARGRAPHIC");
  EXPECT_STREQ(IDABase::sqlcTypeAsString(IDABase::KIV_C_DBCLOB_LOCATOR), "KIV_C_DBCLOB_LOCATOR");
  EXPECT_STREQ(IDABase::sqlcTypeAsString(IDABase::KIV_C_UTINYINT), "KIV_C_UTINYINT");
  EXPECT_STREQ(IDABase::parameterTypeAsString(IDABase::KIV_RETURN_VALUE), "KIV_RETURN_VALUE");
  EXPECT_STREQ(IDABase::parameterTypeAsString(IDABase::KIV_PARAM_TYPE_UNKNOWN), "KIV_PARAM_TYPE_UNKNOWN");
  EXPECT_STREQ(IDABase::ruleAsString(IDABase::KIV_SET_DEFAULT), "KIV_SET_DEFAULT");
  EXPECT_STREQ(IDABase::ruleAsString(IDABase::KIV_CASCADE), "KIV_CASCADE");
  EXPECT_STREQ(IDABase::procedureTypeAsString(IDABase::KIV_PT_FUNCTION), "KIV_PT_FUNCTION");
  EXPECT_STREQ(IDABase::environmentTypeAsString(IDABase::KIV_ODBC), "KIV_ODBC");
  EXPECT_STREQ(IDABase::fileOptionAsString(IDABase::KIV_FILE_APPEND), "KIV_FILE_APPEND");
  EXPECT_STREQ(IDABase::nullableAsString(0), "No");
  EXPECT_STREQ(IDABase::nullableAsString(1), "Yes");
  // A value other than 0 and 1 gives this fixed word, without the number that the code texts
  // carry.
  EXPECT_STREQ(IDABase::nullableAsString(2), "unknown");
  EXPECT_STREQ(IDABase::booleanAsString(true), "Yes");
  EXPECT_STREQ(IDABase::booleanAsString(false), "No");
}

// Codes without a name print their value: the 16-bit kinds signed, the
// one-byte kinds as 0 to 255.
TEST(Enumerations, UnnamedCodesPrintTheirValue) {
  EXPECT_STREQ(IDABase::sqlTypeAsString(IDABase::SQLTypeValues(13)), "UNKNOWN(13)");
  EXPECT_STREQ(IDABase::sqlTypeAsString(IDABase::SQLTypeValues(-8)), "UNKNOWN(-8)");
  EXPECT_STREQ(IDABase::sqlcTypeAsString(IDABase::SQLCTypeValues(2)), "UNKNOWN(2)");
  EXPECT_STREQ(IDABase::parameterTypeAsString(IDABase::ParameterTypeValues(6)), "UNKNOWN(6)");
  // A declared constant can lack a text too: KIV_JDBC prints its value 2 and KIV_PT_UNKNOWN its 0,
  // whereas KIV_PARAM_TYPE_UNKNOWN has a name.
  EXPECT_STREQ(IDABase::environmentTypeAsString(IDABase::KIV_JDBC), "UNKNOWN(2)");
  EXPECT_STREQ(IDABase::procedureTypeAsString(IDABase::KIV_PT_UNKNOWN), "UNKNOWN(0)");
  // Read as a signed byte, 0xFF would print as -1.
  EXPECT_STREQ(IDABase::ruleAsString(IDABase::AccessRule(0xFF)), "UNKNOWN(255)");
  EXPECT_STREQ(IDABase::fileOptionAsString(IDABase::FileOption(4)), "UNKNOWN(4)");
}

// The caller may keep the text: a later call for another value must not
// overwrite it.
TEST(Enumerations, UnknownTextsStayValid) {
  // Both pointers are held before either is compared. With one shared buffer, first would read
  // "UNKNOWN(-1000)" by then.
  const char* first = IDABase::sqlTypeAsString(IDABase::SQLTypeValues(1000));
  const char* second = IDABase::sqlTypeAsString(IDABase::SQLTypeValues(-1000));
  EXPECT_STREQ(first, "UNKNOWN(1000)");
  EXPECT_STREQ(second, "UNKNOWN(-1000)");
}

TEST(Enumerations, KIVEnumerationKeepsAnyCodeAtSixteenBits) {
  static_assert(sizeof(IDABase::SQLType) == sizeof(short));
  // -8 has no name, as its UNKNOWN(-8) text shows, yet it must survive storing, copying and
  // converting back unchanged: the wrapper does not check codes against the known ones.
  IDABase::SQLType type = IDABase::SQLTypeValues(-8);
  IDABase::SQLType copy = type;
  EXPECT_EQ(copy.asStorage(), -8);
  EXPECT_EQ(static_cast<IDABase::SQLTypeValues>(copy), IDABase::SQLTypeValues(-8));
  EXPECT_TRUE(IDABase::SQLType(IDABase::KIV_BLOB) == IDABase::KIV_BLOB);
}

TEST(Enumerations, AutoCommitIsTrueOnlyForOne) {
  EXPECT_TRUE(IDABase::autoCommitAsBoolean(IDABase::KIV_AUTOCOMMIT_ON));
  EXPECT_FALSE(IDABase::autoCommitAsBoolean(IDABase::KIV_AUTOCOMMIT_OFF));
  // Guards against a plain non-zero test, which would take 2 for true.
  EXPECT_FALSE(IDABase::autoCommitAsBoolean(IDABase::AutoCommit(2)));
}

TEST(Enumerations, IsStringBoolean) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Only the first character counts, and it must be y or Y: "yellow" is true, while " Y" is false
  // because leading blanks are not skipped. "1" and "true" are false as well, as are empty and
  // null texts.
  const Case cases[] = {
    {"yes", true}, {"Y", true}, {"yellow", true}, {"YES", true},
    {"no", false}, {"1", false}, {"true", false}, {" Y", false},
    {"", false}, {nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IDABase::isStringBoolean(c.text), c.expected) << (c.text ? c.text : "(null)");
}

}  // namespace
