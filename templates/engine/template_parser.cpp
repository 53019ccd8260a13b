// The template parser: grammar rules, declarations and the file driver.
#include "template_parser.hpp"

#include "transforms.hpp"
#include "trellis/filegate.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A template file is read whole; "\r\n" and "\n" both end a line. A UTF-8
// byte-order mark at its start, which some editors write, is no text of
// the template and is skipped. Only a plain file is read: the file is
// opened without waiting, as opening a FIFO to read would wait for a
// writer without end, and anything else (a folder, a FIFO, a device) is
// refused before a byte of it is read. Empty when the file was read, else
// why not ("" when it did not open).
std::optional<std::string> readTemplateFile(const std::string& path, std::string& text) {
  std::string raw;
  const int error = fileGate::readFile(path, raw);
  // A file that did not open at all is said by the caller, with the name
  // of the template it stands for.
  if (error == EISDIR || error == fileGate::notPlainFile) return fileGate::reason(error);
  if (error != 0) return std::string();
  // The text is made in place, each byte moved down over what was dropped
  // (never past the byte being read), so the file is held once.
  const std::size_t start = std::string_view(raw).starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::size_t kept = 0;
  for (std::size_t i = start; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    raw[kept++] = raw[i];
  }
  raw.resize(kept);
  text = std::move(raw);
  return std::nullopt;
}

// The current directory first, then each directory of the list that the
// variable holds (";" and ":" both separate entries). Empty when none has
// the file.
std::string searchFile(const char* fileName, const char* envVarName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(fileName, ec)) return fs::absolute(fileName, ec).string();
  const char* list = std::getenv(envVarName);
  if (!list) return std::string();
  std::string_view rest(list);
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of(";:");
    std::string_view dir = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / fileName;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return std::string();
}

bool isBlockClause(TokenCode code) { return code == TokBefore || code == TokMiddle || code == TokAfter; }

}  // namespace

// Every rule that can hold itself again, directly or through others, goes
// through a block, a condition or a value expression; each of those counts
// a level. A level beyond the limit is logged where it begins and ends the
// file's parse: the rules under way are left, not finished, so that no
// error follows from the text left unread.
class TemplateParser::Level {
public:
  explicit Level(TemplateParser& parser) : parser_(parser) {
    if (parser.nesting_ >= maxNesting) {
      parser.lexer_.errorAt(parser.lexer_.currentToken(), "Blocks, conditions and expressions nest more than " + std::to_string(maxNesting) +
                          " deep");
      throw TooDeep();
    }
    if (++parser.nesting_ > parser.deepest_) parser.deepest_ = parser.nesting_;
  }
  ~Level() { --parser_.nesting_; }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

private:
  TemplateParser& parser_;
};

bool TemplateParser::parseFile(const char* fileName, const char* envVarName, Scope* templateSet) {
  std::string path = envVarName && *envVarName ? searchFile(fileName, envVarName) : std::string(fileName);
  std::string text;
  std::optional<std::string> failure = path.empty() ? std::string() : readTemplateFile(path, text);
  if (failure) {
    lexer_.note(std::string(fileName) + " was not opened" + (failure->empty() ? "" : ": " + *failure));
    return false;
  }
  return parseText(text, path, templateSet);
}

bool TemplateParser::parseText(std::string_view text, std::string_view fileName, Scope* templateSet) {
  lexer_.attach(text, fileName);
  try {
    lexer_.advance();
    while (current() != TokEndOfFile) parseSnippetDefinition(templateSet);
  } catch (const TooDeep&) {
    nesting_ = 0;  // logged where it was found
  } catch (const TemplateLexer::TooManyErrors&) {
    nesting_ = 0;  // the log says so
  }
  lexer_.attach(std::string_view(), fileName);  // the text goes away with the caller
  return lexer_.errorLog().empty();
}

const IString& TemplateParser::named(const std::string& text) {
  if (auto found = names_.find(std::string_view(text)); found != names_.end()) return *found;
  return *names_.insert(IString(text)).first;
}

std::unique_ptr<SubEntry> TemplateParser::makeSubEntry(const Token& at, Scope* scope, SubEntry* link) {
  return std::make_unique<SubEntry>(IString(at.text), scope->fileName(), at.line, at.column, link);
}

void TemplateParser::checkNullArgument() {
  if (current() == TokComma || current() == TokRightParen)
    lexer_.errorAt(lexer_.currentToken(), "Cannot pass a null argument");
}

// --- snippets and blocks

void TemplateParser::parseSnippetDefinition(Scope* templateSet) {
  auto definition = std::make_unique<SnippetDefinition>(std::make_unique<Scope>(templateSet));
  Scope* scope = definition->scope();
  scope->setFileName(IString(lexer_.fileName()));

  lexer_.match(TokIdentifier);
  SnippetEntry* entry = templateSet->keep(
      std::make_unique<SnippetEntry>(lastText(), scope->fileName(), last().line, last().column));
  snippetName_ = lastText();
  // The first definition of a name stays, for later files too.
  bool added = templateSet->addSnippet(entry);

  lexer_.match(TokLeftParen);
  while (current() != TokRightParen && current() != TokEndOfFile) {
    lexer_.match(TokIdentifier);
    const Token nameToken = last();
    IString name = lastText();
    bool fresh;
    if (current() == TokLeftParen) {
      SnippetEntry* parameter = scope->keep(
          std::make_unique<SnippetEntry>(name, scope->fileName(), nameToken.line, nameToken.column));
      fresh = scope->addSnippet(parameter);
      definition->addSnippetParameter(parameter);
      lexer_.match(TokLeftParen);
      lexer_.match(TokRightParen);
    } else {
      SubEntry* parameter = scope->keep(makeSubEntry(nameToken, scope, nullptr));
      fresh = scope->addSub(parameter);
      definition->addValueParameter(parameter);
    }
    if (!fresh) lexer_.errorAt(nameToken, name + " has already been defined");
    if (current() != TokRightParen) {
      lexer_.match(TokComma);
      checkNullArgument();
    }
  }
  lexer_.match(TokRightParen);
  if (current() != TokLeftBrace) lexer_.errorAt(lexer_.currentToken(), "Expected {");
  deepest_ = 0;
  definition->setBody(parseBlock(scope));
  definition->setNesting(deepest_);
  if (added) entry->adopt(std::move(definition));
}

std::unique_ptr<StatementList> TemplateParser::parseBlock(Scope* scope) {
  Level level(*this);
  auto block = std::make_unique<StatementList>();
  if (current() == TokLeftBrace) {
    lexer_.advance();
    while (current() != TokRightBrace && current() != TokEndOfFile)
      if (auto statement = parseStatement(scope)) block->append(std::move(statement));
    lexer_.match(TokRightBrace);
  } else if (auto statement = parseStatement(scope)) {
    block->append(std::move(statement));
  }
  return block;
}

std::unique_ptr<TemplateNode> TemplateParser::parseStatement(Scope* scope) {
  // A declaration is never a statement of its own: it declares, and the
  // statement that follows it is the one handed back.
  for (;;) {
    if (current() == TokSub) {
      lexer_.advance();
      parseSubDeclarations(scope);
    } else if (current() == TokCounter) {
      parseCounters(scope);
    } else if (current() == TokVar) {
      parseVariables(scope);
    } else {
      break;
    }
  }
  switch (current()) {
    case TokText:
      lexer_.advance();
      return std::make_unique<TextNode>(lexer_.lastToken().text);
    case TokEndl:
      lexer_.advance();
      return std::make_unique<TextNode>(named("\n"));
    case TokIdentifier: {
      lexer_.advance();
      if (current() == TokLeftParen) return parseCall(scope);
      if (current() == TokAssign || current() == TokPlusAssign) {
        IString name = lastText();
        auto target = std::make_unique<ReferenceNode>(name, IString(), last().line, last().column);
        if (!scope->isVariable(name)) lexer_.errorAt(last(), name + " is not a variable");
        bool append = current() == TokPlusAssign;
        lexer_.advance();
        return std::make_unique<AssignNode>(std::move(target), parseValueExpression(scope), append, snippetName_);
      }
      auto reference = parseReference(scope);
      parseTransforms(*reference, scope);
      return reference;
    }
    case TokIf:
      return parseIf(scope);
    case TokRepeat:
      return parseRepeat(scope);
    default:
      lexer_.errorAt(lexer_.currentToken(), "Expected a statement, found: " + lexer_.currentToken().text);
      lexer_.advance();
      return nullptr;
  }
}

// --- declarations

// A variable's SingleSet is made once, here, and keeps its text for the
// life of the template set.
void TemplateParser::parseVariables(Scope* scope) {
  lexer_.match(TokVar);
  for (;;) {
    lexer_.match(TokIdentifier);
    SubEntry* entry = scope->keep(makeSubEntry(last(), scope, nullptr));
    entry->setOwnValue(std::make_unique<SingleSet>(IString()));
    scope->addVariable(entry);
    if (current() != TokComma) break;
    lexer_.advance();
  }
}

void TemplateParser::parseCounters(Scope* scope) {
  lexer_.match(TokCounter);
  parseCounter(scope);
  while (current() == TokComma) {
    lexer_.advance();
    parseCounter(scope);
  }
}

// IDENT "(" start ["," step ["," limit]] ")"; the limit defaults to
// start + 10000.
void TemplateParser::parseCounter(Scope* scope) {
  lexer_.match(TokIdentifier);
  const Token nameToken = last();
  IString name = lastText();
  lexer_.match(TokLeftParen);
  lexer_.match(TokNumber);
  auto number = [this] { return static_cast<std::int32_t>(std::strtol(lexer_.lastToken().text.c_str(), nullptr, 10)); };
  std::int32_t start = number();
  std::int32_t step = 1;
  std::int32_t limit = static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + 10000u);
  if (current() == TokComma) {
    lexer_.advance();
    lexer_.match(TokNumber);
    step = number();
    if (current() == TokComma) {
      lexer_.advance();
      lexer_.match(TokNumber);
      limit = number();
    }
  }
  lexer_.match(TokRightParen);
  SubEntry* entry = scope->keep(makeSubEntry(nameToken, scope, nullptr));
  entry->setOwnValue(std::make_unique<Counter>(name, start, step, limit));
  if (!scope->addSub(entry)) lexer_.errorAt(nameToken, name + " has already been defined");
}

void TemplateParser::parseSubDeclarations(Scope* scope) {
  if (current() != TokIdentifier) return;
  parseSubDeclaration(scope);
  while (current() == TokComma) {
    lexer_.advance();
    parseSubDeclaration(scope);
  }
}

// "a" links to the a that the enclosing scopes know (or to nothing, to be
// bound from the value tree); "a->b" names the child b of a's current
// element, creating an unlinked a in the enclosing scope when none exists.
void TemplateParser::parseSubDeclaration(Scope* scope) {
  lexer_.match(TokIdentifier);
  const Token nameToken = last();
  IString name = lastText();
  Scope* parent = scope->parent();
  SubEntry* entry;
  if (current() == TokArrow) {
    lexer_.advance();
    if (current() != TokIdentifier) lexer_.errorAt(lexer_.currentToken(), "Expected ID found: " + lexer_.currentToken().text);
    lexer_.advance();
    SubEntry* base = parent->lookup(name);
    if (!base) {
      base = parent->keep(makeSubEntry(nameToken, scope, nullptr));
      parent->addSub(base);
    }
    entry = scope->keep(std::make_unique<SubEntry>(lastText(), scope->fileName(), last().line, last().column, base, true));
  } else {
    entry = scope->keep(makeSubEntry(nameToken, scope, parent->lookup(name)));
  }
  scope->addSub(entry);
}

// --- control statements

std::unique_ptr<TemplateNode> TemplateParser::parseIf(Scope* scope) {
  auto node = std::make_unique<IfNode>();
  lexer_.match(TokIf);
  lexer_.match(TokLeftParen);
  node->setCondition(parseCondition(scope));
  lexer_.match(TokRightParen);
  node->setThen(parseBlock(scope));
  if (current() == TokElse) {
    lexer_.advance();
    node->setElse(parseBlock(scope));
  }
  return node;
}

std::unique_ptr<TemplateNode> TemplateParser::parseRepeat(Scope* scope) {
  lexer_.match(TokRepeat);
  lexer_.match(TokLeftParen);
  auto repeatScope = std::make_unique<Scope>(scope);
  parseSubDeclarations(repeatScope.get());
  // The node copies the header's subs now; later declarations in the body
  // are not iterated.
  auto node = std::make_unique<RepeatNode>(std::move(repeatScope));
  Scope* inner = node->scope();
  if (current() == TokBar) {
    lexer_.advance();
    while (current() != TokRightParen && current() != TokEndOfFile) {
      TokenCode clause = current();
      lexer_.advance();
      if (isBlockClause(clause)) {
        auto block = parseBlock(inner);
        if (clause == TokBefore) node->setBefore(std::move(block));
        if (clause == TokMiddle) node->setMiddle(std::move(block));
        if (clause == TokAfter) node->setAfter(std::move(block));
      } else if (clause == TokCondition || clause == TokStop) {
        lexer_.match(TokLeftParen);
        auto condition = parseCondition(inner);
        lexer_.match(TokRightParen);
        if (clause == TokCondition)
          node->setCondition(std::move(condition));
        else
          node->setStop(std::move(condition));
      } else {
        lexer_.errorAt(last(), "Expected before, middle, after or condition. found: " + last().text);
      }
    }
  }
  lexer_.match(TokRightParen);
  node->setBody(parseBlock(inner));
  return node;
}

// "||" and "&&" share one precedence and group to the right.
std::unique_ptr<ConditionNode> TemplateParser::parseCondition(Scope* scope) {
  Level level(*this);
  auto left = parseRelation(scope);
  if (current() == TokOr) {
    lexer_.advance();
    return std::make_unique<OrNode>(std::move(left), parseCondition(scope));
  }
  if (current() == TokAnd) {
    lexer_.advance();
    return std::make_unique<AndNode>(std::move(left), parseCondition(scope));
  }
  return left;
}

// "!" negates the whole condition that follows it.
std::unique_ptr<ConditionNode> TemplateParser::parseRelation(Scope* scope) {
  if (current() == TokLeftParen) {
    lexer_.advance();
    auto condition = parseCondition(scope);
    lexer_.match(TokRightParen);
    return condition;
  }
  if (current() == TokNot) {
    lexer_.advance();
    return std::make_unique<NotNode>(parseCondition(scope));
  }
  auto left = parseValueExpression(scope);
  switch (current()) {
    case TokEqual:
      lexer_.advance();
      return std::make_unique<EqualsNode>(std::move(left), parseValueExpression(scope));
    case TokNotEqual:
      lexer_.advance();
      return std::make_unique<NotEqualsNode>(std::move(left), parseValueExpression(scope));
    case TokContains:
      lexer_.advance();
      return std::make_unique<ContainsNode>(std::move(left), parseValueExpression(scope));
    default:
      return std::make_unique<TruthNode>(std::move(left));
  }
}

// --- expressions

std::unique_ptr<StatementList> TemplateParser::parseValueExpression(Scope* scope) {
  Level level(*this);
  auto expression = std::make_unique<StatementList>();
  if (auto term = parseTerm(scope)) expression->append(std::move(term));
  while (current() == TokPlus) {
    lexer_.advance();
    if (auto term = parseTerm(scope)) expression->append(std::move(term));
  }
  return expression;
}

std::unique_ptr<TemplateNode> TemplateParser::parseTerm(Scope* scope) {
  switch (current()) {
    case TokIdentifier: {
      lexer_.advance();
      if (current() == TokLeftParen) return parseCall(scope);
      auto reference = parseReference(scope);
      parseTransforms(*reference, scope);
      return reference;
    }
    case TokString:
    case TokNumber:
      lexer_.advance();
      return std::make_unique<TextNode>(lexer_.lastToken().text);
    default:
      lexer_.errorAt(lexer_.currentToken(), "Invalid expression");
      return nullptr;
  }
}

// Called with the name just consumed.
std::unique_ptr<ReferenceNode> TemplateParser::parseReference(Scope* scope) {
  const Token nameToken = last();
  IString name = lastText();
  if (!scope->lookup(name)) lexer_.errorAt(nameToken, "Undefined sub reference " + name);
  IString member;
  if (current() == TokArrow) {
    lexer_.advance();
    if (current() != TokIdentifier) lexer_.errorAt(lexer_.currentToken(), "Expected ID found: " + lexer_.currentToken().text);
    lexer_.advance();
    member = lastText();
  }
  return std::make_unique<ReferenceNode>(name, member, nameToken.line, nameToken.column);
}

void TemplateParser::parseTransforms(ReferenceNode& reference, Scope* scope) {
  while (current() == TokBar) {
    lexer_.advance();
    lexer_.match(TokIdentifier);
    const Token nameToken = last();
    std::string name = nameToken.text;
    // Three names act on the value set itself and are flags, not transforms.
    if (name == "reset" || name == "increment" || name == "size") {
      if (name == "reset") reference.setReset();
      if (name == "increment") reference.setIncrement();
      if (name == "size") reference.setSize();
      lexer_.match(TokLeftParen);
      lexer_.match(TokRightParen);
      continue;
    }
    auto transform = Transform::create(name);
    if (!transform) {
      lexer_.errorAt(nameToken, "Invalid or mis-spelled transform: " + name);
      return;
    }
    lexer_.match(TokLeftParen);
    parseTransformArguments(*transform, nameToken, scope);
    reference.append(std::move(transform));
  }
}

void TemplateParser::parseTransformArguments(Transform& transform, const Token& nameToken, Scope* scope) {
  const std::string& name = nameToken.text;
  if (current() != TokRightParen) {
    transform.append(std::make_unique<ValueArgument>(parseValueExpression(scope)));
    while (current() == TokComma) {
      lexer_.advance();
      transform.append(std::make_unique<ValueArgument>(parseValueExpression(scope)));
    }
  }
  auto count = static_cast<int>(transform.argumentCount());
  if (count < transform.minArguments())
    lexer_.errorAt(nameToken, name + " requires a minimum of " + std::to_string(transform.minArguments()) + " arguments");
  else if (count > transform.maxArguments())
    lexer_.errorAt(nameToken, name + " allows a maximum of " + std::to_string(transform.maxArguments()) + " arguments");
  lexer_.match(TokRightParen);
}

std::unique_ptr<CallNode> TemplateParser::parseCall(Scope* scope) {
  auto call = std::make_unique<CallNode>(lastText(), scope->fileName(), last().line, last().column);
  call->setLevel(nesting_);
  lexer_.match(TokLeftParen);
  while (current() != TokRightParen && current() != TokEndOfFile) {
    if (current() == TokAmpersand) {
      lexer_.advance();
      lexer_.match(TokIdentifier);
      if (current() == TokLeftParen) {
        // A passed snippet takes no arguments of its own.
        auto passed = std::make_unique<CallNode>(lastText(), scope->fileName(), last().line, last().column);
        lexer_.match(TokLeftParen);
        lexer_.match(TokRightParen);
        call->append(std::make_unique<SnippetArgument>(std::move(passed)));
      } else {
        call->append(std::make_unique<ReferenceArgument>(parseReference(scope)));
      }
    } else {
      call->append(std::make_unique<ValueArgument>(parseValueExpression(scope)));
    }
    if (current() != TokRightParen) {
      lexer_.match(TokComma);
      checkNullArgument();
    }
  }
  lexer_.match(TokRightParen);
  return call;
}
