// IGeneratorError: the one exception type of the template engine.
//
// Value sets, the binding pass, evaluation and the transforms all report
// run-time failures with it; the exception text is the message. Parse errors
// are not thrown: they go to the generator's error log.
#pragma once

#include "trellis/iexception.hpp"

class IGeneratorError : public IException {
public:
  explicit IGeneratorError(const IString& text);
  const char* name() const override;
};
