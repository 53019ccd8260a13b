// IObjectWindow and IHandler: events posted through the dispatcher of the
// window's thread and offered to the window's handlers there.
#include "trellis/dispatch/iobjectwindow.hpp"

#include "trellis/iexception.hpp"

#include <algorithm>

// Shared by the window, its handlers and the events on their way, so that
// neither a destroyed window nor a destroyed handler is ever reached.
struct IHandler::WindowState {
  std::mutex lock;
  bool alive = true;
  std::vector<IHandler*> handlers;

  // The pointer is compared and not followed, so h may belong to a handler already destroyed.
  bool has(IHandler* h) {
    std::lock_guard<std::mutex> guard(lock);
    return alive && std::find(handlers.begin(), handlers.end(), h) != handlers.end();
  }
  void drop(IHandler* h) {
    std::lock_guard<std::mutex> guard(lock);
    handlers.erase(std::remove(handlers.begin(), handlers.end(), h), handlers.end());
  }
};

IHandler::IHandler() = default;

IHandler::~IHandler() {
  std::vector<std::shared_ptr<WindowState>> windows;
  {
    // The list is taken out under lock_ and worked through after its release, so lock_ and a
    // window's lock are not held together.
    std::lock_guard<std::mutex> guard(lock_);
    windows.swap(windows_);
  }
  for (auto& w : windows) w->drop(this);
}

IHandler& IHandler::handleEventsFor(IObjectWindow* window) {
  std::shared_ptr<WindowState> state = window->state_;
  {
    std::lock_guard<std::mutex> guard(state->lock);
    // A second attach changes nothing; a double entry would offer the handler each event twice.
    if (std::find(state->handlers.begin(), state->handlers.end(), this) != state->handlers.end()) return *this;
    state->handlers.push_back(this);
  }
  std::lock_guard<std::mutex> guard(lock_);
  windows_.push_back(state);
  return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IObjectWindow* window) {
  std::shared_ptr<WindowState> state = window->state_;
  state->drop(this);
  std::lock_guard<std::mutex> guard(lock_);
  windows_.erase(std::remove(windows_.begin(), windows_.end(), state), windows_.end());
  return *this;
}

IObjectWindow::IObjectWindow()
    : dispatcher_(IDispatcher::forCurrentThread()), state_(std::make_shared<IHandler::WindowState>()) {
  if (!dispatcher_) throw IInvalidRequest("An object window needs a thread prepared for windowing");
}

IObjectWindow::~IObjectWindow() {
  std::lock_guard<std::mutex> guard(state_->lock);
  // Events on their way share this state, find alive false and return without calling a handler.
  state_->alive = false;
  state_->handlers.clear();
}

const IObjectWindow& IObjectWindow::postEvent(unsigned long eventId, IEventParameter parameter1,
                                              IEventParameter parameter2) const {
  // The lambda holds the state and not the window, which may be gone by the time it runs.
  std::shared_ptr<IHandler::WindowState> state = state_;
  dispatcher_->post([state, eventId, parameter1, parameter2] {
    std::vector<IHandler*> handlers;
    {
      std::lock_guard<std::mutex> guard(state->lock);
      if (!state->alive) return;
      // Copied so that handlers run without the lock held and can attach or detach meanwhile.
      handlers = state->handlers;
    }
    IEvent event(eventId, parameter1, parameter2);
    // Backwards, so the last attached goes first: with A then B attached, B is asked, and A only
    // if B answers false. has() is asked before each call, since a handler called earlier in this
    // delivery may have removed the next one or destroyed the window.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
      if (state->has(*it) && (*it)->dispatchHandlerEvent(event)) break;
  });
  return *this;
}
