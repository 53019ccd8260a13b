// Generating from the session window: one class (a class node's pop-up
// menu) or all classes (the File menu). The generation runs on the
// model's background worker with every window disabled; its observers
// report the end. Their work is filled in with the generation road; until
// then the actions do nothing and report the command as handled.
#pragma once

#include "session/kivaction.hpp"

class ClassInfo;

class ActGenerate : public KivAction {
public:
  ActGenerate(ClassInfo* cls, SessionView* view);
  bool performAction() override;
  ClassInfo* classInfo() const { return class_; }

private:
  ClassInfo* class_;
  SessionView* view_;
};

class ActGenerateAll : public KivAction {
public:
  explicit ActGenerateAll(SessionView* view);
  bool performAction() override;

protected:
  SessionView* view_;
};
