// Every double that SQLite keeps, read back by a class that zoracmd
// generates and g++ builds: a million random bit patterns (subnormals,
// infinities and NaNs among them) and the ends of the range, zeros of both
// signs and the doubles around each power of ten, written by SQLite's own
// library with bound values, must come back with the very bits SQLite
// holds for them.
#include "templatetest.hpp"

#include "core/codegen/defaultmethods.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/modelsession.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::runCommand;

// The doubles written: random bit patterns first, then the edges.
std::vector<double> drawnDoubles(std::size_t randomCount) {
  std::vector<double> values;
  std::mt19937_64 bits(20261217);
  for (std::size_t at = 0; at < randomCount; ++at) values.push_back(std::bit_cast<double>(bits()));
  const double inf = std::numeric_limits<double>::infinity();
  for (double edge : {0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                      std::nextafter(std::numeric_limits<double>::min(), 0.0), std::numeric_limits<double>::max(),
                      std::nextafter(std::numeric_limits<double>::max(), 0.0), inf, 1.0, 567758.3261140829,
                      869934.8423732549, 2.4889692224208802e-55}) {
    values.push_back(edge);
    values.push_back(-edge);
  }
  for (int power = -323; power <= 308; ++power) {
    const double near = std::strtod(("1e" + std::to_string(power)).c_str(), nullptr);
    double below = near, above = near;
    values.push_back(near);
    for (int step = 0; step < 2; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, inf);
      values.push_back(below);
      values.push_back(above);
    }
  }
  return values;
}

std::string bitsText(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

class ExactDoubles : public ModelSessionTest {
protected:
  ExactDoubles() : ModelSessionTest("kiv-doubles-") {}
  static constexpr const char* kDsn = "kiv_doubles";
  static void SetUpTestSuite() { source_ = std::make_unique<OwnDataSource>(kiv::testing::SampleDatabase::Sqlite, kDsn); }
  static void TearDownTestSuite() { source_.reset(); }

  // Writes the values with bound parameters through SQLite's own library,
  // row k holding the k-th, and returns what SQLite holds of each as the
  // program prints it: "k bits", or "k null" for a NaN, which SQLite keeps
  // as NULL.
  static std::vector<std::string> writeThroughSqlite(const std::vector<double>& values) {
    sqlite3* db = nullptr;
    std::vector<std::string> held;
    EXPECT_EQ(sqlite3_open(source_->sqliteFile().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "DROP TABLE IF EXISTS doubles; CREATE TABLE doubles (id INTEGER PRIMARY KEY, d DOUBLE);"
                           "BEGIN",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT INTO doubles VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
    for (std::size_t at = 0; at < values.size(); ++at) {
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(at + 1));
      sqlite3_bind_double(insert, 2, values[at]);
      EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT id, d FROM doubles ORDER BY id", -1, &select, nullptr), SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW) {
      const std::string id = std::to_string(sqlite3_column_int64(select, 0));
      held.push_back(id + (sqlite3_column_type(select, 1) == SQLITE_NULL ? " null"
                                                                         : " " + bitsText(sqlite3_column_double(select, 1))));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return held;
  }

  static inline std::unique_ptr<OwnDataSource> source_;
};

TEST_F(ExactDoubles, EveryDoubleReadsBackWithItsOwnBits) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  const std::vector<double> values = drawnDoubles(1000000);
  const std::vector<std::string> held = writeThroughSqlite(values);
  ASSERT_EQ(held.size(), values.size());
  // SQLite keeps every drawn double as it is but a NaN (NULL) and -0, which
  // a DOUBLE column keeps as 0: the measure is SQLite's own value.
  std::size_t kept = 0;
  for (std::size_t at = 0; at < values.size(); ++at)
    if (held[at] == std::to_string(at + 1) + " " + bitsText(values[at])) ++kept;
  EXPECT_GT(kept, values.size() * 99 / 100);

  KivCreateClass creator;
  creator.createPO(odbcTables(creator, kDsn));
  std::string className, fileName;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    className = name.str();
    fileName = cls->getFilename().str();
  }
  ASSERT_FALSE(className.empty());
  std::filesystem::create_directories(dir_ / "src");
  std::ofstream(dir_ / "src/check.cpp")
      << "#include \"" << fileName << ".hpp\"\n#include \"ida/idaexcpt.hpp\"\n"
      << "#include <bit>\n#include <cstdint>\n#include <cstdio>\n#include <iostream>\n#include <string>\n"
      << "int main(int, char** argv) {\n  try {\n"
      << "    " << className << "Datastore ds(argv[1]);\n    ds.connect(argv[1], \"\", \"\");\n"
      << "    " << className << "Manager rows;\n    rows.selectAll(ds);\n"
      << "    for (unsigned long i = 1; i <= rows.numberOfItems(); ++i) {\n"
      << "      const " << className << "& row = rows.item(i);\n"
      << "      const std::string id = std::to_string(row.id());\n"
      << "      if (row.isDNull()) std::printf(\"%s null\\n\", id.c_str());\n"
      << "      else std::printf(\"%s %016llx\\n\", id.c_str(),\n"
      << "                       static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(row.d())));\n"
      << "    }\n    ds.commit();\n    ds.disconnect();\n"
      << "  } catch (const IException& e) {\n    std::cerr << \"error: \" << e.text() << \"\\n\";\n    return 1;\n  }\n"
      << "  return 0;\n}\n";
  CommandResult generated = saveAndGenerate(dir_ / "doubles.kiv", dir_ / "src");
  ASSERT_EQ(generated.status, 0) << generated.output;
  CommandResult compiled = compileCppTogether(dir_ / "src", cppSourcesIn(dir_ / "src"));
  ASSERT_EQ(compiled.status, 0) << compiled.output;

  // The rows go to a file, the program's own error and the shell's word of
  // a crash to the output shown on failure.
  CommandResult ran = runCommand("cd '" + (dir_ / "src").string() + "' && { ./check " + kDsn + " > read.txt; }");
  ASSERT_EQ(ran.status, 0) << ran.output;
  std::ifstream read(dir_ / "src/read.txt");
  std::string line;
  std::size_t row = 0, wrong = 0;
  while (std::getline(read, line)) {
    ASSERT_LT(row, held.size()) << line;
    if (line != held[row] && ++wrong <= 10)
      ADD_FAILURE() << "read " << line << ", SQLite holds " << held[row];
    ++row;
  }
  EXPECT_EQ(row, held.size());
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
