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

[[noreturn]] void throwKivMessage(unsigned long messageNumber, const IString& arg1 = IString(),
                                  const std::source_location& where = std::source_location::current());

#endif
