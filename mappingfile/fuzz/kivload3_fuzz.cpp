// kivload3_fuzz.cpp - libFuzzer target for the version-3 reader.
//
// Each input is handed to kivLoad3 as a whole mapping file. Refusing it
// with an IException is a proper answer; anything else that escapes, and
// every crash or memory error the sanitizers see, is a fault. What loads is
// saved, and the saved text must load again and settle on fixed bytes. The
// session is emptied after each input, as the front does after a failed
// load.
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "trellis/iexception.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The C++ variant, so that Java classes take the path that drops them.
  ::setenv("KIVLANG", "CPP", 1);
  // Default methods and the fixed part of queries come from a small
  // template set.
  ::setenv("KIVSNIP", KIV_FUZZ_TEMPLATES, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  codaModel* model = codaModel::instance();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  model->setBatchUpdate(true);
  std::string saved;
  try {
    kivLoad3(in);
    std::ostringstream out;
    kivSave3(out);
    saved = out.str();
  } catch (const IException&) {
  }
  model->reset();
  if (saved.empty()) return 0;

  // Whatever was read is written so that it reads back. Writing settles
  // texts (blanks around them go), so the second writing must read back
  // to the very same bytes.
  std::string second;
  for (int round = 0; round < 2; ++round) {
    std::istringstream again(saved);
    std::ostringstream out;
    model->setBatchUpdate(true);
    try {
      kivLoad3(again);
      kivSave3(out);
    } catch (const IException& e) {
      std::fprintf(stderr, "written text does not read back: %s\n%s", e.text(), saved.c_str());
      std::abort();
    }
    model->reset();
    second = saved;
    saved = out.str();
  }
  if (saved != second) {
    std::fprintf(stderr, "written text reads back differently:\n%s---\n%s", second.c_str(), saved.c_str());
    std::abort();
  }
  return 0;
}
