// Generator: parses template files into one template set and runs entry
// points against a bound value tree.
#include "zoragn/generator.hpp"

#include "snippet_tree.hpp"
#include "template_parser.hpp"

#include <ostream>

Generator::Generator() : parser_(std::make_unique<TemplateParser>()) {}
Generator::~Generator() = default;

// A failed parse drops every snippet parsed so far. Since the error log
// only grows, every later parse of this Generator fails too.
bool Generator::parse(const char* fileName, const char* envVarName) {
  if (!templateSet_) templateSet_ = std::make_unique<Scope>(nullptr);
  linked_ = false;
  if (!parser_->parseFile(fileName, envVarName, templateSet_.get())) {
    templateSet_.reset();
    return false;
  }
  return true;
}

bool Generator::containsEntryPoint(const IString& name) const {
  return templateSet_ && templateSet_->snippets().count(name) != 0;
}

IString Generator::getErrors() const { return IString(parser_->lexer().errorLog()); }

Scope& Generator::parsedTemplateSet() const {
  if (!templateSet_) throw IGeneratorError("The template file was not parsed correctly!");
  return *templateSet_;
}

// Tying calls and references to their declarations depends on the templates
// only, so after one complete pass that succeeded each new tree needs only
// its subs bound. A pass that failed is made again in full, and fails the
// same way.
void Generator::resolve(MasterSet* tree) {
  Scope& templateSet = parsedTemplateSet();
  if (linked_) {
    templateSet.rebind(tree);
    return;
  }
  templateSet.resolve(tree);
  templateSet.indexTreeSubs();
  linked_ = true;
}

// The text is made in memory and handed on in one piece. A snippet that
// fails hands on what it wrote before the failure, as writing straight
// through would have.
void Generator::generate(std::ostream& out, const IString& entryName) {
  std::string text;
  try {
    generate(text, entryName);
  } catch (...) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    throw;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The text is written into a buffer that the thread keeps from one text to
// the next, so that it does not grow step by step each time, and is copied
// out at its final length. A buffer grown by a long text is let go.
void Generator::generate(IString* text, const IString& entryName) {
  constexpr std::size_t keptCapacity = 64 * 1024;
  thread_local std::string buffer;
  buffer.clear();
  struct Trim {
    ~Trim() {
      if (buffer.capacity() > keptCapacity) std::string().swap(buffer);
    }
  } trim;
  try {
    generate(buffer, entryName);
  } catch (...) {
    *text += std::string_view(buffer);
    throw;
  }
  if (text->isEmpty())
    *text = IString(std::string_view(buffer));
  else
    *text += std::string_view(buffer);
}

void Generator::generate(std::string& text, const IString& entryName) {
  parsedTemplateSet().process(text, entryName);
}
