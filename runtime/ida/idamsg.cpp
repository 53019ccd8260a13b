// idamsg.cpp - message texts from the runtime's message catalog.
#include "ida/idamsg.hpp"

#include "decimal/idecimal.hpp"
#include "ida/idamodule.hpp"
#include "trellis/iresourcelibrary.hpp"
#include "trellis/itrace.hpp"

#include <memory>
#include <string>

namespace {

// The catalog is read at the first message of the process and kept; one
// that cannot be read is not tried again. A static local is made once even
// when two threads ask for their first message together.
const IResourceLibrary* catalog() {
  static const std::unique_ptr<IResourceLibrary> library = []() -> std::unique_ptr<IResourceLibrary> {
    try {
      return std::make_unique<IResourceLibrary>(idaModule().siblingName("R4"), idaModule());
    } catch (const IException& e) {
      ITrace::write(IString("Runtime message catalog not available: ") + e.text());
      return nullptr;
    }
  }();
  return library.get();
}

bool findText(unsigned long number, std::string& text) {
  const IResourceLibrary* library = catalog();
  if (library == nullptr || !library->containsString(number)) {
    ITrace::write(IString("Runtime message ") + IString(number) + " not found");
    return false;
  }
  text = library->loadString(number).str();
  return true;
}

// The catalog's text with each placeholder %1 to %5 replaced by its text,
// in one pass over the catalog's text: a text put in is never read for
// placeholders, so one holding "%2" is shown as it is. A placeholder whose
// text was not given stays.
std::string filled(const std::string& value, const char* const (&texts)[5]) {
  int given = 0;
  while (given < 5 && texts[given] != nullptr) ++given;
  std::string result;
  result.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const int k = value[i] == '%' && i + 1 < value.size() ? value[i + 1] - '1' : -1;
    if (k >= 0 && k < given) {
      result += texts[k];
      ++i;
    } else {
      result += value[i];
    }
  }
  return result;
}

// The packed decimal, a layer below, words its errors through this
// catalog; the lookup is in place before any code of the library runs.
const bool decimalTextsInstalled = [] {
  static_assert(IDA_MSG_DECIMAL_INVALID == 1291);
  setIDecimalMessageLookup([](unsigned long number) -> IString { return IDAMessage(number); });
  return true;
}();

}  // namespace

IDAMessage::IDAMessage(unsigned long number, const char* text1, const char* text2,
                       const char* text3, const char* text4, const char* text5) {
  const char* const texts[5] = {text1, text2, text3, text4, text5};
  std::string value;
  if (!findText(number, value)) {
    value = "Runtime message " + std::to_string(number);
    for (int i = 0; i < 5 && texts[i] != nullptr; ++i)
      value += (i == 0 ? ": " : "; ") + std::string(texts[i]);
    IString::operator=(IString(std::move(value)));
    return;
  }
  IString::operator=(IString(filled(value, texts)));
}
