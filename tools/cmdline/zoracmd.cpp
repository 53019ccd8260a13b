// zoracmd.cpp - the console generator: parse, banner, load, generate.
//
// Everything the program says goes to standard output, error texts
// included, so one redirection captures a whole run. The exit status is 0
// after a normal run (also when named classes were missing or skipped, or
// some classes were left out for their language) and -1, that is 255,
// after any failure, usage errors included, after a run whose mapping
// holds classes of the other language only, and after a run that refused a
// class for its mapping (the other classes are generated all the same).
#include "core/model/kivmessages.hpp"
#include "tools/cmdline/commandlineparser.hpp"
#include "tools/cmdline/kivcommandline.hpp"
#include "trellis/iexception.hpp"
#include "trellis/iheap.hpp"

#include <clocale>
#include <exception>
#include <iostream>

namespace {

const unsigned long msgUnknownFailure = 539;

int fail(const char* text) {
  std::cout << text << std::endl;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  IHeap::useLargePages();
  std::setlocale(LC_ALL, "");
  try {
    CommandLineParser parser(argc, argv);
    if (!parser.isQuiet()) std::cout << parser.copyright() << "\n" << std::endl;
    KIVCommandLine commandLine(parser);
    commandLine.loadKivFile();
    if (parser.hasMappings())
      commandLine.generate(parser.getMappings());
    else
      commandLine.generateAll();
    return commandLine.refusedAny() ? -1 : 0;
  } catch (const IException& e) {
    return fail(e.text());
  } catch (const std::exception& e) {
    // Out of memory or a standard library failure: still a failed run with
    // a reason, never an abort with a core dump.
    return fail(e.what());
  } catch (...) {
    try {
      return fail(KivMessages::instance()->loadString(msgUnknownFailure));
    } catch (...) {
      return -1;
    }
  }
}
