// idabgnot.hpp - carries notifications from worker threads to the thread
// that made the notifier. Internal to the runtime: each IDAOnThread owns
// one, made on its home thread at its first background start.
//
// Workers queue copies of notification events under a lock; the first
// entry of a batch posts one event to a hidden object window of the home
// thread, and when that thread's dispatcher delivers it the whole queue is
// drained in order, entries that arrive meanwhile included. The end of an action travels the same road as one of
// two special entries that call the executor's executeComplete.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idaexcpt.hpp"
#include "trellis/dispatch/iobjectwindow.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class IDAOnThread;

class KIV_RUNTIME_API BackgroundNotifier : public IHandler {
public:
  static const INotificationId actionCompleteId;
  static const INotificationId actionCompleteExceptionId;

  // Runs on the thread that is to receive the deliveries; raises
  // IInvalidRequest when no dispatcher serves it.
  BackgroundNotifier();
  // Entries still queued are dropped undelivered.
  ~BackgroundNotifier() override;

  // Any thread: queues a copy of event for delivery on the home thread.
  void notifyForeground(const INotificationEvent& event);
  // Worker: the action of executor ended normally.
  void notifyComplete(IDAOnThread* executor);
  // Worker: the action of executor failed. The failure is copied as an
  // IDAException; a subclass arrives as its base with the same data.
  void notifyCompleteWithException(IDAOnThread* executor, const IDAException& failure);

  // A worker that waits to post gives up once this has been called, so
  // that the owner may wait for it before destroying the notifier.
  void abandon();

  bool dispatchHandlerEvent(IEvent& event) override;

  // Number of window events posted so far; for tests of the batching.
  unsigned long postCount() const;

  struct State;

private:
  static void deliver(const INotificationEvent& entry);

  std::shared_ptr<State> state_;
  IObjectWindow* window_;
};
