// cursorcount.cpp - reading a number of cursors that the user typed.
#include "framework/cursorcount.hpp"

#include "core/model/kivfailure.hpp"
#include "resources/guiids.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

long cursorCountFromText(const IString& text) {
  const char* p = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  // strtoul would take the sign and negate: "-1" would become the largest
  // count there is.
  if (*p == '-' || *p == '+')
    throwKivMessage(kMsgCursorCountRange, IString(LONG_MAX));
  errno = 0;
  unsigned long value = std::strtoul(p, nullptr, 10);
  if (errno == ERANGE || value > static_cast<unsigned long>(LONG_MAX))
    throwKivMessage(kMsgCursorCountRange, IString(LONG_MAX));
  return static_cast<long>(value);
}
