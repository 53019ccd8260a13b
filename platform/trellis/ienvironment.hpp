// ienvironment.hpp - taking a secret out of the process environment.
//
// unsetenv takes a variable out of the environment that getenv and started
// programs see, but the text the process was started with stays in its
// first environment block, which /proc/<pid>/environ shows for as long as
// the process lives. A secret handed over in the environment (the token an
// IDE gives the session it starts) is therefore cleared where it lies
// before its variable goes.
#ifndef TRELLIS_IENVIRONMENT_HPP
#define TRELLIS_IENVIRONMENT_HPP

#include "trellis/istring.hpp"

namespace IEnvironment {

// The variable's value, empty when it is not set. Afterwards the variable
// is gone and the bytes of its value are overwritten with zeros.
IString takeSecret(const char* name);

}  // namespace IEnvironment

#endif
