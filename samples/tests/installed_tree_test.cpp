// The installed tree as a new user meets it: installed with cmake --install
// into a scratch prefix, with no template variable and no KIV_PREFIX in the
// environment. Its zoracmd generates the sample mappings from the installed
// template sets, a template variable that is set wins even when its folder
// is empty, and a generated class's CMake fragment builds against the
// installed runtime through find_package(kiv), as the demo does through
// kiv.pc, and the README's value-types program builds through CMake's own
// PkgConfig module.
#include "core/model/kivmessages.hpp"
#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using kiv::testing::CommandResult;
using kiv::testing::runCommand;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string shellWord(const fs::path& path) { return "'" + path.string() + "'"; }

// The body of the first fenced block after marker in the README.
std::string readmeBlockAfter(const std::string& marker) {
  std::ifstream in(fs::path(env("KIV_SOURCE_DIR")) / "README.md", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t body = text.find('\n', text.find("```", at)) + 1;
  return text.substr(body, text.find("```", body) - body);
}

// Every variable that could point the programs at a template set or an
// installation is left out of their environment.
const std::string kClean = "env -u ZORASNIP -u KIVSNIP -u LUCPPMAIN -u KIV_PREFIX -u KIVLANG -u CMAKE_PREFIX_PATH ";

class InstalledTree : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(kiv::testing::makeScratchDir("kiv-installed-"));
    CommandResult installed =
        runCommand("cmake --install " + shellWord(env("KIV_BINARY_DIR")) + " --prefix " + shellWord(prefix()));
    installOutput_ = new std::string(installed.status == 0 ? "" : installed.output + "\n(install failed)");
  }
  static void TearDownTestSuite() {
    if (!std::getenv("KIV_KEEP")) fs::remove_all(*root_);
    delete root_;
    delete installOutput_;
  }
  void SetUp() override {
    ASSERT_EQ(*installOutput_, "");
    static int n = 0;
    work_ = *root_ / ("work" + std::to_string(++n));
    fs::create_directories(work_);
  }

  static fs::path prefix() { return *root_ / "prefix"; }
  static fs::path samples() { return prefix() / "share/kiv/samples"; }

  // Runs the installed zoracmd on a copy of an installed sample mapping in
  // the work folder; variables are "NAME=value" words put before it.
  CommandResult generate(const std::string& mapping, const std::string& variables) const {
    fs::copy_file(samples() / mapping, work_ / mapping);
    return runCommand("cd " + shellWord(work_) + " && " + kClean + variables + " " + shellWord(prefix() / "bin/zoracmd") +
                      " /F /Q " + mapping);
  }

  static inline fs::path* root_ = nullptr;
  static inline std::string* installOutput_ = nullptr;
  fs::path work_;
};

TEST_F(InstalledTree, ZoracmdGeneratesTheSamplesWithNoTemplateVariable) {
  struct Case {
    const char* mapping;
    const char* variables;
    const char* expected;  // one of the files written
  };
  // The Java variant is the default of a core library named zora...
  const Case cases[] = {{"orders.kiv", "", "Products.java"},
                        {"orders-pg.kiv", "KIVLANG=JAVA", "Products.java"},
                        {"orders-cpp.kiv", "KIVLANG=CPP", "Products.hpp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapping);
    fs::remove_all(work_);
    fs::create_directories(work_);
    CommandResult r = generate(c.mapping, c.variables);
    EXPECT_EQ(r.status, 0) << r.output;
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(work_)) found |= entry.path().filename() == c.expected;
    EXPECT_TRUE(found) << r.output;
  }
}

TEST_F(InstalledTree, ASetTemplateVariableWinsEvenWhenItsFolderIsEmpty) {
  fs::create_directories(work_ / "empty");
  CommandResult r = generate("orders-cpp.kiv", "KIVLANG=CPP KIVSNIP=" + shellWord(work_ / "empty"));
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.output.find(KivMessages::instance()->loadString(900, "acpp.vbe", "KIVSNIP").str()), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(work_ / "Products.hpp"));
}

TEST_F(InstalledTree, GeneratedClassesBuildAgainstTheInstalledRuntime) {
  CommandResult generated = generate("orders-cpp.kiv", "KIVLANG=CPP");
  ASSERT_EQ(generated.status, 0) << generated.output;

  // The CMake fragments, through find_package(kiv).
  std::ofstream(work_ / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.25)\n"
                                             "project(orders_classes CXX)\n"
                                             "set(CMAKE_CXX_STANDARD 20)\n"
                                             "include(Products.icc)\n"
                                             "include(Orders.icc)\n";
  CommandResult built = runCommand("cd " + shellWord(work_) + " && " + kClean + "cmake -S . -B build -DCMAKE_PREFIX_PATH=" +
                                   shellWord(prefix()) + " -DCMAKE_CXX_COMPILER=" + shellWord(env("KIV_CXX")) +
                                   " -DCMAKE_CXX_FLAGS='-Wall -Wextra -Werror' && " + kClean + "cmake --build build");
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_TRUE(fs::exists(work_ / "build/libProduct1.so"));
  // Both ways link the runtime by its ABI number, which the installed
  // library file carries.
  const std::string runtime = "zoracl10.so." + env("KIV_RUNTIME_ABI");
  CommandResult needed = runCommand("ldd " + shellWord(work_ / "build/libProduct1.so"));
  EXPECT_NE(needed.output.find(runtime + " => " + (prefix() / "lib" / runtime).string()), std::string::npos)
      << needed.output;

  // The demo program, through the pkg-config file alone: it gives the
  // language standard too, which the compiler's default may be older than.
  CommandResult demo = runCommand("cd " + shellWord(work_) + " && " + kClean + shellWord(env("KIV_CXX")) +
                                  " -Wall -Wextra -Werror -I. -o demo *.cpp " +
                                  shellWord(samples() / "orders-cpp-demo.cpp") + " $(pkg-config --cflags --libs " +
                                  shellWord(prefix() / "lib/pkgconfig/kiv.pc") + ")");
  EXPECT_EQ(demo.status, 0) << demo.output;
  EXPECT_TRUE(fs::exists(work_ / "demo"));
  needed = runCommand("ldd " + shellWord(work_ / "demo"));
  EXPECT_NE(needed.output.find(runtime + " => " + prefix().string()), std::string::npos) << needed.output;
}

// CMake's PkgConfig module takes kiv.pc apart into an imported target; its
// libraries must come after the program's objects on the link line, which
// only names it looks up (not paths taken as link options) do.
TEST_F(InstalledTree, TheReadmeValuesProgramBuildsThroughCMakesPkgConfigModule) {
  const std::string program = readmeBlockAfter("## Values in C++ programs");
  ASSERT_NE(program.find("IBinaryCodedDecimal"), std::string::npos) << program;
  std::ofstream(work_ / "values.cpp") << program;
  std::ofstream(work_ / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.25)\n"
                                             "project(values CXX)\n"
                                             "find_package(PkgConfig REQUIRED)\n"
                                             "pkg_check_modules(KIV REQUIRED IMPORTED_TARGET kiv)\n"
                                             "add_executable(values values.cpp)\n"
                                             "target_link_libraries(values PRIVATE PkgConfig::KIV)\n";
  CommandResult built = runCommand("cd " + shellWord(work_) + " && " + kClean +
                                   "PKG_CONFIG_PATH=" + shellWord(prefix() / "lib/pkgconfig") +
                                   " cmake -S . -B build -DCMAKE_CXX_COMPILER=" + shellWord(env("KIV_CXX")) +
                                   " -DCMAKE_CXX_FLAGS='-Wall -Wextra -Werror' && " + kClean +
                                   "cmake --build build && build/values");
  ASSERT_EQ(built.status, 0) << built.output;
  const std::string printed = readmeBlockAfter("This program prints:");
  ASSERT_FALSE(printed.empty());
  EXPECT_NE(built.output.find(printed), std::string::npos) << built.output;
}

}  // namespace
