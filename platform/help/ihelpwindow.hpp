// The help library (zorbhg10): help windows that show HTML help panels by
// number, and the product-information box.
//
// A help library is a UTF-8 index file "<name>.hlp" found like a resource
// module (beside the asking module first), one panel a line:
// "PANEL<TAB>file.html<TAB>title"; the pages lie in the folder of the same
// name beside it. Blank lines and lines that do not start with a number are
// ignored.
//
// A help window serves one frame. Showing a panel goes through the box
// service (IBoxService::showWindow), which shows the page in the process's
// one help browser: every frame's help goes there, and Esc closes it. A
// panel that the index does not hold is first offered to the frame's help
// handlers as IHelpErrorEvent (panelNotFound); when none takes it, the
// page of the help table itself stands for the frame's help (a window that
// names no panel of its own asks for panel 0), and only without that page
// does the browser say that there is no help rather than failing.
#pragma once

#include "trellis-gui/iframe.hpp"
#include "trellis/imodule.hpp"

#include <map>
#include <memory>

class QTextBrowser;

class IHelpWindow {
public:
  struct Settings {
    IString title;
  };

  IHelpWindow(const IResourceId& helpTable, IFrameWindow* frame, const Settings& settings = Settings());
  virtual ~IHelpWindow();
  IHelpWindow(const IHelpWindow&) = delete;
  IHelpWindow& operator=(const IHelpWindow&) = delete;

  // Adds the panels of a help library by file name ("zorahl10.hlp"); a file
  // that cannot be found or read raises IAccessError naming it.
  virtual IHelpWindow& addLibraries(const IString& fileName, const IModuleIdentity& asker = IModuleIdentity::platform());
  virtual IHelpWindow& show(const IResourceId& panel);
  virtual IHelpWindow& setTitle(const IString& title);

  const IString& title() const { return title_; }
  bool hasPanel(unsigned long panel) const { return panels_.count(panel) != 0; }
  // The page file of a panel; empty when there is none.
  IString panelFile(unsigned long panel) const;
  IFrameWindow* frame() const { return frame_; }
  unsigned long helpTable() const { return table_; }
  // The help browser, which every help window shows its panels in; null
  // before the first panel is shown and after the last help window went.
  static QTextBrowser* browser();

  // The help window that serves the frame of a window; null when none.
  static IHelpWindow* helpWindow(const IWindow* window);

private:
  struct Panel {
    IString file;
    IString title;
  };
  void present(unsigned long panel);

  unsigned long table_;
  IFrameWindow* frame_;
  IString title_;
  std::map<unsigned long, Panel> panels_;
};

// The product-information box: product name, version and a short text,
// shown through the box service.
class IProductInformation {
public:
  static void show(IWindow* owner, const IString& title, const IString& text);
};
