// Tests of the private temporary folder of each test process: run by CTest
// as tests are, a test-like program (test_like_program.cpp) that CTest kills
// on its time limit leaves nothing in the temporary folder, one that ends
// cleanly leaves nothing either, and one that leaves a file behind keeps it,
// inside a folder named for the program, for the test run to report; a
// death test's child shares its parent's folder.
#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace kiv::testing {
namespace {

namespace fs = std::filesystem;

// The folder's entries, read again whenever an entry vanishes while it is
// being read: the guardian may be removing the test's folder at that moment.
std::vector<std::string> entriesUnder(const fs::path& folder) {
  std::error_code error;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::vector<std::string> names;
    error.clear();
    fs::recursive_directory_iterator entry(folder, error), end;
    while (!error && entry != end) {
      names.push_back(entry->path().lexically_relative(folder).string());
      entry.increment(error);
    }
    if (!error)
      return names;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw fs::filesystem_error("cannot read the folder", folder, error);
}

// The folder's entries once the guardian of a test that ended has done its
// work: it acts as soon as the test's process has gone, which may be just
// after CTest has seen the end; a minute is far more than it takes.
std::vector<std::string> settledEntriesUnder(const fs::path& folder, bool expectEmpty) {
  for (int i = 0; i < 600 && entriesUnder(folder).empty() != expectEmpty; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return entriesUnder(folder);
}

struct RunCase {
  const char* mode;
  bool passes;
  bool leavesFile;
};

TEST(PrivateTmpdir, ATestKilledOnItsLimitOrEndingCleanlyLeavesNothingAndALeftFileStays) {
  const RunCase cases[] = {{"hang", false, false}, {"clean", true, false}, {"leave", true, true}};
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.mode);
    ScopedScratchDir run("kiv-tmpdir-run-");
    const fs::path tmp = run.path() / "tmp";
    fs::create_directory(tmp);
    // A test list of one test as CMake writes it, with a limit of three seconds: the program
    // has made its folder long before, and then waits to be killed.
    std::ofstream(run.path() / "CTestTestfile.cmake")
        << "add_test(like \"" << KIV_TEST_LIKE_PROGRAM << "\" \"" << c.mode << "\")\n"
        << "set_tests_properties(like PROPERTIES TIMEOUT 3 ENVIRONMENT \"TMPDIR=" << tmp.string() << "\")\n";

    const CommandResult result = runCommand("\"" KIV_CTEST "\" --test-dir \"" + run.path().string() + "\" -V");
    EXPECT_EQ(result.status == 0, c.passes) << result.output;
    if (!c.passes) {
      EXPECT_NE(result.output.find("Timeout"), std::string::npos) << result.output;
    }
    // The program made its scratch folder under a private one of its own.
    std::smatch made;
    ASSERT_TRUE(std::regex_search(result.output, made, std::regex("scratch (\\S+)"))) << result.output;
    const fs::path scratch = made[1].str();
    EXPECT_EQ(scratch.parent_path().parent_path(), tmp) << scratch;
    EXPECT_EQ(scratch.parent_path().filename().string().rfind("kiv-test-test_like_program.", 0), 0u) << scratch;

    const std::vector<std::string> left = settledEntriesUnder(tmp, !c.leavesFile);
    if (c.leavesFile) {
      const fs::path relative = fs::relative(scratch, tmp);
      EXPECT_EQ(left, (std::vector<std::string>{relative.parent_path().string(), relative.string(),
                                                (relative / "data").string()}));
    } else {
      EXPECT_TRUE(left.empty()) << left.front();
    }
  }
}

// A death test's child, started anew from the program, works in its
// parent's folder: a folder of its own would be removed only some time
// after the child died, perhaps after the parent had found its own folder
// not empty.
TEST(PrivateTmpdir, ADeathTestsChildWorksInItsParentsFolder) {
  const char* own = std::getenv("TMPDIR");
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(fs::path(own).filename().string().rfind("kiv-test-", 0), 0u) << own;
  // The child runs this test's body again, up to the statement, so the
  // folder it sees is told apart by where it lies: its parent's, directly
  // in the run's temporary folder, or one of its own inside that.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const fs::path folder = std::getenv("TMPDIR");
        std::fprintf(stderr, "child's TMPDIR %s\n", folder.c_str());
        std::exit(folder.parent_path().filename().string().rfind("kiv-test-", 0) == 0 ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "child's TMPDIR");
}

}  // namespace
}  // namespace kiv::testing
