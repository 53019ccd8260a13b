// TemplateParser: reads template files into the template set.
//
// A recursive-descent parser with one token of lookahead. It does not stop
// at an error: each goes to the lexer's log and parsing goes on, until the
// log holds TemplateLexer::maxErrors of them; and a file counts as parsed
// only when the log is still empty at its end. Names must
// be declared (parameter, Sub, Counter or Var) before they are referenced.
#pragma once

#include "snippet_tree.hpp"
#include "template_lexer.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

class Transform;

class TemplateParser {
public:
  // Parses one file into templateSet. A non-empty envVarName names a list
  // of directories to search after the current directory.
  bool parseFile(const char* fileName, const char* envVarName, Scope* templateSet);
  // Parses text held in memory under the given name; for tests and tools.
  bool parseText(std::string_view text, std::string_view fileName, Scope* templateSet);

  TemplateLexer& lexer() { return lexer_; }
  const TemplateLexer& lexer() const { return lexer_; }

  // How deep blocks, conditions and expressions may nest in a snippet. The
  // parser, and later the binding and output passes and the tree's
  // destruction, go one level deeper into the stack for each; a file that
  // nests deeper is refused at the place where it does, instead of running
  // out of stack. Real templates nest a few dozen levels at most.
  static constexpr std::uint32_t maxNesting = 1000;

private:
  // Names looked up by their text without making an IString of it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    std::size_t operator()(const IString& name) const { return (*this)(name.view()); }
  };
  struct NameEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a) == view(b);
    }
    static std::string_view view(std::string_view text) { return text; }
    static std::string_view view(const IString& name) { return name.view(); }
  };

  // One level of nesting, for as long as a rule that can hold itself runs.
  class Level;
  struct TooDeep {};

  void parseSnippetDefinition(Scope* templateSet);
  std::unique_ptr<StatementList> parseBlock(Scope* scope);
  std::unique_ptr<TemplateNode> parseStatement(Scope* scope);
  void parseVariables(Scope* scope);
  void parseCounters(Scope* scope);
  void parseCounter(Scope* scope);
  void parseSubDeclarations(Scope* scope);
  void parseSubDeclaration(Scope* scope);
  std::unique_ptr<TemplateNode> parseRepeat(Scope* scope);
  std::unique_ptr<TemplateNode> parseIf(Scope* scope);
  std::unique_ptr<ConditionNode> parseCondition(Scope* scope);
  std::unique_ptr<ConditionNode> parseRelation(Scope* scope);
  std::unique_ptr<StatementList> parseValueExpression(Scope* scope);
  std::unique_ptr<TemplateNode> parseTerm(Scope* scope);
  std::unique_ptr<ReferenceNode> parseReference(Scope* scope);
  void parseTransforms(ReferenceNode& reference, Scope* scope);
  void parseTransformArguments(Transform& transform, const Token& nameToken, Scope* scope);
  std::unique_ptr<CallNode> parseCall(Scope* scope);
  // After a comma: logs a missing argument before "," or ")".
  void checkNullArgument();

  // An entry for the name that the token at gives, placed at that token.
  std::unique_ptr<SubEntry> makeSubEntry(const Token& at, Scope* scope, SubEntry* link);
  TokenCode current() const { return lexer_.currentToken().code; }
  const Token& last() const { return lexer_.lastToken(); }
  // The last token's text; a name is one shared copy of each name (names()).
  IString lastText() { return named(lexer_.lastToken().text); }
  // The one copy of text that the parser keeps: a template names the same
  // sets, members and snippets over and over, and a reference or call that
  // kept a copy of its own would take many times the text's size.
  const IString& named(const std::string& text);

  TemplateLexer lexer_;
  std::unordered_set<IString, NameHash, NameEqual> names_;
  std::uint32_t nesting_ = 0;  // the levels under way
  std::uint32_t deepest_ = 0;  // the most of them in the snippet being read
  IString snippetName_;        // of the snippet being read, for run-time errors
};
