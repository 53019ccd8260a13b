// kivdialog.cpp - dialog frames, notebook clients and icon buttons.
#include "framework/kivdialog.hpp"

#include "framework/kivbuttonbar.hpp"
#include "framework/kivhelp.hpp"
#include "framework/kivmsgbox.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ifont.hpp"
#include "trellis/itrace.hpp"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// A dialog grows with its content (a method list with a longer row) to the
// right and down from where it stands, and may grow past the edge of the
// screen. Each time it has grown it is moved back into the screen's
// available area; one larger than the area keeps its top left corner there.
class KeepOnScreen : public QObject {
public:
  explicit KeepOnScreen(QWidget* frame) : QObject(frame), frame_(frame) { frame->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The frame's geometry holds the new size when the event comes.
    if (watched == frame_ && event->type() == QEvent::Resize) keep();
    return false;
  }

private:
  void keep() {
    QScreen* screen = frame_->screen();
    if (!screen || !frame_->isVisible() || frame_->isMaximized() || frame_->isFullScreen()) return;
    const QRect area = screen->availableGeometry();
    const QRect outer = frame_->frameGeometry();
    if (area.contains(outer)) return;
    const int x = std::max(area.left(), std::min(outer.left(), area.right() - outer.width() + 1));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() - outer.height() + 1));
    if (x != outer.left() || y != outer.top()) frame_->move(frame_->pos() + QPoint(x - outer.left(), y - outer.top()));
  }

  QWidget* frame_;
};

}  // namespace

// ---------------------------------------------------------------- handlers

KivDialogEscHandler::KivDialogEscHandler(KivDialog* dialog) : dialog_(dialog) { handleEventsFor(dialog_); }
KivDialogEscHandler::~KivDialogEscHandler() = default;

bool KivDialogEscHandler::virtualKeyPress(IKeyboardEvent& event) {
  if (event.virtualKey() == IKeyboardEvent::enter || event.virtualKey() == IKeyboardEvent::newLine)
    return dialog_->pressDefaultButton();
  if (event.virtualKey() != IKeyboardEvent::esc)
    return false;
  static_cast<KivClient*>(dialog_)->closeDialog();
  return true;
}

KivDialogSystemHandler::KivDialogSystemHandler(KivDialog* dialog) : dialog_(dialog) { handleEventsFor(dialog_); }
KivDialogSystemHandler::~KivDialogSystemHandler() = default;

bool KivDialogSystemHandler::systemCommand(ICommandEvent& event) {
  if (event.commandId() != ISystemMenu::idClose)
    return false;
  // A disabled Close item: the frame stays, as if the item were not there.
  if (dialog_->isCloseEnabled())
    static_cast<KivClient*>(dialog_)->closeDialog();
  return true;
}

KivDialogHelpHandler::KivDialogHelpHandler(KivDialog* dialog) : dialog_(dialog) { handleEventsFor(dialog_); }
KivDialogHelpHandler::~KivDialogHelpHandler() = default;

bool KivDialogHelpHandler::help(IHelpEvent&) {
  KivButtonBar* bar = dialog_->buttonBar();
  KivPushButton* button = bar ? bar->button(KivCommand::help) : nullptr;
  if (!button || !button->isEnabled())
    return false;
  bar->help();
  return true;
}

// --------------------------------------------------------------- KivDialog

KivDialog::KivDialog(const IString& title, const IString& subTitle, unsigned long helpTableId,
                     const IResourceId& frameId, IWindow* owner, const IRectangle& rect)
    : IFrameWindow(frameId, owner), KivClient(nullptr), subTitle_(subTitle), title_(title), owner_(owner) {
  new KeepOnScreen(this);
  if (rect.width() > 0 && rect.height() > 0)
    moveSizeTo(rect);
  exceptionHandler_ = std::make_unique<IExceptionHandler>(this);
  helpWindow_ = std::make_unique<KivHelpWindow>(IResourceId(helpTableId), this);
  escHandler_ = std::make_unique<KivDialogEscHandler>(this);
  systemHandler_ = std::make_unique<KivDialogSystemHandler>(this);
  helpHandler_ = std::make_unique<KivDialogHelpHandler>(this);
  IWindow::setFont(IFont("Helv", 10));
  setAutoDeleteObject(true);
  if (subTitle_.isEmpty())
    setTitle(title_);
  else
    setTitle(subTitle_, title_);
}

KivDialog::~KivDialog() = default;

IRectangle KivDialog::keepOnDesktop(const IRectangle& rect, const IRectangle& desktop) {
  IRectangle r = rect;
  if (desktop.contains(r))
    return r;
  ITrace::write(desktop.asString() + " doesn't contain " + r.asString());
  if (r.minX() < desktop.minX()) {
    ITrace::write("too far left");
    r.moveBy(IPoint(desktop.minX() - r.minX(), 0));
  } else if (r.maxX() > desktop.maxX()) {
    ITrace::write("too far right");
    r.moveBy(IPoint(desktop.maxX() - r.maxX(), 0));
  }
  if (r.minY() < desktop.minY()) {
    ITrace::write("too high");
    r.moveBy(IPoint(0, desktop.minY() - r.minY()));
  } else if (r.maxY() > desktop.maxY()) {
    ITrace::write("too low");
    r.moveBy(IPoint(0, desktop.maxY() - r.maxY()));
  }
  return r;
}

void KivDialog::populateView() {
  KivClient::populateView();
  setClient(clientControl());
  IRectangle r = clientSizePosition();
  ITrace::write("clientSizePosition: " + r.asString());
  sizeClientTo(r.size());
  IRectangle frame(r.minXMinY(), rectangle().size());
  moveSizeTo(keepOnDesktop(frame, IWindow::desktopRectangle()));
  bringToFront();
}

IRectangle KivDialog::clientSizePosition() {
  long barWidth = 0;
  if (buttonBar()) {
    barWidth = buttonBar()->minimumSizeOf().width();
    ITrace::write("bar width: " + IString(barWidth));
  }
  ISize client = clientControl() ? clientControl()->minimumSizeOf() : ISize();
  ITrace::write("client size: " + IString(client.width()) + " x " + IString(client.height()));
  ISize size(std::max(client.width(), barWidth), client.height());

  IWindow* reference = nullptr;
  for (IWindow* w = owner_; w; w = w->parentWindow()) {
    if (dynamic_cast<IFrameWindow*>(w)) {
      reference = w;
      break;
    }
    ITrace::write("look for another parent");
  }
  IRectangle referenceRect;
  if (!reference)
    reference = owner_;
  if (reference && reference->widget())
    referenceRect = reference->rectangle();
  else
    referenceRect = IWindow::desktopRectangle();
  ITrace::write("owner rect: " + referenceRect.asString());
  ITrace::write("owner pos:  " + IString(referenceRect.minX()) + "," + IString(referenceRect.minY()));
  IRectangle r(IPoint(0, 0), size);
  ITrace::write("sizePos b4 center" + r.asString());
  r.centerAt(referenceRect.centerXCenterY());
  ITrace::write(r.asString());
  return r;
}

void KivDialog::installButtonBar(KivButtonBar* bar) { addExtension(bar, IFrameWindow::belowClient); }

void KivDialog::closeDialog() {
  if (isChanged()) {
    KivWarningBox box(this, kMsgApplyChanges, "", IMessageBox::yesNoCancelButton, 0);
    if (box.isYes()) {
      ITrace::write("Yes, apply the changes and close");
      // Applies through the client tree, then comes back here unchanged.
      buttonBar()->applyClose();
      return;
    }
    if (!box.isNo()) {
      ITrace::write("Cancel, do not close the dialog");
      return;
    }
    ITrace::write("No, do not apply changes and close the dialog");
  }
  userClosed_ = true;
  close();
}

QPushButton* KivDialog::defaultButton() const {
  if (!buttonBar())
    return nullptr;
  for (QPushButton* button : buttonBar()->findChildren<QPushButton*>())
    if (button->isDefault())
      return button;
  return nullptr;
}

bool KivDialog::pressDefaultButton() {
  // Only an Enter that no control took comes here: a list that opened its
  // item with it kept it. A focused button takes it for itself, as Space
  // would. The keyboard's focus, where the key came from; none while
  // another window is active.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() != widget())
    focus = nullptr;
  auto* button = qobject_cast<QPushButton*>(focus);
  if (!button)
    button = defaultButton();
  if (!button || !button->isEnabled() || !button->isVisible())
    return false;
  button->click();
  return true;
}

IWindow& KivDialog::enable(IBoolean enable) {
  if (!enable)
    return disable();
  if (client())
    client()->enable();
  if (buttonBar() && isAnExtension(buttonBar()))
    buttonBar()->enable();
  closeEnabled_ = true;
  return *this;
}

IWindow& KivDialog::disable() {
  if (client())
    client()->disable();
  if (buttonBar() && isAnExtension(buttonBar()))
    buttonBar()->disable();
  closeEnabled_ = false;
  return *this;
}

bool KivDialog::userClosed() const {
  ITrace::write(userClosed_ ? "Dialog closed by user" : "Dialog was auto-deleted");
  return userClosed_;
}

// ----------------------------------------------------- KivNotebookControl

KivNotebookKeyHandler::KivNotebookKeyHandler(INotebook* notebook, IWindow* window)
    : notebook_(notebook), window_(window) {
  handleEventsFor(notebook_);
}

KivNotebookKeyHandler::~KivNotebookKeyHandler() = default;

bool KivNotebookKeyHandler::key(IKeyboardEvent& event) {
  // The parent (the dialog) sees the notebook's keys too: Esc closes it,
  // Enter presses its default button. A key it took goes no further, so
  // that the dialog does not see it a second time on its way up.
  return window_ && window_->dispatchEvent(event);
}

KivNotebookControl::KivNotebookControl(IWindow* parent, KivClient* owner)
    : INotebook(windowId, parent), KivClient(owner), parent_(parent) {}

KivNotebookControl::~KivNotebookControl() = default;

void KivNotebookControl::populateView() {
  KivClient::populateView();
  setMajorTabSize(calcMajorTabSize());
  keyHandler_ = std::make_unique<KivNotebookKeyHandler>(this, parent_);
}

ISize KivNotebookControl::calcMajorTabSize() {
  IFont font(this);
  long width = 80;
  for (unsigned long page = 1; page <= pageCount(); ++page) {
    long w = font.textWidth(tabText(page));
    if (w >= width)
      width = w;
  }
  return ISize(width + 6, font.maxCharHeight() + 6);
}

// ----------------------------------------------------------- KivIconButton

KivIconButton::KivIconButton(IWindow* parent, IWindow* owner, const IIconHandle& icon, unsigned long,
                             unsigned long command)
    : IGraphicPushButton(command, parent, owner, icon) {}

KivIconButton::~KivIconButton() = default;
