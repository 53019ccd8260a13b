// Scoped setting of environment variables for tests.
#include "kiv/testing/scoped_env.h"

#include <cstdlib>

namespace kiv::testing {

// Sets or unsets one environment variable for the life of an object: the constructor saves the old
// value before putEnv changes it, and the destructor restores it, nullopt standing for unset.
std::optional<std::string> envValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

namespace {
void putEnv(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}
}  // namespace

// Reads the old value through name_, as the parameter has been moved from.
ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), previous_(envValue(name_.c_str())) {
  putEnv(name_, value);
}

ScopedEnv::~ScopedEnv() { putEnv(name_, previous_); }

}  // namespace kiv::testing
