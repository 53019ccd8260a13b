// Sets or unsets one environment variable for the lifetime of an object and
// puts back the previous value afterwards, so a test's settings never leak
// into the next test.
#pragma once

#include <optional>
#include <string>

namespace kiv::testing {

class ScopedEnv {
public:
  // value std::nullopt unsets the variable.
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The variable's value, or std::nullopt when it is not set.
std::optional<std::string> envValue(const char* name);

}  // namespace kiv::testing
