// The C entry points of the wizard library and of the GUI library as a
// host calls them, each library loaded by name: the builder, the session
// factories' failures, the session's answers and the commit, and the
// mapping-file name chosen for a C++ host session.
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "kivwfio.hpp"
#include "resources/guiids.hpp"
#include "testing/gui_support.hpp"
#include "trellis/imodule.hpp"
#include "wfentry.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One library's set of entry points, looked up by name.
struct EntryPoints {
  explicit EntryPoints(const char* module) : library(module, IModuleIdentity::platform()) {
    ctor = library.procAddressAs<void* (*)()>("kivCtor");
    modelCtor = library.procAddressAs<void* (*)(void*, char*, char*)>("kivModelCtor");
    commit = library.procAddressAs<void (*)(void*)>("kivModelCommit");
    summary = library.procAddressAs<const char* (*)(void*)>("kivModelSummary");
    remove = library.procAddressAs<void (*)(void*)>("kivModelDelete");
  }
  IDynamicLinkLibrary library;
  void* (*ctor)();
  void* (*modelCtor)(void*, char*, char*);
  void (*commit)(void*);
  const char* (*summary)(void*);
  void (*remove)(void*);
};

class EntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    kivtest::guiApplication();
    ::setenv("KIVLANG", "JAVA", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "kiventryXXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    codaModel::instance()->reset();
    fs::remove_all(dir_);
  }
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  std::string dirSlash() const { return dir_.string() + "/"; }

  fs::path dir_;
  kivtest::ScriptedBoxService boxes;
};

TEST_F(EntryTest, BothLibrariesHandOutTheWizardsOneBuilder) {
  EntryPoints wizard("zorawf10"), gui("zoraui10");
  void* builder = wizard.ctor();
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(wizard.ctor(), builder);
  EXPECT_EQ(gui.ctor(), builder) << "the GUI library loads the wizard library and asks it";
  EXPECT_EQ(gui.ctor(), builder);
  EXPECT_EQ(builder, KivWayfarerBuilderInstance());
  wizard.remove(nullptr);
  gui.remove(nullptr);
}

TEST_F(EntryTest, AJavaHostSessionNeedsBLDRMODELAndItsBridge) {
  EntryPoints gui("zoraui10");
  void* builder = gui.ctor();
  char file[] = "orders.kiv", unused[] = "anything";
  ::unsetenv("BLDRMODEL");
  EXPECT_THROW(gui.modelCtor(builder, unused, file), IException);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, "Environment variable BLDRMODEL not defined.");
  ::setenv("BLDRMODEL", "", 1);
  EXPECT_THROW(gui.modelCtor(builder, unused, file), IException);
  EXPECT_EQ(boxes.last().text, "Environment variable BLDRMODEL not defined.");

  // Set, it lets the factory go on to load the Java host bridge, whose
  // entry hands back the session root already installed: a session for the
  // Java IDE host, without a name.
  ::setenv("BLDRMODEL", "1", 1);
  codaModel* root = codaModel::instance();
  void* session = gui.modelCtor(builder, unused, file);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(codaModel::instance(), root);
  EXPECT_STREQ(gui.summary(session), "test summary string from KIV");
  EXPECT_STREQ(gui.library.procAddressAs<const char* (*)(void*)>("kivGetName")(session), "");
  gui.remove(session);
  ::unsetenv("BLDRMODEL");
}

TEST_F(EntryTest, ACppHostSessionWithoutItsBridgeIsRefusedWith605) {
  EntryPoints wizard("zorawf10");
  std::string dir = dirSlash();
  char file[] = "orders.kiv";
  EXPECT_THROW(wizard.modelCtor(wizard.ctor(), dir.data(), file), IException);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(kMsgLibraryNotLoaded, "zorakb10.so"));
}

TEST_F(EntryTest, AnExistingMappingFileLeadsToTheFirstFreeNumberedName) {
  std::string dir = dirSlash();
  EXPECT_EQ(chooseMappingFileName(dir, "orders.kiv"), "orders.kiv");
  touch("orders.kiv");
  EXPECT_EQ(chooseMappingFileName(dir, "orders.kiv"), "orders1.kiv");
  touch("orders1.kiv");
  EXPECT_EQ(chooseMappingFileName(dir, "orders.kiv"), "orders2.kiv");
  touch("notes");
  EXPECT_EQ(chooseMappingFileName(dir, "notes"), "1.kiv") << "a name without .kiv has an empty base";
  EXPECT_EQ(chooseMappingFileName(dir_.string(), "orders.kiv"), "orders2.kiv") << "a directory without its slash";
  EXPECT_EQ(mappingFilePath(dir_.string(), "a.kiv"), dir + "a.kiv");
  EXPECT_EQ(mappingFilePath(dir, "a.kiv"), dir + "a.kiv");
  // Files of those names elsewhere play no part.
  EXPECT_EQ(chooseMappingFileName(dir, "other.kiv"), "other.kiv");
}

TEST_F(EntryTest, TheSessionAnswersAndCommitsThroughBothSets) {
  EntryPoints wizard("zorawf10"), gui("zoraui10");
  using NameFn = const char* (*)(void*);
  auto wizardName = wizard.library.procAddressAs<NameFn>("_Z10kivGetNamePv");
  auto guiName = gui.library.procAddressAs<NameFn>("kivGetName");
  auto userExit = wizard.library.procAddressAs<int (*)(void*)>("kivModelUserExit");

  char name[] = "orders1.kiv";
  void* session = new KivWfIO(name);
  const char* summary = wizard.summary(session);
  EXPECT_STREQ(summary, "test summary string from KIV");
  EXPECT_EQ(gui.summary(session), summary) << "both point into the session's own text";
  EXPECT_STREQ(wizardName(session), "orders1.kiv");
  EXPECT_EQ(guiName(session), wizardName(session));
  EXPECT_EQ(userExit(session), 0) << "the guide has not been finished";

  // The commit writes the mapping file the session was set up with.
  fs::path file = dir_ / "orders1.kiv";
  codaModel::instance()->setSessionName(file.string());
  wizard.commit(session);
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file);
  std::string head(6, ' ');
  in.read(head.data(), 6);
  EXPECT_EQ(head, "KIV103");
  wizard.remove(session);
}

}  // namespace
