// Loading, importing, saving and exporting a mapping file in the
// background. A command object (ActKivLoad, ActKivImport, ActKivSave,
// ActKivExport) disables every window, arms its observer and starts the
// model's operation on its executor; the observer (ActKivLoadObserver for
// load and import, ActKivSaveObserver for save and export) enables the
// windows again when the model reports completion or failure, and shows
// the failure or what the load result means.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "trellis/istring.hpp"

#include <atomic>

class SessionView;

// Refuses, with the executor's own error in a box titled title, while the
// model's background executor runs an action: resetting the model or
// asking about a load or import then would only lose the session, as the
// start would be refused. True when the executor is idle.
bool executorIsIdle(SessionView* view, const IString& title);

// The IDE hosts' Import: once the executor is idle and, for a changed
// session, question 411 is answered OK, the session is reset and the file
// imported in the background. Failures show in an error box.
void importIntoNewSession(SessionView* view, const IString& fileName);
// The IDE hosts' Export: the session written to fileName in the background.
void exportSession(SessionView* view, const IString& fileName);

class KIV_GUI_API ActKivLoad {
public:
  ActKivLoad(SessionView* view, const IString& fileName);
  virtual bool performAction();
  virtual ~ActKivLoad();

private:
  SessionView* view_;
  IString file_;
};

class ActKivImport {
public:
  ActKivImport(SessionView* view, const IString& fileName);
  virtual bool performAction();
  virtual ~ActKivImport();

private:
  SessionView* view_;
  IString file_;
};

class KIV_GUI_API ActKivSave {
public:
  ActKivSave(SessionView* view, const IString& fileName);
  virtual bool performAction();
  virtual ~ActKivSave();

private:
  SessionView* view_;
  IString file_;
};

class KIV_GUI_API ActKivExport {
public:
  ActKivExport(SessionView* view, const IString& fileName);
  virtual bool performAction();
  virtual ~ActKivExport();

private:
  SessionView* view_;
  IString file_;
};

// Shared by the two observers: armed by observe(), disarmed by the first
// completion or failure of the model, or by disarm() when the operation
// could not be started. It touches windows only on the completion and the
// failure while armed, which the executor delivers on the GUI thread; the
// worker's progress notices pass it by on the worker, which never waits
// for it.
class ActKivObserver : public KivWindowObserver {
public:
  ~ActKivObserver() override;
  void observe(SessionView* owner, const IString& fileName);
  void disarm() { pending_ = false; }
  bool isPending() const { return pending_; }
  SessionView* owner() const { return fOwner; }
  const IString& fileName() const { return file_; }

protected:
  explicit ActKivObserver(INotificationId completionId);
  bool concernsWindows(const INotificationEvent& event) const override;
  void windowNotification(const INotificationEvent& event) override;
  // The completion for an armed observer, after the windows are enabled.
  virtual void completed(const INotificationEvent& event) = 0;

  SessionView* fOwner = nullptr;

private:
  INotificationId completionId_;
  // Read on the worker's thread too, by concernsWindows.
  std::atomic<bool> pending_{false};
  IString file_;
};

class KIV_GUI_API ActKivLoadObserver : public ActKivObserver {
public:
  static ActKivLoadObserver* instance();

protected:
  void completed(const INotificationEvent& event) override;

private:
  ActKivLoadObserver();
  void sayWhichClassesWereLeftOut();
  void sayWhatConversionLeftOut();
};

class KIV_GUI_API ActKivSaveObserver : public ActKivObserver {
public:
  static ActKivSaveObserver* instance();

protected:
  void completed(const INotificationEvent& /*event*/) override {}

private:
  ActKivSaveObserver();
};
