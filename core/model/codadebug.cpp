// codadebug.cpp - failed assertions become traced exceptions.
#include "core/model/codadebug.hpp"

#include "trellis/iexception.hpp"

void codaDebug::assertFailed(const char* expression, int line, const char* file) {
  IString text = IString("Assertion failed: ") + expression + " " + file + "(" + IString(line) + ")";
  IException failure(text, 0, IException::unrecoverable);
  // The location is this function's own: the caller's file and line are
  // already in the text.
  failure.addLocation(IExceptionLocation(__FILE__, "codaDebug::assertFailed(char*,int,char*)", __LINE__));
  failure.logExceptionData();
  throw failure;
}
