// Tests of the file a write through a path changes: a link in a shared
// folder (sticky and writable by all) is followed only where the kernel's
// rule for such folders follows it, at the end of the path, as a folder of
// it, and where another link leads.
#include "trellis/replacedfile.hpp"

#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ReplacedFile : public ::testing::Test {
protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user is made by root";
    dir_ = kiv::testing::makeScratchDir("kiv-replaced-");
    start_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    fs::current_path(start_);
    fs::remove_all(dir_);
  }
  // A folder of that owner and mode.
  static void folder(const char* name, uid_t owner, mode_t mode) {
    fs::create_directory(name);
    ASSERT_EQ(::chown(name, owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(name, mode), 0);
  }
  // A link of that owner.
  static void link(const char* to, const char* name, uid_t owner) {
    fs::create_symlink(to, name);
    ASSERT_EQ(::lchown(name, owner, static_cast<gid_t>(-1)), 0);
  }

  fs::path dir_, start_;
};

constexpr uid_t kOther = 4242;
constexpr uid_t kThird = 4343;

TEST_F(ReplacedFile, ALinkInASharedFolderIsFollowedOnlyAsTheKernelFollowsIt) {
  const uid_t self = ::geteuid();
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"this user's link in a shared folder", 01777, kThird, self, true},
      {"another user's link in a shared folder", 01777, kThird, kOther, false},
      {"the folder owner's link in a shared folder", 01777, kOther, kOther, true},
      {"another user's link in a folder that is not sticky", 0777, kThird, kOther, true},
      {"another user's link in a sticky folder that not all may write", 01775, kThird, kOther, true},
  };
  std::ofstream("theirs") << "not to be changed";
  fs::create_directory("elsewhere");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder("shared", c.folderOwner, c.folderMode);
    link("../theirs", "shared/Products.java", c.linkOwner);
    link("../elsewhere", "shared/orders", c.linkOwner);
    link("shared/Products.java", "mine", self);

    // The link at the end of the path, as a folder of it, and reached
    // through this user's own link.
    for (const char* path : {"shared/Products.java", "shared/orders/Products.java", "mine"}) {
      SCOPED_TRACE(path);
      const replacedFile::Target target = replacedFile::follow(path);
      EXPECT_EQ(target.foreign, !c.followed);
      EXPECT_EQ(target.refused, !c.followed);
      if (c.followed) {
        EXPECT_TRUE(fs::equivalent(fs::path(target.path).parent_path(), dir_ / "elsewhere") ||
                    fs::equivalent(target.path, dir_ / "theirs"))
            << target.path;
      }
    }
    fs::remove("mine");
    fs::remove_all("shared");
  }
}

// The files of one folder look the folder up once: each answer is the one
// follow gives for the whole path, whatever links lie in the folder's path
// or at the name.
TEST_F(ReplacedFile, AFolderLookedUpOnceGivesWhatFollowGives) {
  fs::create_directories("real/inner");
  std::ofstream("real/file") << "text";
  std::ofstream("top") << "text";
  link("real", "byLink", ::geteuid());
  link((dir_ / "real").c_str(), "byPath", ::geteuid());
  link("file", "real/toFile", ::geteuid());
  link("../top", "real/up", ::geteuid());
  link("nowhere", "real/dead", ::geteuid());
  link("loop", "real/loop", ::geteuid());
  link("inner", "real/toFolder", ::geteuid());
  folder("shared", kThird, 01777);
  link("../top", "shared/theirs", kOther);
  link("../real", "shared/theirFolder", kOther);
  for (const char* path : {"top", "new", "./top", "real/file", "real/new", "byLink/file", "byLink/new",
                           "byPath/file", "real/toFile", "real/up", "real/dead", "real/loop", "real/toFolder",
                           "byLink/inner/new", "shared/theirs", "shared/theirFolder/file", "missing/file",
                           "top/file"}) {
    SCOPED_TRACE(path);
    const std::string whole = path;
    const std::size_t nameStart = whole.rfind('/') + 1;
    const std::string folderText = nameStart == 0 ? "." : whole.substr(0, nameStart);
    const replacedFile::Target expected = replacedFile::follow(whole);
    const replacedFile::Target got =
        replacedFile::followInFolder(whole, nameStart, folderText, replacedFile::follow(folderText));
    EXPECT_EQ(got.path, expected.path);
    EXPECT_EQ(got.exists, expected.exists);
    EXPECT_EQ(got.refused, expected.refused);
    EXPECT_EQ(got.foreign, expected.foreign);
    EXPECT_EQ(got.status.st_ino, expected.status.st_ino);
  }
}

// A file made with no name is seen by nobody until it is named, takes a
// name only where nothing is (not even a link that leads nowhere), and
// leaves nothing when it is never named.
TEST(UnnamedFile, IsNamedWholeAndOnlyWhereNothingIs) {
  kiv::testing::ScopedScratchDir scratch("kiv-unnamed-");
  const fs::path dir = scratch.path();
  const int fd = replacedFile::createUnnamed(dir.string());
  if (fd < 0 && errno == EOPNOTSUPP) GTEST_SKIP() << "the scratch folder's file system makes no unnamed files";
  ASSERT_GE(fd, 0) << std::strerror(errno);
  ASSERT_TRUE(replacedFile::writeAll(fd, "whole text\n"));
  EXPECT_TRUE(fs::is_empty(dir));

  std::ofstream(dir / "taken") << "kept\n";
  fs::create_symlink("nowhere", dir / "link");
  for (const char* name : {"taken", "link"}) {
    errno = 0;
    EXPECT_FALSE(replacedFile::placeUnnamed(fd, (dir / name).string())) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  std::ifstream taken(dir / "taken");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "kept\n");

  ASSERT_TRUE(replacedFile::placeUnnamed(fd, (dir / "new").string())) << std::strerror(errno);
  ::close(fd);
  std::ifstream placed(dir / "new");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(placed), {}), "whole text\n");
  // The mode a file made by name would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat((dir / "new").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);

  // One never named is gone with its descriptor.
  const int lost = replacedFile::createUnnamed(dir.string());
  ASSERT_GE(lost, 0);
  ASSERT_TRUE(replacedFile::writeAll(lost, "lost\n"));
  ::close(lost);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 3u);  // taken, link, new
}

}  // namespace
