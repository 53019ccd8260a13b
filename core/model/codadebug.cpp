// codadebug.cpp - failed assertions become traced exceptions.
#include "core/model/codadebug.hpp"

#include "trellis/iexception.hpp"

#include <string_view>

void codaDebug::assertFailed(const char* expression, int line, const char* file) {
  // The compiler's file name holds the folders of the build machine.
  const std::string_view path = file;
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  IString text = IString("Assertion failed: ") + expression + " " + IString(name) + "(" + IString(line) + ")";
  IException failure(text, 0, IException::unrecoverable);
  // The location is this function's own: the caller's file and line are
  // already in the text.
  failure.addLocation(IExceptionLocation(__FILE__, "codaDebug::assertFailed(char*,int,char*)", __LINE__));
  failure.logExceptionData();
  throw failure;
}
