// IException and its family.
#include "trellis/iexception.hpp"

#include "trellis/itrace.hpp"

// Keeps the data an exception gathers on its way up and writes it to the trace. A constructor
// stores the first text, and the setters return the same object so that calls can be chained.
// Texts and locations only ever grow, the newest at the back of each vector. Logging reads them
// through the virtual name(), so a subclass appears under its own name.
IExceptionLocation::IExceptionLocation(const char* fileName, const char* functionName, unsigned long lineNumber)
    : file_(fileName), function_(functionName), line_(lineNumber) {}

IExceptionLocation::IExceptionLocation(const std::source_location& where)
    : file_(where.file_name()), function_(where.function_name()), line_(where.line()) {}

IException::IException(const char* text, unsigned long errorId, Severity severity)
    : texts_{IString(text)}, errorId_(errorId), severity_(severity) {}

IException::IException(const IString& text, unsigned long errorId, Severity severity)
    : texts_{text}, errorId_(errorId), severity_(severity) {}

IException::~IException() = default;

const char* IException::name() const { return "IException"; }

// The index counts back from the end: with three texts, 0 reads element 2 and 2 reads element 0.
// The range check comes first because the unsigned subtraction would otherwise wrap.
const char* IException::text(unsigned long indexFromTop) const {
  if (indexFromTop >= texts_.size()) return "";
  return texts_[texts_.size() - 1 - indexFromTop];
}

// back() needs a non-empty vector; the constructors put one text in and no method takes one out.
IException& IException::setText(const IString& text) {
  texts_.back() = text;
  return *this;
}

IException& IException::appendText(const IString& text) {
  texts_.back() += text;
  return *this;
}

IException& IException::addText(const IString& text) {
  texts_.push_back(text);
  return *this;
}

IException& IException::setErrorId(unsigned long errorId) {
  errorId_ = errorId;
  return *this;
}

IException& IException::setSeverity(Severity severity) {
  severity_ = severity;
  return *this;
}

IException& IException::addLocation(const IExceptionLocation& location) {
  locations_.push_back(location);
  return *this;
}

// The default argument is evaluated at the call, so a call without arguments records the caller's
// line.
IException& IException::addLocation(const std::source_location& where) {
  return addLocation(IExceptionLocation(where));
}

// Null past the end. A later addLocation may move the vector's storage and leave an earlier
// pointer dangling.
const IExceptionLocation* IException::locationAtIndex(unsigned long index) const {
  return index < locations_.size() ? &locations_[index] : nullptr;
}

const IException& IException::logExceptionData() const {
  // Tested first so that no strings are built while tracing is off.
  if (!ITrace::isEnabled()) return *this;
  ITrace::write(IString(name()) + " id " + IString(errorId_) +
                (isRecoverable() ? " recoverable" : " unrecoverable"));
  // Texts go out newest first, locations oldest first.
  for (unsigned long i = 0; i < textCount(); ++i) ITrace::write(IString("  text: ") + text(i));
  for (const IExceptionLocation& loc : locations_)
    ITrace::write(IString("  at ") + loc.functionName() + " " + loc.fileName() + ":" +
                  IString(loc.lineNumber()));
  return *this;
}

// The same text as text(0).
const char* IException::what() const noexcept { return texts_.back(); }

const char* IAccessError::name() const { return "IAccessError"; }
const char* IInvalidParameter::name() const { return "IInvalidParameter"; }
const char* IInvalidRequest::name() const { return "IInvalidRequest"; }
const char* IResourceExhausted::name() const { return "IResourceExhausted"; }
// A handler for IResourceExhausted also catches this class, and name() still tells the two apart.
const char* IOutOfMemory::name() const { return "IOutOfMemory"; }
const char* IDeviceError::name() const { return "IDeviceError"; }
const char* IAssertionFailure::name() const { return "IAssertionFailure"; }
const char* INotContainsKeyException::name() const { return "INotContainsKeyException"; }
const char* IKeyAlreadyExistsException::name() const { return "IKeyAlreadyExistsException"; }
const char* IPositionInvalidException::name() const { return "IPositionInvalidException"; }
const char* ICursorInvalidException::name() const { return "ICursorInvalidException"; }
const char* IEmptyException::name() const { return "IEmptyException"; }
