// kivfailure.cpp - raising the model's refusals.
#include "core/model/kivfailure.hpp"

#include "core/model/kivmessages.hpp"

void throwKivMessage(unsigned long messageNumber, const IString& arg1, const std::source_location& where) {
  IString text = KivMessages::instance()->loadString(messageNumber, arg1, "", "", "", "", "", "", "", "");
  throwLocated(IException(text, 0), where);
}

KivTemplateFailure::~KivTemplateFailure() = default;
