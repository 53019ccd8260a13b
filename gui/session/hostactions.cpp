// The C++ IDE host's File menu actions: ids, texts and dialog titles.
#include "session/hostactions.hpp"

#include "session/actiontexts.hpp"
#include "session/sessionview.hpp"

// Registers the File menu items of the C++ IDE host. The view must exist here, because its action
// list becomes the owner.
ActKstSave::ActKstSave(SessionView* view) : KivAction(11217, view->actions(), true), view_(view) {
  setActionTexts(*this, 11695, 11429);
}
bool ActKstSave::performAction() { return true; }

ActKstImport::ActKstImport(SessionView* view) : KivFileOpen(11218, view, actionText(11667), true) {
  setActionTexts(*this, 11430, 11431);
}
void ActKstImport::open(const IString&) {}

ActKstExport::ActKstExport(SessionView* view) : KivFileSaveAs(11219, view, actionText(11668), false) {
  setActionTexts(*this, 11432, 11433);
}
void ActKstExport::save(const IString&) {}

// The base constructor has already set the general Generate All texts and these replace them; the
// command id stays that of ActGenerateAll.
ActKstGenerate::ActKstGenerate(SessionView* view) : ActGenerateAll(view) { setActionTexts(*this, 11402, 11403); }

// A null view is accepted here and leaves the action without an owner.
ActKstExit::ActKstExit(SessionView* view) : KivAction(11394, view ? view->actions() : nullptr, true), view_(view) {
  setActionTexts(*this, 11689, 11690);
}
bool ActKstExit::performAction() { return true; }
void ActKstExit::completeAction() {}
ActKstExit& ActKstExit::dispatchNotificationEvent(const INotificationEvent&) { return *this; }
