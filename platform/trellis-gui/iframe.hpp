// IFrameWindow: a top-level window (QMainWindow) with a title, an icon, a
// client window, extensions around it (button bars), a menu bar, a status
// line (IInfoArea), a wait pointer and self-deletion on close. The user's
// Close (title bar, system menu, Alt+F4) arrives first as a system command
// (ISystemMenu::idClose) at the frame's handlers: a handler that takes it
// decides, and the frame closes only when the handler calls close(). A
// close() from code always closes and asks no handler. F1 that no control
// of the frame took (a notebook keeps it for a page with help of its own)
// becomes an IHelpEvent, offered to the control with the keyboard focus
// and the windows around it up to the frame.
#pragma once

#include "trellis-gui/iwindow.hpp"

#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <map>

class QBoxLayout;
class IMenuBar;

// An icon by value; null when there is none.
class IIconHandle {
public:
  IIconHandle() = default;
  explicit IIconHandle(const QIcon& icon) : icon_(icon) {}
  bool isValid() const { return !icon_.isNull(); }
  const QIcon& icon() const { return icon_; }

private:
  QIcon icon_;
};

class IFrameWindow : public IWindowOn<QMainWindow> {
public:
  enum ExtensionLocation { belowClient, aboveClient, leftOfClient, rightOfClient };

  // owner null or the desktop: a window of its own; else a window owned by
  // (and closed with) the owner's frame.
  explicit IFrameWindow(unsigned long id = 0, IWindow* owner = nullptr);
  ~IFrameWindow() override;

  IFrameWindow& setTitle(const IString& title);
  // Object and view text, shown as "object - view" (the view alone when the
  // object text is empty).
  IFrameWindow& setTitle(const IString& objectText, const IString& viewText);
  IString title() const;
  IFrameWindow& setIcon(const IIconHandle& icon);

  // The client fills the frame between its extensions.
  IFrameWindow& setClient(IWindow* client);
  IWindow* client() const { return client_; }
  IFrameWindow& addExtension(IWindow* extension, ExtensionLocation location = belowClient);
  IFrameWindow& removeExtension(IWindow* extension);
  bool isAnExtension(const IWindow* extension) const;

  IMenuBar* menuBarWindow() const { return menuBar_; }

  // Closes from code: no handler is asked. During the system Close a
  // handler calls it to let the close go on.
  bool close();
  IFrameWindow& setAutoDeleteObject(bool autoDelete = true);
  bool willAutoDeleteObject() const;

  // Shows the frame, raises it and gives it the input focus.
  IFrameWindow& bringToFront();
  // Shows the frame application-modal and returns when it is closed.
  IFrameWindow& showModally();

  // Sizes the frame so that its client area has this size.
  IFrameWindow& sizeClientTo(const ISize& size);

  // The Close item of the system menu: while it is disabled the user's
  // Close (title bar, Alt+F4) is ignored; close() from code still closes.
  IFrameWindow& enableSystemClose(bool enable = true);
  bool isSystemCloseEnabled() const { return systemCloseEnabled_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

private:
  void handBackActivation();

  friend class IMenuBar;
  QWidget* center_;
  QBoxLayout* outer_;
  QBoxLayout* inner_;
  IWindow* client_ = nullptr;
  std::vector<IWindow*> extensions_;
  IMenuBar* menuBar_ = nullptr;
  bool closingFromCode_ = false;
  bool inSystemClose_ = false;
  bool closeRequested_ = false;
  bool systemCloseEnabled_ = true;
};

// A menu (pull-down of the menu bar, or pop-up) whose items carry command
// ids. Choosing an item sends ICommandEvent (source menu) to the owner
// frame (pop-up: the owner window); highlighting one sends IMenuEvent.
// A submenu about to be shown sends IMenuEvent (menuShowing, the item id is
// the submenu's id) to the owner's handlers, which may still change its
// items; closing it sends menuEnded.
class IMenu : public IWindowOn<QMenu> {
public:
  IMenu(IWindow* owner, QWidget* parent);

  IMenu& addItem(unsigned long id, const IString& text, bool checkable = false);
  IMenu& addSeparator();
  IMenu* addSubmenu(unsigned long id, const IString& text);
  // Removes every item, separators and submenus included.
  IMenu& removeAllItems();
  IMenu& enableItem(unsigned long id, bool enable = true);
  IMenu& disableItem(unsigned long id) { return enableItem(id, false); }
  IMenu& checkItem(unsigned long id, bool check = true);
  // Texts get a mnemonic letter that no other item of the menu uses.
  IMenu& setItemText(unsigned long id, const IString& text);
  IMenu& setItemShortcut(unsigned long id, const QKeySequence& keys);
  bool isItemEnabled(unsigned long id) const;
  bool isItemChecked(unsigned long id) const;
  bool containsItem(unsigned long id) const;
  QAction* actionOf(unsigned long id) const;
  // Pop-up: shows the menu at a position of the owner (blocking, modal).
  void showAt(const IPoint& position);

  // The submenu that a menuShowing event names.
  static IMenu* submenuOf(const IMenuEvent& event);

private:
  friend class IMenuBar;
  void wire(QAction* action, unsigned long id);
  void announceShowing();
  IWindow* menuOwner_;
  std::map<unsigned long, QAction*> items_;
  std::vector<IMenu*> submenus_;
  QString mnemonics_;  // letters the items use, lower case
};

using IPopUpMenu = IMenu;

class IMenuBar : public IWindowOn<QMenuBar> {
public:
  explicit IMenuBar(IFrameWindow* frame);
  // A pull-down menu of the bar.
  IMenu* addSubmenu(unsigned long id, const IString& text);
  IMenuBar& addItem(unsigned long id, const IString& text);
  // A pull-down menu by its id (at any depth); null when none.
  IMenu* submenu(unsigned long id) const;
  IMenuBar& enableItem(unsigned long id, bool enable = true);
  IMenuBar& disableItem(unsigned long id) { return enableItem(id, false); }
  IMenuBar& checkItem(unsigned long id, bool check = true);
  IMenuBar& setItemText(unsigned long id, const IString& text);
  // A key combination that runs the item from anywhere in the frame.
  IMenuBar& setItemShortcut(unsigned long id, const QKeySequence& keys);
  bool isItemEnabled(unsigned long id) const;
  bool isItemChecked(unsigned long id) const;
  QAction* actionOf(unsigned long id) const;

private:
  IFrameWindow* frame_;
  std::map<unsigned long, QAction*> items_;
  std::vector<IMenu*> menus_;
  QString mnemonics_;
};

// The frame's status line; also a menu handler of the frame (subclasses
// show help for highlighted items).
class IInfoArea : public IWindowOn<QStatusBar>, public IWindowHandler {
public:
  explicit IInfoArea(IFrameWindow* frame);
  ~IInfoArea() override;
  IInfoArea& setText(const IString& text);
  IString text() const;
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool menuSelected(IMenuEvent& /*event*/) { return false; }

private:
  IFrameWindow* frame_;
};
