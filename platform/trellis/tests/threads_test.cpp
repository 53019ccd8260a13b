// Tests of threads, locks, the console pump, object windows and dates.
#include "trellis/dispatch/iconsolepump.hpp"
#include "trellis/dispatch/iobjectwindow.hpp"
#include "trellis/idate.hpp"
#include "trellis/ithread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Runs real threads and console pumps and looks at what they did, then checks dates and times on
// the test's own thread. Work passes to a pump by post, which does not report back, or by invoke,
// which returns the work's failure to the caller. Most captured variables are plain and without a
// lock, so they are read only after waitForThread, flush or the pump's destructor has put the
// writes before the read.
TEST(IThread, RunsWaitsAndReportsWindowing) {
  std::atomic<bool> ran{false};
  IThreadId seen;
  bool windowing = true;
  IThread t([&] {
    seen = IThread::currentId();
    windowing = IThread::isCurrentPreparedForWindowing();
    ran = true;
  });
  IThreadId id = t.id();
  t.waitForThread();
  EXPECT_TRUE(ran);
  EXPECT_EQ(seen, id);
  EXPECT_FALSE(windowing);
  EXPECT_FALSE(t.isRunning());
  EXPECT_FALSE(IThread::currentId() == id);
  t.start([&] { ran = false; });  // a thread object runs again once waited for
  t.waitForThread();
  EXPECT_FALSE(ran);
}

// Stopping is a request: the function ends because it polls stopRequested itself.
TEST(IThread, StopAsksTheFunctionToEnd) {
  std::atomic<bool> ended{false};
  {
    IThread t([&] {
      while (!IThread::stopRequested()) IThread::sleep(1);
      ended = true;
    });
    t.stop();
  }
  // The thread object is already gone while its function may still run, so ended lives outside the
  // block and is polled, with a limit so that a failure cannot hang the test.
  for (int i = 0; i < 2000 && !ended; ++i) IThread::sleep(1);
  EXPECT_TRUE(ended);
}

TEST(IPrivateResource, ExcludesOtherThreadsAndTimesOut) {
  IPrivateResource res;
  IResourceLock held(res);
  // This gives back only the second, inner lock; held still has the resource when the other thread
  // tries it.
  res.lock().unlock();  // the owner may lock again
  bool timedOut = false;
  IThread t([&] {
    try {
      // It must be tried from another thread, because the owner would simply be let in again. The
      // constructor throws, so there is nothing to unlock.
      IResourceLock other(res, 20);
    } catch (const IResourceExhausted&) {
      timedOut = true;
    }
  });
  t.waitForThread();
  EXPECT_TRUE(timedOut);
}

TEST(IConsolePump, RunsPostedWorkOnItsOwnThreadInOrder) {
  IConsolePump pump;
  std::vector<int> order;
  std::vector<IThreadId> threads(3);
  std::atomic<bool> prepared{true};
  // Posts from several threads; each thread's posts keep their order.
  {
    IThread a([&] {
      // The number is captured by value, since the loop has moved on by the time the pump runs the
      // work. The vector needs no lock as only the pump's thread appends to it.
      for (int i = 0; i < 100; ++i) pump.post([&, i] { order.push_back(i); });
    });
    // Waiting here puts all hundred posts in the queue before the next one.
    a.waitForThread();
  }
  pump.post([&] {
    threads[0] = IThread::currentId();
    prepared = IThread::isCurrentPreparedForWindowing() && IDispatcher::forCurrentThread() == &pump;
  });
  pump.flush();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(threads[0], pump.threadId());
  EXPECT_FALSE(threads[0] == IThread::currentId());
  EXPECT_TRUE(prepared);
  EXPECT_FALSE(IThread::isCurrentPreparedForWindowing());
}

TEST(IConsolePump, InvokeReturnsFailuresAndShutdownDrainsTheQueue) {
  int ran = 0;
  {
    IConsolePump pump;
    EXPECT_THROW(pump.invoke([] { throw IInvalidRequest("from the pump"); }), IInvalidRequest);
    // A posted function has no caller waiting for its failure, so the exception must not end the
    // pump or keep the ten posts after it from running.
    pump.post([] { throw IInvalidRequest("dropped, the pump goes on"); });
    // Leaving the block destroys the pump, which first runs what is still queued; the plain
    // counter is read only after that.
    for (int i = 0; i < 10; ++i) pump.post([&] { ++ran; });
  }
  EXPECT_EQ(ran, 10);
}

TEST(IObjectWindow, DeliversPostedEventsOnTheWindowThread) {
  struct Handler : IHandler {
    std::vector<unsigned long> seen;
    IThreadId thread;
    bool dispatchHandlerEvent(IEvent& e) override {
      if (e.parameter1().asUnsignedLong() != 7) return false;  // not ours
      seen.push_back(e.eventId());
      thread = IThread::currentId();
      return true;
    }
  };
  EXPECT_THROW(IObjectWindow(), IInvalidRequest);  // this thread has no dispatcher

  IConsolePump pump;
  std::unique_ptr<IObjectWindow> window;
  Handler handler;
  // The window is made on the pump's thread because its constructor throws on a thread without a
  // dispatcher, and its events arrive on the thread that made it.
  pump.invoke([&] {
    window = std::make_unique<IObjectWindow>();
    handler.handleEventsFor(window.get());
  });
  IThread worker([&] {
    for (unsigned long i = 1; i <= 5; ++i) window->postEvent(i, 7ul);
    // The handler answers false for a parameter other than 7, so event 99 must not show up in
    // seen.
    window->postEvent(99, 8ul);
  });
  worker.waitForThread();
  pump.flush();
  EXPECT_EQ(handler.seen, (std::vector<unsigned long>{1, 2, 3, 4, 5}));
  EXPECT_EQ(handler.thread, pump.threadId());

  // Events still on their way when the window goes are dropped.
  pump.invoke([&] {
    // This function occupies the pump's thread, so event 6 cannot be delivered before the window
    // is reset. The outcome does not depend on timing.
    window->postEvent(6, 7ul);
    window.reset();
  });
  pump.flush();
  EXPECT_EQ(handler.seen.size(), 5u);
}

TEST(IDate, JulianDaysCalendarAndWeekdays) {
  IDate epoch(1, 1, 2000);
  EXPECT_EQ(epoch.julianDate(), 2451545u);
  // Saturday as 5 means that the week counts from Monday as 0.
  EXPECT_EQ(epoch.dayOfWeek(), 5);  // a Saturday
  IDate leap(2, 29, 2024);
  EXPECT_EQ(leap.year(), 2024);
  EXPECT_EQ(leap.monthOfYear(), 2);
  EXPECT_EQ(leap.dayOfMonth(), 29);
  EXPECT_EQ((leap + 1).monthOfYear(), 3);
  EXPECT_EQ(leap.asString(IDate::iso), "2024-02-29");
  EXPECT_EQ(IDate(12, 31, 1999) - epoch, -1);
}

// The ISO text always has a four-digit year, as a database's DATE text has.
TEST(IDate, IsoTextHasFourDigitYears) {
  // The year is taken as it stands: 76 is the year 76, not 1976.
  struct Case {
    IDate date;
    const char* iso;
  };
  for (const Case& c : {Case{IDate(1, 1, 1), "0001-01-01"}, Case{IDate(12, 31, 999), "0999-12-31"},
                        Case{IDate(7, 4, 76), "0076-07-04"}, Case{IDate(12, 31, 9999), "9999-12-31"}})
    EXPECT_EQ(c.date.asString(IDate::iso), c.iso);
}

// Today is the local day of the zone in force: a change of zone within the
// same second is seen at once. The two zones are 25 hours apart, so their
// days always differ.
TEST(IDate, TodayFollowsTheZone) {
  const char* old = std::getenv("TZ");
  // The value is copied because the setenv calls below may invalidate the pointer from getenv.
  const std::string saved = old != nullptr ? old : "";
  auto dayIn = [](const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const IDate expected(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    EXPECT_EQ(IDate(), expected) << zone;
    EXPECT_EQ(IDate::today(), expected) << zone;
    return IDate();
  };
  const IDate east = dayIn("Pacific/Kiritimati");
  const IDate west = dayIn("Pacific/Pago_Pago");
  EXPECT_NE(east, west);
  // A zone that was not set is removed again rather than set to an empty text, so later tests see
  // the environment as it was.
  if (old != nullptr) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

TEST(ITime, NormalisesSecondsAsDocumented) {
  EXPECT_EQ(ITime(-1).asSeconds(), 86399u);
  // A whole day below zero gives 86400 and not 0, so callers cannot count on a result under 86400;
  // -1 gives 86400 - 1 = 86399.
  EXPECT_EQ(ITime(-86400).asSeconds(), 86400u);
  EXPECT_EQ(ITime(86401).asSeconds(), 1u);
  ITime t(13, 5, 9);
  EXPECT_EQ(t.hours(), 13u);
  EXPECT_EQ(t.minutes(), 5u);
  EXPECT_EQ(t.seconds(), 9u);
  EXPECT_EQ(t.asString("%H:%M:%S"), "13:05:09");
}

}  // namespace
