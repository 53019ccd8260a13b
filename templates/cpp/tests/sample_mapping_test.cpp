// The C++ sample mapping samples/orders-cpp.kiv: it is what the
// class-creation interface makes of the SQLite sample (plus one predefined
// query), and zoracmd turns it into classes that g++ builds with the demo
// program, which then runs on the sample database; the classes' CMake
// fragments build them too, and their part files keep to their format.
//
// KIV_UPDATE_SAMPLES=1 writes the freshly made mapping over the sample
// instead of comparing them.
#include "templatetest.hpp"

#include "core/codegen/defaultmethods.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/classedits.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "kiv/testing/odbc_world.h"

#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

using kiv::testing::OdbcWorld;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using kiv::testing::CommandResult;
using kiv::testing::runCommand;

// One world for the program: the ODBC installer library keeps the first
// user configuration it reads.
class CppSample : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ::setenv("KIVLANG", "CPP", 1);
    ::setenv("KIVSNIP", (env("KIV_STAGE_DIR") + "/share/kiv/cpp").c_str(), 1);
    world_ = new OdbcWorld;
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  void SetUp() override {
    ModelSession::install(codaModel::instance());
    installDefaultMethods();
    codaModel::instance()->reset();
    dir_ = kiv::testing::makeScratchDir("kiv-cpp-sample-");
  }
  void TearDown() override {
    codaModel::instance()->reset();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }
  static std::filesystem::path sample() { return std::filesystem::path(env("KIV_SOURCE_DIR")) / "samples/orders-cpp.kiv"; }

  static inline OdbcWorld* world_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(CppSample, SampleMappingIsWhatTheClassCreationInterfaceMakes) {
  {
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, OdbcWorld::kSqliteDsn);
    ASSERT_EQ(tables.numberOfElements(), 4u);
    creator.setClassComment("A table of the orders sample");
    creator.createPO(tables);
  }
  ClassInfo* product = GlobClass::instance()->findClass("Products", false);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->getGenLanguage(), langCpp);
  EXPECT_EQ(product->getGenDataAPI(), apiODBC);

  // The query a user adds: products under a price, cheapest first.
  SqlParamInfo* marker = new SqlParamInfo("maxPrice", columnType(3, dbODBC, false), 9, 2, "N");
  auto* statement = new SqlStatementInfo("cheaperThan", product->getFixedPdqPart(), "WHERE unit_price < ? ORDER BY unit_price");
  statement->addParameter(marker);
  auto* query = new PreDefinedQuery("cheaperThan", statement, product);
  query->addParameter(new OOParamInfo("maxPrice", marker, query, "IBinaryCodedDecimal", dirInput, styleArgument));
  product->addPDQ(query);

  // Generated where zoracmd runs, so the file names no folder of this machine.
  codaModel::instance()->setGenToCWD(true);
  codaModel::instance()->setGenDirectory(".");
  const std::filesystem::path made = dir_ / "orders-cpp.kiv";
  codaModel::instance()->kivSave(made.c_str(), false);
  if (env("KIV_UPDATE_SAMPLES") == "1") std::filesystem::copy_file(made, sample(), std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(readFile(made), readFile(sample())) << "samples/orders-cpp.kiv is out of date; KIV_UPDATE_SAMPLES=1 remakes it";
}

TEST_F(CppSample, SampleGeneratesBuildsAndRunsItsDemo) {
  std::filesystem::copy_file(sample(), dir_ / "orders-cpp.kiv");
  const std::string stage = env("KIV_STAGE_DIR");
  CommandResult generated = runCommand("cd '" + dir_.string() + "' && '" + stage + "/bin/zoracmd' /F /Q orders-cpp.kiv");
  ASSERT_EQ(generated.status, 0) << generated.output;

  // Each generated source on its own, as a user builds them: one that
  // lacks an include it needs fails here.
  CommandResult compiled = compileCpp(dir_, "*.cpp " + sourceFile("samples/orders-cpp-demo.cpp"), "demo");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult ran = runCommand("cd '" + dir_.string() + "' && ./demo");
  EXPECT_EQ(ran.status, 0) << ran.output;
  for (const char* line : {"13 Paper clips at 1.2", "1001 of customer 1 on 2024-04-02, shipped",
                           "Product 12 is the Desk lamp, 15 in stock", "After adding product 20: 3 products"})
    EXPECT_NE(ran.output.find(line), std::string::npos) << line << "\n" << ran.output;
  EXPECT_NE(ran.output.find("demo done"), std::string::npos) << ran.output;
}

// Edits of the class and attribute pages, made through the setters the
// pages call: a file or library name of another class and member names
// that generated code would declare twice or could not compile are refused;
// the edits beside them are taken, and every class still builds from its
// own files into a library of its own.
TEST_F(CppSample, RefusedEditsKeepEveryClassBuildingFromItsOwnFiles) {
  ASSERT_EQ(codaModel::instance()->kivLoad(sample().c_str(), false), 0);
  GlobClass* classes = GlobClass::instance();
  ClassInfo* products = classes->findClass("Products", false);
  ASSERT_NE(products, nullptr);
  auto expectRefused = [](const std::function<void()>& edit, const IString& text) {
    try {
      edit();
      ADD_FAILURE() << "accepted, expected: " << text;
    } catch (const IException& e) {
      EXPECT_EQ(IString(e.text()), text);
    }
  };
  KivMessages* messages = KivMessages::instance();
  expectRefused([&] { classEdits::setFilename(products, "Orders"); }, messages->loadString(510, "Orders"));
  expectRefused([&] { classEdits::setFilename(products, "OrdersManager"); }, messages->loadString(510, "Orders"));
  expectRefused([&] { classEdits::setDllName(products, "Orders"); }, messages->loadString(510, "Orders"));
  // The attribute sku gives the class the first two (634); the last names a
  // class generated beside Products (633).
  for (const auto& [name, why, whose] : {std::tuple{"skuNull", 634, "sku"}, std::tuple{"isSkuNull", 634, "sku"},
                                         std::tuple{"ProductsDataId", 633, "ProductsDataId"}})
    expectRefused([&] { classes->renameAttr("Products", "name", name); },
                  messages->loadString(506, "C++", name, messages->loadString(why, whose)));

  classEdits::setFilename(products, "Goods");
  classEdits::setDllName(products, "GoodsLib");
  classes->renameAttr("Products", "name", "skuName");
  classes->renameAttr("Products", "description", "isSkuNew");
  codaModel::instance()->setGenToCWD(true);
  codaModel::instance()->kivSave((dir_ / "edited.kiv").c_str(), false);

  const std::string stage = env("KIV_STAGE_DIR");
  CommandResult generated = runCommand("cd '" + dir_.string() + "' && '" + stage + "/bin/zoracmd' /F /Q edited.kiv");
  ASSERT_EQ(generated.status, 0) << generated.output;
  for (const char* file : {"Orders.hpp", "Orders.cpp", "Orders.icc", "Goods.hpp", "Goods.cpp", "Goods.icc"})
    EXPECT_TRUE(std::filesystem::exists(dir_ / file)) << file;
  EXPECT_EQ(readFile(dir_ / "Orders.hpp").find("class Products"), std::string::npos);

  // Each class's compile reads the standard headers that the runtime's
  // headers bring in from their precompiled form, made with the flags of a
  // shared library's source; each class still builds from its own files.
  const std::string pch = env("KIV_CXX_PIC_PCH");
  std::ofstream(dir_ / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.25)\n"
                                            "project(edited_classes CXX)\n"
                                            "set(CMAKE_CXX_STANDARD 20)\n"
                                         << (pch.empty() ? "" : "add_compile_options(-include \"" + pch + "\")\n")
                                         << "file(GLOB fragments \"${CMAKE_CURRENT_SOURCE_DIR}/*.icc\")\n"
                                            "foreach(fragment IN LISTS fragments)\n"
                                            "  include(${fragment})\n"
                                            "endforeach()\n";
  CommandResult built = runCommand("cd '" + dir_.string() + "' && cmake -S . -B build -DCMAKE_PREFIX_PATH='" + stage +
                                   "' -DCMAKE_CXX_COMPILER='" + env("KIV_CXX") +
                                   "' -DCMAKE_CXX_FLAGS='-Wall -Wextra -Werror' && cmake --build build");
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "build/libGoodsLib.so"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "build/libOrders.so"));
}

// The ".icc" fragment of a class builds it with CMake against the runtime,
// and its part files keep to the documented format.
TEST_F(CppSample, BuildFragmentAndPartFilesOfTheSample) {
  std::filesystem::copy_file(sample(), dir_ / "orders-cpp.kiv");
  const std::string stage = env("KIV_STAGE_DIR");
  CommandResult generated = runCommand("cd '" + dir_.string() + "' && '" + stage + "/bin/zoracmd' /F /Q orders-cpp.kiv");
  ASSERT_EQ(generated.status, 0) << generated.output;

  std::ofstream(dir_ / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.25)\n"
                                            "project(orders_classes CXX)\n"
                                            "set(CMAKE_CXX_STANDARD 20)\n"
                                            "include(Products.icc)\n"
                                            "include(Orders.icc)\n";
  // The staged tree is laid out as an installation, package files included.
  CommandResult built = runCommand("cd '" + dir_.string() + "' && cmake -S . -B build -DCMAKE_PREFIX_PATH='" + stage +
                                   "' -DCMAKE_CXX_COMPILER='" + env("KIV_CXX") +
                                   "' -DCMAKE_CXX_FLAGS='-Wall -Wextra -Werror' && cmake --build build");
  ASSERT_EQ(built.status, 0) << built.output;
  // The library takes the class's DLL name.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "build/libProduct1.so"));

  const std::string keywords = " KIVPART part kind class header description base datasource items parameter "
                               "attribute field shows action end ";
  int partFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (entry.path().extension() != ".vbf") continue;
    ++partFiles;
    std::istringstream lines(readFile(entry.path()));
    std::string line, last;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "KIVPART 1") << entry.path();
    while (std::getline(lines, line)) {
      EXPECT_NE(keywords.find(" " + line.substr(0, line.find(' ')) + " "), std::string::npos)
          << entry.path() << ": " << line;
      last = line;
    }
    EXPECT_EQ(last, "end") << entry.path();
  }
  EXPECT_EQ(partFiles, 4 * 10);
}

}  // namespace
