// idaexcpt.cpp - the exceptions of the data-access runtime.
#include "ida/idaexcpt.hpp"

#include "ida/idamsg.hpp"

#include <cstring>

namespace {

// An SQLSTATE is exactly five characters: a longer text is cut, a shorter
// one padded with blanks. No state at all stays empty.
IString stateOf(const char* state) {
  // Only a null pointer counts as no state. An empty text is a state and becomes five blanks.
  if (state == nullptr)
    return IString();
  // Starting from blanks does the padding: "42S" becomes "42S" and two blanks, while "HY0001" is
  // cut to "HY000".
  char five[5] = {' ', ' ', ' ', ' ', ' '};
  // The loop stops at the terminator, so nothing past the end of a shorter text is read.
  for (int i = 0; i < 5 && state[i] != '\0'; ++i)
    five[i] = state[i];
  // The length is given because five has no terminator.
  return IString(five, 5);
}

}  // namespace

// Either a nonzero code or a non-null state marks the error data as provided. Code 0 with state
// "00000" therefore counts as provided, and code 0 with a null state does not.
IDAException::IDAException(const char* text, unsigned long errorId, IException::Severity severity,
                           long errorCode, const char* errorState)
    : IException(text, errorId, severity),
      errorCode_(errorCode),
      errorState_(stateOf(errorState)),
      errorProvided_(errorCode != 0 || errorState != nullptr) {}

// The text comes from the message numbered errorId. The temporary IDAMessage lives until the
// constructor delegated to has returned, so its text can be read throughout.
IDAException::IDAException(unsigned long errorId, IException::Severity severity, long errorCode,
                           const char* errorState)
    : IDAException(IDAMessage(errorId), errorId, severity, errorCode, errorState) {}

IDAException::IDAException(const IDAException& other) = default;

// The static type of the argument decides between this and the copy constructor. An IDAException
// passed through an IException reference lands here and loses its code and state, so catch it as
// IDAException where these matter.
IDAException::IDAException(const IException& other)
    : IException(other), errorCode_(0), errorProvided_(false) {}

// Code 0 and a null state leave errorProvided() false and errorAsString() empty.
IDAException::IDAException()
    : IDAException(IDAMessage(IDA_MSG_BACKGROUND_FAILURE), IDA_MSG_BACKGROUND_FAILURE,
                   IException::unrecoverable, 0, nullptr) {}

IDAException::~IDAException() = default;

IDAException& IDAException::operator=(const IDAException& other) = default;

// Each subclass defined through the macros below overrides this with its own class name.
const char* IDAException::name() const {
  return "IDAException";
}

// The test is on errorProvided_, not on the code, so a state given with code 0 is still shown.
// Code -204 with state "42704" gives "SQLCODE: -204 SQLSTATE: 42704"; code -1 with a null state
// gives "SQLCODE: -1 SQLSTATE: " with nothing after the last blank.
IString IDAException::errorAsString() const {
  if (!errorProvided_)
    return IString();
  return IString("SQLCODE: ") + IString(errorCode_) + " SQLSTATE: " + errorState_;
}

IDASqlca IDAException::getSqlca() const {
  IDASqlca sqlca;
  // long is wider than 32 bits on some platforms, so the record carries the code unchanged only
  // within the 32-bit range.
  sqlca.sqlcode = static_cast<std::int32_t>(errorCode_);
  // Cleared first because an empty state copies no bytes below and must leave five NULs.
  std::memset(sqlca.sqlstate, 0, sizeof sqlca.sqlstate);
  // stateOf yields a length of 0 or 5 and nothing else, which is what keeps this copy inside the
  // five-byte array. A change to the length there must be matched here.
  std::memcpy(sqlca.sqlstate, errorState_.c_str(), errorState_.length());
  return sqlca;
}

// Writes the members that the declaring macro in the header announces for one subclass. Both
// constructors only pass their arguments up, so the padding of the state and the errorProvided_
// rule stay in IDAException alone. #child turns the class name into the text of name():
// IDAConnectFailed returns "IDAConnectFailed".
#define IDA_DEFINE_DA_EXCEPTION(child, parent)                                                   \
  child::child(const char* text, unsigned long errorId, IException::Severity severity,          \
               long errorCode, const char* errorState)                                           \
      : parent(text, errorId, severity, errorCode, errorState) {}                                \
  child::child(unsigned long errorId, IException::Severity severity, long errorCode,             \
               const char* errorState)                                                           \
      : parent(errorId, severity, errorCode, errorState) {}                                      \
  child::child(const child& other) = default;                                                    \
  child::~child() = default;                                                                     \
  const char* child::name() const { return #child; }

// The parent named here must be the direct base given in the header, since a constructor can
// initialise no remoter one. The parent also decides which handlers catch the class: one for
// IDAAccessError also receives IDADataObjectNotFound. A new exception needs a line both here and
// in the header.
IDA_DEFINE_DA_EXCEPTION(IDAAdaptorException, IDAException)
IDA_DEFINE_DA_EXCEPTION(IDAEnvironmentNotAvailable, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDAConnectionInUse, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDAConnectionNotOpen, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDAConnectFailed, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDADisconnectError, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IConnectRejected, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDatastoreConnectionFailed, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IAuthorizationInvalid, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDatastoreIdInvalid, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDatastoreTypeInvalid, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(ITransactionStateInvalid, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(ICompletionTypeInvalid, IDAAdaptorException)
IDA_DEFINE_DA_EXCEPTION(IDALogonFailed, IDAException)
IDA_DEFINE_DA_EXCEPTION(IDALogoffFailed, IDAException)
IDA_DEFINE_DA_EXCEPTION(IDAAccessError, IDAException)
IDA_DEFINE_DA_EXCEPTION(IDADataObjectNotFound, IDAAccessError)
IDA_DEFINE_DA_EXCEPTION(IDADataObjectInvalid, IDAAccessError)
IDA_DEFINE_DA_EXCEPTION(IDADataObjectAlreadyExists, IDAAccessError)
IDA_DEFINE_DA_EXCEPTION(IDADataObjectAttributeError, IDAException)

#define IDA_DEFINE_PLAIN_EXCEPTION(child)                                                        \
  child::child(const char* text, unsigned long errorId, IException::Severity severity)          \
      : IException(text, errorId, severity) {}                                                   \
  child::child(const child& other) = default;                                                    \
  child::~child() = default;                                                                     \
  const char* child::name() const { return #child; }

IDA_DEFINE_PLAIN_EXCEPTION(IPidStringInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IValueTypeInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IValueInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IDataIdInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IPropertyIdInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IDataNameInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IPropertyNameInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IDataItemNotNullable)
IDA_DEFINE_PLAIN_EXCEPTION(IDataPropertyNotSet)
IDA_DEFINE_PLAIN_EXCEPTION(IOptionInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IObjectTypeInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IPIDInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(ISchemaMappingDefinitionError)
IDA_DEFINE_PLAIN_EXCEPTION(IDataObjectMappingInconsistent)
IDA_DEFINE_PLAIN_EXCEPTION(IDataTypeNotSupported)
IDA_DEFINE_PLAIN_EXCEPTION(IDataDefinitionNotModifiable)
IDA_DEFINE_PLAIN_EXCEPTION(IDataValueAlreadySet)
IDA_DEFINE_PLAIN_EXCEPTION(IDataItemNotNamed)
IDA_DEFINE_PLAIN_EXCEPTION(IDataPropertyNotNamed)
IDA_DEFINE_PLAIN_EXCEPTION(IDataTypeIncompatible)
IDA_DEFINE_PLAIN_EXCEPTION(ICommandInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IParameterListInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IDataAccessPositionInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IDataAccessCursorInvalid)
IDA_DEFINE_PLAIN_EXCEPTION(IDataAccessCursorNotUpdatable)
