// idathrd.hpp - the background executor: long operations on a worker
// thread, their end delivered on the thread that started them.
//
// An IDAOnThread runs one IDAOnThreadAction at a time on its worker thread.
// The action's execute() runs there; its executeComplete() or, after a
// failure, executeCompleteException() runs later on the thread that started
// it (the GUI thread), followed for a failure by the notification
// iExceptionOccurredId to the executor's owner. Notifications raised on the
// worker through notifyObserversOf are queued and delivered on that same
// thread, in order, before the completion.
//
// The starting thread must be served by a dispatcher (see
// trellis/dispatch): a first start from any other thread raises message
// 1290. An executor refuses a second action while one runs (message 1267).
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idaexcpt.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/ireference.hpp"

#include <memory>
#include <vector>

class IThread;
class BackgroundNotifier;
class IDAOnThread;

// One long operation. Subclasses put the work in execute() and the
// follow-up on the starting thread in executeComplete() and
// executeCompleteException().
class KIV_RUNTIME_API IDAOnThreadAction : public IRefCounted {
public:
  explicit IDAOnThreadAction(IStandardNotifier* notifier);
  ~IDAOnThreadAction() override;

  virtual void execute() = 0;
  virtual void executeComplete();
  virtual void executeCompleteException();

  // Runs the action on the calling thread: execute(), then
  // executeComplete(); when execute() throws, executeCompleteException()
  // and the same exception goes on to the caller.
  void executeInForeground();

protected:
  // The notifier that the action reports to; not owned.
  IStandardNotifier* notifier() const { return notifier_; }

private:
  IStandardNotifier* notifier_;
};

// A counted reference to an action; the action is destroyed with its last
// reference. Made from a new action, it takes over the action's first
// reference.
class KIV_RUNTIME_API IDAActionReference : public IReference<IDAOnThreadAction> {
public:
  IDAActionReference() = default;
  explicit IDAActionReference(IDAOnThreadAction* action) : IReference<IDAOnThreadAction>(action) {}

  // Runs the action in the background on executor, or at once on the
  // calling thread when executor is null.
  void executeOn(IDAOnThread* executor) const;
};

class KIV_RUNTIME_API IDAOnThread : public IStandardNotifier {
public:
  static const INotificationId busyId;
  static const INotificationId iExceptionOccurredId;

  // owner receives busyId and iExceptionOccurredId besides the executor's
  // own observers; it is not owned. startFlag is handed to every start of
  // the worker thread.
  IDAOnThread(IStandardNotifier* owner, IBoolean startFlag);
  // Waits for a running action to end: a thread cannot be stopped safely.
  ~IDAOnThread() override;

  IDAOnThread(const IDAOnThread&) = delete;
  IDAOnThread& operator=(const IDAOnThread&) = delete;

  IBoolean isBusy() const { return busy_; }
  void setBusy(IBoolean busy);
  // Raises IDAException 1267 when busy; otherwise marks the executor busy
  // when setIt is true.
  void exceptIfBusy(IBoolean setIt);
  // True on this executor's worker thread.
  IBoolean isBackground() const;

  // Tells target's observers: at once on any thread but the worker, later
  // on the executor's home thread when raised on the worker.
  void notifyObserversOf(IStandardNotifier* target, const INotificationId& id);
  void notifyObserversOf(IStandardNotifier* target, const INotificationEvent& event);

  // This executor's own notifications take the same road.
  const IDAOnThread& notifyObservers(const INotificationEvent& event) const override;
  const IDAOnThread& notifyObservers(const INotificationId& id) const override;

  // Starts action on the worker and returns at once.
  void executeOnThread(IDAActionReference action);

  // The worker thread's body: runs the current action and queues its end.
  virtual void executeInBackground();
  // On the home thread, after the worker ended: failure is null after
  // success. The failure stays owned by the caller.
  virtual void executeComplete(IDAException* failure);

  // Deletes the executor that last made its worker thread, if any;
  // returns true.
  static IBoolean selfDestruct();

  // True while any executor of the process is busy: its action runs, or
  // its end has not been delivered yet. An executor's worker thread has
  // been joined by the time it is idle again, so a program that ends once
  // none is busy leaves no worker still running or ending.
  static IBoolean isAnyBusy();
  // What the busy executors of the process run: the class name of each
  // one's action, for a program that stops waiting for them to say so.
  // Asked on the thread that started them.
  static std::vector<IString> busyActions();

private:
  void handOver();

  IBoolean busy_ = false;
  IBoolean startFlag_;
  IDAActionReference action_;
  IStandardNotifier* owner_;
  // Declared in this order so that the notifier goes before the worker.
  std::unique_ptr<IThread> worker_;
  std::unique_ptr<BackgroundNotifier> notifier_;

  static IDAOnThread* myself;
};
