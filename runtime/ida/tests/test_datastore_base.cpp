// Tests of the datastore base over a scripted datastore whose hooks only log
// and fail on demand: the notification orders of the operations, the busy
// rule, setters, and operations on the datastore's own executor.
#include "datastore_log.hpp"

#include "ida/idamsg.hpp"
#include "ida/idsmcbs.hpp"
#include "trellis/dispatch/iconsolepump.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using dstest::Lines;
using dstest::NotificationLog;

// Each test calls a public operation such as connect or commit, which reaches the overridden
// hooks; hook records the call, runs during if one is set, then throws if the call is listed in
// failing. Two records are compared: calls shows what reached the hooks, the notification log what
// observers saw, and taking lines from the log empties it for the next check. The first fixture
// runs operations on the calling thread. The derived one makes the store asynchronous and starts
// them through the pump, so its tests must wait for the closing notification before they read
// either record.
class ScriptedDatastore : public IDatastoreBase {
public:
  // The tests build on these values: setting any of them again counts as no change, and a connect
  // without credentials logs them as "reader/secret".
  ScriptedDatastore() : IDatastoreBase("books", "reader", "secret") {}

  // Hooks named here throw IDAException 1260.
  std::set<std::string> failing;
  // Runs inside every hook, after it is logged.
  std::function<void()> during;
  // Hooks run on the worker when the store is asynchronous, and nothing here locks the list, so
  // read it only after the operation's last notification has arrived.
  Lines calls;

  void doConnect(const char* user, const char* authentication) override {
    hook(std::string("doConnect ") + user + "/" + authentication);
  }
  void doDisconnect() override { hook("doDisconnect"); }
  void doReconnect() override { hook("doReconnect"); }
  void doCommit() override { hook("doCommit"); }
  void doRollback() override { hook("doRollback"); }
  void doExecuteSQL(const char* statement) override { hook(std::string("doExecuteSQL ") + statement); }

private:
  // Logging comes first, so a hook that goes on to throw still shows in calls. The text up to the
  // first space is looked up in failing: "doConnect reader/secret" is found as "doConnect".
  // Without a space, find returns npos and substr yields the whole text, as for "doCommit".
  void hook(const std::string& call) {
    calls.push_back(call);
    if (during)
      during();
    if (failing.count(call.substr(0, call.find(' '))))
      throw IDAException("scripted failure", 1260, IException::unrecoverable, -1, "HY000");
  }
};

class DatastoreBase : public ::testing::Test {
protected:
  DatastoreBase() { log.handleNotificationsFor(store); }

  ScriptedDatastore store;
  NotificationLog log;
};

TEST_F(DatastoreBase, OperationsSendTheirNotificationsInOrder) {
  struct Case {
    const char* what;
    std::function<void(ScriptedDatastore&)> run;
    Lines expected;
  };
  // The rows share one store, and each starts from the state the row before left, so their order
  // matters. "busy" comes twice per operation, when the state is set and when it is cleared.
  // Connecting while connected reports "isConnected" twice, for the close and the open, both
  // before busy ends; reconnect reports the reopening only after busy has ended.
  const Case cases[] = {
      {"connect", [](auto& d) { d.connect(nullptr); },
       {"busy", "isConnected", "busy", "connected"}},
      {"connect while connected", [](auto& d) { d.connect(nullptr); },
       {"busy", "isConnected", "disconnected", "isConnected", "busy", "connected"}},
      {"reconnect while connected", [](auto& d) { d.reconnect(); },
       {"busy", "isConnected", "disconnected", "busy", "isConnected", "connected"}},
      {"commit", [](auto& d) { d.commit(); }, {"busy", "busy", "committed", "transacted"}},
      {"rollback", [](auto& d) { d.rollback(); }, {"busy", "busy", "rolledback", "transacted"}},
      {"executeSQL", [](auto& d) { d.executeSQL("delete from t"); }, {"busy", "busy", "executed"}},
      {"disconnect", [](auto& d) { d.disconnect(); },
       {"busy", "isConnected", "busy", "disconnected"}},
      {"disconnect while disconnected", [](auto& d) { d.disconnect(); },
       {"busy", "busy", "disconnected"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run(store);
    EXPECT_EQ(log.take(), c.expected);
    EXPECT_FALSE(store.isBusy());
  }
  // A connect while connected runs doDisconnect first, then doConnect. The two closing entries
  // show that disconnecting without a connection still reaches the hook; only the "isConnected"
  // notification drops out, as that state does not change.
  EXPECT_EQ(store.calls, (Lines{"doConnect reader/secret", "doDisconnect",
                                "doConnect reader/secret", "doDisconnect", "doReconnect",
                                "doCommit", "doRollback", "doExecuteSQL delete from t",
                                "doDisconnect", "doDisconnect"}));
}

TEST_F(DatastoreBase, FailingHookReachesTheCallerAndLeavesTheDatastoreIdle) {
  store.connect(nullptr);
  // Drops the lines of the successful connect, so that the later check sees the failing one alone.
  log.take();
  store.failing = {"doConnect"};
  try {
    store.connect(nullptr);
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1260u);
  }
  // The open connection was closed before the failing connect; no
  // completion id follows.
  EXPECT_EQ(log.take(), (Lines{"busy", "isConnected", "disconnected", "busy"}));
  // doDisconnect had already succeeded when doConnect threw, so the store ends unconnected and the
  // old connection is not restored.
  EXPECT_FALSE(store.isConnected());
  EXPECT_FALSE(store.isBusy());
}

TEST_F(DatastoreBase, OperationWhileBusyRaises1267AndLeavesTheRunningOneAlone) {
  bool refused = false;
  // The callback runs inside doExecuteSQL, on the same thread and while the store is busy, which
  // makes the overlap certain without any timing.
  store.during = [&] {
    store.during = nullptr;
    try {
      store.commit();
    } catch (const IDAException& e) {
      refused = e.errorId() == IDA_MSG_BUSY;
    }
  };
  store.executeSQL("select 1");
  EXPECT_TRUE(refused);
  // No "doCommit" entry: the refusal comes before the hook is reached, and it adds no notification
  // to those of the running statement.
  EXPECT_EQ(store.calls, (Lines{"doExecuteSQL select 1"}));
  EXPECT_EQ(log.take(), (Lines{"busy", "busy", "executed"}));
}

TEST_F(DatastoreBase, SettersNotifyOnlyOnChange) {
  store.setDatastoreName("books");
  store.setUserName("reader");
  store.setAuthentication("secret");
  // noAction is what a new datastore starts with, so this sends nothing either.
  store.setActionOnDestruct(IDatastoreBase::noAction);
  EXPECT_TRUE(log.take().empty());

  store.setDatastoreName("films");
  // Null is stored as an empty text, which differs from "reader" and therefore counts as a change.
  store.setUserName(nullptr);
  store.setAuthentication("other");
  store.setActionOnDestruct(IDatastoreBase::commitOnDestruct);
  EXPECT_EQ(log.take(), (Lines{"DatastoreName", "UserName", "Authentication", "actionOnDestruct"}));
  EXPECT_EQ(store.userName(), "");
  EXPECT_EQ(store.asString(), "films");
}

TEST_F(DatastoreBase, ConnectFormsChooseNameAndCredentials) {
  store.connect(static_cast<const char*>(nullptr));
  EXPECT_EQ(store.datastoreName(), "books");
  // The name given here stays with the datastore, while the user name and password serve this
  // connect alone.
  store.connect("films", "guest", "pw");
  EXPECT_EQ(store.datastoreName(), "films");
  // Two texts are taken as user name and authentication, not as a datastore name.
  store.connect("admin", "root");
  EXPECT_EQ(store.calls, (Lines{"doConnect reader/secret", "doDisconnect", "doConnect guest/pw",
                                "doDisconnect", "doConnect admin/root"}));
  // The credentials of a single connect are not kept.
  EXPECT_EQ(store.userName(), "reader");
  EXPECT_EQ(store.authentication(), "secret");
}

TEST_F(DatastoreBase, SwitchingAsynchronousOnTwiceMakesOneExecutor) {
  store.setAsynchronous(true);
  IDAOnThread* executor = store.onThread();
  ASSERT_NE(executor, nullptr);
  store.setAsynchronous(true);
  EXPECT_EQ(store.onThread(), executor);
  store.setAsynchronous(false);
  EXPECT_EQ(store.onThread(), nullptr);
  // One line for switching on and one for switching off; the repeated switch-on sends none.
  EXPECT_EQ(log.take(), (Lines{"threaded", "threaded"}));
}

// The pump plays the GUI thread that starts the operations.
class AsynchronousDatastore : public DatastoreBase {
protected:
  AsynchronousDatastore() {
    log.home = &pump;
    store.setAsynchronous(true);
    // Switching on has logged "threaded", which would otherwise head the first list a test
    // compares.
    log.take();
  }
  // This body runs while pump still exists; pump is then destroyed before the base fixture's log
  // and store. The switch goes through the pump, the thread that starts the operations.
  ~AsynchronousDatastore() override { pump.invoke([&] { store.setAsynchronous(false); }); }

  IConsolePump pump;
};

TEST_F(AsynchronousDatastore, CompletionAndWorkerNotificationsArriveOnTheStartingThread) {
  pump.invoke([&] { store.connect(nullptr); });
  ASSERT_TRUE(log.waitFor("connected"));
  // The same sequence as for a connect on the calling thread: going through the worker must not
  // change the order.
  EXPECT_EQ(log.takeDatastoreLines(), (Lines{"busy", "isConnected", "busy", "connected"}));

  // A reconnect closes the open connection on the worker; those
  // notifications are queued for the pump's thread too.
  pump.invoke([&] { store.reconnect(); });
  // The lines of the first connect were taken above, so this waits for the reconnect's own
  // "connected".
  ASSERT_TRUE(log.waitFor("connected"));
  EXPECT_EQ(log.takeDatastoreLines(), (Lines{"busy", "isConnected", "disconnected", "busy", "isConnected",
                               "connected"}));
}

TEST_F(AsynchronousDatastore, SecondOperationWhileBusyRaises1267) {
  unsigned long refused = 0;
  // Both calls sit in one invoke, so the pump's thread handles nothing else between them.
  // executeSQL only starts the statement and returns with the store busy. If commit were accepted,
  // refused would stay 0 and the check below would fail.
  pump.invoke([&] {
    store.executeSQL("select 1");
    try {
      store.commit();
    } catch (const IDAException& e) {
      refused = e.errorId();
    }
  });
  EXPECT_EQ(refused, IDA_MSG_BUSY);
  ASSERT_TRUE(log.waitFor("executed"));
  EXPECT_EQ(store.calls, (Lines{"doExecuteSQL select 1"}));
}

TEST_F(AsynchronousDatastore, FailureArrivesAsNotificationAfterTheDatastoreIsIdle) {
  store.failing = {"doCommit"};
  pump.invoke([&] { store.commit(); });
  ASSERT_TRUE(log.waitFor("failure 1260"));
  // The exception stays on the worker and commit itself raises nothing on the pump's thread. The
  // failure takes the place of "committed" and "transacted", after the second "busy".
  EXPECT_EQ(log.takeDatastoreLines(), (Lines{"busy", "busy", "failure 1260"}));
  EXPECT_FALSE(store.isBusy());
}

TEST_F(AsynchronousDatastore, RefusedHandOverLeavesTheDatastoreIdle) {
  // The test's own thread has no dispatcher: the executor refuses to start
  // there, and the datastore must not stay busy.
  try {
    store.connect(nullptr);
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), IDA_MSG_NO_DISPATCHER);
  }
  EXPECT_FALSE(store.isBusy());
  EXPECT_TRUE(store.calls.empty());

  // The same store then connects from a thread that has a dispatcher, so the refusal left nothing
  // behind that blocks later operations.
  pump.invoke([&] { store.connect(nullptr); });
  EXPECT_TRUE(log.waitFor("connected"));
}

}  // namespace
