// The template parser's fuzz target, run as an ordinary function on a few
// inputs: it answers each of them and leaves no file behind, neither in
// the temporary folder nor under /tmp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The names in a folder that mention this process or the fuzz target,
// other than the test's own scratch folder.
std::vector<std::string> leftovers(const fs::path& folder, const fs::path& scratch) {
  std::vector<std::string> names;
  const std::string pid = std::to_string(::getpid());
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name == scratch.filename().string()) continue;
    if (name.find("templateparser_fuzz") != std::string::npos || name.find(pid) != std::string::npos)
      names.push_back(name);
  }
  return names;
}

TEST(TemplateParserFuzzTarget, AnswersItsInputsAndLeavesNoFileBehind) {
  const fs::path scratch = fs::temp_directory_path() / ("zoragn-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string saved = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", scratch.c_str(), 1);

  std::vector<std::string> inputs = {"", "broken(", "main() { text }\n", "a(x) { $x }\nb() { a(\"y\") }\n"};
  const fs::path corpus = fs::path(std::getenv("KIV_SOURCE_DIR")) / "templates/engine/fuzz/corpus";
  for (const auto& entry : fs::directory_iterator(corpus)) {
    std::ostringstream text;
    text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    inputs.push_back(text.str());
  }
  for (const std::string& input : inputs)
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);

  if (oldTmp)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(scratch));
  EXPECT_EQ(leftovers("/tmp", scratch), std::vector<std::string>{});
  fs::remove_all(scratch);
}

}  // namespace
