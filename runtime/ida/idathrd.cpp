// idathrd.cpp - the background executor.
#include "ida/idathrd.hpp"

#include "ida/idabgnot.hpp"
#include "ida/idamsg.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <typeinfo>

// Runs one action at a time on a worker thread and brings its end back to the thread that started
// it. executeOnThread claims the executor, stores the action and has handOver start the worker;
// executeInBackground runs the action there and queues success or failure through the notifier;
// executeComplete then joins the worker, frees the executor and calls the action's follow-up.
// Notifications raised on the worker are diverted into the same notifier.
const INotificationId IDAOnThread::busyId = "IDAOnThread::busy";
const INotificationId IDAOnThread::iExceptionOccurredId = "IDAOnThread::iExceptionOccurred";

IDAOnThread* IDAOnThread::myself = nullptr;

namespace {

// The executor whose worker body runs on this thread, if any.
thread_local const IDAOnThread* runningExecutor = nullptr;

// How many executors are busy, and which.
std::atomic<unsigned> busyExecutors{0};
// Guards busyList; the counter is atomic so that isAnyBusy can read it without this lock.
std::mutex busyLock;
std::vector<const IDAOnThread*> busyList;

// Calls must come in pairs: the counter goes down even when the list holds no such executor, so an
// unmatched false at 0 would wrap it to a huge value.
void countBusy(const IDAOnThread* executor, bool busy) {
  std::lock_guard<std::mutex> hold(busyLock);
  if (busy) {
    busyList.push_back(executor);
    ++busyExecutors;
  } else {
    busyList.erase(std::remove(busyList.begin(), busyList.end(), executor), busyList.end());
    --busyExecutors;
  }
}

// The source name of a class from its type information.
IString className(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  IString text(status == 0 && name ? name : type.name());
  // __cxa_demangle allocates with malloc, hence free; on failure the pointer is null, which free
  // accepts.
  std::free(name);
  return text;
}

}  // namespace

// --- IDAOnThreadAction

IDAOnThreadAction::IDAOnThreadAction(IStandardNotifier* notifier) : notifier_(notifier) {}

IDAOnThreadAction::~IDAOnThreadAction() = default;

void IDAOnThreadAction::executeComplete() {}

void IDAOnThreadAction::executeCompleteException() {}

void IDAOnThreadAction::executeInForeground() {
  try {
    execute();
  } catch (...) {
    executeCompleteException();
    throw;
  }
  // Outside the try, so an exception from the follow-up does not also trigger
  // executeCompleteException.
  executeComplete();
}

// --- IDAActionReference

void IDAActionReference::executeOn(IDAOnThread* executor) const {
  if (!valid())
    throw IInvalidRequest("An empty action reference cannot be run.");
  if (executor != nullptr)
    executor->executeOnThread(*this);
  else
    get()->executeInForeground();
}

// --- IDAOnThread

IDAOnThread::IDAOnThread(IStandardNotifier* owner, IBoolean startFlag)
    : startFlag_(startFlag), owner_(owner) {
  myself = nullptr;
  enableNotification();
}

IDAOnThread::~IDAOnThread() {
  if (myself == this)
    myself = nullptr;
  if (notifier_ != nullptr)
    notifier_->abandon();
  // The worker body uses action_ and notifier_, so it must have ended before either is released.
  if (worker_ != nullptr)
    worker_->waitForThread();
  action_ = IDAActionReference();
  // Its end will never be delivered now.
  if (busy_)
    countBusy(this, false);
}

IBoolean IDAOnThread::isAnyBusy() { return busyExecutors.load() != 0; }

// An executor's action is set and cleared on the thread that started it,
// the one that asks here; the lock keeps the list whole.
std::vector<IString> IDAOnThread::busyActions() {
  std::lock_guard<std::mutex> hold(busyLock);
  std::vector<IString> names;
  for (const IDAOnThread* executor : busyList) {
    const IDAOnThreadAction* action = executor->action_.get();
    names.push_back(action ? className(typeid(*action)) : IString("an ended action not yet delivered"));
  }
  return names;
}

void IDAOnThread::setBusy(IBoolean busy) {
  ITrace::write(busy ? "Setting IDAThread to be busy" : "Setting IDAThread to be NOT busy");
  // Keeps countBusy paired. Without this, true, true, false would empty the list but leave the
  // counter at 1, and isAnyBusy would stay true.
  if (busy == busy_)
    return;
  busy_ = busy;
  countBusy(this, busy);
  notifyObservers(busyId);
  if (owner_ != nullptr)
    notifyObserversOf(owner_, busyId);
}

void IDAOnThread::exceptIfBusy(IBoolean setIt) {
  if (busy_)
    throw IDAException(IDA_MSG_BUSY, IException::unrecoverable, 0, nullptr);
  if (setIt)
    setBusy(true);
}

IBoolean IDAOnThread::isBackground() const {
  // runningExecutor is per thread, so another executor's worker gets false here.
  return worker_ != nullptr && runningExecutor == this;
}

void IDAOnThread::notifyObserversOf(IStandardNotifier* target, const INotificationId& id) {
  notifyObserversOf(target, INotificationEvent(id, *target));
}

// The qualified call bypasses the virtual override, which for an executor as target would lead
// straight back here and recurse without end.
void IDAOnThread::notifyObserversOf(IStandardNotifier* target, const INotificationEvent& event) {
  if (isBackground())
    notifier_->notifyForeground(event);
  else
    target->IStandardNotifier::notifyObservers(event);
}

const IDAOnThread& IDAOnThread::notifyObservers(const INotificationEvent& event) const {
  const_cast<IDAOnThread*>(this)->notifyObserversOf(const_cast<IDAOnThread*>(this), event);
  return *this;
}

const IDAOnThread& IDAOnThread::notifyObservers(const INotificationId& id) const {
  const_cast<IDAOnThread*>(this)->notifyObserversOf(const_cast<IDAOnThread*>(this), id);
  return *this;
}

void IDAOnThread::executeOnThread(IDAActionReference action) {
  // Stays outside the try: a refusal must not clear the action already running or its busy state.
  exceptIfBusy(true);
  action_ = action;
  // A hand-over that fails leaves the executor idle again, so the next
  // start is not refused as busy.
  try {
    handOver();
  } catch (...) {
    action_ = IDAActionReference();
    setBusy(false);
    throw;
  }
}

void IDAOnThread::handOver() {
  // Made on the first start and reused afterwards. worker_ is assigned last, so if creating it
  // throws, the next start builds both again.
  if (worker_ == nullptr) {
    if (!IThread::isCurrentPreparedForWindowing())
      throw IDAException(IDA_MSG_NO_DISPATCHER, IException::unrecoverable, 0, nullptr);
    notifier_ = std::make_unique<BackgroundNotifier>();
    worker_ = std::make_unique<IThread>();
    myself = this;
  }
  worker_->start([this] { executeInBackground(); }, startFlag_);
}

// Exceptions from the action end here and become a queued completion; without one the executor
// would stay busy.
void IDAOnThread::executeInBackground() {
  runningExecutor = this;
  try {
    action_->execute();
    notifier_->notifyComplete(this);
  } catch (const IDAException& failure) {
    notifier_->notifyCompleteWithException(this, failure);
  } catch (const IException& failure) {
    notifier_->notifyCompleteWithException(this, IDAException(failure));
  } catch (...) {
    notifier_->notifyCompleteWithException(this, IDAException());
  }
  runningExecutor = nullptr;
}

void IDAOnThread::executeComplete(IDAException* failure) {
  // The completion is queued from inside the worker body, so the thread may still be finishing
  // when this runs.
  worker_->waitForThread();
  // The local reference keeps the action alive for its follow-up after the member is cleared.
  IDAActionReference action = action_;
  action_ = IDAActionReference();
  // Observers of any notification below may delete this executor; from
  // here on only locals are used.
  IStandardNotifier* owner = owner_;
  // Idle before the follow-up runs, so the follow-up can start another action on this executor
  // without being refused.
  setBusy(false);
  if (failure == nullptr) {
    action->executeComplete();
  } else {
    action->executeCompleteException();
    if (owner != nullptr)
      owner->notifyObservers(INotificationEvent(iExceptionOccurredId, *owner, IEventData(failure)));
  }
}

IBoolean IDAOnThread::selfDestruct() {
  // The executor is deleted here, so it must have been created with new.
  if (myself != nullptr) {
    IDAOnThread* executor = myself;
    myself = nullptr;
    delete executor;
  }
  return true;
}
