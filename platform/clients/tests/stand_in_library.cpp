// Opens stand-in libraries from the build tree's stage for the tests.
#include "stand_in_library.h"

#include <dlfcn.h>
#include <stdexcept>

StandInLibrary::StandInLibrary(const std::string& file) {
  // Appended in place: GCC 12 sees a copy out of bounds in std::string(...) + "/"
  // once optimised (its array-bounds analysis of the moved-from temporary).
  std::string path = KIV_TEST_STAGE_LIB;
  path += "/";
  path += file;
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_)
    throw std::runtime_error(dlerror());
}

StandInLibrary::~StandInLibrary() { dlclose(handle_); }

void* StandInLibrary::raw(const char* name) const { return dlsym(handle_, name); }
