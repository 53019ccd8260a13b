// ITrace: the diagnostic trace.
//
// Off by default. The environment variable KIV_TRACE switches it on when the
// process first traces: "stderr" (or "1") writes to standard error, any
// other non-empty value is a file path that lines are appended to. Each line
// is written whole, prefixed with the thread's id, so lines of different
// threads never interleave.
#pragma once

#include "trellis/istring.hpp"

#include <atomic>
#include <source_location>
#include <string_view>

class ITrace {
public:
  // Asked on entry to almost every function of the runtime, so it is a load
  // of a flag in place; only the first question reads KIV_TRACE.
  static bool isEnabled() {
    const State known = state_.load(std::memory_order_relaxed);
    return known == State::on || (known == State::unknown && openFromEnvironment());
  }
  static void write(std::string_view text);
  static void write(const IString& text) { write(text.view()); }
  static void write(const char* text) { write(std::string_view(text ? text : "")); }

  // Redirects the trace: "" turns it off, "stderr" or a file path as for
  // KIV_TRACE. Mainly for tests and programs with a trace option.
  static void setDestination(const IString& destination);

private:
  // Where lines go; it keeps state_ as it opens and closes.
  struct Sink;
  enum class State : unsigned char { unknown, off, on };
  // Opens the sink as KIV_TRACE says, the first time; whether it is on.
  static bool openFromEnvironment();
  static std::atomic<State> state_;
};

// Writes "> function" when made and "< function" when destroyed, so a scope's
// entry and exit appear in the trace. Costs a flag test while tracing is off.
class ITraceScope {
public:
  explicit ITraceScope(const std::source_location& where = std::source_location::current())
      : ITraceScope(where.function_name(), where.line()) {}
  ITraceScope(const char* function, unsigned long line) : function_(function), active_(ITrace::isEnabled()) {
    if (active_) enter(line);
  }
  ~ITraceScope() {
    if (active_) leave();
  }

  ITraceScope(const ITraceScope&) = delete;
  ITraceScope& operator=(const ITraceScope&) = delete;

private:
  void enter(unsigned long line) const;
  void leave() const;

  const char* function_;
  bool active_;
};
