// Damaged mapping files loaded through the session's file front with the
// real mapping-file library: version-3 text and version 1 and 2 binary
// files, cut short, with records dropped, doubled, swapped or given other
// numbers, and with bytes overwritten. Each loads or is refused; a refusal
// is a message for the user (the damaged-file message naming the file, or a
// record message of the reader), never the text of a failed assertion.
#include "mappingfixture.hpp"

#include "core/services/kivio.hpp"
#include "kiv/testing/command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += part + "\n";
  return text;
}

// Variants of a version-3 file: each record line dropped, doubled, swapped
// with the next one, and each of its numbers replaced by others.
std::vector<std::string> textVariants(const std::string& file) {
  std::vector<std::string> variants;
  const std::vector<std::string> all = lines(file);
  for (std::size_t i = 1; i < all.size(); ++i) {
    std::vector<std::string> dropped = all, doubled = all, swapped = all;
    dropped.erase(dropped.begin() + static_cast<long>(i));
    doubled.insert(doubled.begin() + static_cast<long>(i), all[i]);
    if (i + 1 < all.size()) std::swap(swapped[i], swapped[i + 1]);
    variants.push_back(joined(dropped));
    variants.push_back(joined(doubled));
    variants.push_back(joined(swapped));
    const std::string& line = all[i];
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (!std::isdigit(static_cast<unsigned char>(line[at])) || (at > 0 && std::isdigit(static_cast<unsigned char>(line[at - 1]))))
        continue;
      std::size_t end = at;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      for (const char* number : {"0", "3", "99999"}) {
        std::vector<std::string> changed = all;
        changed[i] = line.substr(0, at) + number + line.substr(end);
        variants.push_back(joined(changed));
      }
    }
  }
  for (std::size_t size = 7; size < file.size(); size += 13) variants.push_back(file.substr(0, size));
  return variants;
}

// Variants of a binary file: cut at every byte, and every byte after the
// header overwritten with 0x00, 0x7F and 0xFF.
std::vector<std::string> binaryVariants(const std::string& file) {
  std::vector<std::string> variants;
  for (std::size_t size = 6; size < file.size(); ++size) variants.push_back(file.substr(0, size));
  for (std::size_t at = 6; at < file.size(); ++at)
    for (char value : {'\x00', '\x7f', '\xff'}) {
      if (file[at] == value) continue;
      std::string changed = file;
      changed[at] = value;
      variants.push_back(changed);
    }
  return variants;
}

class DamagedFiles : public MappingTest {
protected:
  void SetUp() override {
    MappingTest::SetUp();
    dir_ = kiv::testing::makeScratchDir("kiv-damaged-");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    MappingTest::TearDown();
  }

  // Loads each variant from a file of its own and checks how it ends.
  void loadAll(const std::vector<std::string>& variants, const std::string& seed) {
    for (std::size_t i = 0; i < variants.size(); ++i) {
      const std::string file = (dir_ / (seed + "." + std::to_string(i) + ".kiv")).string();
      std::ofstream(file, std::ios::binary) << variants[i];
      codaModel* model = codaModel::instance();
      model->setBatchUpdate(true);
      try {
        FileKivIO(IString(file)).kivLoad(IString(file));
      } catch (const IException& e) {
        const std::string text = e.text();
        EXPECT_FALSE(text.starts_with("Assertion failed")) << seed << " variant " << i << ": " << text;
        if (e.errorId() == 313 || e.errorId() == 315 || e.errorId() == 316) {
          EXPECT_NE(text.find(file), std::string::npos) << "names the file: " << text;
        }
      }
      model->setBatchUpdate(false);
      model->reset();
      fs::remove(file);
    }
  }

  fs::path dir_;
};

// The fuzz targets' seed files, whole mapping files of each version.
fs::path corpus() { return fs::path(std::getenv("KIV_SOURCE_DIR")) / "mappingfile/fuzz"; }

TEST_F(DamagedFiles, Version3TextIsLoadedOrRefusedWithAMessage) {
  const fs::path corpus = ::corpus();
  for (const char* seed : {"everykind.kiv", "sample.kiv"})
    loadAll(textVariants(readFile(corpus / "corpus" / seed)), seed);
}

TEST_F(DamagedFiles, OldBinaryFilesAreLoadedOrRefusedWithAMessage) {
  const fs::path corpus = ::corpus();
  for (const auto& entry : fs::directory_iterator(corpus / "corpus2"))
    loadAll(binaryVariants(readFile(entry.path())), entry.path().filename().string());
}

// The mapping files kept with the sources, of every version, load as they
// are; the text ones also with their lines ended in "\r\n", to the same
// mapping. Ended in "\r" alone they are refused at line 1, naming the file.
TEST_F(DamagedFiles, StoredFilesLoadWithEitherLineEndAndNotWithCarriageReturnsAlone) {
  const fs::path source = std::getenv("KIV_SOURCE_DIR");
  std::vector<fs::path> files;
  for (const fs::path folder : {source / "samples", corpus() / "corpus", corpus() / "corpus2"})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".kiv") files.push_back(entry.path());
  ASSERT_GE(files.size(), 8u);
  codaModel* model = codaModel::instance();
  // The classes that loading text from a file gives, or the failure's text.
  auto load = [&](const std::string& text) {
    const std::string file = (dir_ / "stored.kiv").string();
    std::ofstream(file, std::ios::binary) << text;
    std::string outcome;
    model->setBatchUpdate(true);
    try {
      FileKivIO(IString(file)).kivLoad(IString(file));
      for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) outcome += name.str() + " ";
    } catch (const IException& e) {
      outcome = std::string("failed: ") + e.text();
    }
    model->setBatchUpdate(false);
    model->reset();
    fs::remove(file);
    return outcome;
  };
  KivMessages* messages = KivMessages::instance();
  const std::string crOnlyRefused = "failed: " + (messages->loadString(568) + " " + messages->loadString(332, "1") +
                                                  " " + messages->loadString(333, (dir_ / "stored.kiv").c_str()))
                                                     .str();
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    const std::string text = readFile(path);
    const std::string loaded = load(text);
    EXPECT_FALSE(loaded.starts_with("failed")) << loaded;
    if (!text.starts_with("KIV103")) continue;
    std::string crlf, crOnly = text;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    EXPECT_EQ(load(crlf), loaded);
    EXPECT_EQ(load(crOnly), crOnlyRefused);
  }
}

}  // namespace
