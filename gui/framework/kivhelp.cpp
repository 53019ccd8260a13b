// Help windows, the frames' exception handler and notebook page help.
#include "framework/kivhelp.hpp"

#include "framework/kivmsgbox.hpp"
#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <QPointer>

#include <cstdio>

namespace {
// Shows application help and reports exceptions that reach a frame. KivHelpWindow adds the help
// library found through helpModule, then attaches a handler that only traces failures.
// IExceptionHandler objects share one static exception function slot, which each takes when
// constructed and again when its live frame is activated. Notebook pages carry their help panel
// number as user data; NbPageHandler looks it up for the page asked about, NbHelpHandler for the
// top page after a lookup has failed, and both end in showPanel.
const IModuleIdentity helpModule = IModuleIdentity::containing(&helpModule);

IString addressOf(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return IString(text);
}
}  // namespace

// ---- help window

KivHelpWindowHandler::KivHelpWindowHandler(IFrameWindow* frame) : frame_(frame) {
  handleEventsFor(static_cast<IWindow*>(frame));
}

KivHelpWindowHandler::~KivHelpWindowHandler() = default;  // the base stops handling

bool KivHelpWindowHandler::subitemNotFound(IHelpSubitemNotFoundEvent& event) {
  ITrace::write(IString("topicId:") + IString(event.topicId()));
  ITrace::write(IString("subTopicId:") + IString(event.subtopicId()));
  return false;
}

bool KivHelpWindowHandler::handleError(IHelpErrorEvent& event) {
  ITrace::write(IString("help error: ") + IString(event.errorCode()));
  return false;
}

// Takes the module's sibling name, lowers its case and drops trailing blanks, which would
// otherwise stand before the extension: "ZORAHL10  " becomes "zorahl10.hlp".
IString KivHelpWindow::helpLibraryName() {
  std::string name = helpModule.siblingName("HL").str();
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char
  // for names with bytes above 127.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return IString(name + ".hlp");
}

KivHelpWindow::KivHelpWindow(const IResourceId& helpTable, IFrameWindow* frame) : IHelpWindow(helpTable, frame) {
  initializeHelp();
}

KivHelpWindow::~KivHelpWindow() = default;

void KivHelpWindow::initializeHelp() {
  IString file = helpLibraryName();
  try {
    addLibraries(file, helpModule);
  } catch (const IException& e) {
    // The failure ends here, so the title and the handler below are still set.
    KivMessageBox(frame(), e, file, IMessageBox::okButton | IMessageBox::errorIcon, 0);
  }
  setTitle(SchemaRes::instance()->loadString(kTextHelpWindowTitle));
  handler_ = std::make_unique<KivHelpWindowHandler>(frame());
}

// ---- exception handler

IExceptionHandler::IExceptionHandler(IWindow* window) : window_(window), alive_(window ? window->widget() : nullptr) {
  ITrace::write(IString("Create ExcHdler: ") + addressOf(this));
  ITrace::write(IString("Setting ExcHdler for frame: ") + addressOf(window));
  // Installed at once, without waiting for the first activation; the previous function is traced
  // but not kept, so the destructor cannot put it back.
  IWindow::ExceptionFn* old = IWindow::setExceptionFunction(this);
  ITrace::write(IString("Old ExcHdler for frame was: ") + addressOf(old));
  handleEventsFor(window);
}

IExceptionHandler::~IExceptionHandler() {
  // The window's exception function goes with its guard; the next frame
  // activated installs its own.
  // A dead frame's handler must not stay installed either.
  if ((alive_ && window_->isValid()) || IWindow::exceptionFunction() == this) IWindow::setExceptionFunction(nullptr);
  ITrace::write(IString("Delete ExcHdler: ") + addressOf(this));
}

// With frames A and B open, B's handler stays in the slot until A is activated again and puts its
// own back.
bool IExceptionHandler::activated(IFrameEvent& /*event*/) {
  if (alive_ && window_->isValid()) IWindow::setExceptionFunction(this);
  return false;
}

bool IExceptionHandler::handleException(IException& exception, IEvent& /*event*/) {
  ITrace::write(IString("handleException ExcHdler: ") + addressOf(this));
  // window_ is a raw pointer, so alive_ must be tested before it is dereferenced; with the frame
  // gone the desktop owns the box.
  IWindow* owner = alive_ && window_->isValid() ? window_ : IWindow::desktopWindow();
  KivMessageBox(owner, exception, IString(), IMessageBox::okButton | IMessageBox::errorIcon, 0);
  return true;
}

// ---- notebook help

namespace {
bool showPanel(IWindow* window, unsigned long panel) {
  IHelpWindow* help = IHelpWindow::helpWindow(window);
  if (!help) return false;
  help->show(panel);
  return true;
}
}  // namespace

bool NbPageHandler::help(IPageHelpEvent& event) {
  unsigned long panel = event.notebook()->userData(event.pageNumber());
  if (panel == 0) {
    ITrace::write("Panel Not Found:");
    return false;
  }
  ITrace::write(IString("Panel Found: ") + IString(panel));
  return showPanel(event.notebook(), panel);
}

NbHelpHandler::NbHelpHandler(IFrameWindow* frame) : frame_(frame) { handleEventsFor(static_cast<IWindow*>(frame)); }

NbHelpHandler::~NbHelpHandler() = default;

bool NbHelpHandler::showTopPageHelp(IWindow* window) {
  auto* frame = dynamic_cast<IFrameWindow*>(window);
  auto* book = frame ? dynamic_cast<INotebook*>(frame->client()) : nullptr;
  // A null window or another kind of client has become a null book through dynamic_cast; page 0
  // stands for no top page.
  if (!book || book->topPage() == 0) return false;
  unsigned long panel = book->userData(book->topPage());
  if (panel == 0) return false;
  ITrace::write(IString("Panel Found: ") + IString(panel));
  return showPanel(book, panel);
}

bool NbHelpHandler::subitemNotFound(IHelpSubitemNotFoundEvent& event) {
  ITrace::write(IString("topicId:") + IString(event.topicId()));
  ITrace::write(IString("subTopicId:") + IString(event.subtopicId()));
  return showTopPageHelp(event.window());
}

bool NbHelpHandler::handleError(IHelpErrorEvent& event) {
  // Only a missing panel leads to the top page's help; any other error returns false with nothing
  // shown.
  if (event.errorCode() != IHelpErrorEvent::panelNotFound) return false;
  return showTopPageHelp(event.window());
}
