// codadebug.hpp - how the model reports a failed assertion.
//
// The model, the mapping-file library and the wizard all assert through
// codaDebug::assertFailed, so every failed assertion reads the same way:
// "Assertion failed: <expression> <file>(<line>)", traced and thrown as an
// IException that callers can catch like any other failure.
#ifndef CORE_MODEL_CODADEBUG_HPP
#define CORE_MODEL_CODADEBUG_HPP

class codaDebug {
public:
  [[noreturn]] static void assertFailed(const char* expression, int line, const char* file);

  codaDebug() = delete;
};

#endif
