// idamodule.hpp - the runtime library's own identity as a module: its file,
// base name and directory, from which its message catalog and the client
// libraries it loads are found. Internal to the runtime.
#pragma once

#include "trellis/imodule.hpp"

// The module that holds the runtime (zoracl10.so as installed).
const IModuleIdentity& idaModule();
