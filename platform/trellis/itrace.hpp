// ITrace: the diagnostic trace.
//
// Off by default. The environment variable KIV_TRACE switches it on when the
// process first traces: "stderr" (or "1") writes to standard error, any
// other non-empty value is a file path that lines are appended to. Each line
// is written whole, prefixed with the thread's id, so lines of different
// threads never interleave.
#pragma once

#include "trellis/istring.hpp"

#include <source_location>
#include <string_view>

class ITrace {
public:
  static bool isEnabled();
  static void write(std::string_view text);
  static void write(const IString& text) { write(text.view()); }
  static void write(const char* text) { write(std::string_view(text ? text : "")); }

  // Redirects the trace: "" turns it off, "stderr" or a file path as for
  // KIV_TRACE. Mainly for tests and programs with a trace option.
  static void setDestination(const IString& destination);
};

// Writes "> function" when made and "< function" when destroyed, so a scope's
// entry and exit appear in the trace. Costs a flag test while tracing is off.
class ITraceScope {
public:
  explicit ITraceScope(const std::source_location& where = std::source_location::current());
  ITraceScope(const char* function, unsigned long line);
  ~ITraceScope();

  ITraceScope(const ITraceScope&) = delete;
  ITraceScope& operator=(const ITraceScope&) = delete;

private:
  const char* function_;
  bool active_;
};
