// Generator: the face of the template engine.
//
// One Generator per target language. Template files are parsed into it once;
// then, for each generated class, resolve() binds the templates to a freshly
// built value tree and generate() writes the text of one entry-point snippet
// to a file stream or appends it to a text. Parse errors are collected in a
// log that only grows; run-time errors are thrown as IGeneratorError.
//
// A Generator is used by one thread at a time; separate Generators share
// nothing.
#pragma once

#include "trellis/istring.hpp"
#include "zoragn/generator_error.hpp"
#include "zoragn/value_sets.hpp"

#include <iosfwd>
#include <memory>
#include <string>

class TemplateParser;
class Scope;

class Generator {
public:
  Generator();
  ~Generator();
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  // Parses one template file and adds its snippets to the template set.
  // envVarName names an environment variable holding a list of directories
  // to search after the current directory; an empty name opens fileName as
  // given. On failure the whole template set, earlier files included, is
  // dropped and false is returned; the reasons are in getErrors().
  bool parse(const char* fileName, const char* envVarName);

  bool containsEntryPoint(const IString& name) const;

  // The parse errors since the Generator was made, one line each: the
  // first hundred, and a line saying that more were left where there were.
  IString getErrors() const;

  // Binds every snippet to the value tree. The tree must outlive the
  // generate() calls that follow.
  void resolve(MasterSet* tree);

  // Runs the snippet named entryName. The stream is neither opened nor
  // closed here; the string forms append to text (the std::string form
  // lets a caller reuse one buffer for many outputs).
  void generate(std::ostream& out, const IString& entryName);
  void generate(IString* text, const IString& entryName);
  void generate(std::string& text, const IString& entryName);

private:
  Scope& parsedTemplateSet() const;

  std::unique_ptr<TemplateParser> parser_;
  std::unique_ptr<Scope> templateSet_;
  bool linked_ = false;  // calls and references tied by a complete pass
};
