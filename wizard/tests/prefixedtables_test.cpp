// Tables named as real schemas name them: many share a prefix, some long
// names differ only at their end. The guide maps them all, zoracmd
// generates every class with status 0, and the generated code builds: in
// C++ every class's build fragment goes into one CMake project, which
// needs a library name of its own for each class; in Java javac compiles
// every class.
#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "wizardfixture.hpp"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::OdbcWorld;
using kiv::testing::runCommand;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Thirty tables of three prefixes, whose class names share their first
// seven characters within a prefix, and long names alike up to their end.
std::vector<std::string> tableNames() {
  std::vector<std::string> names;
  for (const char* prefix : {"customer_", "bucardo_", "sl_"})
    for (const char* rest : {"orders", "notes", "config", "rate", "log_1", "log_2", "seqlog", "setsync", "node", "path"})
      names.push_back(prefix + std::string(rest));
  for (const char* name : {"measurement_2024_01", "measurement_2024_02", "accounts", "accounts_archive"})
    names.push_back(name);
  return names;
}

class PrefixedTables : public WizardTest {
protected:
  static constexpr const char* kDsn = "kiv_prefixes";

  static void SetUpTestSuite() {
    world_ = new OdbcWorld;
    std::ofstream sql(world_->dir() / "prefixes.sql");
    for (const std::string& name : tableNames())
      sql << "CREATE TABLE " << name << " (id INTEGER NOT NULL PRIMARY KEY, note VARCHAR(20));\n";
    sql.close();
    world_->addSqliteSource(kDsn, "prefixes.sqlite", world_->dir() / "prefixes.sql");
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }

  void SetUp() override {
    WizardTest::SetUp();
    dir_ = kiv::testing::makeScratchDir("kiv-prefixed-tables-");
  }
  void TearDown() override {
    WizardTest::TearDown();
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }

  // The guide maps every table in the variant of KIVLANG, the mapping is
  // saved, and zoracmd generates it into the scratch folder.
  CommandResult mapAndGenerate(const char* variant) {
    ::setenv("KIVLANG", variant, 1);
    KivGuideBook* book = openBook();
    press(book, Wayfarer::nextId);
    chooseProduct(book, "ODBC");
    chooseDatabase(book, kDsn);
    press(book, Wayfarer::nextId);
    click(book->dataBasePage()->connectButton());
    kivtest::processEvents();
    std::vector<IString> tables;
    for (const std::string& name : tableNames()) tables.push_back(name);
    selectTables(book, tables);
    press(book, Wayfarer::doneId);
    EXPECT_EQ(GlobClass::instance()->numElements(), tableNames().size());
    codaModel* model = codaModel::instance();
    model->setGenToCWD(true);
    model->kivSave((dir_ / "prefixes.kiv").c_str(), false);
    return runCommand("cd '" + dir_.string() + "' && KIVLANG=" + variant + " '" + env("KIV_STAGE_DIR") +
                      "/bin/zoracmd' /F /Q prefixes.kiv");
  }

  static inline OdbcWorld* world_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(PrefixedTables, EveryCppClassBuildsItsOwnLibraryInOneProject) {
  CommandResult generated = mapAndGenerate("CPP");
  ASSERT_EQ(generated.status, 0) << generated.output;
  std::set<std::string> fragments;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().extension() == ".icc") fragments.insert(entry.path().filename().string());
  EXPECT_EQ(fragments.size(), tableNames().size());

  std::ofstream project(dir_ / "CMakeLists.txt");
  project << "cmake_minimum_required(VERSION 3.25)\nproject(prefixed_tables CXX)\nset(CMAKE_CXX_STANDARD 20)\n";
  // Each class's compile reads the standard headers that the runtime's
  // headers bring in from their precompiled form (made with the flags of a
  // shared library's source here), which spares a good part of its CPU;
  // every class keeps its own target and its own library.
  if (const std::string pch = env("KIV_CXX_PIC_PCH"); !pch.empty())
    project << "add_compile_options(-include \"" << pch << "\")\n";
  for (const std::string& fragment : fragments) project << "include(" << fragment << ")\n";
  project.close();
  CommandResult built = runCommand("cd '" + dir_.string() + "' && cmake -S . -B build -DCMAKE_PREFIX_PATH='" +
                                   env("KIV_STAGE_DIR") + "' -DCMAKE_CXX_COMPILER='" + env("KIV_CXX") +
                                   "' && cmake --build build -j 4 2>&1");
  ASSERT_EQ(built.status, 0) << built.output;
  // The short forms count on where their first seven characters meet.
  for (const char* library : {"libCustome1.so", "libCustome2.so", "libCustom10.so", "libSl_log_1.so",
                              "libSl_log_2.so", "libMeasure2.so", "libAccount2.so"})
    EXPECT_TRUE(std::filesystem::exists(dir_ / "build" / library)) << library;
}

TEST_F(PrefixedTables, EveryJavaClassCompiles) {
  CommandResult generated = mapAndGenerate("JAVA");
  ASSERT_EQ(generated.status, 0) << generated.output;
  CommandResult compiled = runCommand("cd '" + dir_.string() + "' && find . -name '*.java' > sources.txt && '" +
                                      env("KIV_JAVAC") + "' -encoding UTF-8 -d classes @sources.txt 2>&1");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "classes/Customer_orders/Customer_orders.class"));
}

}  // namespace
