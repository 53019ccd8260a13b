// idacalltext.cpp - the tokens of a routine's call text and the query that
// runs the call (see idacalltext.hpp).
#include "ida/call/idacalltext.hpp"

#include <cctype>

namespace ida::calltext {

namespace {

bool isBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A character of a name or key word: letters (any byte of a multi-byte
// character too), digits, the underscore and the dollar sign.
bool isWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '_' || c == '$' || u >= 0x80;
}

bool isTagStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) != 0 || c == '_' || u >= 0x80;
}

// The end of the dollar quote's opening tag ("$$" or "$tag$") that starts at
// `at`, or npos where none does.
std::size_t tagEnd(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  if (end < text.size() && isTagStart(text[end]))
    while (end < text.size() && text[end] != '$' && isWordChar(text[end])) ++end;
  return end < text.size() && text[end] == '$' ? end + 1 : std::string_view::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at)
    if (std::tolower(static_cast<unsigned char>(a[at])) != std::tolower(static_cast<unsigned char>(b[at])))
      return false;
  return true;
}

bool isSymbol(std::string_view text, const Token& token, char c) {
  return token.kind == Token::symbol && text[token.begin] == c;
}

}  // namespace

std::optional<std::vector<Token>> tokens(std::string_view text) {
  std::vector<Token> found;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    if (isBlank(c)) {
      ++at;
    } else if (c == '-' && next == '-') {
      while (at < text.size() && text[at] != '\n') ++at;
    } else if (c == '/' && next == '*') {
      // Block comments nest.
      int depth = 0;
      do {
        if (at + 1 >= text.size()) return std::nullopt;
        if (text[at] == '/' && text[at + 1] == '*') {
          ++depth;
          at += 2;
        } else if (text[at] == '*' && text[at + 1] == '/') {
          --depth;
          at += 2;
        } else {
          ++at;
        }
      } while (depth > 0);
    } else if (c == '\'' || ((c == 'E' || c == 'e') && next == '\'')) {
      // A text constant; in the escape form (E'...') a backslash takes the
      // character after it as it is.
      const bool escapes = c != '\'';
      const std::size_t begin = at;
      at += escapes ? 2 : 1;
      for (;;) {
        if (at >= text.size()) return std::nullopt;
        if (escapes && text[at] == '\\') {
          at += 2;
        } else if (text[at] == '\'') {
          ++at;
          if (at < text.size() && text[at] == '\'') {
            ++at;
            continue;
          }
          break;
        } else {
          ++at;
        }
      }
      found.push_back({Token::constant, begin, at});
    } else if (c == '"') {
      const std::size_t begin = at++;
      for (;;) {
        if (at >= text.size()) return std::nullopt;
        if (text[at++] != '"') continue;
        if (at < text.size() && text[at] == '"') {
          ++at;
          continue;
        }
        break;
      }
      found.push_back({Token::name, begin, at});
    } else if (c == '$' && tagEnd(text, at) != std::string_view::npos) {
      // A dollar-quoted text runs to the next copy of its tag.
      const std::size_t open = tagEnd(text, at);
      const std::string_view tag = text.substr(at, open - at);
      const std::size_t close = text.find(tag, open);
      if (close == std::string_view::npos) return std::nullopt;
      found.push_back({Token::constant, at, close + tag.size()});
      at = close + tag.size();
    } else if (isWordChar(c)) {
      const std::size_t begin = at;
      while (at < text.size() && isWordChar(text[at])) ++at;
      found.push_back({Token::word, begin, at});
    } else {
      found.push_back({Token::symbol, at, at + 1});
      ++at;
    }
  }
  return found;
}

bool isCallEscape(std::string_view text) {
  const auto read = tokens(text);
  return read && !read->empty() && isSymbol(text, read->front(), '{');
}

bool callsForReturnValue(std::string_view text) {
  const auto read = tokens(text);
  return read && read->size() >= 3 && isSymbol(text, (*read)[0], '{') && isSymbol(text, (*read)[1], '?') &&
         isSymbol(text, (*read)[2], '=');
}

std::optional<CallQuery> callAsQuery(std::string_view text, const std::function<bool(unsigned int)>& outputOnly) {
  const auto read = tokens(text);
  if (!read) return std::nullopt;
  const std::vector<Token>& all = *read;
  std::size_t at = 0;
  auto symbolAt = [&](char c) { return at < all.size() && isSymbol(text, all[at], c); };
  const bool procedure = !symbolAt('{');
  unsigned int marker = 0;
  if (!procedure) {
    ++at;
    if (symbolAt('?')) {
      ++at;
      if (!symbolAt('=')) return std::nullopt;
      ++at;
      marker = 1;
    }
  }
  if (at >= all.size() || all[at].kind != Token::word ||
      !equalsIgnoringCase(text.substr(all[at].begin, all[at].end - all[at].begin), "call"))
    return std::nullopt;
  ++at;
  // The name: words and quoted names joined by points, up to the
  // parenthesis.
  const std::size_t nameFirst = at;
  while (at < all.size() && (all[at].kind == Token::word || all[at].kind == Token::name || symbolAt('.'))) ++at;
  if (at == nameFirst || !symbolAt('(')) return std::nullopt;
  CallQuery query;
  query.procedure = procedure;
  // Its tokens without the comments and blanks between them, which the
  // server passes over too ("public./*c*/p" is "public.p"): the name goes
  // into the catalog's readers of names, which take no comment.
  for (std::size_t part = nameFirst; part < at; ++part) {
    const bool dot = all[part].kind == Token::symbol;
    if (part > nameFirst && !dot && all[part - 1].kind != Token::symbol) query.name += ' ';
    query.name += text.substr(all[part].begin, all[part].end - all[part].begin);
  }
  ++at;
  // The arguments, split at the commas outside parentheses and brackets,
  // each as the text from its first token to its last.
  std::vector<std::pair<std::size_t, std::size_t>> arguments;  // first and past the last token
  std::size_t first = at;
  int depth = 0;
  for (;; ++at) {
    if (at >= all.size()) return std::nullopt;
    if (symbolAt('(') || symbolAt('[')) {
      ++depth;
    } else if (symbolAt(']')) {
      --depth;
    } else if (symbolAt(')')) {
      if (depth-- == 0) break;
    } else if (symbolAt(',') && depth == 0) {
      arguments.emplace_back(first, at);
      first = at + 1;
    }
  }
  arguments.emplace_back(first, at);
  ++at;
  if (!procedure) {
    if (!symbolAt('}')) return std::nullopt;
    ++at;
  }
  if (at != all.size()) return std::nullopt;
  // "name()" has no argument; an empty one beside others is no call.
  if (arguments.size() == 1 && arguments.front().first == arguments.front().second) arguments.clear();
  query.text = (procedure ? "CALL " : "SELECT * FROM ") + query.name + "(";
  bool any = false;
  for (const auto& [from, to] : arguments) {
    if (from == to) return std::nullopt;
    std::string each(text.substr(all[from].begin, all[to - 1].end - all[from].begin));
    unsigned int place = 0;
    if (to - from == 1 && isSymbol(text, all[from], '?')) {
      place = ++marker;
      if (outputOnly(marker)) {
        if (!procedure) continue;
        each = "NULL";
      } else {
        query.inputs.push_back(marker);
      }
    } else {
      for (std::size_t k = from; k < to; ++k)
        if (isSymbol(text, all[k], '?')) return std::nullopt;
    }
    query.arguments.emplace_back(each, place);
    query.text += (any ? ", " : "") + each;
    any = true;
  }
  query.text += ")";
  return query;
}

}  // namespace ida::calltext
