// The template lexer: tokens, text segments, delimiters and the error log.
#include "template_lexer.hpp"

#include <cctype>
#include <string>

namespace {

struct Keyword {
  std::string_view word;
  TokenCode code;
};

constexpr Keyword keywords[] = {
    {"if", TokIf},           {"else", TokElse},       {"Sub", TokSub},
    {"before", TokBefore},   {"after", TokAfter},     {"middle", TokMiddle},
    {"Counter", TokCounter}, {"condition", TokCondition}, {"contains", TokContains},
    {"endl", TokEndl},       {"stop", TokStop},       {"repeat", TokRepeat},
    {"Var", TokVar},
};

bool isLetter(int c) { return c != EOF && std::isalpha(static_cast<unsigned char>(c)); }
bool isDigit(int c) { return c != EOF && std::isdigit(static_cast<unsigned char>(c)); }
bool isWordChar(int c) { return c != EOF && (std::isalnum(static_cast<unsigned char>(c)) || c == '_'); }

}  // namespace

TemplateLexer::TemplateLexer() = default;

void TemplateLexer::attach(std::string_view input, std::string_view fileName) {
  input_ = input;
  pos_ = 0;
  fileName_ = fileName;
  line_ = 1;
  column_ = 0;
  previousColumn_ = 0;
}

// --- character input

namespace {

// A byte that continues a UTF-8 sequence adds no column: columns count
// characters, as an editor shows them.
bool continuesCharacter(int c) { return (c & 0xC0) == 0x80; }

}  // namespace

int TemplateLexer::getChar() {
  if (!good()) {
    ++column_;
    return endOfInput;
  }
  char c = input_[pos_++];
  if (c == '\n') {
    ++line_;
    previousColumn_ = column_;
    column_ = 0;
  } else if (!continuesCharacter(static_cast<unsigned char>(c))) {
    ++column_;
  }
  return static_cast<unsigned char>(c);
}

int TemplateLexer::peekChar() const {
  return good() ? static_cast<unsigned char>(input_[pos_]) : endOfInput;
}

// Only one newline can be undone in a row: a single previous column is kept.
void TemplateLexer::putBack(int c) {
  if (c == endOfInput) {
    --column_;
    return;
  }
  --pos_;
  if (c == '\n') {
    --line_;
    column_ = previousColumn_;
  } else if (!continuesCharacter(c)) {
    --column_;
  }
}

bool TemplateLexer::matchDelimiter(const std::string& delimiter) {
  if (delimiter.empty() || input_.substr(pos_, delimiter.size()) != delimiter) return false;
  for (std::size_t i = 0; i < delimiter.size(); ++i) getChar();
  return true;
}

// Blanks, tabs, newlines and "--" comments to the end of the line.
void TemplateLexer::skipBlanks() {
  for (;;) {
    int c = getChar();
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (c == '-') {
      int next = getChar();
      if (next == '-') {
        for (int d = getChar(); d != '\n' && d != '\0' && d != endOfInput; d = getChar()) {
        }
        continue;
      }
      putBack(next);
      putBack(c);
      return;
    }
    putBack(c);
    return;
  }
}

// --- tokens

void TemplateLexer::nextToken(Token& token) {
  for (;;) {
    token.code = TokNone;
    token.text.clear();
    skipBlanks();
    token.line = line_;
    token.column = column_ + 1;
    int next = peekChar();

    if (!startDelimiter_.empty() && next == static_cast<unsigned char>(startDelimiter_[0]) &&
        matchDelimiter(startDelimiter_)) {
      readText(token);
      return;
    }
    // Text resumes after an embedded expression at the embedded delimiter.
    if (embeddedMode_ && !embeddedDelimiter_.empty() &&
        next == static_cast<unsigned char>(embeddedDelimiter_[0]) && matchDelimiter(embeddedDelimiter_)) {
      readText(token);
      return;
    }

    int c = getChar();
    if (c == endOfInput) {
      token.code = TokEndOfFile;
      token.text = "End-Of-File";
      return;
    }
    if (isLetter(c)) {
      readWord(token, c);
      if (token.text == "set") {
        setDelimiter();
        continue;
      }
      return;
    }
    token.text.push_back(static_cast<char>(c));
    switch (c) {
      case '{': token.code = TokLeftBrace; return;
      case '}': token.code = TokRightBrace; return;
      case '[': token.code = TokLeftBracket; return;
      case ']': token.code = TokRightBracket; return;
      case '(': token.code = TokLeftParen; return;
      case ')': token.code = TokRightParen; return;
      case ',': token.code = TokComma; return;
      case '.': token.code = TokDot; return;
      case '+':
        if (peekChar() == '=') {
          token.text.push_back(static_cast<char>(getChar()));
          token.code = TokPlusAssign;
        } else {
          token.code = TokPlus;
        }
        return;
      case '|':
        if (peekChar() == '|') {
          token.text.push_back(static_cast<char>(getChar()));
          token.code = TokOr;
        } else {
          token.code = TokBar;
        }
        return;
      // The second character of "!=", "&&" and "==" is read but not kept.
      case '!':
        if (peekChar() == '=') {
          getChar();
          token.code = TokNotEqual;
        } else {
          token.code = TokNot;
        }
        return;
      case '&':
        if (peekChar() == '&') {
          getChar();
          token.code = TokAnd;
        } else {
          token.code = TokAmpersand;
        }
        return;
      case '=':
        if (peekChar() == '=') {
          getChar();
          token.code = TokEqual;
        } else {
          token.code = TokAssign;
        }
        return;
      case '-': {
        int second = getChar();
        if (second != endOfInput) token.text.push_back(static_cast<char>(second));
        if (second != '>') errorAt(token, "Unfinished member operator (->)");
        token.code = TokArrow;
        return;
      }
      case '"':
      case '\'':
        readString(token, c);
        return;
      default:
        break;
    }
    if (isDigit(c)) {
      while (isDigit(peekChar())) token.text.push_back(static_cast<char>(getChar()));
      token.code = TokNumber;
      return;
    }
    // A character that starts no token is consumed and reported; the token
    // stays empty.
    errorAt(token, "Syntax Error - unknown token: " + token.text);
    token.text.clear();
    return;
  }
}

void TemplateLexer::readWord(Token& token, int first) {
  token.text.push_back(static_cast<char>(first));
  int c = getChar();
  while (isWordChar(c)) {
    token.text.push_back(static_cast<char>(c));
    c = getChar();
  }
  putBack(c);
  token.code = TokIdentifier;
  for (const Keyword& k : keywords)
    if (k.word == token.text) {
      token.code = k.code;
      break;
    }
}

void TemplateLexer::readString(Token& token, int quote) {
  token.code = TokString;
  token.text.clear();
  for (;;) {
    int c = getChar();
    if (c == quote) return;
    if (c == '\\') {
      int escaped = getChar();
      switch (escaped) {
        case 'n': token.text.push_back('\n'); continue;
        case 'r': token.text.push_back('\r'); continue;
        case 't': token.text.push_back('\t'); continue;
        case endOfInput: break;
        default: token.text.push_back(static_cast<char>(escaped)); continue;
      }
      c = endOfInput;
    }
    if (c == '\n' || c == endOfInput) {
      // Report at the end of the line rather than at the start of the next.
      putBack(c);
      error("Unfinished string");
      return;
    }
    token.text.push_back(static_cast<char>(c));
  }
}

// Everything up to the next delimiter is text: no keyword, comment or quote
// counts inside. The escape test comes first, then embedded, then end, so a
// delimiter that is a prefix of another shadows it in that order.
void TemplateLexer::readText(Token& token) {
  token.code = TokText;
  token.text.clear();
  while (good()) {
    if (matchDelimiter(escapeDelimiter_)) {
      int c = getChar();
      if (c != endOfInput) token.text.push_back(static_cast<char>(c));
      continue;
    }
    if (matchDelimiter(embeddedDelimiter_)) {
      embeddedMode_ = true;
      return;
    }
    if (matchDelimiter(endDelimiter_)) {
      embeddedMode_ = false;
      return;
    }
    token.text.push_back(static_cast<char>(getChar()));
  }
  error("Unexpected end of file in code segment");
}

// "set" KIND "LITERAL": changes one delimiter from the next character on.
void TemplateLexer::setDelimiter() {
  Token kind;
  Token value;
  nextToken(kind);
  nextToken(value);
  if (value.code != TokString) {
    error("Invalid delimiter: " + value.text);
    return;
  }
  if (kind.text == "start")
    startDelimiter_ = value.text;
  else if (kind.text == "end")
    endDelimiter_ = value.text;
  else if (kind.text == "embedded")
    embeddedDelimiter_ = value.text;
  else if (kind.text == "escape")
    escapeDelimiter_ = value.text;
  else
    error("Invalid delimiter type: " + kind.text + " (start, end, embedded, escape)");
}

// --- parser support and the log

void TemplateLexer::match(TokenCode expected) {
  last_ = current_;
  if (last_.code != expected) errorAt(last_, "Unexpected token: " + last_.text);
  nextToken(current_);
}

void TemplateLexer::advance() {
  last_ = current_;
  nextToken(current_);
}

// Columns count from 1; right after a line end (the input may end there)
// nothing of the line is read yet, and the place is its first column.
void TemplateLexer::error(std::string_view message) { log(line_, column_ == 0 ? 1 : column_, message); }

void TemplateLexer::errorAt(const Token& at, std::string_view message) { log(at.line, at.column, message); }

void TemplateLexer::log(std::int32_t line, std::int32_t column, std::string_view message) {
  // The log is full: the first error past it is said, once, in place of
  // itself and all that follow.
  const bool full = errors_ >= maxErrors;
  if (full && errors_ > maxErrors) throw TooManyErrors();
  ++errors_;
  errorLog_ += fileName_;
  errorLog_ += '(';
  errorLog_ += std::to_string(line);
  errorLog_ += ',';
  errorLog_ += std::to_string(column);
  errorLog_ += ") : ";
  if (full) {
    errorLog_ += "More than " + std::to_string(maxErrors) + " errors; the rest was not read\n";
    throw TooManyErrors();
  }
  errorLog_ += message;
  errorLog_ += '\n';
}

void TemplateLexer::note(std::string_view message) {
  if (errors_ >= maxErrors) return;
  ++errors_;
  errorLog_ += message;
  errorLog_ += '\n';
}
