// The File menu of a session without an IDE host: New, Open, Save, Save As
// and Exit, and ActFileOpen, the open dialog that Open and the start-up
// window run.
//
// Until the foreground save and the questions before unsaved work is
// dropped are built, New, Open, Save and Save As do nothing and report the
// command as handled; Exit lets the session window close.
#pragma once

#include "session/kivaction.hpp"

class ActFileNew : public KivAction {
public:
  explicit ActFileNew(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class ActOpenFile : public KivAction {
public:
  explicit ActOpenFile(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class ActFileOpen : public KivFileOpen {
public:
  explicit ActFileOpen(SessionView* view);
  void open(const IString& fileName) override;
};

class ActFileSave : public KivAction {
public:
  explicit ActFileSave(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class ActFileSaveAs : public KivFileSaveAs {
public:
  explicit ActFileSaveAs(SessionView* view);
  void save(const IString& fileName) override;
  // True until save() ran.
  bool isCancelled() const { return cancelled_; }

private:
  bool cancelled_ = true;
};

class ActFileExit : public KivAction {
public:
  explicit ActFileExit(SessionView* view);
  // False ends the session: the session window closes.
  bool performAction() override;

private:
  SessionView* view_;
};
