// The View, Options and wizard actions: ids, texts and check states.
#include "session/viewactions.hpp"

#include "framework/kivsettings.hpp"
#include "framework/viewlist.hpp"
#include "session/optionsdialog.hpp"
#include "session/actiontexts.hpp"
#include "session/sessionview.hpp"

ActInfoArea::ActInfoArea(SessionView* view) : KivAction(11393, view->actions(), false), view_(view) {
  setActionTexts(*this, 11687, 11688);
  setInitialState(KivSettings::instance()->hasInfoArea() ? down : up);
}
bool ActInfoArea::performAction() { return true; }

ActConfirmDelete::ActConfirmDelete(SessionView* view) : KivAction(11392, view->actions(), false) {
  setActionTexts(*this, 11685, 11686);
  setInitialState(KivSettings::instance()->confirmOnDelete() ? down : up);
}
bool ActConfirmDelete::performAction() { return true; }

ActStartUp::ActStartUp(SessionView* view) : KivAction(11226, view->actions(), false), view_(view) {
  setActionTexts(*this, 17136, 11682);
}
bool ActStartUp::performAction() { return true; }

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
bool ActGuideClass::performAction() { return true; }
