// Every GUI text, icon and help number listed in resources/gui-numbers.txt
// resolves in the staged resource modules: a text in zorar310.res, a PNG
// icon in zorar310/, a help panel in zorahl10.hlp whose page exists in
// zorahl10/. The catalogs are read from the stage, where the GUI library
// finds them, so a file that the build fails to stage fails here too.
// Likewise every name of resources/guiids.hpp has the entry its prefix
// promises.
#include "trellis/iresourcelibrary.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Use {
  std::string kind;  // "text", "icon" or "help"
  unsigned long number;
  std::string where;  // the line, for failure messages
};

fs::path fromEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? fs::path(value) : fs::path();
}

fs::path stageLib() { return fromEnv("KIV_STAGE_DIR") / "lib"; }

std::vector<Use> readUses() {
  std::ifstream in(fromEnv("KIV_SOURCE_DIR") / "resources" / "gui-numbers.txt");
  std::vector<Use> uses;
  std::string line;
  while (std::getline(in, line)) {
    std::string body = line.substr(0, line.find('#'));
    std::istringstream fields(body);
    Use use;
    if (!(fields >> use.kind)) continue;
    fields >> use.number;
    EXPECT_TRUE(fields && (use.kind == "text" || use.kind == "icon" || use.kind == "help"))
        << "malformed line: " << line;
    use.where = line;
    uses.push_back(use);
  }
  return uses;
}

std::vector<unsigned long> numbersOf(const std::vector<Use>& uses, const std::string& kind) {
  std::vector<unsigned long> out;
  for (const Use& u : uses)
    if (u.kind == kind) out.push_back(u.number);
  return out;
}

struct HelpEntry {
  std::string file;
  std::string title;
};

std::map<unsigned long, HelpEntry> readHelpIndex(const fs::path& path) {
  std::ifstream in(path);
  std::map<unsigned long, HelpEntry> index;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t tab1 = line.find('\t');
    std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab1 == 0 || tab2 == std::string::npos || line.find_first_not_of("0123456789") != tab1) {
      ADD_FAILURE() << "malformed help index line: " << line;
      continue;
    }
    index[std::stoul(line.substr(0, tab1))] = {line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
  }
  return index;
}

// Width and height from a PNG's header; zero when the file is no PNG.
std::pair<unsigned, unsigned> pngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in || !std::equal(signature, signature + 8, head) || std::string(head + 12, head + 16) != std::string("IHDR"))
    return {0, 0};
  auto be32 = [&](int at) { return unsigned(head[at]) << 24 | unsigned(head[at + 1]) << 16 | unsigned(head[at + 2]) << 8 | head[at + 3]; };
  return {be32(16), be32(20)};
}

TEST(GuiNumbers, ListCoversTextsIconsAndHelp) {
  std::vector<Use> uses = readUses();
  EXPECT_GT(numbersOf(uses, "text").size(), 300u);
  EXPECT_GT(numbersOf(uses, "icon").size(), 20u);
  EXPECT_GT(numbersOf(uses, "help").size(), 20u);
}

TEST(GuiNumbers, EveryTextHasAnEntryAndTheCatalogIsWellFormed) {
  fs::path catalog = stageLib() / "zorar310.res";
  std::ifstream in(catalog);
  ASSERT_TRUE(in) << catalog;
  std::map<unsigned long, IString> texts = IResourceLibrary::parse(in);

  for (unsigned long n : numbersOf(readUses(), "text")) {
    auto it = texts.find(n);
    if (it == texts.end()) {
      ADD_FAILURE() << "no text " << n << " in " << catalog;
      continue;
    }
    EXPECT_FALSE(IString(it->second).strip().isEmpty()) << "text " << n << " is blank";
  }

  // Entries are sorted, each number once, and no line is silently skipped.
  std::ifstream raw(catalog);
  std::string line;
  unsigned long previous = 0;
  while (std::getline(raw, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    ASSERT_TRUE(tab != std::string::npos && tab > 0 && line.find_first_not_of("0123456789") == tab)
        << "malformed line: " << line;
    unsigned long n = std::stoul(line.substr(0, tab));
    EXPECT_GT(n, previous) << "entries out of order or repeated at " << n;
    previous = n;
  }
}

TEST(GuiNumbers, EveryIconIsASmallOrLargePng) {
  for (unsigned long n : numbersOf(readUses(), "icon")) {
    fs::path icon = stageLib() / "zorar310" / (std::to_string(n) + ".png");
    auto [width, height] = pngSize(icon);
    EXPECT_TRUE(width == height && (width == 16 || width == 32)) << icon << " is " << width << "x" << height;
  }
}

TEST(GuiNumbers, EveryHelpPanelHasAnOfflinePageAndHelpEntriesAreFoundByTheirText) {
  std::map<unsigned long, HelpEntry> index = readHelpIndex(stageLib() / "zorahl10.hlp");
  std::ifstream in(stageLib() / "zorar310.res");
  std::map<unsigned long, IString> texts = IResourceLibrary::parse(in);
  std::vector<Use> uses = readUses();
  std::set<unsigned long> textNumbers;
  for (unsigned long n : numbersOf(uses, "text")) textNumbers.insert(n);

  for (unsigned long n : numbersOf(uses, "help")) {
    auto it = index.find(n);
    if (it == index.end()) {
      ADD_FAILURE() << "help panel " << n << " is not in zorahl10.hlp";
      continue;
    }
    fs::path page = stageLib() / "zorahl10" / it->second.file;
    std::ifstream html(page);
    ASSERT_TRUE(html) << page;
    std::string content((std::istreambuf_iterator<char>(html)), std::istreambuf_iterator<char>());
    // Help works offline and runs nothing: no scripts, no links off the folder.
    EXPECT_EQ(content.find("<script"), std::string::npos) << page;
    EXPECT_EQ(content.find("://"), std::string::npos) << page;
    EXPECT_FALSE(it->second.title.empty()) << "help panel " << n;
    // The help menu names its entries by a GUI text; the entry's title is
    // that text, so the help window finds it by name as well as by number.
    if (textNumbers.count(n)) {
      EXPECT_EQ(std::string(texts[n].c_str()), it->second.title) << "help entry " << n;
    }
  }
}

// The names the code uses for these numbers, read from their header as
// written: "inline constexpr unsigned long kTextName = 123;".
struct Name {
  std::string kind;  // "Text", "Icon", "Help", "Msg" or "Cmd"
  std::string name;
  unsigned long number;
};

std::vector<Name> readNames() {
  std::ifstream in(fromEnv("KIV_SOURCE_DIR") / "resources" / "guiids.hpp");
  EXPECT_TRUE(in) << "resources/guiids.hpp";
  static const std::regex constant(R"(^inline constexpr unsigned long (k(Text|Icon|Help|Msg|Cmd)\w+) = (\d+);$)");
  std::vector<Name> names;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, constant))
      names.push_back({m[2], m[1], std::stoul(m[3])});
    else if (line.rfind("inline ", 0) == 0 || line.rfind("constexpr ", 0) == 0)
      ADD_FAILURE() << "not read as a name: " << line;
  }
  return names;
}

TEST(GuiNumbers, EveryNamedNumberHasItsEntryAndNoNumberIsNamedTwice) {
  std::vector<Name> names = readNames();
  ASSERT_GT(names.size(), 200u);
  std::ifstream texts(stageLib() / "zorar310.res");
  std::ifstream messages(stageLib() / "zorar110.res");
  std::map<unsigned long, IString> text = IResourceLibrary::parse(texts);
  std::map<unsigned long, IString> message = IResourceLibrary::parse(messages);
  std::map<unsigned long, HelpEntry> help = readHelpIndex(stageLib() / "zorahl10.hlp");
  std::set<std::string> seenNames;
  std::map<std::pair<std::string, unsigned long>, std::string> seenNumbers;
  for (const Name& n : names) {
    EXPECT_TRUE(seenNames.insert(n.name).second) << n.name << " is defined twice";
    auto [at, fresh] = seenNumbers.emplace(std::make_pair(n.kind, n.number), n.name);
    EXPECT_TRUE(fresh) << n.name << " and " << at->second << " name the same number " << n.number;
    if (n.kind == "Text") {
      EXPECT_TRUE(text.count(n.number)) << n.name << ": no text " << n.number << " in zorar310.res";
    } else if (n.kind == "Msg") {
      EXPECT_TRUE(message.count(n.number)) << n.name << ": no message " << n.number << " in zorar110.res";
    } else if (n.kind == "Help") {
      EXPECT_TRUE(help.count(n.number)) << n.name << ": no panel " << n.number << " in zorahl10.hlp";
    } else if (n.kind == "Icon") {
      EXPECT_TRUE(fs::exists(stageLib() / "zorar310" / (std::to_string(n.number) + ".png")))
          << n.name << ": no icon " << n.number;
    }
  }
}

}  // namespace
