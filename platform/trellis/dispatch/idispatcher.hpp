// IDispatcher: delivery of work onto one thread, the thread that owns
// windows (the GUI thread). Work posted from any thread runs later on the
// dispatcher's thread, one piece at a time, in the order it was posted.
//
// A thread that a dispatcher serves counts as "prepared for windowing":
// forCurrentThread() finds its dispatcher. IConsolePump is the dispatcher of
// programs and tests without a GUI; the GUI layer brings one over its own
// event loop.
#pragma once

#include <functional>

class IDispatcher {
public:
  virtual ~IDispatcher();

  // Queues work for the dispatcher's thread; callable from any thread,
  // including that one (the work then runs after the current piece).
  // Raises IInvalidRequest once the dispatcher is shutting down.
  virtual void post(std::function<void()> work) = 0;

  // True when called on the dispatcher's thread.
  virtual bool isDispatchThread() const = 0;

  // The dispatcher that serves the calling thread, or null.
  static IDispatcher* forCurrentThread();

protected:
  // A dispatcher calls this on its own thread to be found by
  // forCurrentThread() there; null removes the binding.
  static void bindCurrentThread(IDispatcher* dispatcher);
};
