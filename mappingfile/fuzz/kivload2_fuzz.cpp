// kivload2_fuzz.cpp - libFuzzer target for the loader of version 1 and 2
// mapping files.
//
// kivLoad2 reads a file by name, so each input is written first to one
// anonymous memory file of the process, named through /proc/self/fd:
// nothing is left in any folder, whether the run ends, is stopped or
// crashes. Refusing an input with an IException is a proper answer;
// anything else that escapes, and every crash or memory error the
// sanitizers see, is a fault. The session is emptied after each input.
#include "core/model/classinfo.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "trellis/iexception.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
int inputFd = -1;
std::string inputPath;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KIVLANG", "CPP", 1);
  inputFd = ::memfd_create("kivload2_fuzz.kiv", MFD_CLOEXEC);
  if (inputFd < 0) std::abort();
  inputPath = "/proc/self/fd/" + std::to_string(inputFd);
  // Default methods come from template files, which are no part of the
  // input; classes build none here.
  codaModel::instance();
  ClassInfo::setDefaultMethodBuilder(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(inputFd, 0) != 0) std::abort();
  for (std::size_t written = 0; written < size;) {
    ssize_t n = ::pwrite(inputFd, data + written, size - written, static_cast<off_t>(written));
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }

  codaModel* model = codaModel::instance();
  model->setBatchUpdate(true);
  try {
    kivLoad2(IString(inputPath));
  } catch (const IException&) {
  }
  model->reset();
  return 0;
}
