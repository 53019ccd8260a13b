// IApplication: the process's GUI application object on the GUI thread
// (the QApplication), its event loop, and the class library's thread
// defaults. IQtDispatcher: the dispatcher (trellis/dispatch) of the GUI
// thread, over Qt's event loop; the runtime's executor started on the GUI
// thread delivers its completions through it, and work posted from any
// thread runs there in the order it was posted.
#pragma once

#include "trellis/dispatch/idispatcher.hpp"
#include "trellis/istring.hpp"

#include <memory>

class QApplication;
class QObject;

class IQtDispatcher : public IDispatcher {
public:
  // Binds the calling thread, which must own the QApplication.
  IQtDispatcher();
  // Work still queued is dropped; later posts raise IInvalidRequest.
  ~IQtDispatcher() override;
  IQtDispatcher(const IQtDispatcher&) = delete;
  IQtDispatcher& operator=(const IQtDispatcher&) = delete;

  // An exception that leaves posted work goes to the window exception
  // function (IWindow::ExceptionFn), never into Qt's event loop.
  void post(std::function<void()> work) override;
  bool isDispatchThread() const override;
  // Runs work on the GUI thread and waits for it (at once when called
  // there); an exception of the work reaches the caller.
  void invoke(std::function<void()> work);

private:
  struct State;
  std::shared_ptr<State> state_;
};

class IApplication {
public:
  // Makes the QApplication when there is none yet (argc and argv must
  // outlive it) and the GUI thread's dispatcher. One per process.
  IApplication(int& argc, char** argv);
  ~IApplication();
  IApplication(const IApplication&) = delete;
  IApplication& operator=(const IApplication&) = delete;

  static IApplication* current();

  // Runs the event loop until exit(); returns the exit code.
  int run();
  void exit(int code = 0);
  // Handles the events that are waiting (tests, long foreground work).
  static void processEvents();
  // The number of the program's command-line arguments, its name included.
  static unsigned long argumentCount();
  // One argument of the command line (0: the program); empty beyond the
  // count.
  static IString argument(unsigned long index);
  // Records the command line as main received it, for a program whose
  // application object is made later on another thread (a launcher's GUI
  // thread). Until then both readers answer from the application object's.
  static void setCommandLine(int argc, char** argv);

  IQtDispatcher& dispatcher() { return *dispatcher_; }

  // Thread defaults for every thread the class library starts later.
  static void setThreadDefaults(unsigned long queueSize, unsigned long stackSize);

private:
  std::unique_ptr<QApplication> ownApp_;
  std::unique_ptr<IQtDispatcher> dispatcher_;
};
