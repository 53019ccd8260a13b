// KivWindowObserver: the base of every observer whose reaction touches
// windows. A model tells its observers on whichever thread does the work
// (the background worker while an action runs, a host's message thread),
// but only the GUI thread may touch a window. The base hands each
// notification to windowNotification() on the GUI thread through its gate:
// at once when it arrives there; from another thread the sender waits until
// the reaction has run, so notifications keep their order and the objects
// an event names stay alive meanwhile.
//
// The reaction may delete the observer itself (a frame that goes with its
// observer): nothing of the observer is used after it.
#pragma once

#include "framework/guithread.hpp"
#include "trellis/inotifier.hpp"

class KivWindowObserver : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) final;

protected:
  // Runs on the GUI thread.
  virtual void windowNotification(const INotificationEvent& event) = 0;
  // Closed as the windows go, so that a sender still waiting is released
  // and a reaction not yet run is dropped.
  GuiThreadGate& gate() { return gate_; }

private:
  GuiThreadGate gate_;
};
