// GuiThreadGate: brings a window's reaction to a model notification onto
// the GUI thread. The model tells its observers on whichever thread works
// (the background worker while a mapping file loads, the refresh thread of
// the C++ IDE host), but only the GUI thread may touch a window.
//
// run() does the work at once on the GUI thread (or where there is no GUI
// application, as in console programs). From any other thread it posts the
// work to the GUI thread and waits for it, so that the notifications are
// handled in the order they were sent and the model object an event names
// is still alive (the notifying thread cannot delete it meanwhile).
//
// close() releases every waiting thread and drops work that has not run:
// a window being destroyed must never wait for a worker that waits for it.
#pragma once

#include "framework/guiapi.hpp"

#include <functional>
#include <memory>

class KIV_GUI_API GuiThreadGate {
public:
  GuiThreadGate();
  ~GuiThreadGate();
  GuiThreadGate(const GuiThreadGate&) = delete;
  GuiThreadGate& operator=(const GuiThreadGate&) = delete;

  void run(const std::function<void()>& work);
  void close();
  // True on the GUI thread, and everywhere when there is no GUI thread.
  static bool onGuiThread();
  // Posts work to the GUI thread without waiting (at once when on it).
  static void post(std::function<void()> work);

private:
  struct State;
  std::shared_ptr<State> state_;
};
