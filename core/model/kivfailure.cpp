// kivfailure.cpp - raising the model's refusals.
#include "core/model/kivfailure.hpp"

#include "core/model/kivmessages.hpp"

void throwKivMessage(unsigned long messageNumber, const IString& arg1, const std::source_location& where) {
  // Without an argument the text stays as the catalog has it, its
  // placeholder for whoever knows what goes there (the front names the
  // file that the mapping-file library could not read or write).
  IString text = arg1.isEmpty() ? KivMessages::instance()->loadString(messageNumber)
                                : KivMessages::instance()->loadString(messageNumber, arg1, "", "", "", "", "", "", "", "");
  throwLocated(IException(text, 0), where);
}

void throwInvalidName(const IString& kind, const IString& name, const IString& why,
                      const std::source_location& where) {
  throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_INVALID_NAME, kind, shownInMessage(name), why), 0),
               where);
}

KivTemplateFailure::~KivTemplateFailure() = default;
