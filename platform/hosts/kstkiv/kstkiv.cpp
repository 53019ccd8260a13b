// kstkiv, keskstkv: the C++ IDE host's launchers.
//
//     kstkiv PORT MAPPING-FILE BUILD-TARGET
//
// The program makes the GUI application (its thread is the process's GUI
// thread), loads the C++ host bridge kesakb40 by name and asks it for the
// session root, which connects to the IDE and serves it from then on. The
// program then runs the event loop for good; the bridge ends the process
// when the IDE shuts the session down.
#include "trellis-gui/iapplication.hpp"
#include "trellis/iexception.hpp"
#include "trellis/iheap.hpp"
#include "trellis/imodule.hpp"

#include <cstdio>

int main(int argc, char** argv) {
  IHeap::useLargePages();
  IApplication application(argc, argv);
  try {
    IDynamicLinkLibrary bridge("kesakb40");
    auto entry = bridge.procAddressAs<void* (*)()>("KestrelcodaModelInstance");
    entry();
    // The event loop ends when the last window closes; the session goes
    // on until the bridge ends the process.
    for (;;) application.run();
  } catch (const IException& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.text());
    return 1;
  }
}
