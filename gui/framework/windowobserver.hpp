// KivWindowObserver: the base of every observer whose reaction touches
// windows. A model tells its observers on whichever thread does the work
// (the background worker while an action runs, a host's message thread),
// but only the GUI thread may touch a window. The base hands each
// notification to windowNotification() on the GUI thread through its gate:
// at once when it arrives there; from another thread the sender waits until
// the reaction has run, so notifications keep their order and the objects
// an event names stay alive meanwhile.
//
// A notification that does not concern the windows is dropped on the
// sender's thread (concernsWindows). One the observer keeps to show later
// (keptForLater) lets the sender go on without waiting.
//
// The reaction may delete the observer itself (a frame that goes with its
// observer): nothing of the observer is used after it.
//
// Each observer has a gate of its own. Observers that belong to one window
// (a tree and its rows) answer that window's gate instead, so that closing
// it at the start of the window's destruction lets every waiting sender go
// before any of them is destroyed.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/guithread.hpp"
#include "trellis/inotifier.hpp"

class KIV_GUI_API KivWindowObserver : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) final;

protected:
  // Runs on the GUI thread.
  virtual void windowNotification(const INotificationEvent& event) = 0;
  // Asked on the sender's thread, before the gate, and looking at the event
  // only: whether the reaction may touch a window. An observer of the whole
  // model answers no for the worker's progress notices it does not react
  // to, so that the worker never waits for a GUI thread that may itself be
  // waiting for the worker.
  virtual bool concernsWindows(const INotificationEvent&) const { return true; }
  // Asked on the sender's thread for what concerns the windows: true when
  // the observer has kept what it needs of the event, so the sender goes on
  // at once. What is kept is shown by a later reaction on the GUI thread,
  // one that runs while its sender waits or when no other thread works on
  // the model, so the objects it names hold still meanwhile. A worker that
  // streams many objects in pays one wait for a batch of them, not one each.
  virtual bool keptForLater(const INotificationEvent&) { return false; }
  // Closed as the windows go, so that a sender still waiting is released
  // and a reaction not yet run is dropped.
  virtual GuiThreadGate& gate() { return gate_; }

private:
  GuiThreadGate gate_;
};
