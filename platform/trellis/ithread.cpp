// IThread, IThreadId, IPrivateResource.
#include "trellis/ithread.hpp"

#include "trellis/dispatch/idispatcher.hpp"
#include "trellis/itrace.hpp"

#include <chrono>
#include <sstream>

// Runs a function on its own thread and shares two flags with it through a Run. The IThread and
// the thread's lambda each hold the Run by shared_ptr, so it outlives whichever side finishes
// first. stop() sets a flag there, and the running function sees it only by polling
// stopRequested(), which finds the Run through a thread-local pointer. IPrivateResource separately
// wraps a recursive timed mutex.
struct IThread::Run {
  std::atomic<bool> running{true};
  std::atomic<bool> stopRequested{false};
};

namespace {
std::atomic<unsigned long> queueSize{0};
std::atomic<unsigned long> stackSize{0};
}  // namespace

thread_local IThread::Run* IThread::currentRun_ = nullptr;

IString IThreadId::asString() const {
  std::ostringstream os;
  os << id_;
  return IString(os.str());
}

IThread::IThread() = default;

IThread::IThread(std::function<void()> fn, bool prepareForWindowing) { start(std::move(fn), prepareForWindowing); }

IThread::~IThread() {
  if (thread_.joinable()) thread_.join();
}

void IThread::start(std::function<void()> fn, bool) {
  if (thread_.joinable()) throw IInvalidRequest("The thread is still started; wait for it or stop it first");
  // Each start gets a new Run, so a detached earlier thread keeps its own stop request and cannot
  // alter the new run's flags.
  run_ = std::make_shared<Run>();
  thread_ = std::thread([run = run_, fn = std::move(fn)] {
    currentRun_ = run.get();
    try {
      // An exception leaving a std::thread's function would terminate the process, hence the
      // handlers below.
      fn();
    } catch (const IException& e) {
      e.logExceptionData();
    } catch (const std::exception& e) {
      ITrace::write(IString("Thread ended by exception: ") + e.what());
    } catch (...) {
      ITrace::write("Thread ended by an unknown exception");
    }
    currentRun_ = nullptr;
    run->running = false;
  });
}

bool IThread::isStarted() const { return thread_.joinable(); }

// Still answers after stop() has detached the thread, because run_ is kept.
bool IThread::isRunning() const { return run_ && run_->running; }

IThreadId IThread::id() const { return IThreadId(thread_.get_id()); }

void IThread::waitForThread() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void IThread::stop() {
  if (!thread_.joinable()) return;
  run_->stopRequested = true;
  // A thread cannot join itself, so a function stopping its own IThread detaches.
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else if (run_->running)
    thread_.detach();
  else
    thread_.join();
}

IThreadId IThread::currentId() { return IThreadId(std::this_thread::get_id()); }

bool IThread::isCurrentPreparedForWindowing() { return IDispatcher::forCurrentThread() != nullptr; }

// False on threads that no IThread started, where currentRun_ is null.
bool IThread::stopRequested() { return currentRun_ && currentRun_->stopRequested; }

void IThread::sleep(unsigned long milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void IThread::setDefaultQueueSize(unsigned long size) { queueSize = size; }
unsigned long IThread::defaultQueueSize() { return queueSize; }
void IThread::setDefaultStackSize(unsigned long size) { stackSize = size; }
unsigned long IThread::defaultStackSize() { return stackSize; }

IPrivateResource::IPrivateResource() = default;
IPrivateResource::~IPrivateResource() = default;

IPrivateResource& IPrivateResource::lock(long timeoutMs) {
  // A timeout of 0 tries without waiting; -1 blocks until the lock is free.
  if (timeoutMs < 0)
    mutex_.lock();
  else if (!mutex_.try_lock_for(std::chrono::milliseconds(timeoutMs)))
    throw IResourceExhausted("The lock was not obtained within " + IString(timeoutMs) + " ms");
  return *this;
}

IPrivateResource& IPrivateResource::unlock() {
  mutex_.unlock();
  return *this;
}

// Success on the owning thread adds a level that needs its own unlock.
bool IPrivateResource::tryLock() { return mutex_.try_lock(); }
