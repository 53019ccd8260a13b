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

// Replaces every occurrence of marker, left to right; the text put in is
// not searched again, so a replacement that holds the marker cannot loop.
void replaceAll(std::string& value, const std::string& marker, const char* text) {
  const std::string replacement(text);
  std::string::size_type at = 0;
  while ((at = value.find(marker, at)) != std::string::npos) {
    value.replace(at, marker.size(), replacement);
    at += replacement.size();
  }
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
  for (int i = 0; i < 5 && texts[i] != nullptr; ++i)
    replaceAll(value, "%" + std::to_string(i + 1), texts[i]);
  IString::operator=(IString(std::move(value)));
}
