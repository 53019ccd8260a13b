// The View and Options menus' actions and the mapping wizard's: the two
// setting toggles (status line, delete confirmation), the start-up window
// and the generation options, and ActGuideClass, which loads the wizard
// library and opens the mapping guide. None catches exceptions: the
// session window's handling shows them.
#pragma once

#include "session/kivaction.hpp"

class ActInfoArea : public KivAction {
public:
  explicit ActInfoArea(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class ActConfirmDelete : public KivAction {
public:
  explicit ActConfirmDelete(SessionView* view);
  bool performAction() override;
};

class ActStartUp : public KivAction {
public:
  explicit ActStartUp(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class ActGenerateOptions : public KivAction {
public:
  explicit ActGenerateOptions(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};

class ActGuideClass : public KivAction {
public:
  explicit ActGuideClass(SessionView* view);
  bool performAction() override;

private:
  SessionView* view_;
};
