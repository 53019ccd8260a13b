// Opens stand-in libraries from the build tree's stage for the tests.
#include "stand_in_library.h"

#include <dlfcn.h>
#include <stdexcept>

StandInLibrary::StandInLibrary(const std::string& file) {
  std::string path = std::string(KIV_TEST_STAGE_LIB) + "/" + file;
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_)
    throw std::runtime_error(dlerror());
}

StandInLibrary::~StandInLibrary() { dlclose(handle_); }

void* StandInLibrary::raw(const char* name) const { return dlsym(handle_, name); }
