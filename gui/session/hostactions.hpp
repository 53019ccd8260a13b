// The File menu's actions under an IDE host: save, import, export,
// generate and exit in the Java IDE host's variant (ActNox...) and the C++
// IDE host's (ActKst...). They come with the host bridges; until then they
// do nothing and report the command as handled.
#pragma once

#include "session/generateactions.hpp"
#include "trellis/inotifier.hpp"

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

class ActNoxImport : public KivFileOpen {
public:
  explicit ActNoxImport(SessionView* view);
  void open(const IString& fileName) override;
};

class ActKstImport : public KivFileOpen {
public:
  explicit ActKstImport(SessionView* view);
  void open(const IString& fileName) override;
};

class ActNoxExport : public KivFileSaveAs {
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

class ActNoxExit : public KivAction, public IObserver {
public:
  explicit ActNoxExit(SessionView* view);
  bool performAction() override;
  // Ends the session once a save it started has completed.
  void completeAction();
  ActNoxExit& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  SessionView* view_;
};

class ActKstExit : public KivAction, public IObserver {
public:
  explicit ActKstExit(SessionView* view);
  bool performAction() override;
  void completeAction();
  ActKstExit& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  SessionView* view_;
};
