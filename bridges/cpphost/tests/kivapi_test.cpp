// The mapping-file query interface over the C++ sample mapping, and the
// session model's command-line rules.
#include "cpphost/kivapi.hpp"
#include "cpphost/kstclient.hpp"
#include "cpphost/kstcodamodel.hpp"
#include "core/model/globclass.hpp"

#include <gtest/gtest.h>

#include "kiv/testing/command.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// Copies the names out of the bag, so the result stays good when a later query refills that bag.
// Order and duplicates are lost, so comparisons made through it look only at which names occur.
// The bag must not be null.
std::set<std::string> asSet(const IBag<IString>* bag) {
  std::set<std::string> s;
  for (const IString& e : *bag) s.insert(std::string(e.view()));
  return s;
}

class KivApi : public ::testing::Test {
protected:
  void SetUp() override {
    // KIV_SOURCE_DIR must be set before the tests run: a std::string cannot be built from the null
    // that getenv returns for an unset variable.
    std::string source = std::getenv("KIV_SOURCE_DIR");
    ::setenv("KIVLANG", "CPP", 1);
    ::setenv("KIVSNIP", (source + "/templates/cpp").c_str(), 1);
    sample = IString(source + "/samples/orders-cpp.kiv");
  }
  // The environment belongs to the whole process, so without this the KstModel and KstClient tests
  // would run with these settings too. The variables are removed, not put back to earlier values.
  void TearDown() override {
    ::unsetenv("KIVLANG");
    ::unsetenv("KIVSNIP");
  }
  IString sample;
};

TEST_F(KivApi, StateCodesOfTheNameAndOfANullHandle) {
  struct Case {
    std::string name;
    int state;
  };
  // Neither name can be loaded, yet the reason is read from the handle's state, and the handle
  // still has to be deleted.
  for (const Case& c : {Case{"", getKivInfo::emptyName}, Case{"/no/such/dir/x.kiv", getKivInfo::missingFile}}) {
    IString name(c.name);
    getKivInfo* info = createKestrelKIVAPIInstance(name);
    EXPECT_EQ(getState(info), c.state) << c.name;
    deleteKestrelKIVAPIInstance(info);
  }
  // A null handle is a legal argument throughout: the state and load calls answer failed, the list
  // queries null, the title an empty string, and the delete does nothing.
  EXPECT_EQ(getState(nullptr), getKivInfo::failed);
  IString name = sample;
  EXPECT_EQ(load(nullptr, name), getKivInfo::failed);
  EXPECT_EQ(getParts(nullptr), nullptr);
  EXPECT_EQ(getClasses(nullptr), nullptr);
  EXPECT_EQ(getGeneratedFiles(nullptr), nullptr);
  EXPECT_TRUE(getTitle(nullptr).isEmpty());
  deleteKestrelKIVAPIInstance(nullptr);
}

TEST_F(KivApi, AnswersTheSampleMappingsPartsClassesTitleAndFiles) {
  IString name = sample;
  getKivInfo* info = createKestrelKIVAPIInstance(name);
  ASSERT_EQ(getState(info), getKivInfo::ok);
  EXPECT_EQ(getTitle(info), sample);
  // The classes land in the process-wide GlobClass instance rather than in the handle, so the
  // count is taken there.
  EXPECT_EQ(GlobClass::instance()->numElements(), 4u);

  IBag<IString>* parts = getParts(info);
  // Must be copied before getClasses runs: afterwards the parts pointer leads to the class names.
  std::set<std::string> partNames = asSet(parts);
  EXPECT_FALSE(partNames.empty());
  for (const std::string& p : partNames)
    EXPECT_TRUE(p.ends_with(".vbe") || p.ends_with(".vbf")) << p;

  IBag<IString>* classes = getClasses(info);
  EXPECT_EQ(classes, parts);  // one list, refilled by each call
  std::set<std::string> classNames = asSet(classes);
  EXPECT_TRUE(classNames.count("Customers")) << classes->numberOfElements();

  std::set<std::string> files = asSet(getGeneratedFiles(info));
  EXPECT_FALSE(files.empty());
  for (const std::string& f : files) EXPECT_EQ(partNames.count(f), 0u) << f;
  EXPECT_EQ(getState(info), getKivInfo::ok);

  // A missing file leaves the model and its answers as they were.
  IString missing("/no/such/dir/x.kiv");
  EXPECT_EQ(load(info, missing), getKivInfo::missingFile);
  EXPECT_EQ(asSet(getClasses(info)), classNames);
  EXPECT_EQ(load(info, name), getKivInfo::ok);
  EXPECT_EQ(asSet(getParts(info)), partNames);
  deleteKestrelKIVAPIInstance(info);
  // Deleting the handle also takes down the installed model, so the next test that creates a
  // handle starts without one.
  EXPECT_EQ(codaModel::pCodaModel, nullptr);
}

// An empty name still gives a usable handle whose queries return empty bags, not null. Each query
// overwrites the state, here from noParts to noClasses to noGeneratedFiles, so the state has to be
// read right after the query it belongs to.
TEST_F(KivApi, AnEmptyMappingAnswersNoPartsAndKeepsThatState) {
  IString name("");
  getKivInfo* info = createKestrelKIVAPIInstance(name);
  EXPECT_TRUE(getParts(info)->isEmpty());
  EXPECT_EQ(getState(info), getKivInfo::noParts);
  EXPECT_TRUE(getClasses(info)->isEmpty());
  EXPECT_EQ(getState(info), getKivInfo::noClasses);
  EXPECT_TRUE(getGeneratedFiles(info)->isEmpty());
  EXPECT_EQ(getState(info), getKivInfo::noGeneratedFiles);
  deleteKestrelKIVAPIInstance(info);
}

TEST(KstModel, RecognisesTheLaunchersByName) {
  struct Case {
    const char* path;
    bool launcher;
  };
  // The name must match whole, so kstkiv2 is no launcher. The path ending in prog is expected to
  // count as one, its folder name beginning with kstkiv.exe.
  for (const Case& c : {Case{"/opt/kiv/bin/kstkiv", true}, Case{"keskstkv", true}, Case{"C:\\TOOLS\\KSTKIV.EXE", true},
                        Case{"/x/KesKstKv.exe", true}, Case{"d:\\kstkiv.exe.old\\prog", true},
                        Case{"/usr/bin/kiv", false}, Case{"/x/kstkiv2", false}, Case{"", false},
                        Case{"/x/bridges_cpphost_tests", false}})
    EXPECT_EQ(KSTcodaModel::isLauncher(c.path), c.launcher) << c.path;
}

TEST(KstModel, SplitsTheMappingPathIntoFileAndGenerationDirectory) {
  struct Case {
    const char* given;
    const char* path;
    const char* directory;
  };
  for (const Case& c : {Case{"a.kiv", "./a.kiv", "./"}, Case{"/p/a.kiv", "/p/a.kiv", "/p/"},
                        Case{"C:\\p\\a.kiv", "C:\\p\\a.kiv", "C:\\p\\"}, Case{"sub/a.kiv", "sub/a.kiv", "sub/"}}) {
    // The path is both input and output: "a.kiv" comes back as "./a.kiv" with directory "./",
    // while a path that has a directory comes back unchanged. In each case the directory is a
    // prefix of the path, with its own kind of separator kept.
    IString path(c.given), directory;
    KSTcodaModel::splitMappingPath(path, directory);
    EXPECT_EQ(path, IString(c.path)) << c.given;
    EXPECT_EQ(directory, IString(c.directory)) << c.given;
  }
}

TEST(KstClient, RemovesOnlyPlainPartFileNamesInsideTheGenerationDirectory) {
  namespace fs = std::filesystem;
  fs::path scratch = kiv::testing::makeScratchDir("kstclient-");
  fs::path generation = scratch / "gen";
  // Makes the generation directory itself as well as a folder inside it that bears a part file's
  // extension.
  fs::create_directories(generation / "Folder.vbf");
  auto touch = [](const fs::path& path) { std::ofstream(path) << "x"; };
  for (const char* name : {"Gone.vbe", "Kept.vbe"}) touch(generation / name);
  touch(scratch / "Outside.vbe");
  touch(scratch / "Absolute.vbe");

  IBag<IString> names;
  // Only Gone.vbe may be deleted. The others leave the directory by a relative or absolute path,
  // name a folder, or name nothing that exists; Kept.vbe is left off the list to show that
  // unlisted files survive.
  for (std::string name : {std::string("Gone.vbe"), std::string("../Outside.vbe"), (scratch / "Absolute.vbe").string(),
                           std::string("..\\Outside.vbe"), std::string("Folder.vbf"), std::string(".."),
                           std::string("Missing.vbe")})
    names.add(IString(name));
  // The directory is accepted with or without its trailing separator.
  for (const std::string& directory : {generation.string() + "/", generation.string()}) {
    kstClient::removePartFiles(IString(directory), names);
    EXPECT_FALSE(fs::exists(generation / "Gone.vbe")) << directory;
    EXPECT_TRUE(fs::exists(generation / "Kept.vbe"));
    EXPECT_TRUE(fs::exists(scratch / "Outside.vbe"));
    EXPECT_TRUE(fs::exists(scratch / "Absolute.vbe"));
    EXPECT_TRUE(fs::is_directory(generation / "Folder.vbf"));
    // Puts the deleted file back, since otherwise the second pass would find it gone whatever
    // removePartFiles did.
    touch(generation / "Gone.vbe");
  }
  fs::remove_all(scratch);
}

}  // namespace
