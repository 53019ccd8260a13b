// IGeneratorError: the one exception type of the template engine.
//
// Value sets, the binding pass, evaluation and the transforms all report
// run-time failures with it; the exception text is the message. Parse errors
// are not thrown: they go to the generator's error log.
#pragma once

#include "trellis/iexception.hpp"

#include <cstdint>

class IGeneratorError : public IException {
public:
  explicit IGeneratorError(const IString& text);
  // A failure at a place of a template: the text begins with the template
  // file, the line and the column, "t.tpl (3,14) ".
  static IGeneratorError at(const IString& fileName, std::int32_t line, std::int32_t column, const IString& text);
  // A failure whose text names its template, line and column already.
  static IGeneratorError located(const IString& text);
  const char* name() const override;
  // Whether the text names the template, line and column; a failure that
  // does not is given the place of the call it passes through.
  bool isLocated() const { return located_; }

private:
  bool located_ = false;
};
