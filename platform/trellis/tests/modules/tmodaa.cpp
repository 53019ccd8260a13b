// A test module that records its own identity when it is loaded and loads
// its sibling "XY" by the two-letter rule.
#include "trellis/imodule.hpp"

namespace {
const IModuleIdentity thisModule = IModuleIdentity::containing(&thisModule);
}

extern "C" const IModuleIdentity* tmodIdentity() { return &thisModule; }

extern "C" int tmodSiblingValue() {
  IDynamicLinkLibrary sibling(thisModule.siblingName("XY"), thisModule);
  return sibling.procAddressAs<int (*)()>("tmodValue")();
}
