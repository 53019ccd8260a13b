// kivdialog.hpp - dialog frames, notebook clients and icon buttons.
//
// KivDialog is a top-level frame that is also the top client of its window:
// it installs its bar below the client area, centres itself on its owner's
// frame and keeps itself on the desktop, asks before closing with unapplied
// changes (message 524: Yes applies and closes, No discards and closes,
// Cancel keeps it open), closes on Esc and on the system Close, presses
// its default button on an Enter that no control takes, and shows its help
// on an F1 that no control takes, as its bar's Help button does. It
// deletes itself when closed.
//
// KivNotebookControl is a notebook that is also a client: its pages are its
// children's controls, and its tabs are wide enough for the widest text.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivclient.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis-gui/inotebook.hpp"

#include <memory>

class QPushButton;

class IExceptionHandler;
class KivHelpWindow;
class KivDialog;

class KivDialogEscHandler : public IKeyboardHandler {
public:
  explicit KivDialogEscHandler(KivDialog* dialog);
  ~KivDialogEscHandler() override;

protected:
  bool virtualKeyPress(IKeyboardEvent& event) override;

private:
  KivDialog* dialog_;
};

class KivDialogSystemHandler : public ICommandHandler {
public:
  explicit KivDialogSystemHandler(KivDialog* dialog);
  ~KivDialogSystemHandler() override;

protected:
  bool systemCommand(ICommandEvent& event) override;

private:
  KivDialog* dialog_;
};

// F1 in the dialog: what the bar's Help button does, while it is there
// and enabled.
class KivDialogHelpHandler : public IHelpHandler {
public:
  explicit KivDialogHelpHandler(KivDialog* dialog);
  ~KivDialogHelpHandler() override;

protected:
  bool help(IHelpEvent& event) override;

private:
  KivDialog* dialog_;
};

class KIV_GUI_API KivDialog : public IFrameWindow, public KivClient {
public:
  // owner must not be null (the desktop window for a frame of its own).
  KivDialog(const IString& title, const IString& subTitle, unsigned long helpTableId, const IResourceId& frameId,
            IWindow* owner, const IRectangle& rect = IRectangle());
  ~KivDialog() override;

  // Populates the client tree, then sizes, places and shows the frame.
  void populateView() override;
  void installButtonBar(KivButtonBar* bar) override;
  void closeDialog() override;
  // The client area: the client's minimum size (at least as wide as the
  // bar), centred on the owner's frame.
  virtual IRectangle clientSizePosition();
  // Client, bar and the system Close follow; the frame itself stays
  // enabled so it can still be moved.
  IWindow& enable(IBoolean enable = true) override;
  IWindow& disable() override;
  bool userClosed() const;
  bool isCloseEnabled() const { return closeEnabled_; }
  // The bar's default button (OK, or Close of a read-only dialog); null
  // when the bar has none.
  QPushButton* defaultButton() const;
  // Enter that no control took: presses the focused push button, else the
  // enabled default button; false when it pressed nothing.
  bool pressDefaultButton();

  // Where a frame at rect ends up on desktop: moved right or left, then
  // down or up, by what lies outside.
  static IRectangle keepOnDesktop(const IRectangle& rect, const IRectangle& desktop);

private:
  bool userClosed_ = false;
  IString subTitle_;
  IString title_;
  std::unique_ptr<IExceptionHandler> exceptionHandler_;
  std::unique_ptr<KivHelpWindow> helpWindow_;
  IWindow* owner_;
  std::unique_ptr<KivDialogEscHandler> escHandler_;
  std::unique_ptr<KivDialogSystemHandler> systemHandler_;
  std::unique_ptr<KivDialogHelpHandler> helpHandler_;
  bool closeEnabled_ = true;
};

class KivNotebookKeyHandler : public IKeyboardHandler {
public:
  KivNotebookKeyHandler(INotebook* notebook, IWindow* window);
  ~KivNotebookKeyHandler() override;

protected:
  bool key(IKeyboardEvent& event) override;

private:
  INotebook* notebook_;
  IWindow* window_;
};

class KIV_GUI_API KivNotebookControl : public INotebook, public KivClient {
public:
  static constexpr unsigned long windowId = 32776;

  KivNotebookControl(IWindow* parent, KivClient* owner);
  ~KivNotebookControl() override;

  void populateView() override;
  // The widest tab text (at least 80) and the font's height, plus 6 each.
  virtual ISize calcMajorTabSize();
  virtual ISize calcMinorTabSize() { return ISize(80, 20); }

private:
  IWindow* parent_;
  std::unique_ptr<KivNotebookKeyHandler> keyHandler_;
};

// A push button showing an icon; its window id is its command.
class KivIconButton : public IGraphicPushButton {
public:
  KivIconButton(IWindow* parent, IWindow* owner, const IIconHandle& icon, unsigned long unused,
                unsigned long command);
  ~KivIconButton() override;
};
