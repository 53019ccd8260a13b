// Tests of the background executor and the notifier that carries worker
// notifications to the starting thread. A console pump plays the GUI
// thread; the test's own thread has no dispatcher.
#include "ida/idabgnot.hpp"
#include "ida/idamsg.hpp"
#include "ida/idathrd.hpp"
#include "trellis/dispatch/iconsolepump.hpp"
#include "trellis/ithread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Lines written by observers and actions on any thread, read by the test.
class Log {
public:
  // The line is added and the waiters are woken under one lock, so a waiter cannot test the list,
  // miss the new line and then sleep through its notification.
  void add(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    lines_.push_back(line);
    changed_.notify_all();
  }
  // Returns a copy, so a test can compare it while other threads go on writing.
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }
  // Returns true as soon as the line is in the list, including when it was there before the call,
  // and false after ten seconds. A test that waits for the same line twice must therefore clear
  // the log in between, or the second wait ends at once.
  bool waitFor(const std::string& line) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, 10s, [&] {
      return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    });
  }
  void clear() {
    std::lock_guard<std::mutex> guard(lock_);
    lines_.clear();
  }

private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// A one-shot gate that a worker waits at until the test opens it.
class Gate {
public:
  // The flag is set under the lock and never reset, so it makes no difference whether the worker
  // reaches the gate before or after the test opens it.
  void open() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    changed_.notify_all();
  }
  void pass() {
    std::unique_lock<std::mutex> guard(lock_);
    // The predicate lets a late caller straight through and sends a spuriously woken one back to
    // waiting.
    changed_.wait(guard, [&] { return open_; });
  }

private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Turns each notification into one line of text, so that a whole sequence of deliveries can be
// compared as a list. It keeps a reference to the log and a bare pointer to the executor, and owns
// neither.
class Recorder : public IObserver {
public:
  Recorder(Log& log, std::string who, const IDAOnThread* executor = nullptr)
      : log_(log), who_(std::move(who)), executor_(executor) {}
  // Run in the middle of a failure's delivery, which lets a test act as an application's observer
  // would.
  std::function<void()> onFailure;
  // The dispatcher on whose thread deliveries are expected; null turns the check off.
  const IDispatcher* home = nullptr;

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    const INotificationId id = event.notificationId();
    std::string line = who_ + ":";
    if (id == IDAOnThread::busyId) {
      // The same id reports both directions of the change, so the state is asked of the executor
      // at the time of delivery. Without an executor only the id's name is written.
      line += executor_ ? (executor_->isBusy() ? "busy" : "idle") : "busyId";
    } else if (id == IDAOnThread::iExceptionOccurredId) {
      // The event data is read as an IDAException, so whatever the worker threw must have been
      // converted to that class before it was sent.
      const IDAException* e = event.eventData().asPointer<IDAException>();
      line += std::string("failure ") + e->name() + " " + std::to_string(e->errorId()) + " " +
              std::to_string(e->errorCode()) + " [" + std::string(e->errorState().view()) + "] " +
              e->text() + (e->errorProvided() ? "" : " (no SQL data)");
      // Called when the line is complete but not yet logged. The callback may delete the executor,
      // so nothing after it may use e or executor_; lines caused by the callback also come before
      // the failure's own line.
      if (onFailure)
        onFailure();
    } else if (id == IStandardNotifier::deleteId) {
      line += "deleted";
    } else {
      line += id;
    }
    // Marks a delivery that did not happen on the home thread.
    if (home && !home->isDispatchThread())
      line += " (elsewhere)";
    log_.add(line);
    return *this;
  }

private:
  Log& log_;
  std::string who_;
  const IDAOnThread* executor_;
};

const INotificationId progressId = "ExecutorTest::progress";

// An action whose work is a lambda and whose life is written to the log step by step, from the
// start of the work to the release of the last reference.
class TestAction : public IDAOnThreadAction {
public:
  TestAction(IStandardNotifier* notifier, Log& log, std::function<void(TestAction&)> work)
      : IDAOnThreadAction(notifier), log_(log), work_(std::move(work)) {}
  // Shows when the last reference is gone. In a background run that is the final line, which makes
  // it the one to wait for when the whole list is compared.
  ~TestAction() override { log_.add("action destroyed"); }

  void execute() override {
    // Logged before the work starts, so a test that sees this line knows the worker is inside the
    // action, perhaps waiting at a gate.
    log_.add("execute");
    work_(*this);
  }
  void executeComplete() override { log_.add("complete"); }
  void executeCompleteException() override { log_.add("completeException"); }

  // Lets the work lambda reach the notifier given to the constructor, so it can send progress in
  // the owner's name.
  IStandardNotifier* target() const { return notifier(); }

private:
  Log& log_;
  std::function<void(TestAction&)> work_;
};

class Owner : public IStandardNotifier {
public:
  Owner() { enableNotification(); }
};

// The executor is created, started and deleted on the pump's thread. The destructor body runs
// before the members are destroyed, so observers, owner and log still exist when the executor
// reports its end.
class Executor : public ::testing::Test {
protected:
  Executor() {
    // invoke() returns after the lambda has run, so the pointer is set when the observers below
    // take it.
    pump.invoke([&] { executor = new IDAOnThread(&owner, true); });
    executorObserver = std::make_unique<Recorder>(log, "executor", executor);
    ownerObserver = std::make_unique<Recorder>(log, "owner", executor);
    executorObserver->home = ownerObserver->home = &pump;
    executorObserver->handleNotificationsFor(*executor);
    ownerObserver->handleNotificationsFor(owner);
  }
  ~Executor() override {
    // A test that has already lost its executor sets the pointer to null, and the delete then does
    // nothing.
    pump.invoke([&] { delete executor; });
  }

  // The returned reference is usually a temporary in the call of start(). Once that statement
  // ends, only the executor keeps a running action alive.
  IDAActionReference action(std::function<void(TestAction&)> work) {
    return IDAActionReference(new TestAction(&owner, log, std::move(work)));
  }
  // Starts on the pump's thread, as a GUI would.
  void start(const IDAActionReference& ref) {
    // An exception from executeOn() comes back through invoke() to the test's thread; the test of
    // the second start depends on it.
    pump.invoke([&] { ref.executeOn(executor); });
  }

  // Declared first and so destroyed last, after the log, the owner and the observers that its
  // thread may use.
  IConsolePump pump;
  Log log;
  Owner owner;
  IDAOnThread* executor = nullptr;
  std::unique_ptr<Recorder> executorObserver;
  std::unique_ptr<Recorder> ownerObserver;
};

TEST_F(Executor, WorkerNotificationsThenCompletionArriveInOrderOnTheStartingThread) {
  std::vector<IThreadId> threads;
  start(action([&](TestAction& a) {
    // Written by the worker and read by the test after the wait below. The log's mutex orders the
    // two, so the vector needs no lock of its own.
    threads.push_back(IThread::currentId());
    EXPECT_TRUE(executor->isBackground());
    for (int i = 0; i < 3; ++i)
      executor->notifyObserversOf(a.target(), progressId);
  }));
  // Waiting for "complete" would be too early, because the action is released after it and the
  // last line could still be missing.
  ASSERT_TRUE(log.waitFor("action destroyed"));
  // The executor's own observers hear of a change before the owner's. The three progress lines
  // were sent from the worker yet carry no "(elsewhere)", so they were delivered on the pump's
  // thread. The idle state is reported before the action's completion call, which means a
  // completion handler already finds the executor free.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "executor:busy", "owner:busy", "execute",
                             "owner:ExecutorTest::progress", "owner:ExecutorTest::progress",
                             "owner:ExecutorTest::progress", "executor:idle", "owner:idle",
                             "complete", "action destroyed"}));
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads[0], pump.threadId());
  EXPECT_FALSE(executor->isBusy());
  EXPECT_FALSE(executor->isBackground());
}

TEST_F(Executor, FailuresArriveAsNotificationsOfTheOwner) {
  // One kind of thrown object and the failure line the owner's observer must write for it.
  struct Case {
    const char* what;
    std::function<void()> raise;
    std::string expected;
  };
  // Taken from the catalog, so a change of wording there does not break the test.
  const std::string text1264 = std::string(IDAMessage(IDA_MSG_BACKGROUND_FAILURE).view());
  // A data-access error keeps id, code and state. A platform error keeps id 42 and its text but
  // has code 0 and no state. A thrown int offers nothing to copy, so it becomes a default
  // IDAException with number 1264.
  const Case cases[] = {
      // A subclass arrives as its base class with the same data.
      {"data-access failure",
       [] { throw IDAConnectFailed("refused", 1260, IException::unrecoverable, -30081, "08001"); },
       "owner:failure IDAException 1260 -30081 [08001] refused"},
      {"platform failure", [] { throw IAccessError("no such file", 42); },
       "owner:failure IDAException 42 0 [] no such file (no SQL data)"},
      {"foreign failure", [] { throw 7; },
       "owner:failure IDAException 1264 0 [] " + text1264 + " (no SQL data)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the "action destroyed" of the previous round would end the wait below at once.
    log.clear();
    start(action([&](TestAction&) { c.raise(); }));
    ASSERT_TRUE(log.waitFor("action destroyed"));
    // The action learns of the failure first, through its own completion call, and the owner's
    // observers after that; the action is still alive during both.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"executor:busy", "owner:busy", "execute",
                                                     "executor:idle", "owner:idle", "completeException",
                                                     c.expected, "action destroyed"}));
  }
}

TEST_F(Executor, SecondStartWhileBusyRaises1267AndLeavesTheFirstAlone) {
  Gate gate;
  // The gate holds the worker inside the action, so the executor is certainly busy when the second
  // start comes.
  start(action([&](TestAction&) { gate.pass(); }));
  // Fixes the order of the log: the refused action is destroyed after "execute", not somewhere
  // around it.
  ASSERT_TRUE(log.waitFor("execute"));
  try {
    start(action([](TestAction&) { ADD_FAILURE() << "second action ran"; }));
    ADD_FAILURE() << "no exception";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1267u);
  }
  // The refusal must not reset the busy state, which belongs to the first action.
  EXPECT_TRUE(executor->isBusy());
  gate.open();
  ASSERT_TRUE(log.waitFor("complete"));
  // Waiting for "action destroyed" would not help, since the refused action has already logged it.
  // The flush lets the pump finish the delivery in which the first action is released.
  pump.flush();
  // The refused action was released at once; the first ran to the end.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"executor:busy", "owner:busy", "execute",
                                                   "action destroyed", "executor:idle", "owner:idle",
                                                   "complete", "action destroyed"}));
}

// A program that will not wait longer for background work names what
// still runs: the class of each busy executor's action, until its end is
// delivered.
TEST_F(Executor, BusyActionsAreNamedByTheirClassUntilTheirEndIsDelivered) {
  Gate gate;
  start(action([&](TestAction&) { gate.pass(); }));
  ASSERT_TRUE(log.waitFor("execute"));
  std::vector<IString> running;
  // Asked on the pump's thread, where ends are delivered, so no delivery can change the answer
  // halfway through.
  pump.invoke([&] { running = IDAOnThread::busyActions(); });
  ASSERT_EQ(running.size(), 1u);
  // The full C++ name with its namespace, in the spelling of GCC and Clang. Renaming or moving the
  // class changes it.
  EXPECT_EQ(running[0].str(), "(anonymous namespace)::TestAction");
  EXPECT_TRUE(IDAOnThread::isAnyBusy());
  gate.open();
  ASSERT_TRUE(log.waitFor("complete"));
  // "complete" is logged during the delivery. This call is run by the pump after that delivery has
  // returned, when the action is off the list.
  pump.invoke([&] { running = IDAOnThread::busyActions(); });
  EXPECT_TRUE(running.empty());
  EXPECT_FALSE(IDAOnThread::isAnyBusy());
}

TEST_F(Executor, StartFromAThreadWithoutDispatcherRaises1290AndStaysUsable) {
  try {
    action([](TestAction&) { ADD_FAILURE() << "ran"; }).executeOn(executor);  // no dispatcher here
    ADD_FAILURE() << "no exception";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1290u);
  }
  EXPECT_FALSE(executor->isBusy());
  // The executor turns busy before it finds that the calling thread has no dispatcher, and it
  // takes the state back before the exception leaves. All four reports come on the test's own
  // thread, hence the "(elsewhere)". There is no "execute" and no completion call.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"executor:busy (elsewhere)", "owner:busy (elsewhere)",
                                                   "executor:idle (elsewhere)", "owner:idle (elsewhere)",
                                                   "action destroyed"}));
  log.clear();
  // The same executor then runs two actions in a row from the pump.
  start(action([](TestAction&) {}));
  ASSERT_TRUE(log.waitFor("complete"));
  // The first action may still log its destruction after this. That does no harm, as only
  // "complete" is waited for.
  log.clear();
  start(action([](TestAction&) {}));
  ASSERT_TRUE(log.waitFor("complete"));
}

TEST_F(Executor, SetBusyNotifiesOnlyOnChange) {
  pump.invoke([&] {
    // The executor is idle already, so this call reports nothing.
    executor->setBusy(false);
    executor->exceptIfBusy(true);
    executor->setBusy(true);
    EXPECT_THROW(executor->exceptIfBusy(false), IDAException);
    executor->setBusy(false);
  });
  // Three calls of setBusy() make two changes, and each change is reported once by the executor
  // and once by the owner.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"executor:busy", "owner:busy", "executor:idle",
                                                   "owner:idle"}));
}

// An observer of the failure that deletes the executor (the last window
// closing, say) must not take the delivery down with it.
TEST_F(Executor, ObserverMayDestroyTheExecutorDuringDelivery) {
  // selfDestruct() deletes the executor that made a worker last, which is the one delivering this
  // very failure.
  ownerObserver->onFailure = [&] { IDAOnThread::selfDestruct(); };
  // Has no executor pointer to read, so it can outlive the executor and record its deletion.
  Recorder watcher(log, "watcher");
  watcher.handleNotificationsFor(*executor);
  start(action([](TestAction&) { throw IAccessError("gone"); }));
  ASSERT_TRUE(log.waitFor("action destroyed"));
  // Lets the interrupted delivery run to its end on the pump before the result is looked at.
  pump.flush();
  const auto lines = log.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "watcher:deleted"), lines.end());
  // The object is gone; without this the fixture's destructor would delete it a second time.
  executor = nullptr;
}

TEST(ExecutorForeground, RunsOnTheCallersThread) {
  Log log;
  Owner owner;
  IDAActionReference ok(new TestAction(&owner, log, [](TestAction&) {}));
  // With a null executor the action runs before the call returns, so neither a pump nor a wait is
  // needed and no busy state is reported.
  ok.executeOn(nullptr);
  // The reference is still held here, so no "action destroyed" appears in the list.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"execute", "complete"}));

  log.clear();
  IDAActionReference failing(new TestAction(&owner, log, [](TestAction&) { throw IAccessError("x", 5); }));
  // In the foreground the exception reaches the caller with its own class and is not turned into
  // an IDAException. The action's failure call comes first.
  EXPECT_THROW(failing.executeOn(nullptr), IAccessError);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"execute", "completeException"}));
}

TEST(ExecutorSelfDestruct, DeletesOnlyTheExecutorThatLastMadeAWorker) {
  IConsolePump pump;
  Log log;
  Owner owner;
  // The record is static and so shared by the tests of one process. Having nothing to delete
  // counts as success.
  EXPECT_TRUE(IDAOnThread::selfDestruct());  // nothing recorded

  // Runs one action to its end and then empties the log, so the checks that follow see only what
  // selfDestruct() causes.
  auto run = [&](IDAOnThread* executor) {
    pump.invoke([&] { IDAActionReference(new TestAction(&owner, log, [](TestAction&) {})).executeOn(executor); });
    ASSERT_TRUE(log.waitFor("complete"));
    pump.flush();
    log.clear();
  };
  IDAOnThread* first = nullptr;
  IDAOnThread* second = nullptr;
  pump.invoke([&] { first = new IDAOnThread(&owner, true); });
  Recorder watchFirst(log, "first");
  watchFirst.handleNotificationsFor(*first);
  run(first);

  // A newer executor clears the record, and running the first again does
  // not renew it: its worker exists already.
  pump.invoke([&] { second = new IDAOnThread(&owner, true); });
  Recorder watchSecond(log, "second");
  watchSecond.handleNotificationsFor(*second);
  run(first);
  pump.invoke([&] { EXPECT_TRUE(IDAOnThread::selfDestruct()); });
  // The call succeeded although it deleted nothing: the second has no worker yet, and the first
  // lost its place when the second was created.
  EXPECT_TRUE(log.lines().empty());

  // The second makes its worker and so becomes the one.
  run(second);
  pump.invoke([&] { EXPECT_TRUE(IDAOnThread::selfDestruct()); });
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"second:deleted"}));
  // The first is no longer recorded, so it has to be deleted by hand.
  pump.invoke([&] { delete first; });
}

// --- the notifier on its own

class FakeExecutor : public IDAOnThread {
public:
  FakeExecutor(IStandardNotifier* owner, Log& log) : IDAOnThread(owner, false), log_(log) {}
  void executeComplete(IDAException* failure) override {
    // A null pointer means success. The text is read during the call and the pointer is not kept.
    log_.add(failure ? std::string("failed ") + failure->text() : std::string("completed"));
  }

private:
  Log& log_;
};

class Notifier : public ::testing::Test {
protected:
  Notifier() {
    // Built on the pump's thread, because that is where its entries are to be delivered.
    pump.invoke([&] { notifier = new BackgroundNotifier; });
    observer.handleNotificationsFor(target);
  }
  ~Notifier() override {
    pump.invoke([&] { delete notifier; });
  }
  // Keeps the pump busy until the gate opens, so that entries pile up.
  void holdPump(Gate& gate, std::function<void()> then = {}) {
    // Returns at once, unlike invoke(). The gate is captured by reference and must live until the
    // pump has passed it, while the callback is copied because the parameter ends with this call.
    pump.post([&gate, then] {
      gate.pass();
      if (then)
        then();
    });
  }

  IConsolePump pump;
  Log log;
  Owner target;
  // Takes the log by reference, as the executor below takes target and log, so both must stay
  // declared after them.
  Recorder observer{log, "target"};
  FakeExecutor executor{&target, log};
  BackgroundNotifier* notifier = nullptr;
};

TEST_F(Notifier, EntriesQueuedTogetherCostOnePostAndKeepTheirOrder) {
  Gate gate;
  holdPump(gate);
  const INotificationId ids[] = {"one", "two", "three"};
  for (INotificationId id : ids)
    notifier->notifyForeground(INotificationEvent(id, target));
  // The first entry makes the post; the next two and this completion find it still waiting and
  // join the queue. The events are temporaries, gone before the gate opens, so the queue has to
  // hold copies.
  notifier->notifyComplete(&executor);
  gate.open();
  ASSERT_TRUE(log.waitFor("completed"));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"target:one", "target:two", "target:three", "completed"}));
  EXPECT_EQ(notifier->postCount(), 1u);
}

TEST_F(Notifier, AThrowingObserverDoesNotStopTheDrain) {
  struct Thrower : IObserver {
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
      // The owner below is destroyed first and still tells its observers so. An exception thrown
      // during that destructor could end the program.
      if (event.notificationId() != IStandardNotifier::deleteId)
        throw IAccessError("observer");
      return *this;
    }
  } thrower;
  Owner noisy;
  thrower.handleNotificationsFor(noisy);
  Gate gate;
  holdPump(gate);
  notifier->notifyForeground(INotificationEvent("first", noisy));
  notifier->notifyForeground(INotificationEvent("second", target));
  notifier->notifyCompleteWithException(
      &executor, IDAConnectFailed("lost", 1260, IException::unrecoverable, -1, "08S01"));
  gate.open();
  ASSERT_TRUE(log.waitFor("failed lost"));
  // Makes sure the drain has returned. An entry added while it still ran could be taken along
  // without a new post, and the count below would be 1.
  pump.flush();
  // The notification "first" leaves no line, as its observer threw, but the two entries behind it
  // still arrive.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"target:second", "failed lost"}));
  // The drain has ended: the next entry makes a new post.
  notifier->notifyForeground(INotificationEvent("third", target));
  ASSERT_TRUE(log.waitFor("target:third"));
  // One post for the three entries queued together and one for the entry made after the drain.
  EXPECT_EQ(notifier->postCount(), 2u);
}

TEST_F(Notifier, EntriesStillQueuedAtDestructionAreDropped) {
  Gate gate;
  // The callback runs on the pump ahead of the notifier's own post, so the notifier dies with both
  // entries still in its queue.
  holdPump(gate, [&] {
    delete notifier;
    notifier = nullptr;
  });
  notifier->notifyForeground(INotificationEvent("lost", target));
  notifier->notifyCompleteWithException(&executor, IDAException("lost too", 1, IException::unrecoverable, 0, nullptr));
  gate.open();
  // Also carries the pump past a post left over from the deleted notifier, which must then deliver
  // nothing.
  pump.flush();
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
