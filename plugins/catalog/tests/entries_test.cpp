// Each plug-in file as the system loads it: exactly the 20 entry points
// exported, and the user count of Initialize and Deinitialize around one
// shared environment.
#include "core/catalog/rdbmgrdll.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// Appended in place: optimised, GCC 12 sees a copy out of bounds in
// std::string(<literal>) + "/" (array-bounds, depending on the literal's length).
std::string pluginPath(const char* name) {
  return std::string(KIV_TEST_PLUGIN_DIR).append("/").append(name).append(".so");
}

// The names of the file's exported (defined, dynamic) symbols.
std::set<std::string> exportedNames(const std::string& file) {
  std::set<std::string> names;
  std::string command = "nm -D --defined-only '" + file + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  EXPECT_TRUE(pipe) << command;
  std::array<char, 512> line;
  while (pipe && std::fgets(line.data(), line.size(), pipe.get())) {
    std::string text(line.data());
    std::size_t space = text.rfind(' ');
    names.insert(text.substr(space + 1, text.find_last_not_of("\r\n") - space));
  }
  return names;
}

class PluginFile : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    handle_ = ::dlopen(pluginPath(GetParam()).c_str(), RTLD_NOW);
    ASSERT_NE(handle_, nullptr) << ::dlerror();
  }
  void TearDown() override {
    if (handle_)
      ::dlclose(handle_);
  }
  template <class Fn> Fn entry(const char* name) {
    void* address = ::dlsym(handle_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Fn>(address);
  }
  void* handle_ = nullptr;
};

TEST_P(PluginFile, ExportsExactlyTheTwentyEntries) {
  std::set<std::string> expected = {
      "RdbMgrDllInitialize",     "RdbMgrDllDeinitialize",      "RdbMgrDllGetDatabases",
      "RdbMgrDllConnect",        "RdbMgrDllDisconnect",        "RdbMgrDllGetTables",
      "RdbMgrDllGetTableInfo",   "RdbMgrDllGetAllColumns",     "RdbMgrDllGetForeignKeys",
      "RdbMgrDllIsInstalled",    "RdbMgrDllGetPrimaryKeys",    "RdbMgrDllGetUniqueIndices",
      "RdbMgrDllGetFilterEnable", "RdbMgrDllGetDbType",        "RdbMgrDllWhichTblTypesAvail",
      "RdbMgrDllWhichTblTypeDft", "RdbMgrDllGetStmtInfo",      "RdbMgrDllGetStorProcs",
      "RdbMgrDllGetStorProcParams", "RdbMgrDllGetQuoteChar"};
  EXPECT_EQ(exportedNames(pluginPath(GetParam())), expected);
}

TEST_P(PluginFile, InitializeCountsUsersOfOneEnvironment) {
  auto initialize = entry<decltype(&RdbMgrDllInitialize)>("RdbMgrDllInitialize");
  auto deinitialize = entry<decltype(&RdbMgrDllDeinitialize)>("RdbMgrDllDeinitialize");
  auto types = entry<decltype(&RdbMgrDllWhichTblTypesAvail)>("RdbMgrDllWhichTblTypesAvail");

  // Without a user, Deinitialize changes nothing.
  deinitialize(nullptr);
  ModuleHandle first = initialize();
  ModuleHandle second = initialize();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);

  // One user left: the environment still answers.
  deinitialize(first);
  ISequence<IString> names;
  EXPECT_EQ(types(first, names), 1);
  EXPECT_FALSE(names.isEmpty());
  deinitialize(first);
  // A count already at 0 stays there; the next user gets a working
  // environment again.
  deinitialize(first);
  ModuleHandle again = initialize();
  names.removeAll();
  EXPECT_EQ(types(again, names), 1);
  EXPECT_FALSE(names.isEmpty());
  deinitialize(again);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginFile, ::testing::Values("zora0s10", "zora0o10"));

}  // namespace
