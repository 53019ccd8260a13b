// The generate actions: their ids and texts.
#include "session/generateactions.hpp"

#include "core/model/codadebug.hpp"
#include "core/services/codamodel.hpp"
#include "session/actiontexts.hpp"
#include "session/hostactions.hpp"
#include "session/sessionview.hpp"

ActGenerate::ActGenerate(ClassInfo* cls, SessionView* view)
    : KivAction(11202, view ? view->actions() : nullptr, false), class_(cls), view_(view) {
  if (!cls) codaDebug::assertFailed("classData", __LINE__, "action");
  setActionTexts(*this, 11402, 11403);
}
bool ActGenerate::performAction() { return true; }

ActGenerateAll::ActGenerateAll(SessionView* view) : KivAction(11223, view->actions(), true), view_(view) {
  setActionTexts(*this, codaModel::instance()->isNoxModel() ? 11446 : 11445, 11440);
}
bool ActGenerateAll::performAction() {
  if (codaModel::instance()->isNoxModel()) return noxGenerateAll(view_);
  return true;
}
