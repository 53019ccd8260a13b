// kivload2_fuzz.cpp - libFuzzer target for the loader of version 1 and 2
// mapping files.
//
// kivLoad2 reads a file by name, so each input is written to one private
// file first. Refusing an input with an IException is a proper answer;
// anything else that escapes, and every crash or memory error the
// sanitizers see, is a fault. The session is emptied after each input.
#include "core/model/classinfo.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "trellis/iexception.hpp"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string inputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KIVLANG", "CPP", 1);
  char path[] = "/tmp/kivload2fuzzXXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) std::abort();
  ::close(fd);
  inputPath = path;
  // Default methods come from template files, which are no part of the
  // input; classes build none here.
  codaModel::instance();
  ClassInfo::setDefaultMethodBuilder(nullptr);
  std::atexit([] { ::unlink(inputPath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(inputPath.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  codaModel* model = codaModel::instance();
  model->setBatchUpdate(true);
  try {
    kivLoad2(IString(inputPath));
  } catch (const IException&) {
  }
  model->reset();
  return 0;
}
