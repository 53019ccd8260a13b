// kivload3_fuzz.cpp - libFuzzer target for the version-3 reader.
//
// Each input is handed to kivLoad3 as a whole mapping file. Refusing it
// with an IException is a proper answer; anything else that escapes, and
// every crash or memory error the sanitizers see, is a fault. The session
// is emptied after each input, as the front does after a failed load.
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "trellis/iexception.hpp"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The C++ variant, so that Java classes take the path that drops them.
  ::setenv("KIVLANG", "CPP", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  codaModel* model = codaModel::instance();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  model->setBatchUpdate(true);
  try {
    kivLoad3(in);
    // What was read must also be writable.
    std::ostringstream out;
    kivSave3(out);
  } catch (const IException&) {
  }
  model->reset();
  return 0;
}
