// The hidden object window: a target for events posted asynchronously from
// any thread and handled on the thread that made the window. It exists on a
// thread prepared for windowing (see IDispatcher) and delivers through that
// thread's dispatcher.
#pragma once

#include "trellis/dispatch/idispatcher.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IEventParameter {
public:
  IEventParameter(unsigned long value = 0) : value_(value) {}
  IEventParameter(const void* pointer) : value_(reinterpret_cast<std::uintptr_t>(pointer)) {}
  unsigned long asUnsignedLong() const { return static_cast<unsigned long>(value_); }
  void* asPointer() const { return reinterpret_cast<void*>(value_); }
  friend bool operator==(const IEventParameter&, const IEventParameter&) = default;

private:
  std::uintptr_t value_;
};

class IEvent {
public:
  IEvent(unsigned long eventId, IEventParameter parameter1 = {}, IEventParameter parameter2 = {})
      : id_(eventId), p1_(parameter1), p2_(parameter2) {}
  unsigned long eventId() const { return id_; }
  IEventParameter parameter1() const { return p1_; }
  IEventParameter parameter2() const { return p2_; }

private:
  unsigned long id_;
  IEventParameter p1_, p2_;
};

class IObjectWindow;

// Handles the events of the windows it is attached to. The most recently
// attached handler is asked first; the first that answers true ends the
// delivery. A destroyed handler detaches itself.
class IHandler {
public:
  IHandler();
  virtual ~IHandler();
  IHandler(const IHandler&) = delete;
  IHandler& operator=(const IHandler&) = delete;

  virtual bool dispatchHandlerEvent(IEvent& event) = 0;

  IHandler& handleEventsFor(IObjectWindow* window);
  IHandler& stopHandlingEventsFor(IObjectWindow* window);

  struct WindowState;

private:
  std::mutex lock_;
  std::vector<std::shared_ptr<WindowState>> windows_;
};

class IObjectWindow {
public:
  // Raises IInvalidRequest on a thread that is not prepared for windowing.
  IObjectWindow();
  // Events posted but not yet delivered are dropped.
  ~IObjectWindow();
  IObjectWindow(const IObjectWindow&) = delete;
  IObjectWindow& operator=(const IObjectWindow&) = delete;

  // Any thread: the event is handled later on the window's thread, after
  // the events posted before it.
  const IObjectWindow& postEvent(unsigned long eventId, IEventParameter parameter1 = {},
                                 IEventParameter parameter2 = {}) const;

  IDispatcher& dispatcher() const { return *dispatcher_; }

private:
  friend class IHandler;
  IDispatcher* dispatcher_;
  std::shared_ptr<IHandler::WindowState> state_;
};
