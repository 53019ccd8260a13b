// Damaged mapping files loaded through the session's file front with the
// real mapping-file library: version-3 text and version 1 and 2 binary
// files, cut short, with records dropped, doubled, swapped or given other
// numbers, and with bytes overwritten. Each loads or is refused; a refusal
// is a message for the user (the damaged-file message naming the file, or a
// record message of the reader), never the text of a failed assertion.
#include "mappingfixture.hpp"

#include "core/services/kivio.hpp"
#include "core/services/loadreport.hpp"
#include "kiv/testing/command.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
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

// Loads the file into the model and empties the model again: "loaded", or
// the text of the load's refusal.
std::string loadOutcome(const std::string& file) {
  codaModel* model = codaModel::instance();
  model->setBatchUpdate(true);
  std::string outcome = "loaded";
  try {
    FileKivIO(IString(file)).kivLoad(IString(file));
  } catch (const IException& e) {
    outcome = e.text();
  }
  model->setBatchUpdate(false);
  model->reset();
  return outcome;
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
// The seeds named "damaged-" are damaged on purpose (see below).
TEST_F(DamagedFiles, StoredFilesLoadWithEitherLineEndAndNotWithCarriageReturnsAlone) {
  const fs::path source = std::getenv("KIV_SOURCE_DIR");
  std::vector<fs::path> files;
  for (const fs::path& folder : {source / "samples", corpus() / "corpus", corpus() / "corpus2",
                                 source / "templates/tests/fixtures", source / "tools/cmdline/tests/fixtures"})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".kiv" && !entry.path().filename().string().starts_with("damaged-"))
        files.push_back(entry.path());
  ASSERT_GE(files.size(), 10u);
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
      for (const IString& notice : loadReport::notices()) outcome += "notice: " + notice.str();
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
    EXPECT_EQ(loaded.find("notice: "), std::string::npos) << loaded;
    if (!text.starts_with("KIV103")) continue;
    std::string crlf, crOnly = text;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    EXPECT_EQ(load(crlf), loaded);
    EXPECT_EQ(load(crOnly), crOnlyRefused);
  }
}

// Seeds with one damaged line, each a sound seed but for it, are refused
// naming the line and the file, where they loaded without a word and lost
// what the line held: a version-1 file whose key statement lost its
// keyword (and with it the class's data identifier), and a user-defined
// method flagged as a default one (which dropped it, and a save lost it).
// A dangling reference declaration, which nothing of the mapping reads,
// still loads: the seed mixed2.kiv holds one.
TEST_F(DamagedFiles, SeedsWithADamagedLineAreRefusedNamingTheLine) {
  KivMessages* messages = KivMessages::instance();
  struct Case {
    const char* seed;
    IString refusal;
  };
  const Case cases[] = {
      {"corpus2/damaged-key1.kiv", messages->loadString(585, "12")},
      {"corpus/damaged-default.kiv",
       messages->loadString(586, "purge", "Ord") + " " + messages->loadString(332, "29")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const std::string file = (corpus() / c.seed).string();
    const std::string outcome = loadOutcome(file);
    EXPECT_EQ(outcome, (c.refusal + " " + messages->loadString(333, file.c_str())).str());
  }
}

// Old files whose conversion cannot keep a class or its attributes load,
// naming each class and column left out and why: a class whose mapping
// text names a table the file does not hold (one byte of the table's name
// changed), and one whose only column, its key, got a type code that no
// attribute type holds, which leaves the class without attributes, so
// that no statement without columns is ever made of it.
TEST_F(DamagedFiles, OldFilesNameWhatTheirConversionLeftOut) {
  KivMessages* messages = KivMessages::instance();
  struct Case {
    const char* seed;
    std::vector<IString> notices;
  };
  const Case cases[] = {
      {"corpus2/damaged-table1.kiv", {messages->loadString(626, "Order", "OWNER.ORD")}},
      {"corpus2/damaged-type1.kiv",
       {messages->loadString(588, "ORD", "Order", "\"ORDNO\"") + " " + messages->loadString(587, "Order"),
        messages->loadString(627, "Order")}},
  };
  codaModel* model = codaModel::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const std::string file = (corpus() / c.seed).string();
    model->setBatchUpdate(true);
    unsigned char result = 0;
    EXPECT_NO_THROW(result = FileKivIO(IString(file)).kivLoad(IString(file)));
    EXPECT_EQ(result, KivIO::LoadConverted);
    EXPECT_EQ(loadReport::notices(), c.notices);
    EXPECT_TRUE(GlobClass::instance()->getClsDict().empty());
    model->setBatchUpdate(false);
    model->reset();
  }
  // The sound seed they were made of converts without a word.
  const std::string sound = (corpus() / "corpus2/order1.kiv").string();
  FileKivIO(IString(sound)).kivLoad(IString(sound));
  EXPECT_TRUE(loadReport::notices().empty());
  EXPECT_EQ(GlobClass::instance()->getClsDict().size(), 1u);
  model->reset();
}

// A record "<length>: <fields>", its fields joined by blanks.
std::string rec(std::initializer_list<std::string> fields) {
  std::string body;
  for (const std::string& field : fields) body += (body.empty() ? "" : " ") + field;
  return std::to_string(body.size()) + ": " + body;
}

// A mapping of every record kind whose numeric fields are looked up by
// name in values, where one is given, and are sound otherwise.
std::string everyNumber(const std::map<std::string, std::string>& values) {
  auto v = [&](const char* name, const char* sound) {
    auto found = values.find(name);
    return found == values.end() ? std::string(sound) : found->second;
  };
  const std::string qual = rec({v("qual.version", "1"), "ORDERS", "OWNER", "STORES", v("qual.dbType", "2"), "0:"});
  const std::string intType = rec({"1", "2", "0:"});
  const std::string spParam =
      rec({v("sql.version", "1"), "ID", rec({v("type.version", "1"), v("type.code", "2"), "0:"}), v("sql.size", "4"),
           v("sql.scale", "0"), "Y", v("sql.direction", "1"), "0:", v("sql.unknownType", "0")});
  const std::string param = rec({"1", "ID", intType, "4", "0", "Y", "1", "0:", "0"});
  const std::string argument = rec({"1", "id", "long", "1", "1"});
  const std::string spcArgument =
      rec({v("oo.version", "1"), "id", "long", v("oo.direction", "1"), v("oo.style", "1")});
  const std::string lines[] = {
      "KIV103 GA 1.1",
      "SE " + rec({"1", v("se.toCurrent", "1"), "."}),
      "DB " + rec({"1", "STORES", v("db.dbType", "2"), "0:"}),
      "SP " + rec({"4", "GETORD", "1", spParam, v("sp.procedure", "1"), "0:", v("sp.catalogName", "0")}),
      "TBL " + rec({"1", qual, "0:", v("tbl.readOnly", "0")}),
      "COL " + rec({"1", "ID", "0:", intType, v("col.length", "4"), v("col.precision", "0"), "N"}),
      "PKEY " + rec({"1", v("pkey.count", "1"), "ID"}),
      "NDX " + rec({"1", "IX", v("ndx.count", "1"), "ID"}),
      "FKEY " + rec({"1", "FK", qual, "C", "R", v("fkey.local", "1"), v("fkey.target", "1"), "ID", "ID"}),
      "CLS " + rec({"2", "Ord", "Ord", "0:", "ord", v("cls.useDll", "0"), v("cls.readOnly", "0"), v("cls.makefile", "0"),
                    "0:", v("cls.defFile", "0"), "0:", v("cls.notification", "0"), "0:", qual, v("cls.cursors", "1"),
                    v("cls.api", "3"), v("cls.language", "3"), v("cls.generated", "0"), "0:", "0:",
                    v("cls.applet", "0"), "0:", "0:", v("cls.updateDataId", "0")}),
      "ATTR " + rec({"2", "ID", "id", "id", v("attr.update", "1"), "0:", v("attr.inAsString", "1"),
                     v("attr.dataId", "0"), v("attr.access", "0"), "0:"}),
      "PDQ " + rec({"2", "byId", "byId", "6: ID = ?", v("pdq.cursors", "1"), v("pdq.valid", "1"), v("pdq.special", "0"),
                    v("pdq.enabled", "1"), "0:", "1", v("pdq.nOO", "1"), param, argument}),
      "SPCM " + rec({"2", "GETORD", "getOrd", "getOrd", "0:", v("spc.cursors", "1"), v("spc.valid", "1"),
                     v("spc.special", "0"), v("spc.enabled", "1"), v("spc.count", "1"), spcArgument}),
      "UDM " + rec({"2", "purge", "purge", v("udm.valid", "1"), v("udm.special", "0"), v("udm.enabled", "1"), "0:",
                    v("udm.nSql", "0"), "0", "DELETE"}),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each numeric field of each record kind holds a number of its range and
// nothing else. Its ends load; one past either end, a number with
// characters after it and a text are refused, naming the file and the line
// of the record (a nested record's is that of the record holding it).
// Written any other way, a damaged digit would load as another value.
TEST_F(DamagedFiles, NumbersOutOfTheirRangeAreRefusedNamingTheLine) {
  const std::string file = (dir_ / "numbers.kiv").string();
  codaModel* model = codaModel::instance();
  auto load = [&](const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    std::string outcome;
    model->setBatchUpdate(true);
    try {
      outcome = std::to_string(FileKivIO(IString(file)).kivLoad(IString(file)));
    } catch (const IException& e) {
      outcome = std::string("failed: ") + e.text();
    }
    model->setBatchUpdate(false);
    model->reset();
    fs::remove(file);
    return outcome;
  };
  ASSERT_EQ(load(everyNumber({})), "0");

  KivMessages* messages = KivMessages::instance();
  auto refused = [&](unsigned long number, const std::string& text, long lowest, long highest, int line) {
    const IString what = number == 569 ? messages->loadString(569, text.c_str(), IString(lowest), IString(highest))
                                       : messages->loadString(number);
    return "failed: " + (what + " " + messages->loadString(332, IString(line)) + " " +
                         messages->loadString(333, file.c_str()))
                            .str();
  };
  struct Case {
    const char* field;
    long lowest, highest;
    int line;
    unsigned long message = 569;  // for a number out of range
    // Values that load, where not both ends: the model takes only some
    // pairs of language and interface.
    std::vector<long> sound = {};
  };
  const Case cases[] = {
      {"se.toCurrent", 0, 1, 2},
      {"db.dbType", -1, 3, 3},
      {"sp.procedure", 0, 1, 4},
      {"sp.catalogName", 0, 1, 4},
      {"sql.size", LONG_MIN, LONG_MAX, 4},
      {"sql.scale", LONG_MIN, LONG_MAX, 4},
      {"sql.direction", 1, 5, 4},
      {"sql.unknownType", 0, 1, 4},
      {"type.code", SHRT_MIN, SHRT_MAX, 4},
      {"qual.dbType", -1, 3, 5},
      {"tbl.readOnly", 0, 1, 5},
      {"col.length", LONG_MIN, LONG_MAX, 6},
      {"col.precision", LONG_MIN, LONG_MAX, 6},
      {"cls.useDll", 0, 1, 10},
      {"cls.readOnly", 0, 1, 10},
      {"cls.makefile", 0, 1, 10},
      {"cls.defFile", 0, 1, 10},
      {"cls.notification", 0, 1, 10},
      {"cls.cursors", LONG_MIN, LONG_MAX, 10},
      {"cls.api", 0, 5, 10, 569, {1, 3}},
      {"cls.language", 0, 255, 10, 569, {0, 3}},
      {"cls.generated", 0, 1, 10},
      {"cls.applet", 0, 1, 10},
      {"cls.updateDataId", 0, 1, 10},
      {"attr.update", 0, 4, 11},
      {"attr.inAsString", 0, 1, 11},
      {"attr.dataId", 0, 1, 11},
      {"attr.access", 0, 3, 11},
      {"pdq.cursors", LONG_MIN, LONG_MAX, 12},
      {"pdq.valid", 0, 1, 12},
      {"pdq.special", 0, 1, 12},
      {"pdq.enabled", 0, 1, 12},
      {"spc.cursors", LONG_MIN, LONG_MAX, 13},
      {"spc.valid", 0, 1, 13},
      {"spc.special", 0, 1, 13},
      {"spc.enabled", 0, 1, 13},
      {"oo.direction", 1, 5, 13},
      {"oo.style", 1, 4, 13},
      {"udm.valid", 0, 1, 14},
      // A user-defined method is no default one.
      {"udm.special", 0, 1, 14, 569, {0}},
      {"udm.enabled", 0, 1, 14},
      // Versions and counts keep their own refusals.
      {"qual.version", 1, 1, 5, 405},
      {"type.version", 1, 1, 4, 405},
      {"sql.version", 1, 1, 4, 405},
      {"oo.version", 1, 1, 13, 405},
      {"pkey.count", 1, 1, 7, 408},
      {"ndx.count", 1, 1, 8, 408},
      {"fkey.local", 1, 1, 9, 408},
      {"fkey.target", 1, 1, 9, 408},
      {"pdq.nOO", 1, 1, 12, 408},
      {"spc.count", 1, 1, 13, 408},
      {"udm.nSql", 0, 0, 14, 408},
  };
  // One past each end, as written; an end of the long range has none.
  auto beyond = [](long end, int step) {
    if (end == LONG_MIN) return std::string("-9223372036854775809");
    if (end == LONG_MAX) return std::string("9223372036854775808");
    return std::to_string(end + step);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    for (long end : c.sound.empty() ? std::vector<long>{c.lowest, c.highest} : c.sound) {
      const std::string outcome = load(everyNumber({{c.field, std::to_string(end)}}));
      EXPECT_FALSE(outcome.starts_with("failed")) << end << ": " << outcome;
    }
    for (const std::string& wrong :
         {beyond(c.lowest, -1), beyond(c.highest, 1), std::to_string(c.highest) + "x", std::string("x")})
      EXPECT_EQ(load(everyNumber({{c.field, wrong}})), refused(c.message, wrong, c.lowest, c.highest, c.line)) << wrong;
  }
}

// A record that names what the file lacks or holds already is refused
// naming the record's line and what it names: an attribute over a column
// its table does not hold, and a second table of a name.
TEST_F(DamagedFiles, RecordsNamingWhatTheFileLacksOrHoldsAreRefusedNamingIt) {
  const std::vector<std::string> sound = lines(everyNumber({}));
  const std::string attr = "ATTR " + rec({"2", "NOPE", "id", "id", "1", "0:", "1", "0", "0", "0:"});
  std::vector<std::string> missingColumn = sound, doubledTable = sound;
  missingColumn[10] = attr;
  doubledTable.insert(doubledTable.begin() + 5, sound[4]);
  KivMessages* messages = KivMessages::instance();
  struct Case {
    const char* what;
    std::string text;
    IString refusal;
    int line;
  };
  const Case cases[] = {
      {"column", joined(missingColumn), messages->loadString(629, "id", "Ord", "NOPE", "OWNER.ORDERS"), 11},
      {"table", joined(doubledTable), messages->loadString(520, "OWNER.ORDERS"), 6},
  };
  const std::string file = (dir_ / "named.kiv").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary) << c.text;
    const std::string outcome = loadOutcome(file);
    EXPECT_EQ(outcome, (c.refusal + " " + messages->loadString(332, IString(c.line)) + " " +
                        messages->loadString(333, file.c_str()))
                           .str());
  }
}

// Records that generation could not honour are refused naming the query or
// method, the name and the record's line: a host variable past the markers
// of its query's statement (a "?" in a quoted or dollar-quoted text or a
// comment is none),
// a method's argument named twice, and an output named twice in a Java
// manager call (a C++ class reads each output by its position and loads).
TEST_F(DamagedFiles, NamesGenerationCannotHonourAreRefusedNamingTheLine) {
  KivMessages* messages = KivMessages::instance();
  // A record line with its length counted anew.
  auto record = [](const std::string& tag, const std::string& body) {
    return tag + " " + std::to_string(body.size()) + ": " + body;
  };
  // The Java sample, its one query's host variable doubled, the statement
  // as given.
  const std::vector<std::string> sample = lines(readFile(fs::path(std::getenv("KIV_SOURCE_DIR")) / "samples/orders.kiv"));
  auto withQuery = [&](const std::string& statement, int hostVariables) {
    std::vector<std::string> text;
    for (const std::string& line : sample) {
      if (line.starts_with("VO ")) {
        const std::string body = line.substr(line.find(": ") + 2);
        const std::string kept = body.substr(0, body.rfind(" 118: "));
        text.push_back(record("VO", kept + " " + std::to_string(statement.size()) + ": " + statement));
      } else if (line.starts_with("SQL ")) {
        for (int at = 1; at <= hostVariables; ++at)
          text.push_back(record("SQL", "1 param" + std::to_string(at) + " 7: 1 11 0: 65536 0 Y 1 0: 0"));
      } else {
        text.push_back(line);
      }
    }
    return joined(text);
  };
  // The sample, its one predefined query given a second marker and no
  // parameter for it.
  auto withQueryMarkers = [&] {
    std::vector<std::string> text = sample;
    const std::string from = "35: WHERE stock < ?", to = "48: WHERE stock < ? OR stock = ?";
    for (std::string& line : text)
      if (line.starts_with("PDQ ")) {
        // The record goes on over the lines after this one.
        const std::size_t colon = line.find(':');
        const long length = std::stol(line.substr(4, colon - 4)) + static_cast<long>(to.size() - from.size());
        line = "PDQ " + std::to_string(length) + line.substr(colon);
        line.replace(line.find(from), from.size(), to);
      }
    return joined(text);
  };
  const std::string where = "select o.order_id, c.name, o.remark from orders o join customers c on c.customer_id = "
                            "o.customer_id where o.status = ?";
  // The sample's line of its one SQL record.
  const int sqlLine = static_cast<int>(std::find_if(sample.begin(), sample.end(),
                                                    [](const std::string& l) { return l.starts_with("SQL "); }) -
                                       sample.begin()) + 1;

  // The small mapping of every record kind, its methods given two
  // arguments or outputs of one name.
  auto everyKind = [&](const char* language, const char* api) {
    return lines(everyNumber({{"cls.language", language}, {"cls.api", api}}));
  };
  const std::string intType = rec({"1", "2", "0:"});
  const std::string param = rec({"1", "ID", intType, "4", "0", "Y", "1", "0:", "0"});
  const std::string argument = rec({"1", "id", "long", "1", "1"});
  auto spParam = [&](const char* name) {
    return rec({"1", name, rec({"1", "2", "0:"}), "4", "0", "Y", "2", "0:", "0"});
  };
  const std::string output = rec({"1", "id", "long", "2", "2"});
  auto twoArguments = [&](std::vector<std::string> text) {
    text[11] = "PDQ " + rec({"2", "byId", "byId", "0:", "1", "1", "0", "1", "0:", "2", "2", param, param, argument, argument});
    return joined(text);
  };
  auto twoArgumentsUdm = [&](std::vector<std::string> text) {
    text[13] = "UDM " + rec({"2", "purge", "purge", "1", "0", "1", "0:", "2", "2", "10: DELETE ? ?", param, param, argument,
                             argument});
    return joined(text);
  };
  auto twoOutputs = [&](std::vector<std::string> text) {
    text[3] = "SP " + rec({"4", "GETORD", "2", spParam("A"), spParam("B"), "1", "0:", "0"});
    text[12] = "SPCM " + rec({"2", "GETORD", "getOrd", "getOrd", "0:", "1", "1", "0", "1", "2", output, output});
    return joined(text);
  };

  struct Case {
    const char* what;
    std::string text;
    IString refusal;  // empty: loads
    int line;
    const char* variant = "CPP";
  };
  const Case cases[] = {
      {"second host variable", withQuery(where, 2),
       messages->loadString(741, shownInMessage("param2"), shownInMessage("OrderByStatus"), "1"), sqlLine + 1},
      {"marker in a quoted text and a comment", withQuery(where + " and o.remark <> '?' /* ? */", 2),
       messages->loadString(741, shownInMessage("param2"), shownInMessage("OrderByStatus"), "1"), sqlLine + 1},
      {"marker in dollar-quoted texts", withQuery(where + " and o.remark <> $$?$$ and o.remark <> $a$ '?' $a$", 2),
       messages->loadString(741, shownInMessage("param2"), shownInMessage("OrderByStatus"), "1"), sqlLine + 1},
      {"two markers", withQuery(where + " or o.remark = ?", 2), IString(), 0},
      {"a marker after a name with a dollar sign", withQuery(where + " or o.remark$x$ = ?", 2), IString(), 0},
      {"arguments of a query", twoArguments(everyKind("3", "3")),
       messages->loadString(742, shownInMessage("id"), shownInMessage("byId"), "Ord"), 12},
      {"arguments of a method", twoArgumentsUdm(everyKind("4", "5")),
       messages->loadString(742, shownInMessage("id"), shownInMessage("purge"), "Ord"), 14, "JAVA"},
      {"outputs of a Java call", twoOutputs(everyKind("4", "5")),
       messages->loadString(743, shownInMessage("id"), shownInMessage("getOrd"), "Ord"), 13, "JAVA"},
      {"outputs of a C++ call", twoOutputs(everyKind("3", "3")), IString(), 0},
      {"markers of a query", withQueryMarkers(),
       messages->loadString(781, shownInMessage("lowStock"), "Products", "2", "1"), 251, "JAVA"},
  };
  const std::string file = (dir_ / "names.kiv").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kiv::testing::ScopedEnv variant("KIVLANG", c.variant);
    std::ofstream(file, std::ios::binary) << c.text;
    const std::string outcome = loadOutcome(file);
    if (c.refusal.isEmpty())
      EXPECT_EQ(outcome, "loaded");
    else
      EXPECT_EQ(outcome, (c.refusal + " " + messages->loadString(332, IString(c.line)) + " " +
                          messages->loadString(333, file.c_str()))
                             .str());
  }
}

// A length or a count of the Java sample changed by one, each refused
// naming its record's line, where they loaded with texts and lists read
// wrong: a text's length one short with the record's kept right (its last
// character became a field of its own, read as the comment), one long,
// one that ends its text at a blank, and one that takes the line end after
// it, inside a record that goes on on the next line; a record one character too long
// (taking its line end, the file's last record too) or too short; a
// nested record's length one short; and the counts of a method's
// parameters, a key's and a foreign key's columns one short.
TEST_F(DamagedFiles, LengthsAndCountsThatDisagreeAreRefusedNamingTheLine) {
  const std::vector<std::string> sample = lines(readFile(fs::path(std::getenv("KIV_SOURCE_DIR")) / "samples/orders.kiv"));
  const int last = static_cast<int>(sample.size());
  struct Case {
    int line;
    std::string from, to;
    // The record's length is counted anew for the changed text, as if the
    // file had been written so.
    bool recount = false;
  };
  const Case cases[] = {
      {17, "17: Maps column name.", "16: Maps column name."},
      {17, "17: Maps column name.", "18: Maps column name."},
      {17, "17: Maps column name.", "4: Maps column name.", true},
      {17, "ATTR 53:", "ATTR 54:"},
      {17, "ATTR 53:", "ATTR 52:"},
      {25, "UDM 914:", "UDM 915:"},
      {25, " 244: SELECT", " 245: SELECT"},
      {last, "ATTR 61:", "ATTR 62:"},
      {65, " 31: 1 param1", " 30: 1 param1"},
      {65, "database. 1 1", "database. 0 0"},
      {95, "PKEY 20: 1 2", "PKEY 20: 1 1"},
      {96, "R C 1 1", "R C 0 1"},
  };
  KivMessages* messages = KivMessages::instance();
  const std::string file = (dir_ / "counts.kiv").string();
  // The variant that reads the sample's classes rather than leaving them out.
  kiv::testing::ScopedEnv variant("KIVLANG", "JAVA");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.to);
    std::vector<std::string> text = sample;
    // The change is on the record's line or on one of its continuation
    // lines after it.
    auto at = text.begin() + (c.line - 1);
    while (at->find(c.from) == std::string::npos) ++at;
    at->replace(at->find(c.from), c.from.size(), c.to);
    if (c.recount) {
      std::string& head = text[static_cast<std::size_t>(c.line - 1)];
      const std::size_t digits = head.find(' ') + 1, colon = head.find(':');
      const long length = std::stol(head.substr(digits, colon - digits)) +
                          static_cast<long>(c.to.size()) - static_cast<long>(c.from.size());
      head.replace(digits, colon - digits, std::to_string(length));
    }
    std::ofstream(file, std::ios::binary) << joined(text);
    const std::string outcome = loadOutcome(file);
    EXPECT_EQ(outcome, (messages->loadString(408) + " " + messages->loadString(332, IString(c.line)) + " " +
                        messages->loadString(333, file.c_str()))
                           .str());
  }
}

}  // namespace
