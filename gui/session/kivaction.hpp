// The action framework of the session window.
//
// KivAction: one menu item of the session window, in the menu bar or in the
// pop-up menu of a tree node: its command id, its texts, whether a
// separator comes before it, whether it is a check item and whether it
// stays usable while the model works in the background. performAction()
// is the item's work.
//
// KivActions: builds the menu bar of the session window from such actions,
// owns them, switches the ones that are not thread-safe off and on as a
// group, and knows the exit action. KivFileOpen and KivFileSaveAs ask for a
// mapping file in the file dialog and hand the chosen name to a subclass.
// ActHelp and ActProdInfo are the Help menu's items.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis-gui/imsgbox.hpp"
#include "trellis/istring.hpp"

#include <QKeySequence>

#include <memory>
#include <vector>

// The one style of every error box of the session's actions, and of every
// information box.
inline const IMessageBox::Style kivErrorStyle =
    IMessageBox::okButton | IMessageBox::errorIcon | IMessageBox::moveable;
inline const IMessageBox::Style kivInfoStyle =
    IMessageBox::okButton | IMessageBox::informationIcon | IMessageBox::moveable;
// Questions: yes and no, or yes, no and cancel.
inline const IMessageBox::Style kivQuestionStyle = IMessageBox::yesNoButton | IMessageBox::moveable;
inline const IMessageBox::Style kivQuestion3Style = IMessageBox::yesNoCancelButton | IMessageBox::moveable;

class IMenuBar;
class KivActions;
class SessionView;

// Writes the settings to the profile as a session ends. A profile that
// cannot be written loses the settings, not the exit: the failure is shown
// (titled title, over view) and the session ends all the same, or it could
// never end while the profile stays unwritable.
void saveSettingsOnExit(SessionView* view, const IString& title);

class KIV_GUI_API KivAction {
public:
  // Check state: 1 checked, 0 not; 3 for an item that was never given one.
  enum State : unsigned char { up = 0, down = 1, noState = 3 };

  KivAction(unsigned long commandId, KivActions* owner, bool separator);
  virtual ~KivAction();
  KivAction(const KivAction&) = delete;
  KivAction& operator=(const KivAction&) = delete;

  // The item's work. True when the command was handled; only the exit
  // action's false has a meaning (the session window closes).
  virtual bool performAction();

  KivAction& setText(const IString& text);
  KivAction& setFlyOverHelpText(const IString& text);
  KivAction& setInitialState(State state);
  KivAction& setThreadSafe(const bool& threadSafe);
  // Flips a check item and shows the new state in the owner's menu bar.
  KivAction& toggle();

  unsigned long commandId() const { return commandId_; }
  bool hasSeparator() const { return separator_; }
  State state() const { return state_; }
  bool isDown() const { return state_ == down; }
  const IString& text() const { return text_; }
  const IString& flyOverHelpText() const { return flyOver_; }
  bool isThreadSafe() const { return threadSafe_; }
  KivActions* owner() const { return owner_; }

private:
  KivActions* owner_;
  unsigned long commandId_;
  bool separator_;
  State state_ = noState;
  IString text_;
  IString flyOver_;
  bool threadSafe_ = false;
};

class KIV_GUI_API KivActions {
public:
  // The menu ids of the session window.
  enum : unsigned long { fileMenu = 11391, nodeMenu = 11390, viewMenu = 11389, optionsMenu = 11388, helpMenu = 11387 };

  explicit KivActions(SessionView* view);
  virtual ~KivActions();
  KivActions(const KivActions&) = delete;
  KivActions& operator=(const KivActions&) = delete;

  // Builds the whole menu bar for the session's host and variant.
  KivActions& createActions();
  // A pull-down menu of that id, titled with the GUI text of the id.
  KivActions& addSubmenu(unsigned long menuId);
  // Appends the action's item (after a separator when it asks for one) to
  // the menu and takes the action over.
  KivActions& addMenuItem(unsigned long menuId, KivAction* action);
  // The same, with the usual key combination of such an item.
  KivActions& addMenuItem(unsigned long menuId, KivAction* action, QKeySequence::StandardKey keys);
  // Switch the items of the actions that are not thread-safe on or off.
  KivActions& enable();
  KivActions& disable();
  bool performExitAction();

  // The menu-bar actions in the order they were added.
  const std::vector<std::unique_ptr<KivAction>>& actions() const { return actions_; }
  KivAction* findAction(unsigned long commandId) const;
  KivAction* exitAction() const { return exitAction_; }
  IMenuBar* menuBar() const { return menuBar_; }
  SessionView* view() const { return view_; }

private:
  SessionView* view_;
  IMenuBar* menuBar_;  // a child window of the session window
  std::vector<std::unique_ptr<KivAction>> actions_;
  KivAction* exitAction_ = nullptr;  // one of actions_
};

// An action that asks for a mapping file to open ("*.kiv") and hands the
// chosen name to open(). performAction() is false when the user cancelled.
class KIV_GUI_API KivFileOpen : public KivAction {
public:
  KivFileOpen(unsigned long commandId, SessionView* view, const IString& dialogTitle, bool separator);
  bool performAction() override;
  virtual void open(const IString& fileName) = 0;
  SessionView* view() const { return view_; }
  const IString& dialogTitle() const { return title_; }

private:
  SessionView* view_;
  IString title_;
};

// The same for a file name to save under; save() gets it.
class KivFileSaveAs : public KivAction {
public:
  KivFileSaveAs(unsigned long commandId, SessionView* view, const IString& dialogTitle, bool separator);
  bool performAction() override;
  virtual void save(const IString& fileName) = 0;
  SessionView* view() const { return view_; }
  const IString& dialogTitle() const { return title_; }
  // Whether nothing was at the chosen name when the user took it, so that
  // save() can refuse a file that appeared there since.
  bool chosenAsNew() const { return chosenAsNew_; }

private:
  SessionView* view_;
  IString title_;
  bool chosenAsNew_ = false;
};

// A Help menu item: shows the help entry named by the GUI text of its help
// id in the session window's help window. Thread-safe.
class ActHelp : public KivAction {
public:
  ActHelp(SessionView* view, unsigned long commandId, unsigned long helpId, bool separator);
  bool performAction() override;
  unsigned long helpId() const { return helpId_; }

private:
  SessionView* view_;
  unsigned long commandId_;
  unsigned long helpId_;
};

// The product-information item: always after a separator; thread-safe.
class ActProdInfo : public KivAction {
public:
  ActProdInfo(SessionView* view, unsigned long commandId, unsigned long unused);
  bool performAction() override;

private:
  SessionView* view_;
};
