// commandlineparser.hpp - the command line of zoracmd.
//
// Arguments come in any order. One that begins with "/" or "-" is an
// option named by its second character, in either case:
//
//   D<directory>  made the current directory before generating
//   F             existing output files are replaced without asking
//   M<class>      generate this class (repeatable, kept in order)
//   Q             quiet: no banner and no progress lines
//   H, ?          usage
//
// Any other option letter, or a lone "/" or "-", is a usage error too.
// An argument that names an existing file (as typed or with ".kiv") is
// never an option, so an absolute path such as /home/me/m.kiv names the
// mapping file. Every other argument names the mapping file too; the last
// one counts. A
// usage error throws the usage text as an IException, so the main routine
// reports it like any other failure.
#ifndef TOOLS_CMDLINE_COMMANDLINEPARSER_HPP
#define TOOLS_CMDLINE_COMMANDLINEPARSER_HPP

#include "trellis/ibase.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

class CommandLineParser {
public:
  // Parses argv[1] to argv[argc-1]; throws the usage text when the command
  // line asks for it or names no mapping file.
  CommandLineParser(int argc, char** argv);

  IBoolean confirmOverWrite() const { return confirmOverWrite_; }
  IBoolean isQuiet() const { return quiet_; }
  const IString& getLocation() const { return location_; }
  // The mapping file as given, with ".kiv" added when only that name opens.
  const IString& getKivFile() const { return kivFile_; }
  const ISequence<IString>& getMappings() const { return mappings_; }
  IBoolean hasMappings() const { return !mappings_.isEmpty(); }

  // Throws the usage text (with the banner unless quiet was parsed before
  // the offending argument).
  [[noreturn]] void usage() const;
  // Three lines: the product with its language, the version, the copyright.
  IString copyright() const;

private:
  IString programName_;
  IBoolean confirmOverWrite_ = true;
  IBoolean quiet_ = false;
  IString location_;
  IString kivFile_;
  ISequence<IString> mappings_{100};
};

#endif
