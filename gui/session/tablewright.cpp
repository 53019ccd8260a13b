// Tablewright and KivBuilderImp: the GUI library's entry.
#include "session/tablewright.hpp"

#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "framework/viewlist.hpp"
#include "framework/guithread.hpp"
#include "session/hostactions.hpp"
#include "session/sessionview.hpp"
#include "trellis-gui/iapplication.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

Tablewright* Tablewright::theInstance_ = nullptr;
unsigned long refreshDelay = 2000;

namespace {
// The refresh thread's object, made when the library is loaded.
IThread& refreshThread() {
  static IThread thread;
  return thread;
}
}  // namespace

extern "C" Tablewright* TablewrightInstance() { return Tablewright::instance(); }

Tablewright* Tablewright::instance() {
  if (!theInstance_) {
    ITrace::write("Tablewright::instance: create singleton");
    theInstance_ = new Tablewright;
  }
  return theInstance_;
}

Tablewright::Tablewright() : imp_(std::make_unique<KivBuilderImp>()) {}

Tablewright::~Tablewright() {
  // The session window goes while the singleton can still be asked for.
  imp_.reset();
  theInstance_ = nullptr;
}

bool Tablewright::isGUIup() { return theInstance_ != nullptr; }

bool Tablewright::finished() {
  if (!theInstance_) return true;
  if (!theInstance_->imp_->shutdown()) return false;
  delete theInstance_;
  return true;
}

void Tablewright::openSchemaView(IFrameWindow* owner, const IString& fileName) { imp_->openSchemaView(owner, fileName); }
void Tablewright::openSchemaViewNOX(IFrameWindow* owner) { imp_->openSchemaViewNOX(owner); }
void Tablewright::openSchemaViewKST(IFrameWindow* owner) { imp_->openSchemaViewKST(owner); }
void Tablewright::selectClass(ClassInfo* cls) { imp_->selectClass(cls); }

// ---- KivBuilderImp

KivBuilderImp::KivBuilderImp() {
  IApplication::setThreadDefaults(queueSize, stackSize);
  IThread::setDefaultQueueSize(queueSize);
  if (IThread::defaultQueueSize() != queueSize)
    throw IAssertionFailure("Assertion failed: IThread::defaultQueueSize()==2000 kivbldi");
}

KivBuilderImp::~KivBuilderImp() { delete SessionView::getView(); }

void KivBuilderImp::openSchemaView(IFrameWindow* owner, const IString& fileName) {
  codaModel::instance();
  SessionView::open(owner, fileName);
}

void KivBuilderImp::openSchemaViewNOX(IFrameWindow* owner) {
  IString name = codaModel::instance()->getSessionName();
  // A mapping file that is there but cannot be read is refused before any
  // window opens: a session without it would keep its name, and its first
  // save would replace the file.
  if (name.length() != 0) KivIO::refuseUnreadable(name);
  if (name.length() != 0 && KivIO::doesFileExist(name))
    SessionView::open(owner, name);
  else
    SessionView::open(owner, IString());
}

void KivBuilderImp::openSchemaViewKST(IFrameWindow* owner) {
  SessionView::open(owner, IString());
  IThread& thread = refreshThread();
  thread.waitForThread();  // one refresh object: the earlier run has ended
  thread.start([] { refreshGUI(0); }, true);
}

bool KivBuilderImp::shutdown() {
  if (!codaModel::instance()->isKstModel()) return true;
  // The session ends once this returns true: a changed mapping is saved in
  // the foreground, so the file is whole before the process goes. The exit
  // action answers true where the user kept the session.
  ActKstExit exit(SessionView::getView());
  exit.setSaveInForeground(true);
  return !exit.performAction();
}

void KivBuilderImp::selectClass(ClassInfo* cls) {
  SessionView* view = SessionView::getView();
  if (!view) return;
  view->selectClass(cls);
  view->bringToFront();
}

void refreshGUI(unsigned long) {
  ITraceScope scope("refreshGUI(unsigned long)", __LINE__);
  try {
    IThread::sleep(refreshDelay);
    // While the host's load still runs the tree fills itself from it and
    // the load's end enables the windows: wait until the executor is idle.
    while (modelIsBusy()) IThread::sleep(50);
    codaModel* model = codaModel::instance();
    model->notifyObservers(INotificationEvent(codaModel::batchUpdateStartId, *model));
    model->notifyObservers(INotificationEvent(codaModel::batchUpdateStopId, *model));
    // The frames are enabled on the GUI thread, after the rebuild above.
    GuiThreadGate::post([] {
      if (ViewList::isUp())
        ViewList::instance()->enableAllViews(true);
      else
        ITrace::write("Viewlist should be up but it is not");
    });
  } catch (const IException& e) {
    ITrace::write("GUI refresh terminated due to an exception");
    ITrace::write(e.text());
  } catch (...) {
    ITrace::write("GUI refresh terminated due to an unknown exception");
  }
}

void waitForRefresh() { refreshThread().waitForThread(); }
