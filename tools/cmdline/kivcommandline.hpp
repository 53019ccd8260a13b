// kivcommandline.hpp - what zoracmd does once its command line is parsed.
//
// KIVCommandLine loads the mapping file and generates its classes through
// the session root, always in the foreground: the program has one thread
// and nothing to keep responsive. Before overwriting the outputs of a class
// it asks on standard input, unless the command line said not to.
#ifndef TOOLS_CMDLINE_KIVCOMMANDLINE_HPP
#define TOOLS_CMDLINE_KIVCOMMANDLINE_HPP

#include "tools/cmdline/commandlineparser.hpp"

class ClassInfo;

class KIVCommandLine {
public:
  explicit KIVCommandLine(const CommandLineParser& parser) : parser_(parser) {}

  // Reads the mapping file, relative to the directory the program started
  // in; a failure throws, its text naming the file. Classes left out for
  // their language are named, with the KIVLANG that generates them. What
  // converting an old file left out is named too, and fails the run as a
  // refusal does.
  void loadKivFile();
  // Every class of the mapping, in the dictionary's order.
  void generateAll();
  // The named classes in the order given; a name the mapping lacks is
  // reported and passed over.
  void generate(const ISequence<IString>& classNames);
  // One class, after asking when its outputs exist. False when the answer
  // was to quit: the caller generates nothing more. A class refused for its
  // mapping (generationRefusal::Refused) is named with why, and the run
  // goes on.
  IBoolean generate(ClassInfo* cls);
  // Whether generation refused a class: the run has then failed, though
  // it generated the other classes.
  bool refusedAny() const { return refusedAny_; }

private:
  // Names the folder the files go to when the mapping's stored generation
  // folder decides it rather than the current directory.
  void sayWhereFilesGo() const;
  // Names the classes the load left out for their language, also when
  // quiet: otherwise a run that generates nothing would say nothing. When
  // every class was left out, the run fails (message 583).
  void sayWhichClassesWereLeftOut() const;
  // Says, also when quiet, which earlier outputs generation kept because
  // they were changed since it wrote them, and where it could not keep its
  // record of written files: the user's build may still compile them.
  void sayWhatGenerationKept() const;
  // Tells the user which class is generated now, unless quiet.
  void announce(const ClassInfo* cls) const;
  // Tells the user why a class was not generated and marks the run failed.
  void sayRefused(const IString& text);

  const CommandLineParser& parser_;
  bool refusedAny_ = false;
};

#endif
