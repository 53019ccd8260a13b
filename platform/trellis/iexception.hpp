// IException and its family: the exceptions that every module raises.
//
// An exception carries a stack of texts (the newest on top), an error id,
// a severity and the places it passed through. The classes below differ only
// in their name(); callers catch by class. Throwing "with location" means:
// record where, write the exception to the trace, then throw (throwLocated).
#pragma once

#include "trellis/istring.hpp"

#include <exception>
#include <source_location>
#include <vector>

// One place an exception was thrown from or passed through.
class IExceptionLocation {
public:
  IExceptionLocation(const char* fileName = "", const char* functionName = "", unsigned long lineNumber = 0);
  explicit IExceptionLocation(const std::source_location& where);

  const char* fileName() const { return file_; }
  const char* functionName() const { return function_; }
  unsigned long lineNumber() const { return line_; }

private:
  IString file_;
  IString function_;
  unsigned long line_;
};

class IException : public std::exception {
public:
  enum Severity { unrecoverable, recoverable };

  explicit IException(const char* text, unsigned long errorId = 0, Severity severity = unrecoverable);
  explicit IException(const IString& text, unsigned long errorId = 0, Severity severity = unrecoverable);
  ~IException() override;

  // The class name, for messages and traces; each subclass gives its own.
  virtual const char* name() const;

  // Texts: index 0 is the topmost (newest). textCount() is at least 1.
  const char* text(unsigned long indexFromTop = 0) const;
  unsigned long textCount() const { return texts_.size(); }
  IException& setText(const IString& text);     // replaces the topmost text
  IException& appendText(const IString& text);  // extends the topmost text
  IException& addText(const IString& text);     // pushes a new topmost text

  unsigned long errorId() const { return errorId_; }
  IException& setErrorId(unsigned long errorId);
  Severity severity() const { return severity_; }
  IException& setSeverity(Severity severity);
  bool isRecoverable() const { return severity_ == recoverable; }

  // Locations in the order they were added; index 0 is the first.
  IException& addLocation(const IExceptionLocation& location);
  IException& addLocation(const std::source_location& where = std::source_location::current());
  unsigned long locationCount() const { return locations_.size(); }
  const IExceptionLocation* locationAtIndex(unsigned long index) const;

  // Writes name, texts, error id, severity and locations to the trace
  // (a no-op while tracing is off).
  const IException& logExceptionData() const;

  const char* what() const noexcept override;

private:
  std::vector<IString> texts_;
  unsigned long errorId_;
  Severity severity_;
  std::vector<IExceptionLocation> locations_;
};

// Records the caller's location in the exception, traces it and throws it.
template <class E>
[[noreturn]] void throwLocated(E exception, const std::source_location& where = std::source_location::current()) {
  exception.addLocation(IExceptionLocation(where));
  exception.logExceptionData();
  throw exception;
}

// The family. Each takes IException's constructors.
class IAccessError : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IInvalidParameter : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IInvalidRequest : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IResourceExhausted : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IOutOfMemory : public IResourceExhausted {
public:
  using IResourceExhausted::IResourceExhausted;
  const char* name() const override;
};

class IDeviceError : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IAssertionFailure : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

// Raised by the collections.
class INotContainsKeyException : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IKeyAlreadyExistsException : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IPositionInvalidException : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class ICursorInvalidException : public IException {
public:
  using IException::IException;
  const char* name() const override;
};

class IEmptyException : public IException {
public:
  using IException::IException;
  const char* name() const override;
};
