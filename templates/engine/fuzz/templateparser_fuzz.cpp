// templateparser_fuzz.cpp - libFuzzer target for the template parser.
//
// Each input is one template file. It is parsed, bound to an empty value
// tree, and every snippet it names is run as an entry point. A parse that
// fails, and a run that stops with the engine's or the class library's
// exception, are proper answers; every crash, hang or memory error is a
// fault. The Generator has no list of its snippets, so the candidates are
// the words of the input that stand before "(".
//
// The parser reads a file by name. Each input goes into one anonymous
// memory file of the process, named through /proc/self/fd: nothing is
// left in any folder, whether the run ends, is stopped or crashes.
#include "trellis/iexception.hpp"
#include "zoragn/generator.hpp"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include <sys/mman.h>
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

// The memory file that holds the current input, and its name.
struct InputFile {
  int fd = -1;
  std::string path;
};

const InputFile& inputFile() {
  static const InputFile file = [] {
    InputFile made;
    made.fd = ::memfd_create("templateparser_fuzz.tpl", MFD_CLOEXEC);
    if (made.fd < 0) std::abort();
    made.path = "/proc/self/fd/" + std::to_string(made.fd);
    return made;
  }();
  return file;
}

void writeInput(const InputFile& file, const std::string& text) {
  if (::ftruncate(file.fd, 0) != 0) std::abort();
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::pwrite(file.fd, text.data() + written, text.size() - written, static_cast<off_t>(written));
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InputFile& file = inputFile();
  const std::string text(reinterpret_cast<const char*>(data), size);
  writeInput(file, text);

  Generator generator;
  if (!generator.parse(file.path.c_str(), "")) return 0;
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
