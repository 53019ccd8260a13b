// SessionView, its status line and its command and menu handlers.
#include "session/sessionview.hpp"

#include "core/services/codamodel.hpp"
#include "framework/kivhelp.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "session/actkivload.hpp"
#include "session/kivaction.hpp"
#include "session/kivnode.hpp"
#include "session/sessioncnr.hpp"
#include "session/startupwindow.hpp"
#include "trellis-gui/iapplication.hpp"
#include "trellis/itrace.hpp"

#include <QAbstractEventDispatcher>

#include <filesystem>

SessionView* SessionView::theView_ = nullptr;

bool modelIsBusy() {
  IDAOnThread* executor = codaModel::instance()->getExecutor();
  return executor != nullptr && executor->isBusy();
}

// ---- KivInfoArea

KivInfoArea::KivInfoArea(SessionView* view) : IInfoArea(view), view_(view) {
  setId(0);
  setText(SchemaRes::instance()->loadString(defaultTextId));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(160, 160, 164));
  setPalette(colours);
  setAutoFillBackground(true);
}

bool KivInfoArea::menuSelected(IMenuEvent& event) {
  unsigned long id = event.menuItemId();
  KivAction* found = view_->actions() ? view_->actions()->findAction(id) : nullptr;
  if (!found)
    for (const auto& a : view_->nodeActions())
      if (a->commandId() == id) {
        found = a.get();
        break;
      }
  if (!found) return false;
  ITrace::write(IString("Display info for: ") + IString(id));
  setText(found->flyOverHelpText());
  return true;
}

// ---- SessionView

void SessionView::open(IFrameWindow* owner, const IString& fileName) {
  ITraceScope scope("SessionView::open(IFrameWindow*,const IString&)", __LINE__);
  if (theView_) {
    theView_->bringToFront();
    return;
  }
  auto* view = new SessionView(owner);
  theView_ = view;
  ViewList::instance()->addView(view);
  if (fileName.length() != 0) {
    try {
      ActKivLoad load(view, fileName);
      load.performAction();
      view->focusTreeUnlessFocused();
    } catch (const IException& e) {
      view->focusTreeUnlessFocused();
      KivMessageBox(IWindow::desktopWindow(), e, fileName, kivErrorStyle, 0);
    }
  } else {
    view->setFocus();
  }
  // Settings that could not be read were left at their defaults: the user
  // is told why, while the mapping loads behind the box.
  if (const IString failure = KivSettings::instance()->takeReadFailure(); !failure.isEmpty())
    KivMessageBox(view, failure + "\n" + SchemaRes::instance()->loadString(kTextSettingsDefaults),
                  SchemaRes::instance()->loadString(kTextSessionTitle), kivErrorStyle, 0);
  codaModel* model = codaModel::instance();
  if (!model->isNoxModel() && !model->isKstModel() && KivSettings::instance()->hasStartup() &&
      IApplication::argumentCount() == 1)
    StartupWindow::open(view, KivSettings::instance());
}

SessionView* SessionView::getView() { return theView_; }

SessionView::SessionView(IFrameWindow* owner) : IFrameWindow(windowId, IWindow::desktopWindow()) {
  infoArea_ = std::make_unique<KivInfoArea>(this);
  exceptionHandler_ = std::make_unique<IExceptionHandler>(this);
  help_ = std::make_unique<KivHelpWindow>(IResourceId(helpTableId), this);
  menuHandler_ = std::make_unique<SessionMenuHandler>(this);
  commandHandler_ = std::make_unique<SessionCommandHandler>(this);

  std::uint64_t start = readPerformanceCounter();
  setAutoDeleteObject();
  handleNotificationsFor(*codaModel::instance());
  setTitle(SchemaRes::instance()->loadString(kTextSessionTitle));
  moveSizeTo(KivSettings::instance()->schemaCoordinates());
  setIcon(SchemaRes::instance()->loadIcon(kIconApplication));
  if (!KivSettings::instance()->hasInfoArea()) infoArea_->hide();
  actions_ = std::make_unique<KivActions>(this);
  actions_->createActions();
  tree_ = std::make_unique<SessionCnr>(this);
  setClient(tree_.get());
  // Edits reach the model from many windows and actions, none of which
  // tells the session; when the program falls idle, a status that still
  // says the mapping was saved is withdrawn once it has changed.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
    if (!codaModel::pCodaModel) return;
    codaModel::pCodaModel->noteChangesSinceSave();
    showMappingInTitle();
  });
  if (owner && owner != IWindow::desktopWindow() && owner->isValid()) owner->close();
  bringToFront();
  ITrace::write(IString("Perf: ") + "Time inside constructor" + "=" +
                IString(elapsedSeconds(start, readPerformanceCounter())));
}

// The title names the mapping file, marked with "*" while it holds changes
// that were not saved, as a desktop program's title names its document.
void SessionView::showMappingInTitle() {
  // The maps that isDirty walks change on the worker while it runs.
  if (modelIsBusy()) return;
  codaModel* model = codaModel::instance();
  IString title = SchemaRes::instance()->loadString(kTextSessionTitle);
  if (const std::string session = model->getSessionName().str(); !session.empty())
    title = IString(std::filesystem::path(session).filename().string()) + " - " + title;
  if (model->isDirty()) title = "*" + title;
  if (title != this->title()) setTitle(title);
}

SessionView::~SessionView() {
  ITraceScope scope("SessionView::~SessionView()", __LINE__);
  // Threads that wait for this window are let go before anything goes.
  gate().close();
  if (codaModel::pCodaModel) stopHandlingNotificationsFor(*codaModel::pCodaModel);
  clearNodeActions();
  ViewList::instance()->removeView(this);
  if (theView_ == this) theView_ = nullptr;
}

void SessionView::selectClass(ClassInfo* cls) {
  if (!tree_) return;
  if (KivNode* node = tree_->findClassNode(cls)) {
    tree_->deselectAll();
    tree_->setSelected(node);
    tree_->setCursoredObject(node);
  }
}

IWindow& SessionView::enable(IBoolean enable) {
  if (!enable) return disable();
  if (tree_) tree_->IWindow::enable(true);
  if (actions_) actions_->enable();
  enableSystemClose(true);
  focusTreeUnlessFocused();
  return *this;
}

// A tree that was off while nothing had the focus (a mapping loading as the
// window first showed) would leave the window with no focus at all, so that
// Down and Shift+F10 did nothing until the first Tab: the tree takes it,
// with its first node current.
void SessionView::focusTreeUnlessFocused() {
  if (!tree_ || !tree_->isEnabled()) return;
  QWidget* focus = focusWidget();
  if (focus && focus != this) return;
  if (!tree_->currentItem() && tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  tree_->setFocus(Qt::OtherFocusReason);
}

IWindow& SessionView::disable() {
  if (tree_) tree_->IWindow::disable();
  if (actions_) actions_->disable();
  enableSystemClose(false);
  return *this;
}

void SessionView::clearNodeActions() {
  nodeActions_.clear();
}

bool SessionView::concernsWindows(const INotificationEvent& event) const {
  INotificationId id = event.notificationId();
  return id == codaModel::statusId || id == codaModel::batchUpdateStartId || id == codaModel::batchUpdateStopId;
}

// Worker and refresh threads send these too; the window changes on the GUI
// thread, in the order they were sent.
void SessionView::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  ITrace::write(IString(id));
  if (id == codaModel::statusId) {
    if (infoArea_) infoArea_->setText(codaModel::instance()->getStatus());
  } else if (id == codaModel::batchUpdateStartId) {
    ViewList::instance()->setBusyCursor(true);
  } else if (id == codaModel::batchUpdateStopId) {
    ViewList::instance()->setBusyCursor(false);
  }
}

// ---- SessionCommandHandler

SessionCommandHandler::SessionCommandHandler(SessionView* view) : view_(view) {
  handleEventsFor(static_cast<IWindow*>(view));
}

SessionCommandHandler::~SessionCommandHandler() { stopHandlingEventsFor(static_cast<IWindow*>(view_)); }

bool SessionCommandHandler::command(ICommandEvent& event) {
  unsigned long id = event.commandId();
  ITrace::write(IString("SessionCommandHandler::command: ") + IString(id));
  KivActions* actions = view_->actions();
  if (KivAction* action = actions ? actions->findAction(id) : nullptr) {
    ITrace::write("Action found");
    bool result = action->performAction();
    if (action == actions->exitAction() && !result) view_->close();
    return true;
  }
  for (const auto& action : view_->nodeActions()) {
    if (action->commandId() != id) continue;
    ITrace::write("Action found");
    // A node action changes or opens the model that a background action
    // may be loading, saving or generating: not while that runs.
    if (modelIsBusy()) {
      ITrace::write("Node action refused: the model is busy");
      return true;
    }
    action->performAction();
    return true;
  }
  return false;
}

bool SessionCommandHandler::systemCommand(ICommandEvent& event) {
  if (event.commandId() != ISystemMenu::idClose) return false;
  KivActions* actions = view_->actions();
  return actions ? actions->performExitAction() : false;
}

// ---- SessionMenuHandler

SessionMenuHandler::SessionMenuHandler(SessionView* view) : view_(view) {
  handleEventsFor(static_cast<IWindow*>(view));
}

SessionMenuHandler::~SessionMenuHandler() { stopHandlingEventsFor(static_cast<IWindow*>(view_)); }

bool SessionMenuHandler::menuShowing(IMenuEvent& event, ISubmenu& submenu) {
  ITrace::write(IString("SessionMenuHandler::menuShowing: ") + IString(event.menuItemId()));
  if (submenu.id() != KivActions::nodeMenu) return false;
  SessionCnr* tree = view_->tree();
  std::vector<IContainerObject*> selected = tree ? tree->selectedObjects() : std::vector<IContainerObject*>();
  // The submenu holds the items of this showing only.
  submenu.removeAllItems();
  auto* node = selected.empty() ? nullptr : dynamic_cast<KivNode*>(selected.front());
  if (!node) {
    submenu.addItem(SessionView::noSelectionId, SchemaRes::instance()->loadString(SessionView::noSelectionTextId));
    submenu.disableItem(SessionView::noSelectionId);
    return true;
  }
  view_->clearNodeActions();
  node->setSelectedMenu(view_->nodeActions());
  bool busy = modelIsBusy();
  for (const auto& action : view_->nodeActions()) {
    if (action->hasSeparator()) {
      ITrace::write("Adding separator");
      submenu.addSeparator();
    }
    ITrace::write(IString("Adding menu: ") + IString(action->commandId()));
    submenu.addItem(action->commandId(), action->text());
    if (busy) submenu.disableItem(action->commandId());
  }
  return true;
}

bool SessionMenuHandler::menuEnded(IMenuEvent&) { return true; }
