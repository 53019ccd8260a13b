// StartupWindow, its client canvas and its check box.
#include "session/startupwindow.hpp"

#include "framework/kivbuttonbar.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "resources/guiids.hpp"
#include "session/fileactions.hpp"
#include "session/sessionview.hpp"
#include "session/viewactions.hpp"
#include "trellis/itrace.hpp"

#include <cstdlib>

namespace {

IString text(unsigned long id) { return SchemaRes::instance()->loadString(id); }

// Maps the settings object to the open window.
ObjectViewObserver& startupViews() {
  // Built on the first call and then shared, so open() finds the window that an earlier call
  // registered under the same settings object.
  static ObjectViewObserver views;
  return views;
}

// Does not own the window: the constructor sets it and the destructor clears it.
StartupWindow* openWindow = nullptr;

}  // namespace

// ---- DisplayStartupBox

const INotificationId DisplayStartupBox::displayUpdatedId = "DisplayStartupBox::displayUpdatedId";
const INotificationId DisplayStartupBox::resetId = "DisplayStartupBox::resetId";

DisplayStartupBox::DisplayStartupBox(KivClient* parent, IWindow* parentControl)
    : PropertyCheckBox(parent, parentControl, text(kTextStartupShowAtStart)) {
  enableNotification();
  setImmediateAction(false);
}

IString DisplayStartupBox::property() const { return IString(value_); }

void DisplayStartupBox::setProperty(const IString& value) {
  // Text without a leading number, the empty string too, gives 0, which is off.
  value_ = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
  ITrace::write("Is Display on startup changed to: " + value);
}

// The base class runs first and value_ is read from the control before observers are told, so an
// observer that asks for property() gets the new state, "1" or "0".
void DisplayStartupBox::controlChanged() {
  PropertyCheckBox::controlChanged();
  value_ = checkBox()->isSelected() ? 1 : 0;
  ITrace::write("Is Display on startup changed to: " + IString(value_));
  notifyObservers(INotificationEvent(displayUpdatedId, *this));
}

void DisplayStartupBox::resetControls() {
  PropertyCheckBox::resetControls();
  notifyObservers(INotificationEvent(resetId, *this));
}

// ---- StartupDialogControl

StartupDialogControl::StartupDialogControl(StartupWindow* window, KivClient* parent, KivSettings* settings)
    : IMultiCellCanvas(windowId, window), KivClient(parent), settings_(settings), window_(window) {}

// box_ is still null if createClientControls() never ran, hence the test. The box is detached here
// because the member itself is destroyed only after this body.
StartupDialogControl::~StartupDialogControl() {
  if (box_) stopHandlingNotificationsFor(*box_);
  ICommandHandler::stopHandlingEventsFor(this);
}

IWindow* StartupDialogControl::createClientControls() {
  ICommandHandler::handleEventsFor(this);
  box_ = std::make_unique<DisplayStartupBox>(this, this);
  // The stored setting is put in before the canvas starts listening to the box, so filling the box
  // does not count as a change by the user.
  box_->setProperty(settings_->hasStartup() ? "1" : "0");
  box_->populateView();
  handleNotificationsFor(*box_);

  auto* wizard = new KivIconButton(this, this, SchemaRes::instance()->loadIcon(kIconDatabase), 11058, wizardCommand);
  wizardButton_ = wizard;
  auto* open = new KivIconButton(this, this, SchemaRes::instance()->loadIcon(kIconFolder), 11058, openCommand);
  auto* wizardText = new IStaticText(0, this, text(kTextStartupGuide));
  auto* openText = new IStaticText(1, this, text(kTextStartupOpen));
  // The icon buttons have no text of their own: the texts beside them
  // carry their letters, and a letter presses its button.
  wizardText->setBuddy(wizard);
  openText->setBuddy(open);
  // The numbers are column, row, columns and rows: the button covers columns 3 to 6 and rows 3 to
  // 4, and its text starts at column 8, leaving column 7 as a gap.
  addToCell(wizard, 3, 3, 4, 2);
  addToCell(wizardText, 8, 3, 20, 1);
  addToCell(open, 3, 6, 4, 2);
  addToCell(openText, 8, 6, 20, 1);
  addToCell(box_->checkBox(), 3, 9, 30, 1);
  setRowHeight(12, defaultCell().height());
  setColumnWidth(31, defaultCell().width());
  return this;
}

void StartupDialogControl::performAction() {
  settings_->setStartup(std::strtol(box_->property().c_str(), nullptr, 10) != 0);
}

// More than a getter: it also clears changed_, so once the choice has been read closeDialog() has
// nothing to ask about.
void StartupDialogControl::getAction(IBoolean& wizard, IBoolean& open) {
  wizard = wizard_ != 0;
  open = open_ != 0;
  changed_ = 0;
}

bool StartupDialogControl::command(ICommandEvent& event) {
  wizard_ = 0;
  open_ = 0;
  if (event.commandId() == wizardCommand)
    wizard_ = 1;
  else if (event.commandId() == openCommand)
    open_ = 1;
  else
    return false;
  // The action stores the setting and runs the choice made above. Only then is the window closed,
  // and with changed_ at 0 closeDialog() asks nothing.
  window_->performAction();
  changed_ = 0;
  window_->closeDialog();
  return true;
}

// A check box has two states, so each click flips changed_: one click makes it 1, a second
// restores the stored state and makes it 0 again.
void StartupDialogControl::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == DisplayStartupBox::displayUpdatedId)
    changed_ = changed_ == 1 ? 0 : 1;
  else if (event.notificationId() == DisplayStartupBox::resetId)
    changed_ = 0;
}

// ---- StartupWindow

void StartupWindow::open(SessionView* view, KivSettings* settings) {
  // The settings pointer is both the key of the window registry and the source of the check box's
  // state, so null is refused before either use.
  if (!settings)
    throw IAssertionFailure(
        ("The following expression must be true, but evaluated to false: settings (startup, line " +
         IString(__LINE__) + ")")
            .c_str());
  if (startupViews().showViews(settings)) return;
  auto* window = new StartupWindow(view, settings);
  window->populateView();
  // The chosen first choice has the keyboard's focus.
  window->control()->wizardButton()->setFocus();
  startupViews().addView(settings, window);
}

StartupWindow* StartupWindow::current() { return openWindow; }

StartupWindow::StartupWindow(SessionView* view, KivSettings* settings)
    : KivDialog(text(kTextStartupTitle), IString(), kHelpStartup, IResourceId(17133), view), view_(view),
      settings_(settings) {
  setIcon(SchemaRes::instance()->loadIcon(kIconApplication));
  openWindow = this;
}

StartupWindow::~StartupWindow() {
  // Another window may have been constructed since and taken the pointer; destroying the older one
  // must not clear it.
  if (openWindow == this) openWindow = nullptr;
}

IWindow* StartupWindow::createClientControls() {
  control_ = new StartupDialogControl(this, this, settings_);
  control_->populateView();
  enableChange(true);
  return control_;
}

KivButtonBar* StartupWindow::createButtonBar() { return new KivBasicButtons(this, this); }

unsigned long StartupWindow::helpId() { return kHelpStartup; }

void StartupWindow::performAction() {
  // The setting is stored before the guide or Open starts, so it holds even if the user cancels
  // there.
  control_->performAction();
  disableChange();
  IBoolean wizard = false, open = false;
  control_->getAction(wizard, open);
  if (wizard) {
    ActGuideClass action(view_);
    action.performAction();
  } else if (open) {
    // The File menu's Open: it asks before dropping unsaved changes.
    ActOpenFile action(view_);
    action.performAction();
  }
}

// Closes at once when the check box is unchanged or the canvas was never created; otherwise the
// user decides.
void StartupWindow::closeDialog() {
  if (!control_ || !control_->isEnabledForChange()) {
    disableChange();
    close();
    return;
  }
  KivWarningBox box(this, kMsgApplyChanges, IString(), IMessageBox::yesNoCancelButton, 0);
  if (box.isCancel()) {
    ITrace::write("Cancel, do not close the dialog");
    // changed_ stays 1, so the next attempt to close asks again.
    setFocus();
  } else if (box.isNo()) {
    ITrace::write("No, do not apply changes and close the dialog");
    disableChange();
    close();
  } else {
    ITrace::write("Yes, apply the changes and close");
    disableChange();
    // This is the canvas's action, not the window's own: it stores the setting without starting
    // the guide or Open.
    control_->performAction();
    close();
  }
}
