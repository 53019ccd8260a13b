// Tests of IException: texts, error id, severity, locations and the family.
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks what an exception carries from the place it is raised to the handler: a stack of texts,
// an id, a severity and source locations. Copies must keep all of the texts and locations, and
// handlers must be able to catch by base class yet still read the concrete class name.
TEST(IException, KeepsTextStackIdSeverityAndLocations) {
  IException e("first", 122, IException::recoverable);
  e.addText("second").appendText(" more");
  EXPECT_EQ(e.textCount(), 2u);
  EXPECT_STREQ(e.text(), "second more");
  // Index 0 is the newest text: addText pushed "second" on top and appendText extended only that
  // one.
  EXPECT_STREQ(e.text(1), "first");
  EXPECT_STREQ(e.what(), "second more");
  e.setText("replaced");
  EXPECT_STREQ(e.text(), "replaced");
  EXPECT_EQ(e.errorId(), 122u);
  EXPECT_TRUE(e.isRecoverable());
  e.setErrorId(7).setSeverity(IException::unrecoverable);
  EXPECT_EQ(e.errorId(), 7u);
  EXPECT_FALSE(e.isRecoverable());

  e.addLocation(IExceptionLocation("file.cpp", "Thing::run() const", 12));
  IException copy = e;
  ASSERT_EQ(copy.locationCount(), 1u);
  EXPECT_STREQ(copy.locationAtIndex(0)->functionName(), "Thing::run() const");
  EXPECT_EQ(copy.locationAtIndex(0)->lineNumber(), 12u);
  EXPECT_EQ(copy.locationAtIndex(1), nullptr);
  // Still 2, because setText replaced the top text without adding one.
  EXPECT_EQ(copy.textCount(), 2u);
}

// A function of its own, so that its name can be looked for in the recorded location.
void raiseAccessError() { throwLocated(IAccessError("no entry point", 5)); }

TEST(IException, ThrowLocatedRecordsTheRaisingFunction) {
  try {
    raiseAccessError();
    FAIL() << "nothing thrown";
  } catch (const IException& e) {
    EXPECT_STREQ(e.name(), "IAccessError");
    EXPECT_EQ(e.errorId(), 5u);
    ASSERT_EQ(e.locationCount(), 1u);
    // Searches for a part, since compilers differ in how they spell out a function's signature.
    EXPECT_NE(std::strstr(e.locationAtIndex(0)->functionName(), "raiseAccessError"), nullptr);
    EXPECT_NE(std::strstr(e.locationAtIndex(0)->fileName(), "iexception_test.cpp"), nullptr);
    EXPECT_GT(e.locationAtIndex(0)->lineNumber(), 0u);
  }
}

TEST(IException, FamilyIsCaughtByClassAndNamesItself) {
  EXPECT_THROW(throw IOutOfMemory("x"), IResourceExhausted);
  EXPECT_THROW(throw IInvalidRequest("x"), IException);
  EXPECT_STREQ(IOutOfMemory("x").name(), "IOutOfMemory");
  EXPECT_STREQ(IInvalidParameter("x").name(), "IInvalidParameter");
  EXPECT_STREQ(IException("x").name(), "IException");
}

}  // namespace
