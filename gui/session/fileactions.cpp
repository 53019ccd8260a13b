// The File menu's actions of a session without an IDE host: ids and texts.
#include "session/fileactions.hpp"

#include "session/actiontexts.hpp"
#include "session/sessionview.hpp"

ActFileNew::ActFileNew(SessionView* view) : KivAction(11396, view->actions(), false), view_(view) {
  setActionTexts(*this, 11693, 11694);
}
bool ActFileNew::performAction() { return true; }

ActOpenFile::ActOpenFile(SessionView* view) : KivAction(11395, view->actions(), false), view_(view) {
  setActionTexts(*this, 11691, 11512);
}
bool ActOpenFile::performAction() { return true; }

ActFileOpen::ActFileOpen(SessionView* view) : KivFileOpen(11227, view, IString(), false) {
  setActionTexts(*this, 11691, 11692);
}
void ActFileOpen::open(const IString&) {}

ActFileSave::ActFileSave(SessionView* view) : KivAction(11397, view->actions(), true), view_(view) {
  setActionTexts(*this, 11695, 11696);
}
bool ActFileSave::performAction() { return true; }

ActFileSaveAs::ActFileSaveAs(SessionView* view) : KivFileSaveAs(11398, view, IString(), false) {
  setActionTexts(*this, 11697, 11698);
}
void ActFileSaveAs::save(const IString&) { cancelled_ = false; }

ActFileExit::ActFileExit(SessionView* view) : KivAction(11394, view->actions(), true), view_(view) {
  setActionTexts(*this, 11689, 11690);
}
bool ActFileExit::performAction() { return false; }
