// The File menu's actions under an IDE host: save, import, export,
// generate and exit in the Java IDE host's variant (ActNox...) and the C++
// IDE host's (ActKst...). Save, import and export run in the background
// through the mapping-file commands; the Java IDE host's exit ends the
// process with exit code 8 once the session is saved or given up.
// The C++ IDE host's exit stores the settings and closes the session
// window, leaving the process to the host.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "session/generateactions.hpp"

#include <atomic>

class ActNoxSave : public KivAction {
public:
  explicit ActNoxSave(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class ActKstSave : public KivAction {
public:
  explicit ActKstSave(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class KIV_GUI_API ActNoxImport : public KivFileOpen {
public:
  explicit ActNoxImport(SessionView* view);
  void open(const IString& fileName) override;
};

class ActKstImport : public KivFileOpen {
public:
  explicit ActKstImport(SessionView* view);
  void open(const IString& fileName) override;
};

class KIV_GUI_API ActNoxExport : public KivFileSaveAs {
public:
  explicit ActNoxExport(SessionView* view);
  void save(const IString& fileName) override;
};

class ActKstExport : public KivFileSaveAs {
public:
  explicit ActKstExport(SessionView* view);
  void save(const IString& fileName) override;
};

// Generate All under the C++ IDE host: the same work, other texts.
class ActKstGenerate : public ActGenerateAll {
public:
  explicit ActKstGenerate(SessionView* view);
};

// Exit under the Java IDE host. A changed session is saved first (question
// 401): the action then waits for the save, observing the model, and ends
// the process when it has completed; a failed save keeps the session.
class KIV_GUI_API ActNoxExit : public KivAction, public KivWindowObserver {
public:
  explicit ActNoxExit(SessionView* view);
  ~ActNoxExit() override;
  bool performAction() override;
  // Writes the settings, releases the host connection and ends the process
  // with exit code 8, unless the IDE's user exit is ending it already.
  void completeAction();
  // True while a save started by the action runs.
  bool isWaiting() const { return waiting_; }

protected:
  // The save's end while the action waits for it.
  bool concernsWindows(const INotificationEvent& event) const override;
  void windowNotification(const INotificationEvent& event) override;

private:
  void stopWaiting();

  SessionView* view_;
  std::atomic<bool> waiting_{false};
};

// Generate All under the Java IDE host: the host learns of generated files
// through a save, so every class is marked changed and the session saved in
// the background, with the windows disabled and the save's observer armed.
bool noxGenerateAll(SessionView* view);

// Ends the process with a session's exit code at once: the standard streams
// are flushed, no destructor runs (other threads may still work).
[[noreturn]] KIV_GUI_API void endProcess(int exitCode);

// Asks about a changed mapping (message 401) and saves it first; then
// stores the window rectangle and the settings. False: close the session
// window. A save in the background finishes the exit when it completes.
class KIV_GUI_API ActKstExit : public KivAction, public KivWindowObserver {
public:
  explicit ActKstExit(SessionView* view);
  // No longer attached to the model, even while it waits for its save.
  ~ActKstExit() override;
  bool performAction() override;
  bool completeAction();
  // The session is about to end: a save runs in the foreground, so it is
  // whole before the exit goes on.
  void setSaveInForeground(bool foreground) { saveInForeground_ = foreground; }

protected:
  // The end of the save it started.
  bool concernsWindows(const INotificationEvent& event) const override;
  void windowNotification(const INotificationEvent& event) override;

private:
  void stopObserving();
  SessionView* view_;
  bool saveInForeground_ = false;
};
