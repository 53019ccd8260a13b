// Tests of IStandardNotifier and IObserver: order of delivery, ids compared
// by address, and no dangling registrations when either side goes away.
#include "trellis/inotifier.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sends events from notifiers to recording observers and checks who is told, in what order, and
// what is left when either side goes away. Recorders in a test share one log, so the order across
// observers shows as well as the order of events. Their hooks run inside a delivery, which lets a
// test remove or destroy observers, or the notifier itself, while the notifier is still working
// through its list. Registration is known to both sides, so the tests ask both of them about it
// afterwards.
const INotificationId firstId = "test::firstId";
const INotificationId secondId = "test::secondId";

class Thing : public IStandardNotifier {
public:
  // A disabled notifier drops ordinary notifications, so without this the tests would log nothing.
  Thing() { enableNotification(); }
};

// Records "<name>:<id text>" for every event; an optional hook runs after.
class Recorder : public IObserver {
public:
  // The log is held by reference and must outlive the recorder; tests declare it first for that
  // reason.
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    log_.push_back(name_ + ":" + event.notificationId());
    lastData = event.eventData();
    lastObserverData = event.observerData();
    // Runs last, after the event has been recorded, because a hook may destroy the notifier that
    // the event refers to. Nothing after it touches the event.
    if (hook) hook(event);
    return *this;
  }
  std::function<void(const INotificationEvent&)> hook;
  IEventData lastData, lastObserverData;

private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(INotifier, DeliversInRegistrationAndNotificationOrder) {
  std::vector<std::string> log;
  Thing thing;
  Recorder a("a", log), b("b", log);
  a.handleNotificationsFor(thing);
  b.handleNotificationsFor(thing);
  thing.notifyObservers(firstId);
  thing.notifyObservers(INotificationEvent(secondId, thing, IEventData(42ul)));
  EXPECT_EQ(log, (std::vector<std::string>{"a:test::firstId", "b:test::firstId", "a:test::secondId",
                                           "b:test::secondId"}));
  EXPECT_EQ(b.lastData.asUnsignedLong(), 42u);
}

TEST(INotifier, IdsAreComparedByAddress) {
  // An array has storage of its own, whereas a second literal with the same text could be merged
  // with the one behind firstId.
  static const char otherFirst[] = "test::firstId";
  std::vector<std::string> log;
  Thing thing;
  Recorder a("a", log);
  a.handleNotificationsFor(thing);
  // Starts as true so that the first check fails if the hook never runs.
  bool sameId = true;
  a.hook = [&](const INotificationEvent& e) { sameId = e.notificationId() == firstId; };
  thing.notifyObservers(INotificationId(otherFirst));
  EXPECT_FALSE(sameId);
  thing.notifyObservers(firstId);
  EXPECT_TRUE(sameId);
}

TEST(INotifier, DisabledNotifierIsSilentAndObserverDataTravels) {
  std::vector<std::string> log;
  Thing thing;
  int marker = 0;
  Recorder a("a", log);
  // Observer data is given at registration and comes back with the events this observer receives;
  // it is separate from the data a single event carries.
  a.handleNotificationsFor(thing, IEventData(&marker));
  thing.disableNotification();
  thing.notifyObservers(firstId);
  EXPECT_TRUE(log.empty());
  thing.enableNotification();
  thing.notifyObservers(firstId);
  EXPECT_EQ(a.lastObserverData.asPointer<int>(), &marker);
}

TEST(INotifier, DestroyedObserverLeavesTheNotifier) {
  std::vector<std::string> log;
  Thing thing;
  {
    Recorder gone("gone", log);
    gone.handleNotificationsFor(thing);
    EXPECT_EQ(thing.numberOfObservers(), 1u);
  }
  EXPECT_EQ(thing.numberOfObservers(), 0u);
  thing.notifyObservers(firstId);  // would reach freed memory if still registered
  EXPECT_TRUE(log.empty());
}

// The first few registrations live in the objects themselves, longer lists
// elsewhere: order, removal from the middle and clean-up hold across both.
TEST(INotifier, LongRegistrationListsKeepOrderAndCleanUp) {
  std::vector<std::string> log;
  Thing thing;
  std::vector<std::unique_ptr<Recorder>> recorders;
  for (int i = 0; i < 9; ++i) {
    recorders.push_back(std::make_unique<Recorder>(std::to_string(i), log));
    recorders.back()->handleNotificationsFor(thing);
  }
  recorders[0]->stopHandlingNotificationsFor(thing);
  // Leaves by destruction, from the middle of the list, where recorder 0 left by request from the
  // front. Seven of the nine remain, still in order.
  recorders[4].reset();
  recorders[8]->handleNotificationsFor(thing, IEventData(7ul));  // registered already: only the data changes
  thing.notifyObservers(firstId);
  EXPECT_EQ(log, (std::vector<std::string>{"1:test::firstId", "2:test::firstId", "3:test::firstId",
                                           "5:test::firstId", "6:test::firstId", "7:test::firstId",
                                           "8:test::firstId"}));
  EXPECT_EQ(recorders[8]->lastObserverData.asUnsignedLong(), 7u);

  std::vector<std::unique_ptr<Thing>> things(6);
  for (auto& watched : things) {
    watched = std::make_unique<Thing>();
    recorders[1]->handleNotificationsFor(*watched);
  }
  // Registered already, seen from an observer that watches many notifiers.
  log.clear();
  recorders[1]->handleNotificationsFor(*things[5], IEventData(9ul));
  things[5]->notifyObservers(firstId);
  // A single entry shows that registering again did not add a second registration.
  EXPECT_EQ(log, std::vector<std::string>{"1:test::firstId"});
  EXPECT_EQ(recorders[1]->lastObserverData.asUnsignedLong(), 9u);
  // Takes one notifier out of the middle of those recorder 1 watches; the entries around it must
  // stay.
  things[2].reset();
  EXPECT_TRUE(recorders[1]->isHandlingNotificationsFor(*things[1]));
  EXPECT_TRUE(recorders[1]->isHandlingNotificationsFor(*things[5]));
  recorders[1].reset();
  for (auto& watched : things) {
    if (watched) {
      EXPECT_EQ(watched->numberOfObservers(), 0u);
    }
  }
  // Nine registered, less recorders 0, 4 and 1.
  EXPECT_EQ(thing.numberOfObservers(), 6u);
}

TEST(INotifier, DestroyedNotifierTellsAndReleasesItsObservers) {
  std::vector<std::string> log;
  Recorder a("a", log);
  const INotifier* told = nullptr;
  a.hook = [&](const INotificationEvent& e) { told = &e.notifier(); };
  std::optional<Thing> thing(std::in_place);  // storage outlives the object
  // Taken while the object exists; afterwards it serves only for comparison.
  const Thing* address = &*thing;
  a.handleNotificationsFor(*thing);
  thing->disableNotification();  // the deletion notice goes out regardless
  thing.reset();
  EXPECT_EQ(log, std::vector<std::string>{"a:IStandardNotifier::deleteId"});
  EXPECT_EQ(told, address);
  EXPECT_FALSE(a.isHandlingNotificationsFor(*address));  // compares addresses only
}

TEST(INotifier, ObserversMayLeaveOrDieDuringDelivery) {
  std::vector<std::string> log;
  Thing thing;
  auto b = std::make_unique<Recorder>("b", log);
  Recorder a("a", log), c("c", log);
  a.handleNotificationsFor(thing);
  b->handleNotificationsFor(thing);
  c.handleNotificationsFor(thing);
  a.hook = [&](const INotificationEvent&) {
    b.reset();                              // destroyed before its turn: not called
    c.stopHandlingNotificationsFor(thing);  // removed before its turn: not called
  };
  thing.notifyObservers(firstId);
  EXPECT_EQ(log, std::vector<std::string>{"a:test::firstId"});
  EXPECT_EQ(thing.numberOfObservers(), 1u);
}

TEST(INotifier, NotifierDestroyedDuringDeliveryStopsIt) {
  std::vector<std::string> log;
  auto thing = std::make_unique<Thing>();
  Recorder a("a", log), b("b", log);
  a.handleNotificationsFor(*thing);
  b.handleNotificationsFor(*thing);
  // Destroying the notifier calls this hook again with the deletion notice, nested in the first
  // call. The id check keeps that inner call from resetting thing a second time.
  a.hook = [&](const INotificationEvent& e) {
    if (e.notificationId() == firstId) thing.reset();
  };
  thing->notifyObservers(firstId);
  // The deletion notice reaches both observers from inside a's hook. The interrupted delivery then
  // ends, so b never sees firstId.
  EXPECT_EQ(log, (std::vector<std::string>{"a:test::firstId", "a:IStandardNotifier::deleteId",
                                           "b:IStandardNotifier::deleteId"}));
}

// The observers leave before the notifier goes, so it goes with none: the
// delivery in progress must still learn of it and stop before b.
TEST(INotifier, NotifierDestroyedDuringDeliveryAfterEveryObserverLeft) {
  std::vector<std::string> log;
  auto thing = std::make_unique<Thing>();
  Recorder a("a", log), b("b", log);
  a.handleNotificationsFor(*thing);
  b.handleNotificationsFor(*thing);
  // Both observers must leave before the reset, while *thing can still be used. With nobody
  // registered, no deletion notice is logged either.
  a.hook = [&](const INotificationEvent&) {
    a.stopHandlingNotificationsFor(*thing);
    b.stopHandlingNotificationsFor(*thing);
    thing.reset();
  };
  thing->notifyObservers(firstId);
  EXPECT_EQ(log, std::vector<std::string>{"a:test::firstId"});
}

// Threads that register, notify and leave at once, on a notifier they
// share and on their own: every list ends as its thread left it.
TEST(INotifier, ThreadsRegisterAndLeaveAtOnce) {
  struct Counter : IObserver {
    IObserver& dispatchNotificationEvent(const INotificationEvent&) override {
      ++told;
      return *this;
    }
    // Atomic because a notification on the shared notifier can reach this counter from several
    // threads at once.
    std::atomic<long> told = 0;
  };
  constexpr int kThreads = 4, kRounds = 3000;
  // The notifiers are declared before the counters, so the counters are destroyed first and leave
  // notifiers that still exist.
  Thing shared;
  std::vector<Thing> own(kThreads);
  std::vector<Counter> counters(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        counters[t].handleNotificationsFor(shared);
        // Never undone, so from the second round on this registers an observer already present;
        // the count must stay at 1.
        counters[t].handleNotificationsFor(own[t]);
        shared.notifyObservers(firstId);
        counters[t].stopHandlingNotificationsFor(shared);
        own[t].notifyObservers(firstId);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.numberOfObservers(), 0u);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(own[t].numberOfObservers(), 1u);
    EXPECT_TRUE(counters[t].isHandlingNotificationsFor(own[t]));
    EXPECT_FALSE(counters[t].isHandlingNotificationsFor(shared));
    // Each round tells a counter at least twice, once through shared and once through its own
    // notifier: 2 * 3000 = 6000. Other threads notifying shared meanwhile can only add to that,
    // hence no exact figure.
    EXPECT_GE(counters[t].told.load(), 2 * kRounds);
  }
}

TEST(INotifier, CopyStartsWithoutObservers) {
  std::vector<std::string> log;
  Thing thing;
  Recorder a("a", log);
  a.handleNotificationsFor(thing);
  Thing copy(thing);
  EXPECT_EQ(copy.numberOfObservers(), 0u);
  EXPECT_TRUE(copy.isEnabledForNotification());
  // Assignment, like copying, brings no registrations along, and the source keeps its own.
  copy = thing;
  EXPECT_EQ(copy.numberOfObservers(), 0u);
  EXPECT_EQ(thing.numberOfObservers(), 1u);
}

}  // namespace
