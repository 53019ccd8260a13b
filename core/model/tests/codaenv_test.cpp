// Tests of the environment services: variant choice, module identity,
// current directory, file search, file-name limits and the editor start.
#include "core/model/codaenv.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/moduleidentity.hpp"
#include "core/model/restoredirectory.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
  const char* name_;
  std::optional<std::string> old_;
};

// A scratch folder that is the current directory for the test's duration.
class codaEnvInScratchDir : public ::testing::Test {
protected:
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("codaenv-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  static void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }

  fs::path home_;
  fs::path dir_;
};

TEST(codaEnv, VariantFromKIVLANGOrModuleName) {
  struct Case {
    const char* kivlang;  // null: unset
    const char* baseName;
    bool java;
  } cases[] = {
      {"CPP", "ZORACM10", false}, {"cpp", "ZORACM10", false}, {"JAVA", "KESACM40", true},
      {"java", "KESACM40", true}, {nullptr, "ZORACM10", true}, {nullptr, "KESACM40", false},
      {" CPP", "ZORACM10", true},  // blanks match neither word: the name decides
      {"other", "KESACM40", false},
  };
  IString realBase = moduleBaseName;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kivlang ? c.kivlang : "(unset)") + " " + c.baseName);
    ScopedEnv lang("KIVLANG", c.kivlang);
    moduleBaseName = c.baseName;
    EXPECT_EQ(codaEnv::isJava(), c.java);
    EXPECT_EQ(codaEnv::isSupportedLanguage(langJava), c.java);
    EXPECT_EQ(codaEnv::isSupportedLanguage(langCpp), !c.java);
    EXPECT_TRUE(codaEnv::getIniFile().includes(c.java ? "for Java" : "for C++"));
  }
  moduleBaseName = realBase;
}

TEST(codaEnv, ModuleIdentityNamesTheLoadedLibrary) {
  EXPECT_EQ(moduleBaseName, "ZORACM10");
  EXPECT_TRUE(moduleFileName.endsWith("/zoracm10.so"));
  EXPECT_EQ(codaEnv::getDllDir() + "/zoracm10.so", moduleFileName);
  EXPECT_TRUE(fs::exists(codaEnv::getExeDir().str()));
}

TEST_F(codaEnvInScratchDir, FailedChangeOfDirectoryRaises606AndStaysPut) {
  IString before = codaEnv::getCWD();
  IString missing = before + "/no such dir";
  try {
    codaEnv::setCWD(missing);
    FAIL() << "setCWD accepted a missing directory";
  } catch (const IException& e) {
    // The text says why: here, that there is no such folder.
    EXPECT_EQ(IString(e.text()), KivMessages::instance()->loadString(606, missing) + " " +
                                     KivMessages::instance()->loadString(KIV_MSG_NO_SUCH_FOLDER, missing));
  }
  EXPECT_EQ(codaEnv::getCWD(), before);

  fs::create_directory(dir_ / "out");
  codaEnv::setCWD("out");
  EXPECT_EQ(codaEnv::getCWD(), before + "/out");
  codaEnv::setCWD(before);
  EXPECT_EQ(codaEnv::getCWD(), before);
}

TEST_F(codaEnvInScratchDir, RestoreDirectoryPutsTheStartBackAndNeverThrows) {
  IString before = codaEnv::getCWD();
  fs::create_directory(dir_ / "out");
  try {
    RestoreDirectory restore;
    codaEnv::setCWD("out");
    throw std::runtime_error("the step failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(codaEnv::getCWD(), before);

  // A start directory that went meanwhile cannot be restored: the guard
  // leaves the process where it is and lets its scope end normally.
  fs::create_directory(dir_ / "gone");
  codaEnv::setCWD("gone");
  {
    RestoreDirectory restore;
    codaEnv::setCWD(before);
    fs::remove(dir_ / "gone");
  }
  EXPECT_EQ(codaEnv::getCWD(), before);
}

TEST_F(codaEnvInScratchDir, SearchTakesCurrentDirectoryThenPathListInOrder) {
  IString cwd = codaEnv::getCWD();
  IString a = cwd + "/A", b = cwd + "/B";
  touch(dir_ / "A" / "both.txt");
  touch(dir_ / "B" / "both.txt");
  touch(dir_ / "B" / "onlyb.txt");
  touch(dir_ / "here.txt");
  touch(dir_ / "A" / "here.txt");
  fs::create_directories(dir_ / "A" / "adir.txt");  // a folder is no match

  ScopedEnv list("KIV_TEST_PATH", (a + ";" + b).c_str());
  EXPECT_EQ(codaEnv::searchenv("here.txt", "KIV_TEST_PATH"), cwd + "/here.txt");
  EXPECT_EQ(codaEnv::searchenv("both.txt", "KIV_TEST_PATH"), a + "/both.txt");
  EXPECT_EQ(codaEnv::searchenv("onlyb.txt", "KIV_TEST_PATH"), b + "/onlyb.txt");
  EXPECT_EQ(codaEnv::searchenv("adir.txt", "KIV_TEST_PATH"), "");
  EXPECT_EQ(codaEnv::searchenv("nowhere.txt", "KIV_TEST_PATH"), "");
  EXPECT_EQ(codaEnv::searchenv("onlyb.txt", "KIV_UNSET_PATH_VARIABLE"), "");

  ScopedEnv colons("KIV_TEST_PATH", (a + ":" + b).c_str());
  EXPECT_EQ(codaEnv::searchenv("onlyb.txt", "KIV_TEST_PATH"), b + "/onlyb.txt");
}

// Leaves a chain of folders deeper than any path the file system accepts;
// the limit must then be zero, not a wrapped-around huge number.
TEST_F(codaEnvInScratchDir, FileNameLimitNeverUnderflows) {
  unsigned shallow = codaEnv::getMaxFilenameLen();
  EXPECT_GT(shallow, 8u);
  EXPECT_LE(shallow, 255u);

  const std::string step(200, 'd');
  unsigned depth = 0;
  while (codaEnv::getCWD().length() <= codaEnv::getMaxPathLen()) {
    ASSERT_EQ(::mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
    ++depth;
  }
  EXPECT_EQ(codaEnv::getMaxFilenameLen(), 0u);
  // Climb out and remove the chain one level at a time: its full path is too
  // long to name in one call.
  for (; depth > 0; --depth) {
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(step.c_str()), 0);
  }
}

// Waits until a file has content, for a program started in the background.
std::string awaitContent(const fs::path& file) {
  for (int i = 0; i < 100; ++i) {
    if (fs::exists(file) && fs::file_size(file) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(file);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

TEST_F(codaEnvInScratchDir, EditorGetsTheFileAsOneArgumentWithoutAShell) {
  fs::path editor = dir_ / "editor.sh";
  std::ofstream(editor) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$KIV_TEST_OUT\"\n";
  fs::permissions(editor, fs::perms::owner_all);
  fs::path out = dir_ / "args.txt";
  ScopedEnv outVar("KIV_TEST_OUT", out.c_str());
  ScopedEnv visual("VISUAL", nullptr);
  ScopedEnv editorVar("EDITOR", (editor.string() + " -w").c_str());

  {
    ScopedEnv lang("KIVLANG", "CPP");
    codaEnv::sysEdit("Order.java");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(out)) << "the C++ variant started an editor";
  }

  ScopedEnv lang("KIVLANG", "JAVA");
  const std::string hostile = "a b;touch pwned $(touch pwned2).java";
  codaEnv::sysEdit(hostile.c_str());
  EXPECT_EQ(awaitContent(out), "[-w]\n[" + codaEnv::getCWD().str() + "/" + hostile + "]\n");
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned2"));

  // A name with a directory is passed as it is; no editor means no action.
  fs::remove(out);
  codaEnv::sysEdit("sub/Order.java");
  EXPECT_EQ(awaitContent(out), "[-w]\n[sub/Order.java]\n");
  ScopedEnv noEditor("EDITOR", nullptr);
  EXPECT_NO_THROW(codaEnv::sysEdit("Order.java"));
}

}  // namespace
