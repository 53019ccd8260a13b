// Threads and locks.
//
// IThread runs a function on a thread of its own. A thread is "prepared for
// windowing" when a dispatcher delivers work to it (the GUI thread, or a
// console pump's thread; see trellis/dispatch); the windowing option of
// start() is accepted for that purpose but no plain thread can be given an
// event loop behind the function's back, so it changes nothing.
//
// IPrivateResource is an in-process recursive lock with an optional time
// limit; IResourceLock holds one for a scope.
#pragma once

#include "trellis/iexception.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class IThreadId {
public:
  IThreadId() = default;
  explicit IThreadId(std::thread::id id) : id_(id) {}
  std::thread::id native() const { return id_; }
  IString asString() const;
  friend bool operator==(const IThreadId&, const IThreadId&) = default;

private:
  std::thread::id id_;
};

class IThread {
public:
  IThread();
  // Starts fn at once.
  explicit IThread(std::function<void()> fn, bool prepareForWindowing = false);
  // Waits for a running thread to end, unless it was stopped (see stop).
  ~IThread();

  IThread(const IThread&) = delete;
  IThread& operator=(const IThread&) = delete;

  // Starts fn on a new thread. The previous run must have ended (waitForThread
  // or stop); otherwise IInvalidRequest. An exception that leaves fn is
  // traced and dropped.
  void start(std::function<void()> fn, bool prepareForWindowing = false);
  bool isStarted() const;   // a run was started and has not been waited for or stopped
  bool isRunning() const;   // the function has not returned yet
  IThreadId id() const;
  // Waits until the function has returned; at once when nothing runs.
  void waitForThread();
  // Threads cannot be killed safely: stop() asks the function to end
  // (stopRequested() turns true on that thread) and lets the thread finish on
  // its own, detached from this object.
  void stop();

  static IThreadId currentId();
  // True on a thread that a dispatcher serves.
  static bool isCurrentPreparedForWindowing();
  // True on the thread of a stopped IThread.
  static bool stopRequested();
  static void sleep(unsigned long milliseconds);

  // Defaults for new threads; kept for callers that set them, not used.
  static void setDefaultQueueSize(unsigned long size);
  static unsigned long defaultQueueSize();
  static void setDefaultStackSize(unsigned long size);
  static unsigned long defaultStackSize();

private:
  struct Run;
  static thread_local Run* currentRun_;
  std::thread thread_;
  std::shared_ptr<Run> run_;
};

class IPrivateResource {
public:
  IPrivateResource();
  ~IPrivateResource();
  IPrivateResource(const IPrivateResource&) = delete;
  IPrivateResource& operator=(const IPrivateResource&) = delete;

  // Waits without limit for timeoutMs < 0; otherwise at most that many
  // milliseconds, then raises IResourceExhausted. The owning thread may lock
  // again; each lock needs its unlock.
  IPrivateResource& lock(long timeoutMs = -1);
  IPrivateResource& unlock();
  bool tryLock();

private:
  std::recursive_timed_mutex mutex_;
};

class IResourceLock {
public:
  explicit IResourceLock(IPrivateResource& resource, long timeoutMs = -1) : resource_(resource) {
    resource_.lock(timeoutMs);
  }
  ~IResourceLock() { resource_.unlock(); }
  IResourceLock(const IResourceLock&) = delete;
  IResourceLock& operator=(const IResourceLock&) = delete;

private:
  IPrivateResource& resource_;
};
