// Generator: parses template files into one template set and runs entry
// points against a bound value tree.
#include "zoragn/generator.hpp"

#include "snippet_tree.hpp"
#include "template_parser.hpp"

#include <fstream>

namespace {

// Writes straight to a stream that the caller opened and will close.
class FileOutput final : public GeneratorOutput {
public:
  explicit FileOutput(std::ostream& stream) : stream_(stream) {}
  void write(std::string_view text) override { stream_.write(text.data(), static_cast<std::streamsize>(text.size())); }

private:
  std::ostream& stream_;
};

}  // namespace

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
  linked_ = true;
}

void Generator::generate(std::ofstream& out, const IString& entryName) {
  FileOutput output(out);
  parsedTemplateSet().process(output, entryName);
}

void Generator::generate(IString* text, const IString& entryName) {
  StringOutput output(*text);
  parsedTemplateSet().process(output, entryName);
}

void Generator::generate(std::string& text, const IString& entryName) {
  BufferOutput output(text);
  parsedTemplateSet().process(output, entryName);
}
