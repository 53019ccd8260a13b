// idamodule.cpp - the runtime library's own identity as a module.
#include "ida/idamodule.hpp"

const IModuleIdentity& idaModule() {
  static const IModuleIdentity identity = IModuleIdentity::containing(&identity);
  return identity;
}
