// noxkiv: the program the Java IDE starts to open a session.
//
//     noxkiv port context directory mapping-file [package [class]]
//
// It checks its command line (exit code 1, one trace line and the usage on
// standard error for a missing or bad argument), chooses its variant from
// its own program name (noxkiv, or a name beginning with "zor", in any
// case, is the Java variant: modules "ZORA??10"; any other name the C++
// variant: "KESA??40"), and starts the GUI thread. That thread makes the
// application object, loads the GUI library and the Java host bridge by
// name, installs the bridge's session root (which connects to the IDE),
// opens the session window and runs the event loop. The main thread runs a
// loop of its own until the GUI thread ends, waits for it and ends the
// process: 0, or 2 when the GUI thread could not bring the session up. A
// session normally ends the process itself, with exit code 8 (the File
// menu's Exit, the IDE's user exit).
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "ida/idathrd.hpp"
#include "session/tablewright.hpp"
#include "trellis-gui/iapplication.hpp"
#include "trellis-gui/imsgbox.hpp"
#include "trellis/iexception.hpp"
#include "trellis/iheap.hpp"
#include "trellis/imodule.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// The libraries' entries, looked up by name. The builder is only ever
// called through its table of virtual operations, so the program does not
// link the GUI library.
using TablewrightInstanceEntry = Tablewright* (*)();
using NOXcodaModelInstanceEntry = codaModel* (*)();

constexpr int startFailed = 2;

// Messages of the core's catalog for a bad command line.
constexpr unsigned long kMsgUsage = 336;
constexpr unsigned long kMsgBadArgument = 337;
constexpr unsigned long kMsgBadPort = 338;
constexpr unsigned long kMsgMissing = 339;
constexpr unsigned long kMsgTooMany = 343;

// The arguments in their order; the last two may be left out.
constexpr const char* argumentNames[] = {"port", "context", "directory", "mapping-file", "package", "class"};
constexpr int requiredArguments = 4;
constexpr int allArguments = 6;

// How long the session waits, once its window has closed, for background
// work to end: far longer than loading a large mapping file takes.
constexpr std::chrono::seconds backgroundLimit{10};

// Ends the process with every thread at once. Threads that Qt started for
// itself may still run when the session has gone: the one that serves the
// D-Bus session bus ends only in the static destructors of Qt's library,
// and even there its end is awaited only up to the point where the thread
// still frees its own data, in the heap that the end of the process tears
// down at the same time. Nothing of the program lies in those destructors
// (the trace is written through at once), so they are not run.
[[noreturn]] void endProcessNow(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

// The main thread's loop: it waits until someone ends it.
class MainLoop {
public:
  int run() {
    std::unique_lock<std::mutex> hold(lock_);
    ended_.wait(hold, [&] { return done_; });
    return code_;
  }
  void exit(int code = 0) {
    std::lock_guard<std::mutex> hold(lock_);
    if (done_) return;
    done_ = true;
    code_ = code;
    ended_.notify_all();
  }

private:
  std::mutex lock_;
  std::condition_variable ended_;
  bool done_ = false;
  int code_ = 0;
};

MainLoop mainLoop;
IString modulePattern;  // written by main before the GUI thread starts
int savedArgc = 0;
char** savedArgv = nullptr;

IString programPath() { return IApplication::argument(0); }

// The pattern with a two-letter code over characters 5 and 6.
IString moduleName(const IString& code) { return modulePattern.subString(1, 4) + code + modulePattern.subString(7); }

// An error box titled with the program path, on the GUI thread.
void errorBox(const IString& text) {
  IMessageBox box(nullptr);
  box.setTitle(programPath());
  box.show(text, IMessageBox::okButton | IMessageBox::errorIcon | IMessageBox::applicationModal);
}

// Message 605: the library's file is missing.
IString e605(const IString& module) {
  return KivMessages::instance()->loadString(605, IDynamicLinkLibrary::fileNameFor(module));
}

class StepTimer {
public:
  StepTimer() : start_(std::chrono::steady_clock::now()) {}
  void trace(const char* step) const {
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start_;
    ITrace::write(IString("Perf: ") + step + "=" + IString(seconds.count()));
  }

private:
  std::chrono::steady_clock::time_point start_;
};

// The GUI thread. True when the session came up and its loop ran.
bool runGUI() {
  IApplication application(savedArgc, savedArgv);
  StepTimer guiTimer;
  std::unique_ptr<IDynamicLinkLibrary> gui;
  Tablewright* builder = nullptr;
  IString guiName = moduleName("UI");
  try {
    gui = std::make_unique<IDynamicLinkLibrary>(guiName);
  } catch (const IAccessError& e) {
    ITrace::write(IString("GUI failed to load: ") + e.text());
  }
  guiTimer.trace("Load GUI DLL");
  if (!gui) {
    // Without the GUI library there is no builder to open the session.
    errorBox(e605(guiName));
    return false;
  }
  builder = gui->procAddressAs<TablewrightInstanceEntry>("TablewrightInstance")();
  if (!builder)
    throw IAssertionFailure("The following expression must be true, but evaluated to false: kivBuilder (noxkiv, "
                            "startGUI(unsigned long), line 259)");
  ITrace::write("GUI loaded sucessfully");

  StepTimer bridgeTimer;
  IString bridgeName = moduleName("NB");
  std::unique_ptr<IDynamicLinkLibrary> bridge;
  try {
    bridge = std::make_unique<IDynamicLinkLibrary>(bridgeName);
  } catch (const IAccessError& e) {
    ITrace::write(IString("Bridge failed to load: ") + e.text());
  }
  bridgeTimer.trace("Load NOX DLL");
  if (!bridge) throw IException(e605(bridgeName), 605);

  StepTimer modelTimer;
  bridge->procAddressAs<NOXcodaModelInstanceEntry>("NOXcodaModelInstance")();
  modelTimer.trace("NOXModelCreator");
  ITrace::write(bridgeName + " loaded sucessfully");

  StepTimer openTimer;
  builder->openSchemaViewNOX(nullptr);
  openTimer.trace("openSchemaViewNOX");

  application.run();
  ITrace::write("GUI event loop ended");
  // Background work that still runs (the mapping file's load that the
  // window began, the templates' parse, the catalog's start) ends before
  // anything goes, its ends delivered here as the loop would have: its
  // threads are joined by then, so that none is still ending, in the code
  // of a library or of the heap, when the process does. Work that has not
  // ended within the limit is named in the trace and left as it is, its
  // windows and libraries with it: the process ends around it at once.
  const auto giveUp = std::chrono::steady_clock::now() + backgroundLimit;
  while (IDAOnThread::isAnyBusy() && std::chrono::steady_clock::now() < giveUp) {
    IApplication::processEvents();
    IThread::sleep(10);
  }
  if (IDAOnThread::isAnyBusy()) {
    IString running;
    for (const IString& action : IDAOnThread::busyActions()) running += (running.isEmpty() ? "" : ", ") + action;
    ITrace::write("Background work still runs after " + IString(backgroundLimit.count()) +
                  " seconds, and the session ends without it: " + running);
    endProcessNow(0);
  }
  ITrace::write("Background work ended");
  // The windows and the host connection go while their code is loaded.
  delete builder;
  if (codaModel::pCodaModel) codaModel::pCodaModel->cleanForExit();
  bridge.reset();
  gui.reset();
  return true;
}

// The GUI thread's function: the session's whole life. Whatever ends it
// ends the main thread's loop too, with an error when the session never
// came up.
void startGUI(unsigned long) {
  bool ranSession = false;
  try {
    ranSession = runGUI();
  } catch (const IException& e) {
    ITrace::write(IString("GUI terminated due to an exception ") + e.text());
    errorBox(e.text());
  } catch (...) {
    ITrace::write("GUI terminated due to an unknown exception");
    errorBox(IString());
  }
  mainLoop.exit(ranSession ? 0 : startFailed);
}

// A bad command line is also told on standard error, with the usage: the
// program may have been started by hand, where no trace is read. The line
// before the usage says what was wrong (message and its arguments), unless
// there is nothing to name.
int refuseArguments(const char* program, unsigned long message, const IString& what,
                    const IString& value = IString()) {
  try {
    KivMessages* messages = KivMessages::instance();
    if (!what.isEmpty()) std::fprintf(stderr, "%s\n", messages->loadString(message, what, value).c_str());
    std::fprintf(stderr, "%s\n", messages->loadString(kMsgUsage, program).c_str());
  } catch (const IException& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.text());
  }
  return 1;
}

// Argument number position (from 0) is not valid: the line names it, then
// its value, which may be empty.
int refuseArgument(const char* program, int position, const IString& value) {
  return refuseArguments(program, kMsgBadArgument, argumentNames[position], value);
}

bool allDigitsNotZero(const IString& text) {
  if (text.length() == 0 || !text.isDigits()) return false;
  return text.indexOfAnyBut("0") != 0;
}

// A TCP port: digits only, from 1 to 65535 (leading zeros aside, so that
// no number too large for a long slips through as another one).
bool isPort(const IString& text) {
  if (!allDigitsNotZero(text)) return false;
  const std::string_view digits = text.view().substr(text.indexOfAnyBut("0") - 1);
  return digits.size() <= 5 && std::stol(std::string(digits)) <= 65535;
}

// The names of the required arguments from the given one on: "directory,
// mapping-file".
IString missingFrom(int first) {
  IString names;
  for (int i = first; i < requiredArguments; ++i) names += IString(i > first ? ", " : "") + argumentNames[i];
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  IHeap::useLargePages();
  savedArgc = argc;
  savedArgv = argv;
  IApplication::setCommandLine(argc, argv);
  ITrace::write("IApplication::current().argv(0)=" + IApplication::argument(0));
  if (argc < 1 + requiredArguments) {
    ITrace::write("Parameters: port content directory kivfilename packagename [classname]");
    // With no argument at all the usage says enough by itself.
    return refuseArguments(argv[0], kMsgMissing, argc > 1 ? missingFrom(argc - 1) : IString());
  }
  if (argc > 1 + allArguments) {
    ITrace::write("Parameter Error: Too many arguments: " + IString(argc - 1));
    return refuseArguments(argv[0], kMsgTooMany, IString(argv[1 + allArguments]));
  }
  IString port = argv[1], context = argv[2], directory = argv[3], kivFile = argv[4];
  if (!isPort(port)) {
    ITrace::write("Parameter Error: Invalid port: " + port);
    return refuseArguments(argv[0], kMsgBadPort, port);
  }
  if (!allDigitsNotZero(context)) {
    ITrace::write("Parameter Error: Invalid context" + context);
    return refuseArgument(argv[0], 1, context);
  }
  if (directory.length() == 0) {
    ITrace::write("Parameter Error: Target Directory" + directory);
    return refuseArgument(argv[0], 2, directory);
  }
  if (kivFile.length() == 0) {
    ITrace::write("Parameter Error: KIV File" + kivFile);
    return refuseArgument(argv[0], 3, kivFile);
  }

  IThread guiThread;
  try {
    ITrace::write("main: noxkiv.exe is starting ...");
    IString program = programPath();
    std::size_t slash = program.lastIndexOfAnyOf("/\\");
    IString name = slash ? program.subString(slash + 1) : program;
    IString upper = name;
    upper.upperCase();
    // This program's own name counts as the Java variant as well: the
    // installation names it noxkiv, and the C++ variant has no Java host
    // bridge to load.
    if (upper.subString(1, 3) == "ZOR" || upper == "NOXKIV") {
      ITrace::write("main: Loading Java DLL");
      // The class library's own texts come with Qt here: no resource
      // library to choose.
      modulePattern = "ZORA??10";
    } else {
      ITrace::write("main: Loading C++ DLL");
      modulePattern = "KESA??40";
    }
    guiThread.start([] { startGUI(0); }, true);
  } catch (const IException& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.text());
    ITrace::write(IString("main terminated due to an exception ") + e.text());
    mainLoop.exit(startFailed);
  } catch (...) {
    std::fprintf(stderr, "%s: unknown exception\n", argv[0]);
    ITrace::write("main terminated due to an unknown exception");
    mainLoop.exit(startFailed);
  }

  int rc = mainLoop.run();
  ITrace::write("waiting for GUI to finish");
  guiThread.waitForThread();
  ITrace::write("wait is over");
  ITrace::write("main terminated normally");
  endProcessNow(rc);
}
