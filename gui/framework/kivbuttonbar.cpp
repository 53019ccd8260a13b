// kivbuttonbar.cpp - the button bars, their buttons and command handlers.
#include "framework/kivbuttonbar.hpp"

#include "framework/kivclient.hpp"
#include "framework/kivhelp.hpp"
#include "framework/schemares.hpp"
#include "trellis/itrace.hpp"

// ----------------------------------------------------------- KivPushButton

KivPushButton::KivPushButton(IWindow* parent, IWindow* owner, unsigned long textId, unsigned long commandId)
    : IPushButton(commandId, parent, owner, SchemaRes::instance()->loadString(textId)) {}

KivPushButton::~KivPushButton() = default;

// ----------------------------------------------------- KivButtonBarHandler

KivButtonBarHandler::KivButtonBarHandler(IWindow* window, KivButtonBar* bar) : window_(window), bar_(bar) {
  handleEventsFor(window_);
}

KivButtonBarHandler::~KivButtonBarHandler() = default;

// Returns true for the commands it passes to the bar and false for others. An edit bar has an
// EditButtonHandler on the same window as well, and neither switch names a command of the other,
// so add or remove falls through to false here.
bool KivButtonBarHandler::command(ICommandEvent& event) {
  switch (event.commandId()) {
  case KivCommand::ok: bar_->applyClose(); return true;
  case KivCommand::close: bar_->closeDialog(); return true;
  case KivCommand::apply: bar_->apply(); return true;
  case KivCommand::reset: bar_->reset(); return true;
  case KivCommand::cancel: bar_->cancel(); return true;
  case KivCommand::help: bar_->help(); return true;
  default: return false;
  }
}

// ------------------------------------------------------------ KivButtonBar

KivButtonBar::KivButtonBar(IWindow* parent, KivClient* client)
    : ISetCanvas(SchemaRes::fNextResourceId++, parent), parent_(parent), client_(client) {
  setOwner(parent);
  setMargin(ISize(2, 2));
  setPad(ISize(3, 3));
  // The bar is both the window listened to and the target of the calls, which is why the buttons
  // below are created with the bar as parent and owner.
  handler_ = std::make_unique<KivButtonBarHandler>(this, this);
}

KivButtonBar::~KivButtonBar() = default;

// Looks through the Qt push buttons below the bar and keeps only a KivPushButton with the given
// id. The result is null when this kind of bar has no such button, for example apply on a
// KivBasicButtons bar, so callers must check it.
KivPushButton* KivButtonBar::button(unsigned long commandId) const {
  for (QPushButton* child : findChildren<QPushButton*>())
    if (auto* button = dynamic_cast<KivPushButton*>(child); button && button->id() == commandId) return button;
  return nullptr;
}

void KivButtonBar::apply() { client_->performAction(); }

// The dialog is closed whenever apply() returns, as no result is looked at; an exception from the
// client's performAction() skips the close.
void KivButtonBar::applyClose() {
  apply();
  closeDialog();
}

void KivButtonBar::closeDialog() { client_->closeDialog(); }

void KivButtonBar::reset() { client_->resetControls(); }

// The controls are reset first, while the dialog is still open, so closing finds them without the
// user's pending edits.
void KivButtonBar::cancel() {
  reset();
  closeDialog();
}

// The client is asked for its help id at each press, so the id may change while the bar exists.
// Without a help window for the parent the press does nothing.
void KivButtonBar::help() {
  if (IHelpWindow* help = IHelpWindow::helpWindow(parent_))
    help->show(IResourceId(client_->helpId()));
}

// ------------------------------------------------------ property bars

KivPropertyButtons::KivPropertyButtons(IWindow* parent, KivClient* client) : KivButtonBar(parent, client) {
  // A caption is the text resource numbered one below the command id: a command 101 would take its
  // caption from text 100. Renumbering a command therefore means moving its text too. The other
  // bars in this file rely on the same pairing.
  ok_ = new KivPushButton(this, this, KivCommand::ok - 1, KivCommand::ok);
  cancel_ = new KivPushButton(this, this, KivCommand::cancel - 1, KivCommand::cancel);
  apply_ = new KivPushButton(this, this, KivCommand::apply - 1, KivCommand::apply);
  help_ = new KivPushButton(this, this, KivCommand::help - 1, KivCommand::help);
  ok_->enableGroup();
  ok_->enableDefault();
  // OK and Apply stay disabled until enableChange(true) reports something to apply. Cancel holds
  // the tab stop meanwhile, since a disabled button cannot take the focus.
  ok_->disable();
  cancel_->enableTabStop();
  apply_->disable();
}

// The argument governs only whether OK and Apply are enabled; the tab stop moves from Cancel to OK
// for either value. disableChange() is the call that gives Cancel its tab stop back.
void KivPropertyButtons::enableChange(bool enable) {
  ok_->enable(enable);
  ok_->enableTabStop();
  cancel_->disableTabStop();
  apply_->enable(enable);
}

void KivPropertyButtons::disableChange() {
  ok_->disable();
  apply_->disable();
  cancel_->enableTabStop();
}

KivRoPropertyButtons::KivRoPropertyButtons(IWindow* parent, KivClient* client) : KivButtonBar(parent, client) {
  close_ = new KivPushButton(this, this, KivCommand::close - 1, KivCommand::close);
  help_ = new KivPushButton(this, this, KivCommand::help - 1, KivCommand::help);
  // Close is the default button and is enabled from the start, as this bar has no change to wait
  // for. Its command goes straight to closeDialog(), with neither apply() nor reset() before it.
  close_->enableGroup();
  close_->enableTabStop();
  close_->enableDefault();
}

KivBasicButtons::KivBasicButtons(IWindow* parent, KivClient* client) : KivButtonBar(parent, client) {
  ok_ = new KivPushButton(this, this, KivCommand::ok - 1, KivCommand::ok);
  cancel_ = new KivPushButton(this, this, KivCommand::cancel - 1, KivCommand::cancel);
  help_ = new KivPushButton(this, this, KivCommand::help - 1, KivCommand::help);
  ok_->enableGroup();
  ok_->enableDefault();
  // There is no Apply button here, but OK still performs the action, because its command runs
  // applyClose(). It waits for enableChange() as on the property bar.
  ok_->disable();
  cancel_->enableTabStop();
}

void KivBasicButtons::enableChange(bool enable) {
  ok_->enable(enable);
  ok_->enableTabStop();
  cancel_->disableTabStop();
}

void KivBasicButtons::disableChange() {
  ok_->disable();
  cancel_->enableTabStop();
}

// ------------------------------------------------------- EditButtonHandler

EditButtonHandler::EditButtonHandler(KivEditClient* client, KivEditButtonBar* bar) : client_(client), bar_(bar) {
  handleEventsFor(bar_);
}

EditButtonHandler::~EditButtonHandler() = default;

// Each command becomes one action of the edit client, with a trace line before it. Reaching the
// default case is no error: help, for one, belongs to KivButtonBarHandler, and returning false
// leaves the command unhandled here.
bool EditButtonHandler::command(ICommandEvent& event) {
  switch (event.commandId()) {
  case KivCommand::remove: ITrace::write(" - Delete Pressed"); client_->deleteAction(); return true;
  case KivCommand::add: ITrace::write(" - Add Pressed"); client_->addAction(); return true;
  case KivCommand::modify: ITrace::write(" - Modify Pressed"); client_->modifyAction(); return true;
  case KivCommand::copy: ITrace::write(" - Copy Pressed"); client_->copyAction(); return true;
  case KivCommand::moveUp: ITrace::write(" - Move Up Pressed"); client_->moveUpAction(); return true;
  case KivCommand::moveDown: ITrace::write(" - Move Down Pressed"); client_->moveDownAction(); return true;
  case KivCommand::toggle: ITrace::write(" - Toggle Pressed"); client_->toggleAction(); return true;
  default: ITrace::write(" - Unknown"); return false;
  }
}

// ------------------------------------------------------------- edit bars

KivEditButtonBar::KivEditButtonBar(IWindow* parent, KivEditClient* client) : KivButtonBar(parent, client) {
  // This handler comes on top of the one the base constructor has already attached to the bar, so
  // an edit bar answers both the dialog commands and the edit commands.
  editHandler_ = std::make_unique<EditButtonHandler>(client, this);
}

KivEditButtonBar::~KivEditButtonBar() = default;

KivEditButtons::KivEditButtons(IWindow* parent, KivEditClient* client) : KivEditButtonBar(parent, client) {
  makeButtons();
  noSelection();
}

// The Toggle tag picks a constructor that makes the buttons but sets no starting state. The
// derived constructor does that itself once toggle_ exists, because its own noSelection() uses
// that pointer.
KivEditButtons::KivEditButtons(IWindow* parent, KivEditClient* client, Toggle) : KivEditButtonBar(parent, client) {
  makeButtons();
}

void KivEditButtons::makeButtons() {
  add_ = new KivPushButton(this, this, KivCommand::add - 1, KivCommand::add);
  modify_ = new KivPushButton(this, this, KivCommand::modify - 1, KivCommand::modify);
  delete_ = new KivPushButton(this, this, KivCommand::remove - 1, KivCommand::remove);
  copy_ = new KivPushButton(this, this, KivCommand::copy - 1, KivCommand::copy);
  add_->enableGroup();
  add_->enableTabStop();
  add_->enableDefault();
}

// Add is left alone here and in noSelection(), since adding needs no selected entry.
void KivEditButtons::itemSelected() {
  delete_->enable();
  modify_->enable();
  copy_->enable();
}

void KivEditButtons::noSelection() {
  delete_->disable();
  modify_->disable();
  copy_->disable();
}

KivEditToggleButtons::KivEditToggleButtons(IWindow* parent, KivEditClient* client)
    : KivEditButtons(parent, client, Toggle{}) {
  toggle_ = new KivPushButton(this, this, KivCommand::toggle - 1, KivCommand::toggle);
  // Must follow the creation of toggle_, which noSelection() disables along with the base class's
  // buttons.
  noSelection();
}

void KivEditToggleButtons::itemSelected() {
  KivEditButtons::itemSelected();
  toggle_->enable();
}

void KivEditToggleButtons::noSelection() {
  KivEditButtons::noSelection();
  toggle_->disable();
}

KivListEditButtons::KivListEditButtons(IWindow* parent, KivEditClient* client) : KivEditButtonBar(parent, client) {
  delete_ = new KivPushButton(this, this, KivCommand::remove - 1, KivCommand::remove);
  copy_ = new KivPushButton(this, this, KivCommand::copy - 1, KivCommand::copy);
  moveUp_ = new KivPushButton(this, this, KivCommand::moveUp - 1, KivCommand::moveUp);
  moveDown_ = new KivPushButton(this, this, KivCommand::moveDown - 1, KivCommand::moveDown);
  for (KivPushButton* button : {delete_, copy_, moveUp_, moveDown_})
    button->enableTabStop();
  noSelection();
  // The move buttons depend on where the entry stands, not just on whether one is selected.
  // itemSelected() and noSelection() do not touch them, so the client has to call
  // setMovePosition() as well when the selection changes.
  setMovePosition(noPosition);
}

void KivListEditButtons::itemSelected() {
  delete_->enable();
  copy_->enable();
}

void KivListEditButtons::noSelection() {
  delete_->disable();
  copy_->disable();
}

// An entry can move up if one stands above it and down if one stands below. So firstOfMany enables
// only Move Down, lastOfMany only Move Up and middle both; any other value, such as noPosition,
// disables both.
void KivListEditButtons::setMovePosition(std::uint8_t position) {
  position_ = position;
  bool up = position == middle || position == lastOfMany;
  bool down = position == firstOfMany || position == middle;
  moveUp_->enable(up);
  moveDown_->enable(down);
}

// Lasts only until the next selection report: itemSelected() enables Copy again whatever was set
// here. A client that wants Copy disabled for a certain entry must call this after itemSelected().
void KivListEditButtons::enableCopyButton(bool enable) {
  if (enable)
    copy_->enable();
  else
    disableCopyButton();
}

void KivListEditButtons::disableCopyButton() { copy_->disable(); }

KivBasicEditButtons::KivBasicEditButtons(IWindow* parent, KivEditClient* client) : KivEditButtonBar(parent, client) {
  add_ = new KivPushButton(this, this, KivCommand::add - 1, KivCommand::add);
  modify_ = new KivPushButton(this, this, KivCommand::modify - 1, KivCommand::modify);
  add_->enableGroup();
  add_->enableTabStop();
  add_->enableDefault();
  // Only Modify depends on a selection, so the bar starts with Add as its one usable button.
  noSelection();
}

void KivBasicEditButtons::itemSelected() { modify_->enable(); }
void KivBasicEditButtons::noSelection() { modify_->disable(); }

KivEditModifyButton::KivEditModifyButton(IWindow* parent, KivEditClient* client) : KivEditButtonBar(parent, client) {
  modify_ = new KivPushButton(this, this, KivCommand::modify - 1, KivCommand::modify);
  // Modify is the only button of this bar and so carries the tab stop itself, though it stays
  // disabled until itemSelected() is called.
  modify_->enableTabStop();
  noSelection();
}

void KivEditModifyButton::itemSelected() { modify_->enable(); }
void KivEditModifyButton::noSelection() { modify_->disable(); }
