// moduleidentity.cpp - records the core library's own file when it is loaded.
#include "core/model/moduleidentity.hpp"

#include <dlfcn.h>

IString moduleFileName;
IString moduleBaseName;

namespace {

// The loader names the object that holds this function: the core library
// itself, wherever it was loaded from.
void recordModuleIdentity() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&recordModuleIdentity), &info) == 0 || info.dli_fname == nullptr ||
      *info.dli_fname == '\0')
    return;
  moduleFileName = info.dli_fname;
  IString base = moduleFileName;
  if (std::size_t slash = base.lastIndexOfAnyOf("/\\"))
    base = base.subString(slash + 1);
  if (std::size_t dot = base.lastIndexOf('.'))
    base.remove(dot);
  moduleBaseName = base.upperCase();
}

// Runs after moduleFileName and moduleBaseName are constructed: static
// objects of one file are initialised in order of definition.
struct ModuleIdentityRecorder {
  ModuleIdentityRecorder() { recordModuleIdentity(); }
} recorder;

}  // namespace

IString siblingModuleName(const IString& baseName, const IString& code) {
  IString name = baseName;
  if (name.length() < 4)
    name.leftJustify(4);
  return name.overlayWith(code.view(), 5).upperCase();
}
