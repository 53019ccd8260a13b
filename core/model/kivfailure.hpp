// kivfailure.hpp - raising the model's refusals.
//
// When the model refuses a change it throws an IException whose text is one
// of the core's numbered messages, error id 0, so every front end can show
// it as it is. The throw records the caller's location and traces it. The
// numbers are named in kivmessages.hpp.
#ifndef CORE_MODEL_KIVFAILURE_HPP
#define CORE_MODEL_KIVFAILURE_HPP

#include "core/model/kivmessages.hpp"
#include "trellis/iexception.hpp"
#include "trellis/istring.hpp"

#include <source_location>

// A failure of the template set, not of the mapping: a template that is
// missing, does not parse, or fails while it writes. Its text names the
// template and, where the engine knows them, the line and what is wrong.
// Loading a mapping makes default methods from the templates; a reader of
// a mapping file passes this failure on as it is, since the file is not
// at fault.
class KivTemplateFailure : public IException {
public:
  using IException::IException;
  ~KivTemplateFailure() override;  // out of line: one type identity for every module that catches it
};

// Without arg1 the text is the catalog's as it stands, placeholder and all.
[[noreturn]] void throwKivMessage(unsigned long messageNumber, const IString& arg1 = IString(),
                                  const std::source_location& where = std::source_location::current());

// Message 506: the name (shown as shownInMessage shows it) is no valid name
// of that kind ("C++", "Java", the words "stored procedure"), and why.
[[noreturn]] void throwInvalidName(const IString& kind, const IString& name, const IString& why,
                                   const std::source_location& where = std::source_location::current());

#endif
