// Help windows over an HTML help library, and the product-information box.
#include "help/ihelpwindow.hpp"

#include "trellis-gui/gatedreads.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/imsgbox.hpp"
#include "trellis/filegate.hpp"
#include "trellis/iresourcelibrary.hpp"

#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <sstream>

namespace {
// Help index lines become numbered panels, and a request for one is resolved to a page and passed
// to the box service as a callback that draws it in a browser shared by the process.
// Function-local statics hold the shared state without a lock: the map from frame to help window,
// the count of live help windows and the browser itself. Libraries have to be added before a panel
// is shown, or its number is not found. The product-information box takes the same route through
// the service.
std::map<const IFrameWindow*, IHelpWindow*>& registry() {
  static std::map<const IFrameWindow*, IHelpWindow*> r;
  return r;
}

// The one help browser of the process: a second F1 shows its page in the
// window the first one opened. Esc closes it, as it does a dialog. Its
// pages, and what they link to, are read through the file gate: a page
// that is a FIFO is refused, never waited on.
class HelpBrowser : public GatedTextBrowser {
protected:
  // Only Esc without modifiers closes the window; other keys keep the text browser's own handling.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      event->accept();
      close();
      return;
    }
    QTextBrowser::keyPressEvent(event);
  }
};

// Counts help windows without a frame too, since they can also open the shared browser.
int& liveWindows() {
  static int count = 0;
  return count;
}

// QPointer turns null when the browser is deleted, so a help window made later gets a new one
// instead of a dangling pointer.
QPointer<GatedTextBrowser>& sharedBrowser() {
  static QPointer<GatedTextBrowser> browser;
  return browser;
}

// For a file in the root the result is empty, and the "/" the caller appends still gives a correct
// path.
IString directoryOf(const IString& path) {
  std::string p = path.str();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? IString(".") : IString(p.substr(0, slash));
}
}  // namespace

// A second help window for the same frame replaces the first in the registry.
IHelpWindow::IHelpWindow(const IResourceId& helpTable, IFrameWindow* frame, const Settings& settings)
    : table_(helpTable), frame_(frame), title_(settings.title) {
  if (frame_) registry()[frame_] = this;
  ++liveWindows();
}

IHelpWindow::~IHelpWindow() {
  auto it = registry().find(frame_);
  // Erases the entry only if it is still this window's own; a newer help window for the frame
  // keeps its place.
  if (it != registry().end() && it->second == this) registry().erase(it);
  // The browser goes with the last help window, well before the
  // application does.
  if (--liveWindows() == 0) delete sharedBrowser().data();
}

QTextBrowser* IHelpWindow::browser() { return sharedBrowser().data(); }

IHelpWindow& IHelpWindow::addLibraries(const IString& fileName, const IModuleIdentity& asker) {
  std::string name = fileName.str();
  std::string base = name.size() > 4 && name.substr(name.size() - 4) == ".hlp" ? name.substr(0, name.size() - 4) : name;
  // A name with a slash is taken as a path as it stands. Otherwise "zorahl10.hlp" is cut to
  // "zorahl10" and searched for with the extension given separately.
  IString path = name.find('/') != std::string::npos ? IString(name)
                                                     : IDynamicLinkLibrary::locate(IString(base), ".hlp", asker);
  std::string text;
  if (path.length() == 0 || fileGate::readFile(path.str(), text) != 0)
    throw IAccessError(IString("The help library ") + fileName + " cannot be found or read.");
  std::istringstream in(std::move(text));
  // For "/opt/help/zorahl10.hlp" the pages are looked for in "/opt/help/zorahl10".
  IString folder = directoryOf(path) + "/" + IString(base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string number, file, title;
    // Number and file are required; the title is the rest of the line and may be missing.
    if (!std::getline(fields, number, '\t') || !std::getline(fields, file, '\t')) continue;
    std::getline(fields, title);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    // A number already present is overwritten, so the library added last wins.
    panels_[std::stoul(number)] = Panel{folder + "/" + IString(file), IString(title)};
  }
  return *this;
}

IString IHelpWindow::panelFile(unsigned long panel) const {
  auto it = panels_.find(panel);
  return it == panels_.end() ? IString() : it->second.file;
}

IHelpWindow& IHelpWindow::show(const IResourceId& panel) {
  unsigned long number = panel.asUnsigned();
  if (!hasPanel(number) && frame_) {
    IHelpErrorEvent error(frame_, IHelpErrorEvent::panelNotFound);
    static bool reporting = false;  // a handler that asks for another missing panel is not asked again
    if (!reporting) {
      reporting = true;
      bool taken = frame_->dispatchEvent(error);
      reporting = false;
      if (taken) return *this;
    }
  }
  // With table 100 and no panel 0, a request for 0 shows panel 100 if the index has it; otherwise
  // the number stays 0 and present() reports it.
  if (!hasPanel(number) && hasPanel(table_)) number = table_;
  IBoxRequest request;
  request.kind = IBoxRequest::help;
  request.owner = frame_;
  request.number = number;
  request.title = title_;
  request.helpId = table_;
  // Captures this, so the help window must outlive the service's use of the callback; the number
  // is copied after the fallback.
  request.present = [this, number] { present(number); };
  IBoxService::current().showWindow(request);
  return *this;
}

IHelpWindow& IHelpWindow::setTitle(const IString& title) {
  // The shared browser takes the title with this window's next panel.
  title_ = title;
  return *this;
}

void IHelpWindow::present(unsigned long panel) {
  QPointer<GatedTextBrowser>& browser = sharedBrowser();
  if (!browser) {
    browser = new HelpBrowser;
    // Closing only hides the browser, so the next panel reuses it.
    browser->setAttribute(Qt::WA_DeleteOnClose, false);
    browser->resize(560, 480);
    browser->setOpenExternalLinks(false);
  }
  browser->setWindowTitle(toQString(title_));
  auto it = panels_.find(panel);
  // An unknown number and a page that cannot be shown both end in the same message.
  if (it == panels_.end() || !browser->showFile(it->second.file.str())) {
    browser->setHtml(QString("<p>There is no help for this item (panel %1).</p>").arg(panel));
  }
  browser->show();
  browser->raise();
  browser->activateWindow();
}

// Climbs from the window's top level to the top level of its parent, so a dialog owned by a frame
// finds that frame's help. The nearest registered frame wins.
IHelpWindow* IHelpWindow::helpWindow(const IWindow* window) {
  const QWidget* w = window ? window->widget() : nullptr;
  for (const QWidget* top = w ? w->window() : nullptr; top; top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
    auto* frame = dynamic_cast<const IFrameWindow*>(top);
    auto it = registry().find(frame);
    if (frame && it != registry().end()) return it->second;
  }
  return nullptr;
}

void IProductInformation::show(IWindow* owner, const IString& title, const IString& text) {
  IBoxRequest request;
  request.kind = IBoxRequest::productInformation;
  request.owner = owner;
  request.title = title;
  request.text = text;
  // The strings are copied into the callback, but the owner is a plain pointer and must still
  // exist when it runs.
  request.present = [owner, title, text] {
    IMessageBox box(owner);
    box.setTitle(title);
    IBoxRequest inner;
    inner.owner = owner;
    inner.title = title;
    inner.text = text;
    inner.style = IMessageBox::okButton | IMessageBox::informationIcon;
    // Goes straight to the Qt service, because the request has already passed through the current
    // one.
    IQtBoxService().messageBox(inner);
  };
  IBoxService::current().showWindow(request);
}
