// idabgnot.cpp - carries notifications from worker threads to the thread
// that made the notifier.
#include "ida/idabgnot.hpp"

#include "ida/idathrd.hpp"
#include "trellis/ithread.hpp"

#include <atomic>
#include <deque>

const INotificationId BackgroundNotifier::actionCompleteId = "BackgroundNotifier::actionCompleteId";
const INotificationId BackgroundNotifier::actionCompleteExceptionId =
    "BackgroundNotifier::actionCompleteExceptionId";

namespace {

// The event kind posted to the window; the first parameter says whose
// queue it is.
const unsigned long drainEvent = 1;

void dropFailureOf(const INotificationEvent& entry) {
  if (entry.notificationId() == BackgroundNotifier::actionCompleteExceptionId)
    delete entry.eventData().asPointer<IDAException>();
}

}  // namespace

// The queue and its lock live apart from the notifier, so that a delivery
// that destroys the notifier (an observer that deletes the executor, say)
// leaves the drain something valid to finish with.
struct BackgroundNotifier::State {
  IPrivateResource lock;
  std::deque<INotificationEvent> queue;
  bool posted = false;
  std::atomic<bool> alive{true};
  std::atomic<unsigned long> posts{0};
};

BackgroundNotifier::BackgroundNotifier()
    : state_(std::make_shared<State>()), window_(new IObjectWindow) {
  handleEventsFor(window_);
}

BackgroundNotifier::~BackgroundNotifier() {
  abandon();
  IResourceLock hold(state_->lock);
  stopHandlingEventsFor(window_);
  delete window_;
  for (const INotificationEvent& entry : state_->queue)
    dropFailureOf(entry);
  state_->queue.clear();
}

void BackgroundNotifier::abandon() {
  state_->alive = false;
}

void BackgroundNotifier::notifyForeground(const INotificationEvent& event) {
  IResourceLock hold(state_->lock);
  state_->queue.push_back(event);
  // A failed post is tried again, waiting a little longer each time, until
  // it goes through or the notifier is given up.
  for (unsigned long tries = 1; !state_->posted && state_->alive; ++tries) {
    try {
      window_->postEvent(drainEvent, state_.get(), 0UL);
      state_->posted = true;
      ++state_->posts;
    } catch (...) {
      IThread::sleep(tries);
    }
  }
}

void BackgroundNotifier::notifyComplete(IDAOnThread* executor) {
  notifyForeground(INotificationEvent(actionCompleteId, *executor));
}

void BackgroundNotifier::notifyCompleteWithException(IDAOnThread* executor, const IDAException& failure) {
  IDAException* copy = new IDAException(failure);
  try {
    notifyForeground(INotificationEvent(actionCompleteExceptionId, *executor, IEventData(copy)));
  } catch (...) {
    delete copy;
    throw;
  }
}

bool BackgroundNotifier::dispatchHandlerEvent(IEvent& event) {
  if (event.parameter1().asPointer() != state_.get())
    return false;
  // Held by this drain: a delivery may destroy the notifier.
  std::shared_ptr<State> state = state_;
  // Entries are taken one at a time under the lock and delivered without
  // it, so a worker never waits for an observer (a modal message box, say)
  // and an owner may wait for its worker from inside a delivery. Only this
  // thread takes entries, so they still arrive in the order queued; entries
  // queued during the drain are delivered by it.
  for (;;) {
    state->lock.lock();
    if (state->queue.empty() || !state->alive) {
      state->posted = false;
      state->lock.unlock();
      return true;
    }
    const INotificationEvent entry = state->queue.front();
    state->queue.pop_front();
    state->lock.unlock();
    deliver(entry);
  }
}

void BackgroundNotifier::deliver(const INotificationEvent& entry) {
  const INotificationId id = entry.notificationId();
  IDAException* failure = id == actionCompleteExceptionId ? entry.eventData().asPointer<IDAException>() : nullptr;
  try {
    if (id == actionCompleteId || id == actionCompleteExceptionId)
      static_cast<IDAOnThread&>(entry.notifier()).executeComplete(failure);
    else
      entry.notifier().notifyObservers(entry);
  } catch (...) {
    // A failing observer or completion does not stop the others.
  }
  delete failure;
}

unsigned long BackgroundNotifier::postCount() const {
  return state_->posts;
}
