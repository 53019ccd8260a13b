// The File menu's actions of a session without an IDE host.
#include "session/fileactions.hpp"

#include "core/model/codaenv.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "resources/guiids.hpp"
#include "session/actiontexts.hpp"
#include "session/actkivload.hpp"
#include "session/sessionview.hpp"
#include "session/viewactions.hpp"
#include "trellis-gui/iapplication.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Message 401 on a changed model: yes saves in the foreground, no drops
// the changes. cancelled and notSaved (the Save As dialog was cancelled or
// the save failed) stop the action that asked. The traces come from the
// caller.
enum class Unsaved { cancelled, notSaved, saved, discarded };

bool stops(Unsaved answer) { return answer == Unsaved::cancelled || answer == Unsaved::notSaved; }

Unsaved askToSave(SessionView* view, const IString& title, const char* cancelTrace, const char* yesTrace,
                  const char* cancelledTrace) {
  KivWarningBox box(view, kMsgSaveBeforeLeaving, title, kivQuestion3Style, 0);
  if (box.isYes()) {
    ITrace::write(yesTrace);
    ActFileSave save(view);
    if (!save.performAction()) {
      ITrace::write("User has cancelled the save as action");
      ITrace::write(cancelledTrace);
      return Unsaved::notSaved;
    }
    return Unsaved::saved;
  }
  if (box.isNo()) return Unsaved::discarded;
  ITrace::write(cancelTrace);
  return Unsaved::cancelled;
}

// Whether the file lies in the folder of the data installed with kiv (the
// sample mappings beside the template sets). Those mappings are every
// user's and the demos read them again: a session opened on one, and
// changed (a generation folder chosen is a change), saves under a new name
// rather than over the installed file.
bool isInstalledMapping(const IString& name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file = fs::weakly_canonical(fs::path(name.str()), error);
  if (error) return false;
  for (genLanguage language : {langJava, langCpp}) {
    const IString templates = codaEnv::getTemplateDir(language);
    if (templates.isEmpty()) continue;
    const fs::path installed = fs::weakly_canonical(fs::path(templates.str()).parent_path(), error);
    if (error || installed.empty()) continue;
    const auto differ = std::mismatch(installed.begin(), installed.end(), file.begin(), file.end());
    if (differ.first == installed.end()) return true;
  }
  return false;
}

}  // namespace

// ---- New

ActFileNew::ActFileNew(SessionView* view) : KivAction(kCmdNew, view->actions(), false), view_(view) {
  setActionTexts(*this, kTextNew, kTextNewHint);
}

bool ActFileNew::performAction() {
  IString title = SchemaRes::instance()->loadString(kTextNewMapping);
  BusyCursor busy;
  try {
    codaModel* model = codaModel::instance();
    if (model->isDirty()) {
      ITrace::write("Model needs to be saved");
      Unsaved answer = askToSave(view_, title, "Cancel, do not save, do not create new a class",
                                 "Yes, save session and create a new class", "The New action is cancelled as well");
      if (answer == Unsaved::cancelled) return true;
      if (answer == Unsaved::notSaved) return false;
    }
    ITrace::write("Reset model and raise wayfarer");
    model->startNewSession();
    ActGuideClass(view_).performAction();
  } catch (const IException& e) {
    KivMessageBox(view_, e, title, kivErrorStyle, 0);
  }
  return true;
}

// ---- Open

ActOpenFile::ActOpenFile(SessionView* view) : KivAction(kCmdOpen, view->actions(), false), view_(view) {
  setActionTexts(*this, kTextOpen, kTextOpenMappingFile);
}

bool ActOpenFile::performAction() {
  codaModel* model = codaModel::instance();
  try {
    // Nothing is asked or saved for a load that could not start.
    if (!executorIsIdle(view_, model->getSessionName())) return true;
    if (model->isDirty()) {
      BusyCursor busy;
      if (stops(askToSave(view_, model->getSessionName(), "Cancel, do not save the session, do not open any file",
                    "Yes, save the session and open new file", "The Open action is cancelled as well")))
        return true;
    }
    ActFileOpen(view_).performAction();
  } catch (const IException& e) {
    KivMessageBox(view_, e, model->getSessionName(), kivErrorStyle, 0);
  }
  return true;
}

ActFileOpen::ActFileOpen(SessionView* view) : KivFileOpen(kCmdOpenChosenFile, view, IString(), false) {
  setActionTexts(*this, kTextOpen, kTextOpenHint);
}

void ActFileOpen::open(const IString& fileName) {
  codaModel* model = codaModel::instance();
  try {
    ITrace::write(fileName);
    ITrace::write("Reset model and open new file");
    // The executor may have started something since the question.
    if (!executorIsIdle(view(), model->getSessionName())) return;
    model->reset();
    ActKivLoad(view(), fileName).performAction();
    view()->setFocus();
  } catch (const IException& e) {
    KivMessageBox(view(), e, model->getSessionName(), kivErrorStyle, 0);
  }
}

// ---- Save, Save As

ActFileSave::ActFileSave(SessionView* view) : KivAction(kCmdSave, view->actions(), true), view_(view) {
  setActionTexts(*this, kTextSave, kTextSaveHint);
}

bool ActFileSave::performAction() {
  BusyCursor busy;
  codaModel* model = codaModel::instance();
  try {
    IString name = model->getSessionName();
    if (name.length() != 0 && !isInstalledMapping(name)) {
      ITrace::write(IString("Session has a user assigned filename: ") + name);
      model->kivSave(name, false);
      return true;
    }
    if (name.length() != 0)
      ITrace::write(IString("The session's file was installed with kiv; it is saved under a new name: ") + name);
    else
      ITrace::write("Session has no user assigned filename");
    ActFileSaveAs saveAs(view_);
    saveAs.performAction();
    if (saveAs.isCancelled()) {
      ITrace::write("User has canncelled the Save As action");
      ITrace::write("The Save action is also cancelled");
      return false;
    }
    return saveAs.isSaved();
  } catch (const IException& e) {
    KivMessageBox(view_, e, model->getSessionName(), kivErrorStyle, 0);
    return false;
  }
}

ActFileSaveAs::ActFileSaveAs(SessionView* view) : KivFileSaveAs(kCmdSaveAs, view, IString(), false) {
  setActionTexts(*this, kTextSaveAs, kTextSaveAsHint);
}

void ActFileSaveAs::save(const IString& fileName) {
  BusyCursor busy;
  cancelled_ = false;
  try {
    // A name that was free when it was chosen stays a new file's: a file
    // another session saved there since is not replaced.
    if (chosenAsNew()) {
      ITrace::write("Save to a new file");
      codaModel::instance()->kivSaveToNewName(fileName);
    } else {
      ITrace::write("Save over the chosen file");
      codaModel::instance()->kivSave(fileName, false);
    }
    saved_ = true;
  } catch (const IException& e) {
    KivMessageBox(view(), e, fileName, kivErrorStyle, 0);
  }
}

// ---- Exit

ActFileExit::ActFileExit(SessionView* view) : KivAction(kCmdExit, view->actions(), true), view_(view) {
  setActionTexts(*this, kTextExit, kTextExitHint);
}

bool ActFileExit::performAction() {
  IString title = SchemaRes::instance()->loadString(kTextExitTitle);
  BusyCursor busy;
  try {
    if (codaModel::instance()->isDirty()) {
      ITrace::write("Model needs to be saved");
      if (stops(askToSave(view_, title, "Cancel, do not save the session, do not exit",
                          "Yes, save the session and exit", "The Exit action is cancelled as well")))
        return true;
    }
    KivSettings::instance()->setSchemaCoordinates(view_->rectangle());
    saveSettingsOnExit(view_, title);
    ITrace::write("Got the the exit call.");
    if (IApplication* app = IApplication::current()) app->exit(0);
    return false;
  } catch (const IException& e) {
    KivMessageBox(view_, e, title, kivErrorStyle, 0);
    return true;
  }
}
