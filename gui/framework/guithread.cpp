// GuiThreadGate: window work from other threads, run on the GUI thread.
#include "framework/guithread.hpp"

#include "trellis-gui/iapplication.hpp"
#include "trellis-gui/iwindow.hpp"

#include <condition_variable>
#include <mutex>

struct GuiThreadGate::State {
  std::mutex lock;
  std::condition_variable changed;
  bool closed = false;
};

GuiThreadGate::GuiThreadGate() : state_(std::make_shared<State>()) {}

GuiThreadGate::~GuiThreadGate() { close(); }

bool GuiThreadGate::onGuiThread() {
  IApplication* app = IApplication::current();
  return app == nullptr || app->dispatcher().isDispatchThread();
}

void GuiThreadGate::post(std::function<void()> work) {
  if (onGuiThread()) {
    work();
    return;
  }
  try {
    IApplication::current()->dispatcher().post(std::move(work));
  } catch (const IException&) {
    // the GUI thread is shutting down: no window is left to tell
  }
}

void GuiThreadGate::run(const std::function<void()>& work) {
  if (onGuiThread()) {
    work();
    return;
  }
  std::shared_ptr<State> state = state_;
  {
    std::lock_guard<std::mutex> hold(state->lock);
    if (state->closed) return;
  }
  auto done = std::make_shared<bool>(false);
  auto job = [state, done, work] {
    bool closed;
    {
      std::lock_guard<std::mutex> hold(state->lock);
      closed = state->closed;
    }
    // The waiting thread is blocked, so the objects the work names stay
    // as they were; an exception is the window's, not the sender's.
    if (!closed) IWindow::guarded([&] { work(); });
    std::lock_guard<std::mutex> hold(state->lock);
    *done = true;
    state->changed.notify_all();
  };
  try {
    IApplication::current()->dispatcher().post(job);
  } catch (const IException&) {
    return;  // the GUI thread is shutting down: no window is left to tell
  }
  std::unique_lock<std::mutex> hold(state->lock);
  state->changed.wait(hold, [&] { return *done || state->closed; });
}

void GuiThreadGate::close() {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->closed = true;
  state_->changed.notify_all();
}
