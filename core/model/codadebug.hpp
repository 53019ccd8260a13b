// codadebug.hpp - how the model reports a failed assertion.
//
// The model, the mapping-file library and the wizard all assert through
// codaDebug::assertFailed, so every failed assertion reads the same way:
// "Assertion failed: <expression> <file>(<line>)", traced and thrown as an
// IException that callers can catch like any other failure. KIV_ASSERT
// takes the expression, the file and the line from the compiler, so that
// they stay right as the code moves; the file is named without its folder.
#ifndef CORE_MODEL_CODADEBUG_HPP
#define CORE_MODEL_CODADEBUG_HPP

class codaDebug {
public:
  [[noreturn]] static void assertFailed(const char* expression, int line, const char* file);

  codaDebug() = delete;
};

// Fails the assertion unless condition holds.
#define KIV_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : codaDebug::assertFailed(#condition, __LINE__, __FILE__))
// Fails the assertion where the code must not arrive; what says what
// should have held instead.
#define KIV_ASSERT_FAILED(what) codaDebug::assertFailed(what, __LINE__, __FILE__)

#endif
