// IConsolePump: a dispatcher with a thread of its own that runs posted work
// in order. Programs without a GUI and tests use it as their GUI thread.
#pragma once

#include "trellis/dispatch/idispatcher.hpp"
#include "trellis/ithread.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class IConsolePump : public IDispatcher {
public:
  // Starts the pump's thread.
  IConsolePump();
  // Runs the work still queued (and any it posts), then ends the thread.
  // Must not run on the pump's own thread.
  ~IConsolePump() override;

  IConsolePump(const IConsolePump&) = delete;
  IConsolePump& operator=(const IConsolePump&) = delete;

  // An exception that leaves posted work is traced and dropped.
  void post(std::function<void()> work) override;
  bool isDispatchThread() const override;

  // Runs work on the pump's thread and waits for it; at once when called
  // there. An exception of the work reaches the caller.
  void invoke(std::function<void()> work);
  // Waits until all work posted before the call has run.
  void flush();

  IThreadId threadId() const;

private:
  void loop();

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool closing_ = false;
  std::thread thread_;
};
