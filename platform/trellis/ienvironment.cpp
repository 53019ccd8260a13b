// ienvironment.cpp - taking a secret out of the process environment.
#include "trellis/ienvironment.hpp"

#include <cstdlib>
#include <cstring>

namespace IEnvironment {

IString takeSecret(const char* name) {
  char* value = std::getenv(name);
  if (value == nullptr) return IString();
  IString secret(value);
  // The value lies in the first environment block or where setenv put it;
  // explicit_bzero is never left out as a store nobody reads.
  ::explicit_bzero(value, std::strlen(value));
  ::unsetenv(name);
  return secret;
}

}  // namespace IEnvironment
