// The IDE hosts' File menu actions: ids, texts and dialog titles.
#include "session/hostactions.hpp"

#include "session/actiontexts.hpp"
#include "session/sessionview.hpp"

ActNoxSave::ActNoxSave(SessionView* view) : KivAction(11217, view->actions(), true), view_(view) {
  setActionTexts(*this, 11662, 11429);
}
bool ActNoxSave::performAction() { return true; }

ActKstSave::ActKstSave(SessionView* view) : KivAction(11217, view->actions(), true), view_(view) {
  setActionTexts(*this, 11695, 11429);
}
bool ActKstSave::performAction() { return true; }

ActNoxImport::ActNoxImport(SessionView* view) : KivFileOpen(11218, view, actionText(11667), true) {
  setActionTexts(*this, 11430, 11431);
}
void ActNoxImport::open(const IString&) {}

ActKstImport::ActKstImport(SessionView* view) : KivFileOpen(11218, view, actionText(11667), true) {
  setActionTexts(*this, 11430, 11431);
}
void ActKstImport::open(const IString&) {}

ActNoxExport::ActNoxExport(SessionView* view) : KivFileSaveAs(11219, view, actionText(11668), false) {
  setActionTexts(*this, 11432, 11433);
}
void ActNoxExport::save(const IString&) {}

ActKstExport::ActKstExport(SessionView* view) : KivFileSaveAs(11219, view, actionText(11668), false) {
  setActionTexts(*this, 11432, 11433);
}
void ActKstExport::save(const IString&) {}

ActKstGenerate::ActKstGenerate(SessionView* view) : ActGenerateAll(view) { setActionTexts(*this, 11402, 11403); }

ActNoxExit::ActNoxExit(SessionView* view) : KivAction(11394, view->actions(), true), view_(view) {
  setActionTexts(*this, 11689, 11690);
}
bool ActNoxExit::performAction() { return true; }
void ActNoxExit::completeAction() {}
ActNoxExit& ActNoxExit::dispatchNotificationEvent(const INotificationEvent&) { return *this; }

ActKstExit::ActKstExit(SessionView* view) : KivAction(11394, view ? view->actions() : nullptr, true), view_(view) {
  setActionTexts(*this, 11689, 11690);
}
bool ActKstExit::performAction() { return true; }
void ActKstExit::completeAction() {}
ActKstExit& ActKstExit::dispatchNotificationEvent(const INotificationEvent&) { return *this; }
