// The View, Options and wizard actions.
#include "session/viewactions.hpp"

#include "framework/kivsettings.hpp"
#include "framework/viewlist.hpp"
#include "framework/wizardgate.hpp"
#include "session/optionsdialog.hpp"
#include "session/actiontexts.hpp"
#include "session/sessionview.hpp"
#include "session/startupwindow.hpp"
#include "trellis/itrace.hpp"

ActInfoArea::ActInfoArea(SessionView* view) : KivAction(11393, view->actions(), false), view_(view) {
  setActionTexts(*this, 11687, 11688);
  setInitialState(KivSettings::instance()->hasInfoArea() ? down : up);
}
// The status line leaves the frame and comes back where it was.
bool ActInfoArea::performAction() {
  toggle();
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

ActConfirmDelete::ActConfirmDelete(SessionView* view) : KivAction(11392, view->actions(), false) {
  setActionTexts(*this, 11685, 11686);
  setInitialState(KivSettings::instance()->confirmOnDelete() ? down : up);
}
bool ActConfirmDelete::performAction() {
  toggle();
  KivSettings::instance()->setConfirmOnDelete(isDown());
  return true;
}

ActStartUp::ActStartUp(SessionView* view) : KivAction(11226, view->actions(), false), view_(view) {
  setActionTexts(*this, 17136, 11682);
}
bool ActStartUp::performAction() {
  StartupWindow::open(view_, KivSettings::instance());
  return true;
}

ActGenerateOptions::ActGenerateOptions(SessionView* view) : KivAction(11216, view->actions(), false), view_(view) {
  setActionTexts(*this, 11427, 11428);
}
bool ActGenerateOptions::performAction() {
  BusyCursor busy;
  OptionsDialog::open(view_, KivSettings::instance());
  return true;
}

ActGuideClass::ActGuideClass(SessionView* view) : KivAction(11201, view ? view->actions() : nullptr, false), view_(view) {
  setActionTexts(*this, 11400, 11401);
}
// Opens the guide over the running session, or raises the one open; the
// wizard library stays loaded for the book that outlives the call.
bool ActGuideClass::performAction() {
  BusyCursor busy;
  wizardGate("action1").openOver(static_cast<IWindow*>(view_));
  return true;
}
