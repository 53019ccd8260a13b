// commandlineparser.cpp - options, usage text and banner of zoracmd.
#include "tools/cmdline/commandlineparser.hpp"

#include "core/model/codaenv.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/kivio.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// Texts of the core's message catalog used here.
enum : unsigned long {
  msgPurpose = 528,
  msgUsageLine = 529,
  msgOptionPrefix = 530,
  msgOptionD = 531,
  msgOptionF = 532,
  msgOptionM = 533,
  msgOptionQ = 534,
  msgExample = 535,
  msgProduct = 536,
  msgVersion = 537,
  msgCopyright = 538,
  msgFileArgument = 541
};

const char* const kOptionMark = "/";
const char* const kHelpLetter = "h";

// True when the argument names a file that exists, as typed or with ".kiv"
// added. Such an argument is the mapping file even when it begins with an
// option mark: an absolute path begins with "/". A directory never counts,
// so "/D" and "/M" followed by a path stay options.
bool namesExistingFile(const IString& arg) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(arg.str(), ignored) ||
         std::filesystem::is_regular_file((arg + ".kiv").str(), ignored);
}

}  // namespace

CommandLineParser::CommandLineParser(int argc, char** argv) {
  ITraceScope scope("CommandLineParser::CommandLineParser(int,char**)", __LINE__);
  if (argc >= 1 && argv[0] != nullptr) programName_ = argv[0];
  if (argc <= 1) usage();

  for (int i = 1; i < argc; ++i) {
    const IString arg(argv[i]);
    if (!arg.isEmpty() && (arg[1] == '/' || arg[1] == '-') && !namesExistingFile(arg)) {
      // A lone "/" has no second character; it falls to usage below.
      char letter = arg.length() >= 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(arg[2]))) : '\0';
      switch (letter) {
        case 'D':
          location_ = arg.length() > 2 ? arg.subString(3) : IString();
          break;
        case 'F':
          confirmOverWrite_ = false;
          break;
        case 'M':
          mappings_.addAsLast(arg.length() > 2 ? arg.subString(3) : IString());
          break;
        case 'Q':
          quiet_ = true;
          break;
        default:  // H, ?, anything else: stop at once
          usage();
      }
    } else {
      kivFile_ = arg;
    }
  }

  if (kivFile_.isEmpty()) usage();
  // "orders" finds "orders.kiv", but a file named exactly as typed wins.
  if (!KivIO::doesFileExist(kivFile_) && KivIO::doesFileExist(kivFile_ + ".kiv")) kivFile_ += ".kiv";
}

void CommandLineParser::usage() const {
  KivMessages* messages = KivMessages::instance();
  IString text;
  if (!quiet_) text += copyright() + "\n\n";
  text += messages->loadString(msgPurpose) + "\n\n";
  text += messages->loadString(msgUsageLine, kOptionMark, kHelpLetter, programName_) + "\n";
  text += messages->loadString(msgOptionPrefix, kOptionMark, kHelpLetter) + "\n";
  text += messages->loadString(msgFileArgument, kOptionMark) + "\n";
  for (unsigned long id : {msgOptionD, msgOptionF, msgOptionM, msgOptionQ})
    text += messages->loadString(id, kOptionMark) + "\n";
  text += messages->loadString(msgExample, kOptionMark);
  throw IException(text, 0);
}

IString CommandLineParser::copyright() const {
  // The banner names the variant that generates: the one KIVLANG chooses.
  // Without a choice there, the base name of the program's file tells the
  // two products apart, so that out/bin/zoracmd and ./zoracmd announce the
  // same product.
  IString chosen = codaEnv::getEnv("KIVLANG");
  chosen.upperCase();
  IString language;
  if (chosen == "CPP" || chosen == "JAVA") {
    language = chosen == "CPP" ? "C++" : "JAVA";
  } else {
    const std::size_t slash = programName_.lastIndexOf('/');
    const IString baseName = slash ? programName_.subString(slash + 1) : programName_;
    IString prefix = baseName.subString(1, 3, ' ');
    prefix.upperCase();
    language = prefix == "ZOR" ? "JAVA" : "C++";
  }
  KivMessages* messages = KivMessages::instance();
  return messages->loadString(msgProduct, language) + "\n" + messages->loadString(msgVersion) + "\n" +
         messages->loadString(msgCopyright);
}
