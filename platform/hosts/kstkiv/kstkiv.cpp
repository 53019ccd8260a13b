// kstkiv, keskstkv: the C++ IDE host's launchers.
//
//     kstkiv PORT MAPPING-FILE BUILD-TARGET
//
// A command line that is not whole or not sound (a port that is not a
// number from 1 to 65535 in digits alone, an empty mapping file, an
// argument too many) is refused on standard error with the usage, exit
// code 1, before anything connects.
// The program makes the GUI application (its thread is the process's GUI
// thread), loads the C++ host bridge kesakb40 by name and asks it for the
// session root, which connects to the IDE and serves it from then on. The
// program then runs the event loop for good; the bridge ends the process
// when the IDE shuts the session down.
#include "trellis-gui/iapplication.hpp"
#include "trellis/iexception.hpp"
#include "trellis/iheap.hpp"
#include "trellis/imodule.hpp"
#include "trellis/iresourcelibrary.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The core's catalog texts for a bad command line: the usage, a missing,
// a bad, a surplus argument and a bad port.
constexpr unsigned long kMsgUsage = 697;
constexpr unsigned long kMsgTooMany = 698;
constexpr unsigned long kMsgBadArgument = 337;
constexpr unsigned long kMsgBadPort = 338;
constexpr unsigned long kMsgMissing = 339;

constexpr const char* argumentNames[] = {"port", "mapping-file", "build-target"};
constexpr int allArguments = 3;

// The text of number with %1 and %2 replaced.
std::string message(const IResourceLibrary& catalog, unsigned long number, std::string_view first,
                    std::string_view second = {}) {
  std::string text(catalog.loadString(number).view());
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 1 < text.size() && (text[at + 1] == '1' || text[at + 1] == '2')) {
      out += text[++at] == '1' ? first : second;
    } else {
      out += text[at];
    }
  }
  return out;
}

// A bad command line is told on standard error, what was wrong (unless
// nothing was given) and then the usage, and ends the program with 1
// before anything connects: the IDE, or a person who started it by hand,
// reads why.
int refuse(const char* program, unsigned long number, std::string_view first = {}, std::string_view second = {}) {
  try {
    IResourceLibrary catalog("zorar110");
    if (number != 0) std::fprintf(stderr, "%s\n", message(catalog, number, first, second).c_str());
    std::fprintf(stderr, "%s\n", message(catalog, kMsgUsage, program).c_str());
  } catch (const IException& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.text());
  }
  return 1;
}

// A TCP port: digits only (no sign, no blank), from 1 to 65535; leading
// zeros are taken, so that no number too large for a long wraps round to
// another one.
bool isPort(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  return text.size() <= 5 && std::stol(std::string(text)) <= 65535;
}

// 0 when the command line is whole and sound, else the program's exit
// code after the refusal.
int checkArguments(int argc, char** argv) {
  if (argc == 1) return refuse(argv[0], 0);
  if (argc < 1 + allArguments) {
    std::string missing;
    for (int i = argc - 1; i < allArguments; ++i) missing += std::string(missing.empty() ? "" : ", ") + argumentNames[i];
    return refuse(argv[0], kMsgMissing, missing);
  }
  if (argc > 1 + allArguments) return refuse(argv[0], kMsgTooMany, argv[1 + allArguments]);
  if (!isPort(argv[1])) return refuse(argv[0], kMsgBadPort, argv[1]);
  if (*argv[2] == '\0') return refuse(argv[0], kMsgBadArgument, argumentNames[1], argv[2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  IHeap::useLargePages();
  if (int refused = checkArguments(argc, argv)) return refused;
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
