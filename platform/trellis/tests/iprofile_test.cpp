// Tests of IProfile: file naming, round trip, and atomic rewriting.
#include "trellis/iprofile.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProfileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("trellis-profile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_)
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string old_;
  bool hadOld_ = false;
};

const char* productKey = "HKEY_CURRENT_USER\\Software\\Acme\\Tool for C++\\4.0";

TEST_F(ProfileTest, OneFilePerProductKeyUnderTheConfigHome) {
  EXPECT_EQ(IProfile::fileNameFor(productKey), IString(dir_.string()) + "/kiv/Acme-Tool for C++-4.0.ini");
  EXPECT_EQ(IProfile::fileNameFor("Acme/Tool for C++/4.0"), IProfile::fileNameFor(productKey));
  EXPECT_THROW(IProfile::fileNameFor("HKEY_CURRENT_USER\\Software"), IInvalidParameter);
}

TEST_F(ProfileTest, ValuesSurviveReopeningPerApplication) {
  {
    IProfile profile(productKey);
    profile.setDefaultApplicationName("KIV1");
    profile.addOrReplaceElementWithKey("KIV_SCH_MINX", 10);
    profile.addOrReplaceElementWithKey("TABLE_OWNER", "a=b \\ c\nnext\tline");
    profile.addOrReplaceElementWithKey("KIV_SCH_MINX", 12);  // replaced
    profile.addOrReplaceElementWithKey("OTHER", "x", "APP2");
    profile.addOrReplaceElementWithKey("GONE", "y");
    profile.removeElementWithKey("GONE");
  }
  IProfile profile(productKey);
  profile.setDefaultApplicationName("KIV1");
  EXPECT_EQ(profile.numberOfApplications(), 2u);
  EXPECT_EQ(profile.numberOfKeys(), 2u);
  EXPECT_EQ(profile.integerWithKey("KIV_SCH_MINX"), 12);
  EXPECT_EQ(profile.elementWithKey("TABLE_OWNER"), "a=b \\ c\nnext\tline");
  EXPECT_EQ(profile.elementWithKey("OTHER", "APP2"), "x");
  EXPECT_FALSE(profile.containsKeyName("OTHER"));
  EXPECT_FALSE(profile.containsKeyName("GONE"));
  EXPECT_THROW(profile.elementWithKey("GONE"), IAccessError);
  profile.deleteApplication("APP2");
  EXPECT_FALSE(IProfile(productKey).containsApplication("APP2"));
}

TEST_F(ProfileTest, CrashDuringWriteLeavesOldOrNewContentNeverTorn) {
  // A writer process alternates between two complete contents of many keys
  // and is killed at varying moments; every time, the file must read back as
  // one of the two in full.
  const int keys = 100;
  auto fill = [&](IProfile& p, char mark) {
    for (int k = 0; k < keys; ++k)
      p.addOrReplaceElementWithKey("K" + IString(k), IString(std::string(200, mark)), "KIV1");
  };
  {
    IProfile p(productKey);
    fill(p, 'A');
  }
  for (int round = 0; round < 6; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IProfile p(productKey);
      for (char mark = 'B';; mark = mark == 'B' ? 'A' : 'B') fill(p, mark);
    }
    ::usleep(5000 + round * 7000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    IProfile p(productKey);
    ASSERT_EQ(p.numberOfKeys("KIV1"), unsigned(keys)) << "round " << round;
    // Each complete write changes one key; any mix of A and B is fine, a cut
    // value or a lost key is not.
    for (int k = 0; k < keys; ++k) {
      IString v = p.elementWithKey("K" + IString(k), "KIV1");
      ASSERT_TRUE(v == IString(std::string(200, 'A')) || v == IString(std::string(200, 'B'))) << v;
    }
  }
  // The next write clears what the killed writers left behind.
  IProfile(productKey).addOrReplaceElementWithKey("DONE", 1, "KIV1");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "kiv")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A FIFO, or a folder, where the profile is read is refused at once naming
// the file, never waited on; rewriting it refuses it too, and leaves it.
TEST_F(ProfileTest, AProfileThatIsNoPlainFileIsRefusedNamingIt) {
  const std::string file = IProfile::fileNameFor(productKey).str();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    std::filesystem::remove_all(file);
    if (fifo)
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else
      std::filesystem::create_directory(file);
    try {
      IProfile profile(productKey);
      ADD_FAILURE() << "read";
    } catch (const IAccessError& e) {
      EXPECT_NE(std::string(e.text()).find(file), std::string::npos) << e.text();
    }
  }
  // A FIFO put there after the profile was read is not replaced either.
  std::filesystem::remove_all(file);
  IProfile profile(productKey);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_THROW(profile.addOrReplaceElementWithKey("K", "v", "App"), IAccessError);
  EXPECT_TRUE(std::filesystem::is_fifo(file));
}

// A rewrite makes its temporary file exclusively and never through a link:
// links planted at the names earlier releases used are left alone with
// their targets, and a new profile is private to its user while a
// rewritten one keeps its mode.
TEST_F(ProfileTest, ARewriteFollowsNoPlantedLinkAndKeepsTheMode) {
  const std::string file = IProfile::fileNameFor(productKey).str();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  const std::filesystem::path victim = dir_ / "victim";
  std::ofstream(victim) << "keep";
  for (int n = 1; n <= 3; ++n)
    std::filesystem::create_symlink(victim, file + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
  {
    IProfile profile(productKey);
    profile.addOrReplaceElementWithKey("K", "v", "App");
  }
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep");
  struct stat status {};
  ASSERT_EQ(::lstat(file.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  {
    IProfile profile(productKey);
    EXPECT_EQ(profile.elementWithKey("K", "App"), IString("v"));
    profile.addOrReplaceElementWithKey("K", "w", "App");
  }
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

}  // namespace
