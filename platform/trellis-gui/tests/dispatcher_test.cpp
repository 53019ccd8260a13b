// The GUI thread's dispatcher: work posted from worker threads runs on the
// GUI thread in the order it was posted; an exception in posted work goes
// to the exception function and leaves the event loop running.
#include "testing/gui_support.hpp"
#include "trellis-gui/iwindow.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <thread>

namespace {

// Posted work runs only while this thread processes events, so the wait pumps them itself. After 5
// seconds it returns without a failure, so callers check the condition again.
void waitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) kivtest::processEvents();
}

TEST(QtDispatcher, WorkPostedFromWorkersRunsOnTheGuiThreadInOrder) {
  IApplication& app = kivtest::guiApplication();
  EXPECT_EQ(IDispatcher::forCurrentThread(), &app.dispatcher());
  std::vector<int> order;
  bool allOnGui = true;
  std::thread worker([&] {
    EXPECT_EQ(IDispatcher::forCurrentThread(), nullptr);
    for (int i = 0; i < 200; ++i)
      app.dispatcher().post([&, i] {
        // Both variables are touched only by the posted work and, after the join, by this thread,
        // so they need no lock.
        allOnGui = allOnGui && QThread::currentThread() == QCoreApplication::instance()->thread();
        order.push_back(i);
      });
  });
  // Joining before any events are pumped works because post does not wait for its work to run.
  worker.join();
  waitFor([&] { return order.size() == 200; });
  // Stops here after a timeout, as the loop below would index past the end.
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(allOnGui);
}

TEST(QtDispatcher, InvokeWaitsForTheResultAndAThrowingPostDoesNotEndTheLoop) {
  IApplication& app = kivtest::guiApplication();
  struct Catcher : IWindow::ExceptionFn {
    int count = 0;
    bool handleException(IException&, IEvent&) override {
      ++count;
      return true;
    }
  } catcher;
  IWindow::ExceptionFn* old = IWindow::setExceptionFunction(&catcher);
  bool later = false;
  app.dispatcher().post([] { throw std::runtime_error("posted work failed"); });
  // Posted second, so once it has run the throwing work has too.
  app.dispatcher().post([&] { later = true; });
  waitFor([&] { return later; });
  EXPECT_EQ(catcher.count, 1);
  EXPECT_TRUE(later);
  // The setting is process-wide and catcher is a local.
  IWindow::setExceptionFunction(old);

  int value = 0;
  std::thread worker([&] { app.dispatcher().invoke([&] { value = 42; }); });
  // invoke holds the worker until this thread runs its work, so joining first would deadlock.
  waitFor([&] { return value == 42; });
  worker.join();
  EXPECT_EQ(value, 42);
}

}  // namespace
