// The View, Options and wizard actions.
#include "session/viewactions.hpp"

#include "framework/kivsettings.hpp"
#include "framework/viewlist.hpp"
#include "framework/wizardgate.hpp"
#include "resources/guiids.hpp"
#include "session/optionsdialog.hpp"
#include "session/actiontexts.hpp"
#include "session/sessionview.hpp"
#include "session/startupwindow.hpp"
#include "trellis/itrace.hpp"

// Connects session window commands to the stored settings and to the windows they open. The two
// on/off actions take their first state from KivSettings, and each run flips that state and then
// writes it back, so action and setting stay in step. The others keep no state beyond the view,
// which they hand to the window or guide they open.
ActInfoArea::ActInfoArea(SessionView* view) : KivAction(kCmdInfoArea, view->actions(), false), view_(view) {
  setActionTexts(*this, kTextInfoArea, kTextInfoAreaHint);
  setInitialState(KivSettings::instance()->hasInfoArea() ? down : up);
}
// The status line leaves the frame and comes back where it was.
bool ActInfoArea::performAction() {
  toggle();
  // isDown() is read after the toggle, so it gives the new state: an action that was down is now
  // up, which hides the line and stores false.
  if (!isDown()) {
    ITrace::write("Will remove extension");
    view_->infoArea()->hide();
    KivSettings::instance()->setInfoArea(false);
  } else {
    ITrace::write("Will add extension");
    view_->infoArea()->show();
    KivSettings::instance()->setInfoArea(true);
  }
  return true;
}

ActConfirmDelete::ActConfirmDelete(SessionView* view) : KivAction(kCmdConfirmDelete, view->actions(), false) {
  setActionTexts(*this, kTextConfirmDelete, kTextConfirmDeleteHint);
  setInitialState(KivSettings::instance()->confirmOnDelete() ? down : up);
}
bool ActConfirmDelete::performAction() {
  toggle();
  // Toggling must come first, since the value stored is the state after the flip.
  KivSettings::instance()->setConfirmOnDelete(isDown());
  return true;
}

ActStartUp::ActStartUp(SessionView* view) : KivAction(kCmdStartupWindow, view->actions(), false), view_(view) {
  setActionTexts(*this, kTextStartupWindow, kTextStartupWindowHint);
}
bool ActStartUp::performAction() {
  StartupWindow::open(view_, KivSettings::instance());
  return true;
}

ActGenerateOptions::ActGenerateOptions(SessionView* view)
    : KivAction(kCmdGenerateOptions, view->actions(), false), view_(view) {
  setActionTexts(*this, kTextGenerateOptions, kTextGenerateOptionsHint);
}
bool ActGenerateOptions::performAction() {
  // Lives until the return, so it spans the whole open call.
  BusyCursor busy;
  OptionsDialog::open(view_, KivSettings::instance());
  return true;
}

// A null view is accepted here: the base then gets a null action list.
ActGuideClass::ActGuideClass(SessionView* view)
    : KivAction(kCmdGuide, view ? view->actions() : nullptr, false), view_(view) {
  setActionTexts(*this, kTextOpenGuide, kTextOpenGuideHint);
}
// Opens the guide over the running session, or raises the one open; the
// wizard library stays loaded for the book that outlives the call.
bool ActGuideClass::performAction() {
  BusyCursor busy;
  // The cast keeps a null view null, so openOver can receive null.
  wizardGate("action1").openOver(static_cast<IWindow*>(view_));
  return true;
}
