// IApplication and IQtDispatcher over QApplication's event loop.
#include "trellis-gui/iapplication.hpp"

#include "trellis-gui/iwindow.hpp"
#include "trellis/iexception.hpp"
#include "trellis/ithread.hpp"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <future>
#include <mutex>
#include <vector>

// Carries work from other threads to the GUI thread as queued calls on a receiver object, and
// wraps the application object whose event loop runs them. The receiver, the open flag and their
// lock sit in a shared block, so a queued call can still check the flag without touching the
// dispatcher. The application must exist before the dispatcher is made, and the dispatcher goes
// first on the way out. The command line is kept apart under its own lock, so it can be read
// before an application object exists.
struct IQtDispatcher::State {
  std::mutex lock;
  bool open = true;
  QPointer<QObject> receiver;  // lives on the GUI thread
};

IQtDispatcher::IQtDispatcher() : state_(std::make_shared<State>()) {
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
    throw IInvalidRequest("The Qt dispatcher must be made on the thread that owns the application object");
  state_->receiver = new QObject();
  bindCurrentThread(this);
}

IQtDispatcher::~IQtDispatcher() {
  {
    // A post either queues its call before this point or finds the flag down and throws. Deleting
    // the receiver afterwards drops the calls Qt still holds for it.
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->open = false;
  }
  delete state_->receiver.data();
  if (forCurrentThread() == this) bindCurrentThread(nullptr);
}

void IQtDispatcher::post(std::function<void()> work) {
  std::lock_guard<std::mutex> guard(state_->lock);
  if (!state_->open || !state_->receiver)
    throw IInvalidRequest("The GUI thread's dispatcher is shutting down; no more work is taken");
  std::shared_ptr<State> state = state_;
  // Queued calls to one receiver run in the order they were queued; the
  // lock keeps that order across posting threads.
  QMetaObject::invokeMethod(
      state->receiver.data(),
      [state, work = std::move(work)] {
        {
          // The lock is released before the work runs: the mutex is not recursive, and the work
          // may itself call post.
          std::lock_guard<std::mutex> g(state->lock);
          if (!state->open) return;
        }
        IWindow::guarded(work);
      },
      Qt::QueuedConnection);
}

bool IQtDispatcher::isDispatchThread() const {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void IQtDispatcher::invoke(std::function<void()> work) {
  // Queued from the GUI thread, the work could never start, because that same thread would be
  // waiting in get().
  if (isDispatchThread()) {
    work();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> result = done->get_future();
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    if (!state_->open || !state_->receiver)
      throw IInvalidRequest("The GUI thread's dispatcher is shutting down; no more work is taken");
    // This does not go through post, whose guarded call would keep an exception from the caller;
    // the promise carries it to get() instead.
    QMetaObject::invokeMethod(
        state_->receiver.data(),
        [done, work = std::move(work)] {
          try {
            work();
            done->set_value();
          } catch (...) {
            done->set_exception(std::current_exception());
          }
        },
        Qt::QueuedConnection);
  }
  result.get();
}

namespace {
IApplication* theApplication = nullptr;
// The command line, once recorded.
std::mutex commandLineLock;
std::vector<IString>* commandLine = nullptr;
}  // namespace

void IApplication::setCommandLine(int argc, char** argv) {
  auto* arguments = new std::vector<IString>;
  for (int i = 0; i < argc; ++i) arguments->push_back(IString(argv[i]));
  // The new list is complete before the lock is taken, so a reader sees the old list or the new
  // one, never part of one.
  std::lock_guard<std::mutex> hold(commandLineLock);
  delete commandLine;
  commandLine = arguments;
}

IString IApplication::argument(unsigned long index) {
  {
    std::lock_guard<std::mutex> hold(commandLineLock);
    if (commandLine) return index < commandLine->size() ? (*commandLine)[index] : IString();
  }
  if (!QCoreApplication::instance()) return IString();
  QStringList arguments = QCoreApplication::arguments();
  return index < static_cast<unsigned long>(arguments.size()) ? IString(arguments[index].toStdString()) : IString();
}

IApplication::IApplication(int& argc, char** argv) {
  if (theApplication) throw IInvalidRequest("There is already an application object in this process");
  // An application object that already exists is used but not owned, so it outlives this one.
  if (!QApplication::instance()) ownApp_ = std::make_unique<QApplication>(argc, argv);
  dispatcher_ = std::make_unique<IQtDispatcher>();
  // Set last, so a constructor that throws leaves the way free for another attempt.
  theApplication = this;
}

IApplication::~IApplication() {
  dispatcher_.reset();
  theApplication = nullptr;
}

IApplication* IApplication::current() { return theApplication; }

int IApplication::run() { return QApplication::exec(); }

void IApplication::exit(int code) { QApplication::exit(code); }

void IApplication::processEvents() {
  // Qt's processEvents leaves deleteLater requests pending, so they are delivered by hand; the
  // second pass takes those made by the events just handled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

unsigned long IApplication::argumentCount() {
  {
    std::lock_guard<std::mutex> hold(commandLineLock);
    if (commandLine) return commandLine->size();
  }
  return QCoreApplication::instance() ? QCoreApplication::arguments().size() : 0;
}

void IApplication::setThreadDefaults(unsigned long queueSize, unsigned long stackSize) {
  IThread::setDefaultQueueSize(queueSize);
  IThread::setDefaultStackSize(stackSize);
}
