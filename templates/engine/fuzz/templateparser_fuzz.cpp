// templateparser_fuzz.cpp - libFuzzer target for the template parser.
//
// Each input is one template file. It is parsed, bound to an empty value
// tree, and every snippet it names is run as an entry point. A parse that
// fails, and a run that stops with the engine's or the class library's
// exception, are proper answers; every crash, hang or memory error is a
// fault. The Generator has no list of its snippets, so the candidates are
// the words of the input that stand before "(".
#include "trellis/iexception.hpp"
#include "zoragn/generator.hpp"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

namespace {

std::set<std::string> candidateNames(const std::string& text) {
  std::set<std::string> names;
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalpha(c) && c != '_') {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    std::size_t after = i;
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
    if (after < text.size() && text[after] == '(') names.insert(text.substr(start, i - start));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/templateparser_fuzz." + std::to_string(::getpid()) + ".tpl";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

  Generator generator;
  if (!generator.parse(path.c_str(), "")) return 0;
  MasterSet empty;
  try {
    generator.resolve(&empty);
  } catch (const IException&) {
    return 0;
  }
  for (const std::string& name : candidateNames(text)) {
    if (!generator.containsEntryPoint(IString(name.c_str()))) continue;
    IString out;
    try {
      generator.generate(&out, IString(name.c_str()));
    } catch (const IException&) {
    }
  }
  return 0;
}
