// kstClient: the IDE's requests and the session's replies.
#include "cpphost/kstclient.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "cpphost/kstcodamodel.hpp"
#include "framework/guithread.hpp"
#include "framework/viewlist.hpp"
#include "ida/idathrd.hpp"
#include "session/sessionview.hpp"
#include "session/tablewright.hpp"
#include "trellis/filegate.hpp"
#include "trellis/itrace.hpp"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

bool executorBusy() {
  IDAOnThread* executor = codaModel::instance()->getExecutor();
  return executor && executor->isBusy();
}

// Runs a request's work on the GUI thread and answers its result; an
// exception answers 1.
int serve(const char* what, const std::function<int()>& work) {
  int answer = 1;
  try {
    runOnGuiThread([&] { answer = work(); });
  } catch (const IException& e) {
    ITrace::write(IString(what) + " failed: " + e.text());
    answer = 1;
  } catch (...) {
    ITrace::write(IString(what) + " failed. Dont know why");
    answer = 1;
  }
  return answer;
}

// The bags' difference: the entries of from that other lacks, counting
// repeats.
IBag<IString> minus(const IBag<IString>& from, const IBag<IString>& other) {
  IBag<IString> rest = from;
  for (const IString& name : other) rest.remove(name);
  return rest;
}

void traceAll(const char* label, const IBag<IString>& bag) {
  if (!ITrace::isEnabled()) return;
  for (const IString& name : bag) ITrace::write(IString(label) + name);
}

// A part file's own name: no directory, no parent or current directory,
// nothing the file system would resolve outside the generation directory.
bool isPlainFileName(const IString& name) {
  std::string_view text = name.view();
  return !text.empty() && text != "." && text != ".." && text.find_first_of("/\\") == std::string_view::npos &&
         text.find('\0') == std::string_view::npos;
}

}  // namespace

kstClient::kstClient(const IString& mappingFile) : IPCToolsRegisteredMethods(mappingFile), initial_(100) {}
kstClient::~kstClient() = default;

void kstClient::partFiles(IBag<IString>& files) {
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
    if (!generator) continue;
    generator->resolve(cls);
    generator->vbFileNames(files);
  }
}

ClassInfo* kstClient::findClass(const IString& part) {
  if (part.isEmpty()) return nullptr;
  std::string text(part.view());
  std::size_t slash = text.find_last_of("/\\");
  IString name(slash == std::string::npos ? text : text.substr(slash + 1));
  if (name.isEmpty()) return nullptr;
  ITrace::write(IString("Looking for class part :") + name);
  IBag<IString> files(100);
  for (const auto& [className, cls] : GlobClass::instance()->getClsDict()) {
    files.removeAll();
    codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
    if (!generator) continue;
    generator->resolve(cls);
    generator->vbFileNames(files);
    traceAll("vbFilenames : ", files);
    if (files.contains(name)) return cls;
  }
  return nullptr;
}

void kstClient::removePartFiles(const IString& directory, const IBag<IString>& names) {
  // Part files live in the generation directory, wherever the process
  // stands now.
  IString folder = directory;
  if (!folder.isEmpty() && !folder.endsWith("/") && !folder.endsWith("\\")) folder += "/";
  for (const IString& name : names) {
    if (!isPlainFileName(name)) {
      ITrace::write(IString("not deleting a file outside the generation directory :") + name);
      continue;
    }
    ITrace::write(IString("deleting file :") + name);
    // A failed removal is ignored; unlink never takes a folder.
    fileGate::removeFile(std::string((folder + name).view()));
  }
}

void kstClient::setInitialFilesList() {
  initial_.removeAll();
  partFiles(initial_);
  ITrace::write(IString("Num of KIV generated files : ") + IString(initial_.numberOfElements()));
}

// ---- requests

int kstClient::refocus(IString part, IString, bool) {
  return serve("refocus", [&] {
    if (executorBusy()) return 1;
    // The GUI counts as up while its session window is open: after the
    // user closed it, a refocus opens it again.
    if (Tablewright::isGUIup() && SessionView::getView()) {
      ITrace::write("GUI is already up, so scroll it.");
      if (ClassInfo* cls = findClass(part))
        TablewrightInstance()->selectClass(cls);
      else
        ITrace::write(IString("Could not find a class corresponding to partname ") + part);
    } else {
      ITrace::write("GUI is not up, so start it.");
      codaModel* model = codaModel::instance();
      model->notifyObservers(INotificationEvent(codaModel::kstStartGUIId, *model));
    }
    return 0;
  });
}

int kstClient::launchPart(IString part, IString text, bool flag) {
  bool busy = false;
  serve("launchPart", [&] { return (busy = executorBusy()) ? 1 : 0; });
  if (busy) {
    ITrace::write("thread is busy, returning fail code to Kestrel.");
    return 1;
  }
  return refocus(IString(part), IString(text), flag);
}

int kstClient::save() {
  return serve("kivSave", [&] {
    if (executorBusy()) return 1;
    KSTcodaModel* model = KSTcodaModel::current();
    if (!model) return 1;
    model->kivSave(name(), true);
    return 0;
  });
}

int kstClient::generate(IString part, IBag<IString>& parts, IString libraryName, IString targetType) {
  return serve("generate", [&] {
    if (executorBusy()) return 1;
    KSTcodaModel* model = KSTcodaModel::current();
    if (!model) return 1;
    model->generateOne(part, parts, libraryName, targetType);
    return 0;
  });
}

int kstClient::shutdown(bool) {
  return serve("shutdown", [&] {
    if (executorBusy()) {
      ITrace::write("cannot exit application as a thread is busy");
      return 1;
    }
    if (ViewList::isUp() && Tablewright::isGUIup()) {
      // The exit road: a changed mapping is offered for saving and saved
      // in the foreground, then the session window goes. Where the user
      // keeps the session (Cancel, Escape, a save that failed) nothing
      // ends, and the IDE hears that its request was refused.
      if (!Tablewright::finished()) {
        ITrace::write("The user keeps the session: it does not end");
        return 1;
      }
      if (SessionView* view = SessionView::getView()) view->close();
    } else if (ViewList::isUp()) {
      if (SessionView* view = SessionView::getView()) view->close();
    } else {
      IDAOnThread::selfDestruct();
    }
    codaModel* model = codaModel::instance();
    model->notifyObservers(INotificationEvent(codaModel::kstStopGUIId, *model));
    return 0;
  });
}

int kstClient::userExit() {
  bool busy = false;
  serve("userExit", [&] { return (busy = executorBusy()) ? 1 : 0; });
  if (busy) {
    ITrace::write("cannot exit application as a thread is busy");
    return 1;
  }
  return shutdown(true);
}

void kstClient::connectionEnded() {
  ITrace::write("The IDE closed the connection");
  // A save or generation under way finishes first, so nothing is cut off
  // halfway; the model's end then runs where the windows live.
  while (executorBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  GuiThreadGate::post([] {
    if (KSTcodaModel* model = KSTcodaModel::current()) model->hostGone();
  });
}

// ---- replies

void kstClient::loadDone(bool result) {
  if (!result) ITrace::write("load unsuccessfull");
  KSTcodaModel* model = KSTcodaModel::current();
  if (model && model->messages()) model->messages()->openProjectDone(result);
}

void kstClient::generateDone(bool result) {
  KSTcodaModel* model = KSTcodaModel::current();
  if (model && model->messages()) model->messages()->generateDone(result);
}

void kstClient::saveDone(bool result) {
  KSTcodaModel* model = KSTcodaModel::current();
  IPCMessages* messages = model ? model->messages() : nullptr;
  IBag<IString> added(100), changed(100), deleted(100);
  if (!result) {
    ITrace::write("save unsuccessfull");
    if (messages) messages->saveDone(false, added, changed, deleted);
    return;
  }
  IBag<IString> current(100);
  partFiles(current);
  ITrace::write(IString("Num of KIV generated files : ") + IString(current.numberOfElements()));
  traceAll("all files :", current);
  ITrace::write(IString("Num of KIV initial generated files : ") + IString(initial_.numberOfElements()));
  traceAll("created files :", initial_);

  deleted = minus(initial_, current);
  ITrace::write(IString("Num of parts to delete differences : ") + IString(deleted.numberOfElements()));
  removePartFiles(model ? model->getGenDirectory() : IString(), deleted);
  added = minus(current, initial_);
  changed = minus(current, added);
  ITrace::write(IString("Num of parts added differences : ") + IString(added.numberOfElements()));
  traceAll("adding file :", added);
  ITrace::write(IString("Num of parts changed differences : ") + IString(changed.numberOfElements()));
  traceAll("changing file :", changed);
  // Every save is answered, even with three empty lists, and the next one
  // is measured against what this one left.
  if (messages) messages->saveDone(true, added, changed, deleted);
  initial_ = current;
}
