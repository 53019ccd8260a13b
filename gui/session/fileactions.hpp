// The File menu of a session without an IDE host: New, Open, Save, Save As
// and Exit, and ActFileOpen, the open dialog that Open and the start-up
// window run.
//
// Before unsaved work would be dropped (New, Open, Exit) the user is asked
// whether to save it (message 401). Saves run in the foreground, so the
// file is written before the session goes on; a save that is cancelled or
// fails stops the action that asked for it and keeps the session as it
// was. Exit stores the window rectangle and every setting.
#pragma once

#include "framework/guiapi.hpp"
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

class KIV_GUI_API ActFileOpen : public KivFileOpen {
public:
  explicit ActFileOpen(SessionView* view);
  void open(const IString& fileName) override;
};

class ActFileSave : public KivAction {
public:
  explicit ActFileSave(SessionView* view);
  // False when the mapping was not written: the user cancelled the Save As
  // dialog, or the save failed (the failure has been shown).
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
  // True once save() wrote the file.
  bool isSaved() const { return saved_; }

private:
  bool cancelled_ = true;
  bool saved_ = false;
};

class ActFileExit : public KivAction {
public:
  explicit ActFileExit(SessionView* view);
  // False ends the session: the session window closes.
  bool performAction() override;

private:
  SessionView* view_;
};
