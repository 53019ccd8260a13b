// StartupWindow: shows nothing yet.
#include "session/startupwindow.hpp"

void StartupWindow::open(SessionView*, KivSettings*) {}
