// The generated sources stay byte for byte what they were. For each case the
// staged zoracmd generates a checked-in mapping with the staged template
// sets, as a user runs it: from the folder that holds the mapping, named
// without a folder (the C++ sources name the mapping as it was given), into
// a scratch folder. The tree of files it writes is compared with the tree
// checked in under expected/<case>: the same file names and the same bytes.
// The record folder .kivgen must be there but is not compared: it names the
// mapping by its absolute path, and its hashes may change by design.
//
// fixtures/escapes.kiv maps one table in both languages (a run leaves out
// the classes of the other one) with texts that the writer escapes: UTF-8
// that stays as it is, control characters and bidirectional controls in
// comments, column names and a query, a tab, and a column name holding a
// Latin-1 byte, which only Java escapes.
//
// With KIV_UPDATE_GENERATED set, each case writes its expected tree instead
// of comparing (scripts/refresh-generated-expectations.sh does that), for a
// change of the generated code that is meant.
#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kiv::testing::CommandResult;
using kiv::testing::runCommand;
using Tree = std::map<std::string, std::string>;  // relative path -> bytes

struct Case {
  const char* name;                  // the folder under expected/, and the test's name
  const char* language;              // KIVLANG
  const char* mapping;               // under the source tree
  std::vector<std::string> classes;  // given with /M; none: every class
};

// The Java sample that holds every kind of class (a table with a stored
// procedure call, one with a query, a view, a query class), the whole C++
// sample, and the escapes fixture in both languages.
const Case kCases[] = {
    {"java_orders_pg", "JAVA", "samples/orders-pg.kiv", {"Orders", "Products", "Order_totals", "Orderbystatus"}},
    {"cpp_orders", "CPP", "samples/orders-cpp.kiv", {}},
    {"java_escapes", "JAVA", "tools/cmdline/tests/fixtures/escapes.kiv", {}},
    {"cpp_escapes", "CPP", "tools/cmdline/tests/fixtures/escapes.kiv", {}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const char* const kRecordFolder = ".kivgen";

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file under root but those in the record folder at its top.
Tree readTree(const fs::path& root) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) {
      if (it.depth() == 0 && it->path().filename() == kRecordFolder) it.disable_recursion_pending();
      continue;
    }
    tree[fs::relative(it->path(), root).generic_string()] = readBytes(it->path());
  }
  return tree;
}

// A line as it can be shown: printable ASCII as it is, every other byte
// (controls, bidirectional controls, anything beyond ASCII) as \xNN, so
// that a difference in one of them is seen and none acts on the terminal.
std::string visible(const std::string& line) {
  static const char digits[] = "0123456789abcdef";
  std::string shown;
  for (unsigned char c : line) {
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      shown += "\\x";
      shown += digits[c >> 4];
      shown += digits[c & 15];
    }
  }
  return shown;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// The first difference of two texts that differ: its line, both ways.
std::string firstDifference(const std::string& expected, const std::string& got) {
  const std::vector<std::string> want = lines(expected), have = lines(got);
  for (std::size_t i = 0; i < want.size() || i < have.size(); ++i) {
    const bool inWant = i < want.size(), inHave = i < have.size();
    if (inWant && inHave && want[i] == have[i]) continue;
    return "line " + std::to_string(i + 1) + "\n    expected: " + (inWant ? visible(want[i]) : "(no such line)") +
           "\n    got:      " + (inHave ? visible(have[i]) : "(no such line)");
  }
  // Only the line end of the last line differs.
  return "the end of the file: expected " + std::to_string(expected.size()) + " bytes, got " +
         std::to_string(got.size());
}

// What differs between the trees, empty when nothing does.
std::string compare(const Tree& expected, const Tree& got) {
  std::string onlyExpected, onlyGot, firstDiffering;
  for (const auto& [name, bytes] : expected) {
    auto found = got.find(name);
    if (found == got.end())
      onlyExpected += "\n    " + name;
    else if (found->second != bytes && firstDiffering.empty())
      firstDiffering = "  first differing file: " + name + ", at " + firstDifference(bytes, found->second) + "\n";
  }
  for (const auto& [name, bytes] : got)
    if (!expected.count(name)) onlyGot += "\n    " + name;
  std::string report;
  if (!onlyExpected.empty()) report += "  expected but not generated:" + onlyExpected + "\n";
  if (!onlyGot.empty()) report += "  generated but not expected:" + onlyGot + "\n";
  return report + firstDiffering;
}

class GeneratedOutput : public ::testing::TestWithParam<Case> {
protected:
  // Runs the staged zoracmd on a copy of the case's mapping in the scratch
  // folder, writing into its folder "out", with no template variable set
  // (the staged sets) and the case's language.
  CommandResult generate(const Case& c) const {
    const fs::path mapping = fs::path(env("KIV_SOURCE_DIR")) / c.mapping;
    fs::copy_file(mapping, scratch_.path() / mapping.filename());
    fs::create_directory(out());
    std::string command = "cd " + shellWord(scratch_.path()) + " && env -u ZORASNIP -u KIVSNIP -u LUCPPMAIN KIVLANG=" +
                          c.language + " " + shellWord(env("KIV_STAGE_DIR") + "/bin/zoracmd") + " /F /Q /Dout";
    for (const std::string& name : c.classes) command += " " + shellWord("/M" + name);
    return runCommand(command + " " + shellWord(mapping.filename()));
  }
  fs::path out() const { return scratch_.path() / "out"; }

  kiv::testing::ScopedScratchDir scratch_{"kiv-generated-"};
};

TEST_P(GeneratedOutput, MatchesTheExpectedTree) {
  const Case& c = GetParam();
  const CommandResult run = generate(c);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::is_directory(out() / kRecordFolder)) << "no record folder " << kRecordFolder << " was written";
  const Tree got = readTree(out());
  ASSERT_FALSE(got.empty()) << "nothing was generated\n" << run.output;

  const fs::path expectedRoot = fs::path(env("KIV_SOURCE_DIR")) / "tools/cmdline/tests/expected" / c.name;
  if (!env("KIV_UPDATE_GENERATED").empty()) {
    fs::remove_all(expectedRoot);
    for (const auto& [name, bytes] : got) {
      fs::create_directories((expectedRoot / name).parent_path());
      std::ofstream(expectedRoot / name, std::ios::binary) << bytes;
    }
    std::cout << "wrote " << got.size() << " files to " << expectedRoot.string() << "\n";
    return;
  }

  const Tree expected = fs::is_directory(expectedRoot) ? readTree(expectedRoot) : Tree();
  const std::string differences = compare(expected, got);
  if (!differences.empty())
    ADD_FAILURE() << "zoracmd's output for " << c.mapping << " (KIVLANG=" << c.language
                  << ") is not the tree under " << expectedRoot.string() << ":\n"
                  << differences << "If the change is meant, write the expected trees again with\n  "
                  << env("KIV_SOURCE_DIR") << "/scripts/refresh-generated-expectations.sh " << env("KIV_BINARY_DIR")
                  << "\nand review the change with git diff.";
}

INSTANTIATE_TEST_SUITE_P(Mappings, GeneratedOutput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
