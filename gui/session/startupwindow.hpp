// StartupWindow: the window that greets a stand-alone session with the
// choice of starting the mapping wizard or opening a mapping file. It comes
// with the wizard; until then open() shows nothing.
#pragma once

class KivSettings;
class SessionView;

class StartupWindow {
public:
  // Opens the start-up window for the session window, or raises it.
  static void open(SessionView* view, KivSettings* settings);
};
