// The database-manager stand-in: its answers follow the state file, forced
// codes leave the state alone, and the stop call fills the communication area.
#include "stand_in_library.h"

#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using kiv::testing::ScopedEnv;
namespace fs = std::filesystem;

class SkarnApp : public ::testing::Test {
protected:
  // The process id and the test name keep concurrent runs from sharing a state file. Both forced
  // codes are unset, so values from the caller's environment cannot change the answers.
  SkarnApp()
      : dir_(fs::temp_directory_path() /
             ("skarnapp-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        state_("KIV_SKARN_STATE", (dir_ / "manager.state").string()),
        startRc_("KIV_SKARNAPP_START_RC", std::nullopt),
        stopRc_("KIV_SKARNAPP_STOP_RC", std::nullopt) {
    fs::create_directories(dir_);
  }
  ~SkarnApp() override { fs::remove_all(dir_); }

  // Gives an empty string while no state file exists, which is different from "started" even
  // though the manager counts as running in both cases.
  std::string state() const {
    std::ifstream in(dir_ / "manager.state");
    std::string word;
    in >> word;
    return word;
  }
  int32_t start() { return lib_.get<int32_t()>("sqlestar_api")(); }
  int32_t stop(unsigned char* area = nullptr) {
    return lib_.get<int32_t(void*)>("sqlestop_api")(area);
  }

  // Members are initialised in this order: the path of the state file is built from dir_, so dir_
  // has to stay ahead of state_.
  fs::path dir_;
  ScopedEnv state_, startRc_, stopRc_;
  StandInLibrary lib_{"skarnapp.so"};
};

TEST_F(SkarnApp, AnswersFollowTheManagerState) {
  // No state file: the manager counts as running.
  EXPECT_EQ(start(), -1026);
  EXPECT_EQ(stop(), 0);
  EXPECT_EQ(state(), "stopped");
  EXPECT_EQ(stop(), -1032);
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(state(), "started");
  EXPECT_EQ(start(), -1026);
}

TEST_F(SkarnApp, ForcedFailureKeepsStateAndFillsCommunicationArea) {
  ASSERT_EQ(stop(), 0);
  {
    // The forced code lasts only for this block; once it ends, the start below follows the state
    // file again and finds "stopped".
    ScopedEnv forced("KIV_SKARNAPP_START_RC", "-5043");
    EXPECT_EQ(start(), -5043);
    EXPECT_EQ(state(), "stopped");
  }
  ASSERT_EQ(start(), 0);

  ScopedEnv forced("KIV_SKARNAPP_STOP_RC", "-1234");
  unsigned char area[136];
  // A non-zero fill, so the checks below can pass only on bytes the stop call wrote.
  std::memset(area, 0xAA, sizeof area);
  EXPECT_EQ(stop(area), -1234);
  EXPECT_EQ(state(), "started");
  int32_t code;
  std::memcpy(&code, area + 12, sizeof code);
  EXPECT_EQ(code, -1234);
  // The SQLSTATE has no terminator and ends the area exactly (131 + 5 = 136), so the length must
  // be given.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(area) + 131, 5), "58004");
}

TEST_F(SkarnApp, ForcedZeroSucceedsWhateverTheState) {
  ScopedEnv forced("KIV_SKARNAPP_START_RC", "0");
  // With no state file an unforced start would answer -1026; the forced 0 skips that check and
  // writes "started".
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(state(), "started");
}

} // namespace
