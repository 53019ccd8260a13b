// Tests of loading modules by name and of resource catalogs.
#include "trellis/imodule.hpp"
#include "trellis/iresourcelibrary.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Checks how a module's identity leads to other modules and catalogs: a base name and a two-letter
// code give the sibling's name, and the asker's directory is where it is looked for. The loading
// tests use real modules from this directory, which call each other and return 42 as proof of the
// right file. The catalog tests write small .res files into a directory of their own and read
// texts by number. The address of this constant also serves to identify the test program.
const IString moduleDir(TRELLIS_TEST_MODULE_DIR);

TEST(IModuleIdentity, SiblingRuleWritesOverCharactersFiveAndSix) {
  struct Case {
    const char* base;
    const char* code;
    const char* expected;
  } cases[] = {
      {"zoracl10", "R4", "ZORAR410"}, {"ZORACM10", "r1", "ZORAR110"}, {"kivcm10x", "KV", "KIVCKV0X"},
      {"abc", "R1", "ABC R1"},        {"abcd", "HL", "ABCDHL"},
  };
  // The base is put in upper case and its characters five and six give way to the code: zoracl10
  // becomes ZORACL10, and CL becomes R4, giving ZORAR410. A base shorter than four is filled with
  // blanks first, so abc with R1 gives "ABC R1".
  for (const Case& c : cases) EXPECT_EQ(IModuleIdentity::siblingName(c.base, c.code), c.expected) << c.base;

  // A library that programs link is loaded by its versioned name, and is
  // still named as its module.
  for (const char* file : {"/opt/kiv/lib/zoracl10.so", "/opt/kiv/lib/zoracl10.so.1", "/opt/kiv/lib/zoracl10.so.1.1.0"}) {
    IModuleIdentity id = IModuleIdentity::forFile(file);
    EXPECT_EQ(id.baseName(), "zoracl10") << file;
    EXPECT_EQ(id.directory(), "/opt/kiv/lib") << file;
    EXPECT_EQ(id.siblingName("R4"), "ZORAR410") << file;
  }
  EXPECT_EQ(IModuleIdentity::forFile("/opt/kiv/share/notes.1").baseName(), "notes");
  EXPECT_EQ(IModuleIdentity::platform().baseName(), "trellis") << IModuleIdentity::platform().fileName();
  IModuleIdentity program = IModuleIdentity::containing(&moduleDir);
  EXPECT_TRUE(program.fileName().startsWith("/") && program.baseName() == "trellis_tests") << program.fileName();
}

TEST(IDynamicLinkLibrary, ModuleFindsItsSiblingBesideItself) {
  IDynamicLinkLibrary asker(moduleDir + "/tmodaa10.so");
  // The identity is an object inside the loaded module, so it is used only while asker is in
  // scope.
  const IModuleIdentity* id = asker.procAddressAs<const IModuleIdentity* (*)()>("tmodIdentity")();
  EXPECT_EQ(id->fileName(), moduleDir + "/tmodaa10.so");
  EXPECT_EQ(id->baseName(), "tmodaa10");
  // tmodxy10.so is not on the loader path: only the search beside the asker finds it.
  EXPECT_EQ(asker.procAddressAs<int (*)()>("tmodSiblingValue")(), 42);

  IDynamicLinkLibrary sibling("TMODXY10", *id);
  EXPECT_EQ(sibling.fileName(), moduleDir + "/tmodxy10.so");
  EXPECT_THROW(IDynamicLinkLibrary("TMODXY10"), IAccessError);  // not beside the platform library
}

TEST(IDynamicLinkLibrary, MissingModuleAndEntryPointRaiseAccessErrors) {
  // Nothing loads tmodaa10 in this test; its path only says in which directory to look.
  IModuleIdentity asker = IModuleIdentity::forFile(moduleDir + "/tmodaa10.so");
  try {
    IDynamicLinkLibrary missing("TMODZZ10", asker);
    FAIL() << "loaded a module that does not exist";
  } catch (const IAccessError& e) {
    EXPECT_TRUE(IString(e.text()).includes("tmodzz10.so")) << e.text();
  }
  IDynamicLinkLibrary lib("tmodxy10", asker);
  EXPECT_NO_THROW(lib.procAddress("tmodValue"));
  try {
    lib.procAddress("noSuchEntry");
    FAIL() << "found an entry point that does not exist";
  } catch (const IAccessError& e) {
    EXPECT_TRUE(IString(e.text()).includes("noSuchEntry")) << e.text();
  }
}

TEST(IDynamicLinkLibrary, PlatformNamesMapThroughTheTableAndOverrides) {
  ::unsetenv("KIV_LIB_SKARNCLI");
  EXPECT_EQ(IDynamicLinkLibrary::fileNameFor("ODBC32"), "libodbc.so.2");
  EXPECT_EQ(IDynamicLinkLibrary::fileNameFor("odbcinst"), "libodbcinst.so.2");
  // A name without a table entry is put in lower case and gets .so; a .DLL ending, as in the last
  // case, is dropped first.
  EXPECT_EQ(IDynamicLinkLibrary::fileNameFor("SKARNCLI"), "skarncli.so");
  EXPECT_EQ(IDynamicLinkLibrary::fileNameFor("zorajd10"), "zorajd10.so");
  EXPECT_EQ(IDynamicLinkLibrary::fileNameFor("zoraR410.DLL"), "zorar410.so");

  ::setenv("KIV_LIB_SKARNCLI", (moduleDir + "/tmodxy10.so").c_str(), 1);
  // The variable is KIV_LIB_ and the module's name. It leads to tmodxy10.so, so the 42 below
  // proves that the override chose the file.
  IDynamicLinkLibrary client("SKARNCLI");
  EXPECT_EQ(client.procAddressAs<int (*)()>("tmodValue")(), 42);
  ::unsetenv("KIV_LIB_SKARNCLI");
}

class ResourceCatalog : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep tests and parallel runs out of each other's
    // directory, which TearDown deletes whole.
    dir_ = std::filesystem::temp_directory_path() /
           ("trellis-res-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // No such library is ever written; only its directory and base name matter to the search.
    asker_ = IModuleIdentity::forFile(IString(dir_.string()) + "/zoracl10.so");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Binary mode keeps the line ends exactly as the test gives them, and the temporary stream
  // closes with the statement, so the catalog is complete before it is opened.
  void write(const char* file, const char* content) { std::ofstream(dir_ / file, std::ios::binary) << content; }

  std::filesystem::path dir_;
  IModuleIdentity asker_;
};

TEST_F(ResourceCatalog, TextsAreFoundByNumberBesideTheAsker) {
  write("zorar410.res",
        "# comment\r\n"
        "1271\tThe library %1 could not be loaded.\r\n"
        "\n"
        "5\tTwo\\nlines\\tand a \\\\ backslash \xc3\xa9\n"
        "7\tfirst\n"
        "7\tlast\n");
  IResourceLibrary messages(asker_.siblingName("R4"), asker_);
  EXPECT_EQ(messages.fileName(), IString(dir_.string()) + "/zorar410.res");
  EXPECT_EQ(messages.loadString(1271), "The library %1 could not be loaded.");
  EXPECT_EQ(messages.loadString(5), "Two\nlines\tand a \\ backslash \xc3\xa9");
  EXPECT_EQ(messages.loadString(7), "last");
  // The numbers are 1271, 5 and 7: the repeated 7 counts once, with its last text, and the comment
  // and the blank line do not count.
  EXPECT_EQ(messages.numberOfStrings(), 3u);
}

TEST_F(ResourceCatalog, MissingNumberAndMissingCatalogAreReportedClearly) {
  write("zorar410.res", "1\tone\n");
  IResourceLibrary messages("ZORAR410", asker_);
  try {
    // The catalog opens without trouble; only asking for the number throws. A missing catalog,
    // below, throws from the constructor.
    messages.loadString(99);
    FAIL() << "found a text that is not there";
  } catch (const IAccessError& e) {
    IString text(e.text());
    EXPECT_TRUE(text.includes("99") && text.includes("zorar410.res")) << text;
  }
  try {
    IResourceLibrary none("TSTXR910", asker_);
    FAIL() << "opened a catalog that is not there";
  } catch (const IAccessError& e) {
    EXPECT_TRUE(IString(e.text()).includes("tstxr910.res")) << e.text();
  }
}

}  // namespace
