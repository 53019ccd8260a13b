// Help and exception handling of the GUI's frames.
//
// KivHelpWindow: the help window of a frame over the GUI's help library
// (zorahl10.hlp for zoraui10: "HL" over characters 5 and 6 of the library's
// base name). A help library that cannot be added is reported in a message
// box titled with its file name; the window then stays, without help.
//
// IExceptionHandler: a frame's guard for exceptions that escape its event
// handlers. It is the window exception function while its frame is the
// frame last activated, and shows the exception's text in an error box.
//
// NbPageHandler and NbHelpHandler: help for notebook pages; a page's help
// panel is its user data (0 for none).
#pragma once

#include "framework/guiapi.hpp"
#include "help/ihelpwindow.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis-gui/inotebook.hpp"

#include <QPointer>
#include <memory>

class KivHelpWindowHandler : public IHelpHandler {
public:
  explicit KivHelpWindowHandler(IFrameWindow* frame);
  ~KivHelpWindowHandler() override;

protected:
  bool subitemNotFound(IHelpSubitemNotFoundEvent& event) override;
  bool handleError(IHelpErrorEvent& event) override;

private:
  IFrameWindow* frame_;
};

class KIV_GUI_API KivHelpWindow : public IHelpWindow {
public:
  KivHelpWindow(const IResourceId& helpTable, IFrameWindow* frame);
  ~KivHelpWindow() override;
  void initializeHelp();
  // The help library's file name, "zorahl10.hlp" for zoraui10.
  static IString helpLibraryName();

private:
  std::unique_ptr<KivHelpWindowHandler> handler_;
};

class KIV_GUI_API IExceptionHandler : public IWindow::ExceptionFn, public IFrameHandler {
public:
  explicit IExceptionHandler(IWindow* window);
  ~IExceptionHandler() override;
  bool handleException(IException& exception, IEvent& event) override;

protected:
  bool activated(IFrameEvent& event) override;

private:
  IWindow* window_;
  QPointer<QWidget> alive_;  // turns null when the guarded window is gone
};

class KIV_GUI_API NbPageHandler : public IPageHandler {
protected:
  bool help(IPageHelpEvent& event) override;
};

class NbHelpHandler : public IHelpHandler {
public:
  explicit NbHelpHandler(IFrameWindow* frame);
  ~NbHelpHandler() override;

protected:
  bool subitemNotFound(IHelpSubitemNotFoundEvent& event) override;
  bool handleError(IHelpErrorEvent& event) override;

private:
  bool showTopPageHelp(IWindow* window);
  IFrameWindow* frame_;
};
