// Parsing the templates in the background, on a console pump that plays
// the GUI thread.
#include "codegenfixture.hpp"

#include "core/services/codamodel.hpp"
#include "ida/idathrd.hpp"
#include "trellis/dispatch/iconsolepump.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Counts the parse failures the model is notified of. The thread flag is stored before the count
// is raised, so a test that has seen the count rise reads a flag that is already set.
class Failures : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() == IDAOnThread::iExceptionOccurredId) {
      onGuiThread = pump->isDispatchThread();
      ++count;
    }
    return *this;
  }
  IConsolePump* pump = nullptr;
  std::atomic<int> count = 0;
  std::atomic<bool> onGuiThread = false;
};

template <class Condition> bool waitUntil(Condition condition) {
  // Gives up after 1000 sleeps of 10 ms, about ten seconds, then tests the condition one last
  // time.
  for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return condition();
}

class ParseTest : public CodegenTest {
protected:
  void SetUp() override {
    CodegenTest::SetUp();
    pump = std::make_unique<IConsolePump>();
    model = codaModel::instance();
    // Set before the observer is attached, because the callback dereferences the pump.
    failures.pump = pump.get();
    failures.handleNotificationsFor(*model);
  }
  void TearDown() override {
    // Flushing first lets waiting notifications arrive while the observer and the model still
    // exist. The model is then deleted on the pump's thread, so the pump has to go last.
    pump->flush();
    failures.stopHandlingNotificationsFor(*model);
    pump->invoke([] { delete codaModel::pCodaModel; });
    pump.reset();
    CodegenTest::TearDown();
  }
  std::unique_ptr<IConsolePump> pump;
  codaModel* model = nullptr;
  Failures failures;
};

TEST_F(ParseTest, TemplatesAreParsedInTheBackground) {
  // A generator outlives the test that made it, and with one present no background parse would be
  // seen.
  if (codeGenerator::exists(langJava)) GTEST_SKIP() << "an earlier test of this process made the generator";
  pump->invoke([&] { codeGenerator::startParse(langJava, model); });
  ASSERT_TRUE(waitUntil([] { return codeGenerator::exists(langJava); }));
  pump->flush();
  EXPECT_EQ(failures.count, 0);
  // With the generator made, a second start has nothing to do.
  pump->invoke([&] { codeGenerator::startParse(langJava, model); });
  pump->invoke([&] { codeGenerator::startParse(langNone, model); });
  EXPECT_NE(codeGenerator::instance(langJava), nullptr);
}

TEST_F(ParseTest, AFailedParseReachesTheModelOnTheGuiThread) {
  if (codeGenerator::exists(langCpp)) GTEST_SKIP() << "an earlier test of this process made the generator";
  ::setenv("KIVLANG", "CPP", 1);
  ::setenv("KIVSNIP", (out_ / "none").c_str(), 1);
  // KIVSNIP names a folder this test does not create, so the template lookup fails on the parsing
  // thread.
  pump->invoke([&] { codeGenerator::startParse(langCpp, model); });
  ASSERT_TRUE(waitUntil([&] { return failures.count > 0; }));
  EXPECT_TRUE(failures.onGuiThread);
  EXPECT_FALSE(codeGenerator::exists(langCpp));
}

}  // namespace
