// Generating from the session window: one class (a class node's pop-up
// menu) or all classes (the File menu).
//
// Both actions check and confirm in the foreground, disable every window,
// arm their observer and queue the generation on the model's background
// worker. The observer takes the model's completion or failure: it enables
// the windows again and shows the output directory in the status line
// (message 519, with the files that generation kept since they were
// changed) or the failure in a message box. An observer is armed only
// by its own action and disarms itself at the first completion or failure,
// so generations it did not start leave it alone.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "session/kivaction.hpp"

#include <atomic>

class ClassInfo;

class KIV_GUI_API ActGenerate : public KivAction {
public:
  ActGenerate(ClassInfo* cls, SessionView* view);
  bool performAction() override;
  ClassInfo* classInfo() const { return class_; }

private:
  ClassInfo* class_;
  SessionView* view_;
};

class KIV_GUI_API ActGenerateAll : public KivAction {
public:
  explicit ActGenerateAll(SessionView* view);
  bool performAction() override;

protected:
  SessionView* view_;
};

// What the two observers share: the owner, the armed flag and the
// handling of a failure. They react on the GUI thread through the session
// window's gate: the executor delivers completions and failures there
// already; the per-class notice of a generate-all run comes from the
// worker, which waits for the reaction. The worker's other notices pass
// them by.
class ActGenerateObserverBase : public KivWindowObserver {
public:
  ~ActGenerateObserverBase() override;
  // Sets the owner and arms the observer.
  void observe(SessionView* owner);
  void disarm() { armed_ = false; }
  bool isArmed() const { return armed_; }
  SessionView* owner() const { return fOwner; }

protected:
  ActGenerateObserverBase() = default;
  // Generation's completions and failures while armed: the owner is
  // reached only then.
  bool concernsWindows(const INotificationEvent& event) const override;
  // The owner's, so that closing the session window releases a waiting
  // worker.
  GuiThreadGate& gate() override;
  // Asserts the owner and traces the event id.
  void checkOwner(const INotificationEvent& event) const;
  // A failure while armed: disarm, show it, enable the windows.
  bool handleFailure(const INotificationEvent& event);
  // Message 519 with the directory generated into, in the status line;
  // at the end of a generation, followed by what it has to tell of its
  // record (outputRecord::takeNotices): the files of earlier names it kept
  // because they were changed since, or a record it could not keep.
  void showGenerated(bool ended) const;

  SessionView* fOwner = nullptr;
  // Read on the worker's thread too, by concernsWindows.
  std::atomic<bool> armed_{false};
};

class KIV_GUI_API ActGenerateObserver : public ActGenerateObserverBase {
public:
  static ActGenerateObserver* instance();

protected:
  void windowNotification(const INotificationEvent& event) override;

private:
  ActGenerateObserver() = default;
};

class KIV_GUI_API ActGenerateAllObserver : public ActGenerateObserverBase {
public:
  static ActGenerateAllObserver* instance();

protected:
  void windowNotification(const INotificationEvent& event) override;

private:
  ActGenerateAllObserver() = default;
};
