// IGeneratorError: error id 0, severity 0, the message as its text.
#include "zoragn/generator_error.hpp"

IGeneratorError::IGeneratorError(const IString& text) : IException(text, 0, IException::unrecoverable) {}

IGeneratorError IGeneratorError::at(const IString& fileName, std::int32_t line, std::int32_t column,
                                    const IString& text) {
  return located(fileName + " (" + IString(line) + "," + IString(column) + ") " + text);
}

IGeneratorError IGeneratorError::located(const IString& text) {
  IGeneratorError failure(text);
  // The flag makes SnippetEntry::failHere rethrow this failure as it is, rather than put a second
  // place in front.
  failure.located_ = true;
  return failure;
}

const char* IGeneratorError::name() const { return "IGeneratorError"; }
