// Tests of taking a secret out of the environment: the value is given
// once, and neither getenv nor the process's environment as the system
// shows it (/proc/self/environ) holds it afterwards.
#include "trellis/ienvironment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kVariable = "KIV_TEST_SECRET";
constexpr const char* kSecret = "9f2c41e7-not-to-be-seen";

// unsetenv alone leaves the value in the environment block the process was
// started with, so the check runs in a process started with the secret:
// this test program again, running only this test.
TEST(IEnvironment, ATakenSecretLeavesNoTraceInTheProcessEnvironment) {
  if (std::getenv("KIV_TEST_SECRET_STARTED") == nullptr) {
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
    pid_t child = ::fork();
    if (child == 0) {
      ::setenv("KIV_TEST_SECRET_STARTED", "1", 1);
      ::setenv(kVariable, kSecret, 1);
      ::execl("/proc/self/exe", "ienvironment_test", filter.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the started test failed; see its output above";
    return;
  }

  EXPECT_EQ(IEnvironment::takeSecret(kVariable), kSecret);
  EXPECT_EQ(std::getenv(kVariable), nullptr);
  EXPECT_EQ(IEnvironment::takeSecret(kVariable), "");
  std::ifstream in("/proc/self/environ", std::ios::binary);
  const std::string environment{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_NE(environment.find("KIV_TEST_SECRET_STARTED=1"), std::string::npos) << "not the first environment block";
  EXPECT_EQ(environment.find(kSecret), std::string::npos);
}

}  // namespace
