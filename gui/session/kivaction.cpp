// KivAction, KivActions (the session window's menu bar), the file-dialog
// action bases and the Help menu's items.
#include "session/kivaction.hpp"

#include "core/model/codaenv.hpp"
#include "core/services/codamodel.hpp"
#include "framework/guitext.hpp"
#include "framework/kivhelp.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "help/ihelpwindow.hpp"
#include "resources/guiids.hpp"
#include "session/fileactions.hpp"
#include "session/generateactions.hpp"
#include "session/hostactions.hpp"
#include "session/sessionview.hpp"
#include "session/viewactions.hpp"
#include "trellis-gui/iframe.hpp"
#include "trellis/itrace.hpp"

namespace {
using kivgui::guiText;
}  // namespace

// ---- KivAction

KivAction::KivAction(unsigned long commandId, KivActions* owner, bool separator)
    : owner_(owner), commandId_(commandId), separator_(separator) {}

KivAction::~KivAction() = default;

bool KivAction::performAction() { return true; }

// Changes the stored text only: an item already in the menu bar shows it at the next toggle().
KivAction& KivAction::setText(const IString& text) {
  text_ = text;
  return *this;
}

KivAction& KivAction::setFlyOverHelpText(const IString& text) {
  flyOver_ = text;
  return *this;
}

// Must be called before addMenuItem(), which reads the state once to decide whether the item can
// carry a check mark.
KivAction& KivAction::setInitialState(State state) {
  state_ = state;
  return *this;
}

KivAction& KivAction::setThreadSafe(const bool& threadSafe) {
  threadSafe_ = threadSafe;
  return *this;
}

// Whatever is not down becomes down, so up (0) and noState (3) both turn into down (1), and the
// next call gives up (0). The state never returns to noState. It flips even when there is no owner
// or menu bar to show it.
KivAction& KivAction::toggle() {
  if (state_ == down) {
    ITrace::write("Previous Sate: down");
    state_ = up;
  } else {
    ITrace::write("Previous Sate: not down");
    state_ = down;
  }
  if (owner_ && owner_->menuBar()) {
    // The text is written along with the check mark, so a setText() made before the toggle becomes
    // visible here.
    owner_->menuBar()->setItemText(commandId_, text_);
    owner_->menuBar()->checkItem(commandId_, state_ == down);
  }
  return *this;
}

// ---- KivActions

KivActions::KivActions(SessionView* view) : view_(view), menuBar_(new IMenuBar(view)) { actions_.reserve(100); }

// The menu bar is a child window of the session window and goes with it.
KivActions::~KivActions() = default;

// The id serves twice: it selects the title text and later finds the menu in addMenuItem(). The
// submenu therefore has to be added before its items.
KivActions& KivActions::addSubmenu(unsigned long menuId) {
  menuBar_->addSubmenu(menuId, guiText(menuId));
  return *this;
}

// The action must come from new and be added only once, since actions_ deletes each entry it
// holds. The separator goes in first so that it stands above the item.
KivActions& KivActions::addMenuItem(unsigned long menuId, KivAction* action) {
  IMenu* menu = menuBar_->submenu(menuId);
  if (action->hasSeparator()) {
    ITrace::write("Adding separator");
    menu->addSeparator();
  }
  ITrace::write(IString("Adding menu: ") + IString(action->commandId()));
  // Both up and down make a check item; only noState (3) gives a plain one.
  bool check = action->state() != KivAction::noState;
  menu->addItem(action->commandId(), action->text(), check);
  if (action->state() == KivAction::down) {
    ITrace::write("State: down");
    menu->checkItem(action->commandId(), true);
  }
  actions_.emplace_back(action);
  return *this;
}

// The shortcut is assigned by command id, so the item has to be in the menu first.
KivActions& KivActions::addMenuItem(unsigned long menuId, KivAction* action, QKeySequence::StandardKey keys) {
  addMenuItem(menuId, action);
  menuBar_->setItemShortcut(action->commandId(), QKeySequence(keys));
  return *this;
}

// Menus and items appear in the order of these calls. A second call would append everything again,
// so it is meant to run once for each object.
KivActions& KivActions::createActions() {
  ITraceScope scope("KivActions::createActions()", __LINE__);
  codaModel* model = codaModel::instance();
  SessionView* v = view_;

  addSubmenu(fileMenu);
  if (model->isNoxModel()) {
    addMenuItem(fileMenu, new ActGuideClass(v));
    addMenuItem(fileMenu, new ActNoxSave(v), QKeySequence::Save);
    addMenuItem(fileMenu, new ActGenerateAll(v));
    addMenuItem(fileMenu, new ActNoxImport(v));
    addMenuItem(fileMenu, new ActNoxExport(v));
    // Kept as a plain pointer for now; the shared addMenuItem() call after the branches hands it
    // to actions_ and makes it the last File item for each host.
    exitAction_ = new ActNoxExit(v);
  } else if (model->isKstModel()) {
    addMenuItem(fileMenu, new ActGuideClass(v));
    addMenuItem(fileMenu, new ActKstSave(v), QKeySequence::Save);
    addMenuItem(fileMenu, new ActKstGenerate(v));
    addMenuItem(fileMenu, new ActKstImport(v));
    addMenuItem(fileMenu, new ActKstExport(v));
    exitAction_ = new ActKstExit(v);
  } else {
    addMenuItem(fileMenu, new ActFileNew(v), QKeySequence::New);
    addMenuItem(fileMenu, new ActGuideClass(v));
    addMenuItem(fileMenu, new ActOpenFile(v), QKeySequence::Open);
    addMenuItem(fileMenu, new ActFileSave(v), QKeySequence::Save);
    addMenuItem(fileMenu, new ActFileSaveAs(v));
    addMenuItem(fileMenu, new ActGenerateAll(v));
    exitAction_ = new ActFileExit(v);
  }
  addMenuItem(fileMenu, exitAction_, QKeySequence::Quit);

  // Filled with the selected node's actions each time it is shown.
  addSubmenu(nodeMenu);

  addSubmenu(viewMenu);
  addMenuItem(viewMenu, new ActInfoArea(v));

  addSubmenu(optionsMenu);
  addMenuItem(optionsMenu, new ActConfirmDelete(v));
  if (!model->isNoxModel() && !model->isKstModel()) {
    addMenuItem(optionsMenu, new ActStartUp(v));
    addMenuItem(optionsMenu, new ActGenerateOptions(v));
  }

  // The Help menu follows the generation variant, not the host.
  addSubmenu(helpMenu);
  // The command id also selects the item's text, and separator draws a line above the item, not
  // below it.
  struct HelpItem {
    unsigned long command, help;
    bool separator;
  };
  // Both tables must have the same number of entries, nine now. The loop below chooses between
  // them with a conditional expression, which stays an array only when both types match; an entry
  // added to one table alone stops the build.
  static const HelpItem javaItems[] = {
      {kTextHelpContents, kHelpTopicContents, false},      {kTextHelpGeneratedJava, kHelpTopicGeneratedJava, true},
      {kTextHelpSession, kHelpTopicSession, false},        {kTextHelpGuide, kHelpTopicGuide, false},
      {kTextHelpClasses, kHelpTopicClasses, false},        {kTextHelpJavaMethods, kHelpTopicMethods, true},
      {kTextHelpKeyboard, kHelpTopicKeyboard, false},      {kTextHelpJavaTemplates, kHelpTopicTemplates, false},
      {kTextHelpMessages, kHelpTopicMessages, true}};
  static const HelpItem cppItems[] = {
      {kTextHelpContents, kHelpTopicContents, false},      {kTextHelpSession, kHelpTopicSession, true},
      {kTextHelpGuide, kHelpTopicGuide, false},            {kTextHelpClasses, kHelpTopicClasses, false},
      {kTextHelpGeneratedCpp, kHelpTopicGeneratedCpp, false}, {kTextHelpCppMethods, kHelpTopicMethods, true},
      {kTextHelpKeyboard, kHelpTopicKeyboard, false},      {kTextHelpCppTemplates, kHelpTopicTemplates, false},
      {kTextHelpMessages, kHelpTopicMessages, true}};
  bool java = codaEnv::isJava();
  for (const HelpItem& item : java ? javaItems : cppItems)
    addMenuItem(helpMenu, new ActHelp(v, item.command, item.help, item.separator));
  addMenuItem(helpMenu, new ActProdInfo(v, java ? kTextAboutJava : kTextAboutCpp, 0));
  return *this;
}

// Calls are not counted: one enable() undoes any number of disable() calls. It also switches on
// items that were disabled for some other reason.
KivActions& KivActions::enable() {
  for (const auto& a : actions_)
    if (!a->isThreadSafe()) menuBar_->enableItem(a->commandId(), true);
  return *this;
}

// Thread-safe items are passed over, so the Help menu stays usable while the rest is off.
KivActions& KivActions::disable() {
  for (const auto& a : actions_)
    if (!a->isThreadSafe()) menuBar_->disableItem(a->commandId());
  return *this;
}

// Without an exit action, as before createActions(), the result is false, the same value by which
// an exit action asks for the session window to close.
bool KivActions::performExitAction() { return exitAction_ ? exitAction_->performAction() : false; }

// A linear search in which the first match wins. The action still belongs to actions_, so the
// caller must not delete it; an unknown id gives nullptr.
KivAction* KivActions::findAction(unsigned long commandId) const {
  for (const auto& a : actions_)
    if (a->commandId() == commandId) return a.get();
  return nullptr;
}

// ---- file dialogs

namespace {
// The filter shows the mapping files; the dialogs start with no name typed.
const char* const kivFilter = "Mapping files (*.kiv)";
}  // namespace

// The view must not be null, since its action list is read for the owner.
KivFileOpen::KivFileOpen(unsigned long commandId, SessionView* view, const IString& dialogTitle, bool separator)
    : KivAction(commandId, view->actions(), separator), view_(view), title_(dialogTitle) {}

// An empty name counts as a cancel. True only means that open() was called and returned; open()
// has no result, so a subclass reports its own failures.
bool KivFileOpen::performAction() {
  IString chosen = IFileDialog::open(view_, title_, IString(), kivFilter);
  if (chosen.length() == 0) return false;
  open(chosen);
  return true;
}

KivFileSaveAs::KivFileSaveAs(unsigned long commandId, SessionView* view, const IString& dialogTitle, bool separator)
    : KivAction(commandId, view->actions(), separator), view_(view), title_(dialogTitle) {}

bool KivFileSaveAs::performAction() {
  // The dialog fills chosenAsNew_ before save() runs, so save() can already ask chosenAsNew().
  IString chosen = IFileDialog::save(view_, title_, IString(), kivFilter, &chosenAsNew_);
  if (chosen.length() == 0) return false;
  // The result does not tell whether a file was written; a subclass has to keep that itself, as
  // ActFileSaveAs does with isSaved().
  save(chosen);
  return true;
}

// ---- Help menu

ActHelp::ActHelp(SessionView* view, unsigned long commandId, unsigned long helpId, bool separator)
    : KivAction(commandId, view->actions(), separator), view_(view), commandId_(commandId), helpId_(helpId) {
  setText(guiText(commandId));
  // Needed so that KivActions::disable() leaves the item on.
  setThreadSafe(true);
}

bool ActHelp::performAction() {
  // The help entry is named by the GUI text of the help id; the help index
  // keeps each entry under that same number.
  if (IHelpWindow* help = IHelpWindow::helpWindow(view_)) help->show(IResourceId(helpId_));
  // Without a help window nothing is shown, yet the command still counts as handled.
  return true;
}

// The last parameter is ignored; callers may pass 0.
ActProdInfo::ActProdInfo(SessionView* view, unsigned long commandId, unsigned long)
    : KivAction(commandId, view->actions(), true), view_(view) {
  setText(guiText(commandId));
  setThreadSafe(true);
}

bool ActProdInfo::performAction() {
  IProductInformation::show(view_, text(), guiText(kTextSessionTitle));
  return true;
}

// Returns normally after an IException, so the caller's exit goes on; exceptions of other types
// still pass through. The reason is traced before the box opens, which waits for the user.
void saveSettingsOnExit(SessionView* view, const IString& title) {
  try {
    KivSettings::instance()->saveToProfile();
  } catch (const IException& e) {
    ITrace::write(IString("The settings were not written: ") + e.text());
    KivMessageBox(view, e, title, kivErrorStyle, 0);
  }
}
