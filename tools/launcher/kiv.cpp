// kiv: the stand-alone GUI. It enters the GUI library the way a host does,
// but installs no host bridge, so the session runs on the plain model:
//
//     kiv [mapping-file.kiv]
//
// The session window opens (loading the named mapping file in the
// background); the program runs the event loop until the window closes.
#include "session/tablewright.hpp"
#include "trellis-gui/iapplication.hpp"
#include "trellis/iexception.hpp"
#include "trellis/iheap.hpp"

#include <cstdio>

int main(int argc, char** argv) {
  IHeap::useLargePages();
  if (argc > 2) {
    std::fprintf(stderr, "usage: kiv [mapping-file.kiv]\n");
    return 1;
  }
  IApplication application(argc, argv);
  int rc = 0;
  try {
    Tablewright* builder = TablewrightInstance();
    builder->openSchemaView(nullptr, argc == 2 ? IString(argv[1]) : IString());
    rc = application.run();
  } catch (const IException& e) {
    std::fprintf(stderr, "kiv: %s\n", e.text());
    rc = 1;
  }
  Tablewright::finished();
  return rc;
}
