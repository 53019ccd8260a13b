// SessionView: the main window of a session, at most one per process. Its
// client is the mapping tree (SessionCnr); its menu bar comes from the
// action framework (KivActions); it has a status line (KivInfoArea), a help
// window and an exception handler. It observes the session root for status
// texts and batch updates, and routes every menu command to an action:
// first the menu-bar actions, then the node actions of the node whose menu
// was built last.
//
// SessionCommandHandler runs the actions (and the exit action on the
// system Close); SessionMenuHandler refills submenu 11390 with the actions
// of the selected tree node each time it is shown.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/guithread.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/iframe.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/inotifier.hpp"

#include <memory>
#include <vector>

class ClassInfo;
class IExceptionHandler;
class KivAction;
class KivActions;
class KivHelpWindow;
class SessionCnr;
class SessionCommandHandler;
class SessionMenuHandler;
class SessionView;

// The status line; it also shows the fly-over text of a highlighted item.
class KivInfoArea : public IInfoArea {
public:
  explicit KivInfoArea(SessionView* view);
  // The text shown when there is nothing else to say.
  static constexpr unsigned long defaultTextId = 11508;

protected:
  bool menuSelected(IMenuEvent& event) override;

private:
  SessionView* view_;
};

class KIV_GUI_API SessionView : public IFrameWindow, public KivWindowObserver {
public:
  static constexpr unsigned long windowId = 102;
  static constexpr unsigned long helpTableId = 100;
  // The item shown in submenu 11390 when no node is selected.
  static constexpr unsigned long noSelectionId = 11386;
  static constexpr unsigned long noSelectionTextId = 11684;

  // Opens the session window, or raises the one that is open (the file
  // name is then ignored). A non-empty file name is loaded in the
  // background.
  static void open(IFrameWindow* owner, const IString& fileName);
  static SessionView* getView();

  ~SessionView() override;

  // Selects the class's node in the tree.
  void selectClass(ClassInfo* cls);

  // Around background work: the tree, the menu items of the actions that
  // are not thread-safe and the system Close go off and on again. The
  // frame itself stays enabled, so help and the node menu stay usable.
  IWindow& enable(IBoolean enable = true) override;
  IWindow& disable() override;
  // The tree takes the keyboard's focus when no control of the window has
  // it, so that the first key reaches a node.
  void focusTreeUnlessFocused();
  // Names the session's mapping file in the title, with "*" before it
  // while the session holds unsaved changes; the window calls it whenever
  // the program falls idle.
  void showMappingInTitle();

  void windowNotification(const INotificationEvent& event) override;
  // The status line and the busy cursor.
  bool concernsWindows(const INotificationEvent& event) const override;

  KivInfoArea* infoArea() const { return infoArea_.get(); }
  SessionCnr* tree() const { return tree_.get(); }
  KivActions* actions() const { return actions_.get(); }
  KivHelpWindow* helpWindow() const { return help_.get(); }
  std::vector<std::unique_ptr<KivAction>>& nodeActions() { return nodeActions_; }
  // Deletes the node actions and empties their list.
  void clearNodeActions();
  // The gate through which the window, its tree and the tree's nodes reach
  // the GUI thread.
  GuiThreadGate& gate() override { return KivWindowObserver::gate(); }

private:
  explicit SessionView(IFrameWindow* owner);

  // Members go in reverse order: the actions and handlers first, then the
  // tree, while the gate its nodes use (the base's) is still there, then
  // the info area.
  // The tree and the info area are also child windows of the frame; they
  // go here, before it.
  std::unique_ptr<KivInfoArea> infoArea_;
  std::unique_ptr<SessionCnr> tree_;
  std::unique_ptr<IExceptionHandler> exceptionHandler_;
  std::unique_ptr<KivHelpWindow> help_;
  std::unique_ptr<SessionMenuHandler> menuHandler_;
  std::unique_ptr<SessionCommandHandler> commandHandler_;
  std::unique_ptr<KivActions> actions_;
  std::vector<std::unique_ptr<KivAction>> nodeActions_;

  static SessionView* theView_;
};

class SessionCommandHandler : public ICommandHandler {
public:
  explicit SessionCommandHandler(SessionView* view);
  ~SessionCommandHandler() override;

protected:
  bool command(ICommandEvent& event) override;
  bool systemCommand(ICommandEvent& event) override;

private:
  SessionView* view_;
};

class SessionMenuHandler : public IMenuHandler {
public:
  explicit SessionMenuHandler(SessionView* view);
  ~SessionMenuHandler() override;

protected:
  bool menuShowing(IMenuEvent& event, ISubmenu& submenu) override;
  bool menuEnded(IMenuEvent& event) override;

private:
  SessionView* view_;
};

// True while the model's background executor runs an action.
KIV_GUI_API bool modelIsBusy();
