// TemplateLexer: turns the characters of a template file into tokens.
//
// A template file is code into which literal text segments are set off by a
// start and an end delimiter; inside a segment the embedded delimiter
// switches to a short expression and back, and the escape delimiter makes
// the next character literal. The delimiters can be changed by the "set"
// directive, which the lexer carries out itself.
//
// One lexer serves every file of one Generator: attach() swaps only the
// input, the file name and the position, so delimiters, embedded mode and
// the error log carry over from one file to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum TokenCode : std::uint8_t {
  TokIdentifier = 0,
  TokNumber = 1,
  TokText = 2,
  TokDot = 3,
  TokIf = 4,
  TokElse = 5,
  TokLeftParen = 6,
  TokRightParen = 7,
  TokSub = 8,
  TokBefore = 9,
  TokAfter = 10,
  TokMiddle = 11,
  TokCounter = 12,
  TokCondition = 13,
  TokOr = 14,
  TokAnd = 15,
  TokEqual = 16,
  TokNotEqual = 17,
  TokLeftBracket = 18,
  TokRightBracket = 19,
  TokContains = 20,
  TokComma = 21,
  TokEndOfFile = 22,
  TokString = 23,
  TokEndl = 24,
  TokNone = 25,
  TokArrow = 26,
  TokBar = 27,
  TokStop = 28,
  TokRepeat = 29,
  TokNot = 30,
  TokPlus = 31,
  TokAmpersand = 32,
  TokAssign = 33,
  TokPlusAssign = 34,
  TokVar = 35,
  TokLeftBrace = 36,
  TokRightBrace = 37,
};

struct Token {
  TokenCode code = TokNone;
  std::string text;
  // Where the token's first character stands: lines and columns count from
  // 1, columns in characters (a UTF-8 sequence is one).
  std::int32_t line = 1;
  std::int32_t column = 1;
};

class TemplateLexer {
public:
  TemplateLexer();

  // Starts reading input, which must stay alive until the next attach.
  // Lines end at "\n"; the caller has already folded "\r\n" into "\n".
  void attach(std::string_view input, std::string_view fileName);

  void nextToken(Token& token);
  // Consumes the current token; logs "Unexpected token" when its code is
  // not the expected one, and goes on as if it had matched.
  void match(TokenCode expected);
  void advance();

  // Logs a message at the current position, at the first character of a
  // token, or without position.
  void error(std::string_view message);
  void errorAt(const Token& at, std::string_view message);
  void note(std::string_view message);

  // How many messages the log keeps. A broken file can hold an error at
  // nearly every character, and a log of them all would take many times
  // the file's size; past the limit one line says that more were left, and
  // error() and errorAt() throw TooManyErrors so that the parse stops (a
  // note past it is dropped).
  static constexpr std::size_t maxErrors = 100;
  struct TooManyErrors {};

  const Token& currentToken() const { return current_; }
  const Token& lastToken() const { return last_; }
  const std::string& fileName() const { return fileName_; }
  // The position of the last character read; the column counts
  // characters, not bytes.
  std::int32_t line() const { return line_; }
  std::int32_t column() const { return column_; }
  const std::string& errorLog() const { return errorLog_; }
  bool embeddedMode() const { return embeddedMode_; }

private:
  static constexpr int endOfInput = -1;

  int getChar();
  int peekChar() const;
  void putBack(int c);
  bool good() const { return pos_ < input_.size(); }

  void skipBlanks();
  // True, with the delimiter consumed, when the input continues with it.
  bool matchDelimiter(const std::string& delimiter);
  void readWord(Token& token, int first);
  void readText(Token& token);
  void readString(Token& token, int quote);
  void setDelimiter();
  void log(std::int32_t line, std::int32_t column, std::string_view message);

  std::string errorLog_;
  std::size_t errors_ = 0;  // the messages in the log
  std::string_view input_;
  std::size_t pos_ = 0;
  std::string fileName_;
  std::int32_t line_ = 1;
  std::int32_t column_ = 0;
  std::int32_t previousColumn_ = 0;
  Token current_;
  Token last_;
  bool embeddedMode_ = false;
  std::string startDelimiter_ = "/*";
  std::string endDelimiter_ = "*/";
  std::string embeddedDelimiter_ = "$";
  // Template text never holds NUL, so no escape is active until a "set
  // escape" directive names one.
  std::string escapeDelimiter_ = std::string(1, '\0');
};
