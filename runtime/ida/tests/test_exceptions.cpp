// Tests of the runtime's exceptions and message texts.
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Copies the viewed characters into a string of its own, so the result stays valid after a
// temporary IString argument is destroyed and can be compared with a literal.
std::string plain(const IString& s) {
  return std::string(s.view());
}

TEST(IDAMessage, TextOfTheCatalogWithoutArguments) {
  EXPECT_EQ(plain(IDAMessage(IDA_MSG_BUSY)),
            "Another operation is still running. Try again when it has finished.");
  // With no arguments the markers stay as they are.
  EXPECT_EQ(plain(IDAMessage(IDA_MSG_SQL_ERROR)), "%1 failed with SQLCODE %2, SQLSTATE %3.");
}

TEST(IDAMessage, SubstitutionStopsAtTheFirstNullText) {
  EXPECT_EQ(plain(IDAMessage(IDA_MSG_SQL_ERROR, "SELECT", "-204", "42704")),
            "SELECT failed with SQLCODE -204, SQLSTATE 42704.");
  // The null at the second place ends the argument list: "42704" behind it is not used, and both
  // %2 and %3 stay in the text.
  EXPECT_EQ(plain(IDAMessage(IDA_MSG_SQL_ERROR, "SELECT", nullptr, "42704")),
            "SELECT failed with SQLCODE %2, SQLSTATE %3.");
}

// Only the catalog's own markers are filled: a text that holds a marker,
// its own or a later one's, is put in as it is.
TEST(IDAMessage, TextsAreShownAsTheyAre) {
  // A substitution that scanned its own output again would turn the %2 inside "fetch %2" into
  // -911. The expected text shows that the markers are looked for in the catalog text alone.
  EXPECT_EQ(plain(IDAMessage(IDA_MSG_SQL_ERROR, "fetch %2", "-911", "40001")),
            "fetch %2 failed with SQLCODE -911, SQLSTATE 40001.");
  // The argument contains the very marker it replaces, so repeated replacement of %1 would never
  // come to an end.
  EXPECT_EQ(plain(IDAMessage(IDA_MSG_CLIENT_NOT_LOADED, "%1x")),
            "The database client library %1x cannot be loaded.");
}

TEST(IDAMessage, UnknownNumberNamesTheNumberAndItsArguments) {
  EXPECT_EQ(plain(IDAMessage(99999)), "Runtime message 99999");
  // Without a catalog text there are no markers to fill, so the arguments are listed after a colon
  // with semicolons between them. The null ends the list here too, and "d" is lost.
  EXPECT_EQ(plain(IDAMessage(99999, "a", "b", nullptr, "d")), "Runtime message 99999: a; b");
}

// Every number the runtime raises has a text of its own in the catalog.
TEST(IDAMessage, CatalogHoldsEveryRuntimeMessage) {
  // The list is kept by hand. A number newly raised by the runtime is covered only once it is
  // added here.
  const unsigned long numbers[] = {
    121, 122, 131, 136, 137, 138, 139, 1216, 1217, 1248, 1250, 1257, 1258, 1259, 1260, 1262,
    1264, 1267, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1286, 1287, 1288, 1289, 1290, 1291,
    1308, 1309, 1310};
  for (unsigned long n : numbers) {
    const std::string text = plain(IDAMessage(n));
    EXPECT_FALSE(text.empty()) << n;
    // The fallback for an unknown number is not empty, so the check above would pass for a missing
    // entry. Looking for the fallback's opening words is what finds the gap.
    EXPECT_EQ(text.find("Runtime message"), std::string::npos) << n << ": " << text;
  }
}

TEST(IDAException, SqlErrorData) {
  // One constructor call's SQL data and what the accessors must answer for it. The strings are
  // compared in full, so blanks at the end count.
  struct Case {
    long code;
    const char* state;
    bool provided;
    const char* errorState;
    const char* asString;
  };
  // SQL data counts as absent only in the first row, with code 0 and a null state; a code of 0
  // with a state, or a code without a state, is present. A state is held as five characters:
  // "42S02 and more" is cut to "42S02" and "HY" gets three blanks. A null state stays empty
  // instead of being padded, so the -204 row ends right after the blank behind "SQLSTATE:".
  const Case cases[] = {
    {0, nullptr, false, "", ""},
    {0, "01S04", true, "01S04", "SQLCODE: 0 SQLSTATE: 01S04"},
    {-911, "40001", true, "40001", "SQLCODE: -911 SQLSTATE: 40001"},
    {-204, nullptr, true, "", "SQLCODE: -204 SQLSTATE: "},
    {-1, "42S02 and more", true, "42S02", "SQLCODE: -1 SQLSTATE: 42S02"},
    {-1, "HY", true, "HY   ", "SQLCODE: -1 SQLSTATE: HY   "},
  };
  for (const Case& c : cases) {
    IDAException e("text", 7, IException::unrecoverable, c.code, c.state);
    SCOPED_TRACE(c.asString);
    EXPECT_EQ(e.errorCode(), c.code);
    // The conversion makes both sides of the comparison bool, whatever type errorProvided()
    // returns.
    EXPECT_EQ(bool(e.errorProvided()), c.provided);
    EXPECT_EQ(plain(e.errorState()), c.errorState);
    EXPECT_EQ(plain(e.errorAsString()), c.asString);
    EXPECT_STREQ(e.text(), "text");
    EXPECT_EQ(e.errorId(), 7u);
  }
}

TEST(IDAException, SqlcaCarriesCodeAndState) {
  // The exception is a temporary that is gone after this statement, so the structure has to be a
  // copy that does not point back into it.
  IDASqlca sqlca = IDAException("t", 1, IException::unrecoverable, -911, "40001").getSqlca();
  EXPECT_EQ(sqlca.sqlcode, -911);
  // The length is given because the state is read as exactly five characters, without relying on a
  // terminator behind them.
  EXPECT_EQ(std::string(sqlca.sqlstate, 5), "40001");
  sqlca = IDAException("t", 1, IException::unrecoverable, 5, nullptr).getSqlca();
  // A null state leaves five zero bytes, not five blanks. The expected value is built by count
  // because a literal would end at its first zero.
  EXPECT_EQ(std::string(sqlca.sqlstate, 5), std::string(5, '\0'));
}

TEST(IDAException, MessageAndDefaultConstructors) {
  // Built from a number instead of a text: the constructor fetches the text from the catalog and
  // keeps the same number as the error id.
  IDAConnectFailed byNumber(IDA_MSG_CONNECT_NO_DATA, IException::recoverable, -30081, "08001");
  EXPECT_EQ(plain(byNumber.text()), plain(IDAMessage(IDA_MSG_CONNECT_NO_DATA)));
  EXPECT_EQ(byNumber.errorId(), 1272u);
  EXPECT_EQ(byNumber.severity(), IException::recoverable);
  EXPECT_EQ(plain(byNumber.errorState()), "08001");

  // The default constructor stands for a failure about which nothing is known: it takes number
  // 1264 and its text and carries no SQL data. The executor's tests expect the same id when a
  // worker throws something that is not an exception class of the library.
  IDAException failure;
  EXPECT_EQ(failure.errorId(), 1264u);
  EXPECT_EQ(plain(failure.text()), plain(IDAMessage(IDA_MSG_BACKGROUND_FAILURE)));
  EXPECT_FALSE(failure.errorProvided());

  // A number without a text still builds the exception.
  IDAException missing(4242, IException::unrecoverable, -1, "HY000");
  // The fallback of IDAMessage serves as the text, so an unknown number loses neither the error
  // nor its SQLCODE.
  EXPECT_EQ(plain(missing.text()), "Runtime message 4242");
  EXPECT_EQ(missing.errorCode(), -1);
}

TEST(IDAException, FromAPlatformExceptionKeepsTextsAndId) {
  IAccessError platform("outer", 17, IException::recoverable);
  // A text added later goes in front: "inner" becomes text 0 and "outer" moves to 1. The
  // conversion below has to keep this order.
  platform.addText("inner");
  platform.addLocation();
  // The cast hides the concrete class from overload resolution, so the constructor for a general
  // IException is the one under test.
  IDAException e(static_cast<const IException&>(platform));
  EXPECT_STREQ(e.text(0), "inner");
  EXPECT_STREQ(e.text(1), "outer");
  EXPECT_EQ(e.errorId(), 17u);
  EXPECT_EQ(e.severity(), IException::recoverable);
  EXPECT_EQ(e.locationCount(), 1u);
  // The platform exception has no SQLCODE or SQLSTATE to pass on, so the result must look like
  // code 0 with a null state, with an empty errorAsString().
  EXPECT_FALSE(e.errorProvided());
  EXPECT_EQ(plain(e.errorAsString()), "");
  EXPECT_STREQ(e.name(), "IDAException");
}

// A subclass copied as its base keeps its data but not its class.
TEST(IDAException, CopyAsBaseKeepsDataNotClass) {
  IDAConnectFailed failed("no", 1260, IException::unrecoverable, -30081, "08001");
  // The copy is a plain IDAException made from the base part of the object. Code that needs the
  // exact class must look at the original, since the copy's name() no longer tells it.
  IDAException copy(failed);
  EXPECT_STREQ(copy.name(), "IDAException");
  EXPECT_EQ(copy.errorCode(), -30081);
  EXPECT_EQ(plain(copy.errorState()), "08001");
  EXPECT_STREQ(copy.text(), "no");
  EXPECT_EQ(copy.errorId(), 1260u);
}

// For classes whose constructor takes SQL data. The exception is destroyed before the caller uses
// the pointer, so name() has to return storage that outlives the object, such as a string literal.
template <class E>
const char* nameOfDA() {
  return E("t", 1, IException::unrecoverable, 0, nullptr).name();
}

// The counterpart for classes that can be built from a text alone. The same condition on the
// lifetime of the name applies.
template <class E>
const char* nameOfPlain() {
  return E("t").name();
}

TEST(IDAException, NamesOfTheClassTree) {
  // A class that merely inherited name() would answer with the name of its base, and the
  // comparison would fail. A new exception class therefore needs its own name() and a line here.
  EXPECT_STREQ(nameOfDA<IDAException>(), "IDAException");
  EXPECT_STREQ(nameOfDA<IDAAdaptorException>(), "IDAAdaptorException");
  EXPECT_STREQ(nameOfDA<IDAEnvironmentNotAvailable>(), "IDAEnvironmentNotAvailable");
  EXPECT_STREQ(nameOfDA<IDAConnectionInUse>(), "IDAConnectionInUse");
  EXPECT_STREQ(nameOfDA<IDAConnectionNotOpen>(), "IDAConnectionNotOpen");
  EXPECT_STREQ(nameOfDA<IDAConnectFailed>(), "IDAConnectFailed");
  EXPECT_STREQ(nameOfDA<IDADisconnectError>(), "IDADisconnectError");
  EXPECT_STREQ(nameOfDA<IConnectRejected>(), "IConnectRejected");
  EXPECT_STREQ(nameOfDA<IDatastoreConnectionFailed>(), "IDatastoreConnectionFailed");
  EXPECT_STREQ(nameOfDA<IAuthorizationInvalid>(), "IAuthorizationInvalid");
  EXPECT_STREQ(nameOfDA<IDatastoreIdInvalid>(), "IDatastoreIdInvalid");
  EXPECT_STREQ(nameOfDA<IDatastoreTypeInvalid>(), "IDatastoreTypeInvalid");
  EXPECT_STREQ(nameOfDA<ITransactionStateInvalid>(), "ITransactionStateInvalid");
  EXPECT_STREQ(nameOfDA<ICompletionTypeInvalid>(), "ICompletionTypeInvalid");
  EXPECT_STREQ(nameOfDA<IDALogonFailed>(), "IDALogonFailed");
  EXPECT_STREQ(nameOfDA<IDALogoffFailed>(), "IDALogoffFailed");
  EXPECT_STREQ(nameOfDA<IDAAccessError>(), "IDAAccessError");
  EXPECT_STREQ(nameOfDA<IDADataObjectNotFound>(), "IDADataObjectNotFound");
  EXPECT_STREQ(nameOfDA<IDADataObjectInvalid>(), "IDADataObjectInvalid");
  EXPECT_STREQ(nameOfDA<IDADataObjectAlreadyExists>(), "IDADataObjectAlreadyExists");
  EXPECT_STREQ(nameOfDA<IDADataObjectAttributeError>(), "IDADataObjectAttributeError");

  // These classes are built without a code or state, so they go through the other helper.
  EXPECT_STREQ(nameOfPlain<IPidStringInvalid>(), "IPidStringInvalid");
  EXPECT_STREQ(nameOfPlain<IValueTypeInvalid>(), "IValueTypeInvalid");
  EXPECT_STREQ(nameOfPlain<IValueInvalid>(), "IValueInvalid");
  EXPECT_STREQ(nameOfPlain<IDataIdInvalid>(), "IDataIdInvalid");
  EXPECT_STREQ(nameOfPlain<IPropertyIdInvalid>(), "IPropertyIdInvalid");
  EXPECT_STREQ(nameOfPlain<IDataNameInvalid>(), "IDataNameInvalid");
  EXPECT_STREQ(nameOfPlain<IPropertyNameInvalid>(), "IPropertyNameInvalid");
  EXPECT_STREQ(nameOfPlain<IDataItemNotNullable>(), "IDataItemNotNullable");
  EXPECT_STREQ(nameOfPlain<IDataPropertyNotSet>(), "IDataPropertyNotSet");
  EXPECT_STREQ(nameOfPlain<IOptionInvalid>(), "IOptionInvalid");
  EXPECT_STREQ(nameOfPlain<IObjectTypeInvalid>(), "IObjectTypeInvalid");
  EXPECT_STREQ(nameOfPlain<IPIDInvalid>(), "IPIDInvalid");
  EXPECT_STREQ(nameOfPlain<ISchemaMappingDefinitionError>(), "ISchemaMappingDefinitionError");
  EXPECT_STREQ(nameOfPlain<IDataObjectMappingInconsistent>(), "IDataObjectMappingInconsistent");
  EXPECT_STREQ(nameOfPlain<IDataTypeNotSupported>(), "IDataTypeNotSupported");
  EXPECT_STREQ(nameOfPlain<IDataDefinitionNotModifiable>(), "IDataDefinitionNotModifiable");
  EXPECT_STREQ(nameOfPlain<IDataValueAlreadySet>(), "IDataValueAlreadySet");
  EXPECT_STREQ(nameOfPlain<IDataItemNotNamed>(), "IDataItemNotNamed");
  EXPECT_STREQ(nameOfPlain<IDataPropertyNotNamed>(), "IDataPropertyNotNamed");
  EXPECT_STREQ(nameOfPlain<IDataTypeIncompatible>(), "IDataTypeIncompatible");
  EXPECT_STREQ(nameOfPlain<ICommandInvalid>(), "ICommandInvalid");
  EXPECT_STREQ(nameOfPlain<IParameterListInvalid>(), "IParameterListInvalid");
  EXPECT_STREQ(nameOfPlain<IDataAccessPositionInvalid>(), "IDataAccessPositionInvalid");
  EXPECT_STREQ(nameOfPlain<IDataAccessCursorInvalid>(), "IDataAccessCursorInvalid");
  EXPECT_STREQ(nameOfPlain<IDataAccessCursorNotUpdatable>(), "IDataAccessCursorNotUpdatable");
}

// The tree is what callers catch by: a subclass is caught as its bases.
TEST(IDAException, SubclassesAreCaughtAsTheirBases) {
  // No failure call is needed behind the throw: if the handler's type does not match, the
  // exception leaves the test body and the framework reports it.
  try {
    throw IDADataObjectNotFound(IDA_MSG_NO_DATA, IException::unrecoverable, 100, "02000");
  } catch (const IDAAccessError& e) {
    EXPECT_EQ(e.errorCode(), 100);
  }
  try {
    // Caught one level below IDAException, which proves the intermediate class is really a base
    // and not just a similar name.
    throw IDAEnvironmentNotAvailable("x", 1271, IException::unrecoverable, 0, nullptr);
  } catch (const IDAAdaptorException& e) {
    EXPECT_EQ(e.errorId(), 1271u);
  }
  try {
    // Only the root type is named in the handler, so this is the catch that also takes exceptions
    // without SQL data.
    throw IValueInvalid("bad", 3);
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 3u);
  }
}

}  // namespace
