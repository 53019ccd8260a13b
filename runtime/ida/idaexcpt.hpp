// idaexcpt.hpp - the exceptions of the data-access runtime.
//
// Every failure the runtime reports is an IException. Data-access failures
// are IDAException or one of its subclasses and carry, besides the message
// text and number, the SQL error data of the database: the native error code
// (SQLCODE) and the five-character SQLSTATE. Callers catch IDAException by
// reference and read errorCode() and errorState(). A further family of
// classes derives from IException directly; they carry no SQL data.
//
// Constructor shapes used below:
//   (text, errorId, severity, errorCode, errorState)  explicit text
//   (errorId, severity, errorCode, errorState)        text of message errorId
#pragma once

#include "decimal/runtimeapi.hpp"
#include "trellis/ibase.hpp"
#include "trellis/iexception.hpp"
#include "trellis/istring.hpp"

#include <cstdint>

// The SQL error data of an IDAException as one plain record: sqlstate is
// five characters without a terminator, five NULs when there is no state.
struct KIV_RUNTIME_API IDASqlca {
  std::int32_t sqlcode;
  char sqlstate[5];
};

class KIV_RUNTIME_API IDAException : public IException {
public:
  IDAException(const char* text, unsigned long errorId, IException::Severity severity,
               long errorCode, const char* errorState);
  IDAException(unsigned long errorId, IException::Severity severity, long errorCode,
               const char* errorState);
  IDAException(const IDAException& other);
  // Adopts a platform exception: texts, error id, severity and locations
  // are kept; there is no SQL error data.
  explicit IDAException(const IException& other);
  // A failure that was no platform exception at all (message 1264).
  IDAException();
  ~IDAException() override;

  IDAException& operator=(const IDAException& other);

  const char* name() const override;

  long errorCode() const { return errorCode_; }
  IString errorState() const { return errorState_; }
  IBoolean errorProvided() const { return errorProvided_; }

  // "SQLCODE: <code> SQLSTATE: <state>" when SQL error data was given,
  // else the empty text.
  IString errorAsString() const;
  IDASqlca getSqlca() const;

private:
  long errorCode_;
  IString errorState_;
  IBoolean errorProvided_;
};

// Subclasses of IDAException differ only in their class and name(); they
// take the same constructors and add no data.
#define IDA_DECLARE_DA_EXCEPTION(child, parent)                                                  \
  class KIV_RUNTIME_API child : public parent {                                                  \
  public:                                                                                        \
    child(const char* text, unsigned long errorId, IException::Severity severity,               \
          long errorCode, const char* errorState);                                               \
    child(unsigned long errorId, IException::Severity severity, long errorCode,                  \
          const char* errorState);                                                               \
    child(const child& other);                                                                   \
    ~child() override;                                                                           \
    const char* name() const override;                                                           \
  };

IDA_DECLARE_DA_EXCEPTION(IDAAdaptorException, IDAException)
IDA_DECLARE_DA_EXCEPTION(IDAEnvironmentNotAvailable, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDAConnectionInUse, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDAConnectionNotOpen, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDAConnectFailed, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDADisconnectError, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IConnectRejected, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDatastoreConnectionFailed, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IAuthorizationInvalid, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDatastoreIdInvalid, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDatastoreTypeInvalid, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(ITransactionStateInvalid, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(ICompletionTypeInvalid, IDAAdaptorException)
IDA_DECLARE_DA_EXCEPTION(IDALogonFailed, IDAException)
IDA_DECLARE_DA_EXCEPTION(IDALogoffFailed, IDAException)
IDA_DECLARE_DA_EXCEPTION(IDAAccessError, IDAException)
IDA_DECLARE_DA_EXCEPTION(IDADataObjectNotFound, IDAAccessError)
IDA_DECLARE_DA_EXCEPTION(IDADataObjectInvalid, IDAAccessError)
IDA_DECLARE_DA_EXCEPTION(IDADataObjectAlreadyExists, IDAAccessError)
IDA_DECLARE_DA_EXCEPTION(IDADataObjectAttributeError, IDAException)

#undef IDA_DECLARE_DA_EXCEPTION

// Failures of the data description and access layers that carry no SQL
// error data.
#define IDA_DECLARE_PLAIN_EXCEPTION(child)                                                       \
  class KIV_RUNTIME_API child : public IException {                                              \
  public:                                                                                        \
    child(const char* text, unsigned long errorId = 0,                                           \
          IException::Severity severity = IException::unrecoverable);                            \
    child(const child& other);                                                                   \
    ~child() override;                                                                           \
    const char* name() const override;                                                           \
  };

IDA_DECLARE_PLAIN_EXCEPTION(IPidStringInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IValueTypeInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IValueInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IDataIdInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IPropertyIdInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IDataNameInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IPropertyNameInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IDataItemNotNullable)
IDA_DECLARE_PLAIN_EXCEPTION(IDataPropertyNotSet)
IDA_DECLARE_PLAIN_EXCEPTION(IOptionInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IObjectTypeInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IPIDInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(ISchemaMappingDefinitionError)
IDA_DECLARE_PLAIN_EXCEPTION(IDataObjectMappingInconsistent)
IDA_DECLARE_PLAIN_EXCEPTION(IDataTypeNotSupported)
IDA_DECLARE_PLAIN_EXCEPTION(IDataDefinitionNotModifiable)
IDA_DECLARE_PLAIN_EXCEPTION(IDataValueAlreadySet)
IDA_DECLARE_PLAIN_EXCEPTION(IDataItemNotNamed)
IDA_DECLARE_PLAIN_EXCEPTION(IDataPropertyNotNamed)
IDA_DECLARE_PLAIN_EXCEPTION(IDataTypeIncompatible)
IDA_DECLARE_PLAIN_EXCEPTION(ICommandInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IParameterListInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IDataAccessPositionInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IDataAccessCursorInvalid)
IDA_DECLARE_PLAIN_EXCEPTION(IDataAccessCursorNotUpdatable)

#undef IDA_DECLARE_PLAIN_EXCEPTION
