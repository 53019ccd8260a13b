// IGeneratorError: error id 0, severity 0, the message as its text.
#include "zoragn/generator_error.hpp"

IGeneratorError::IGeneratorError(const IString& text) : IException(text, 0, IException::unrecoverable) {}

const char* IGeneratorError::name() const { return "IGeneratorError"; }
