// moduleidentity.cpp - records the core library's own file when it is loaded.
#include "core/model/moduleidentity.hpp"

IString moduleFileName;
IString moduleBaseName;

const IModuleIdentity& coreModule() {
  // Any address inside this library names it, wherever it was loaded from.
  static const char anchor = 0;
  static const IModuleIdentity identity = IModuleIdentity::containing(&anchor);
  return identity;
}

namespace {

// Defined after the two texts, so it runs after they are constructed:
// static objects of one file are initialised in order of definition.
struct ModuleIdentityRecorder {
  ModuleIdentityRecorder() {
    moduleFileName = coreModule().fileName();
    moduleBaseName = IString(coreModule().baseName()).upperCase();
  }
} recorder;

}  // namespace
