// The template lexer: tokens, text segments, delimiters and lexical errors.
#include "template_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every token of the inputs as "code:text", joined by blanks, then the log.
struct Lexed {
  std::string tokens;
  std::string log;
};

// Attaches the input to the lexer and pulls tokens until the end-of-file token, which the do-while
// also records, so even an empty input yields one entry. The lexer belongs to the caller, so a
// second call on the same one shows what state survives between inputs.
Lexed lex(TemplateLexer& lexer, const std::string& input) {
  lexer.attach(input, "t.tpl");
  Lexed out;
  Token token;
  do {
    lexer.nextToken(token);
    if (!out.tokens.empty()) out.tokens += ' ';
    // The code goes in as its number, so the expected strings depend on the order of the token
    // enumeration: a constant inserted in the middle shifts the rows after it. A token without
    // text leaves nothing after the colon, as in "25:" for an unknown character.
    out.tokens += std::to_string(token.code) + ":" + token.text;
  } while (token.code != TokEndOfFile);
  out.log = lexer.errorLog();
  return out;
}

// Uses a new lexer per call, so a row that changes a delimiter with "set" cannot affect the rows
// after it.
Lexed lex(const std::string& input) {
  TemplateLexer lexer;
  return lex(lexer, input);
}

// One row of the table: what is printed when the row fails, tokens must match the whole joined
// string, and log is empty when the input must lex without an error.
struct LexCase {
  const char* what;
  std::string input;
  std::string tokens;
  std::string log;
};

}  // namespace

TEST(TemplateLexer, TokensTable) {
  const std::string eof = "22:End-Of-File";
  // Places in the log are line and column counted from one, so the # in "a # b" is at (1,3). An
  // error does not end the lexing: an unfinished literal such as 'abc is logged at its last
  // character, (1,4), and still gives the token 23:abc. The two-character operators || and | both
  // carry the text "|", and only the codes 14 and 27 tell them apart.
  const LexCase cases[] = {
      {"empty", "", eof, ""},
      {"blanks and comments", "  -- note\n\t-- last line", eof, ""},
      {"keywords", "if else Sub before after middle Counter condition contains endl stop repeat Var",
       "4:if 5:else 8:Sub 9:before 10:after 11:middle 12:Counter 13:condition 20:contains 24:endl 28:stop "
       "29:repeat 35:Var " + eof, ""},
      {"keywords are case-sensitive", "If sub counter_1 x9", "0:If 0:sub 0:counter_1 0:x9 " + eof, ""},
      {"punctuation", "{}[](),.", "36:{ 37:} 18:[ 19:] 6:( 7:) 21:, 3:. " + eof, ""},
      {"two-character operators keep one character", "|| && == != | & = !",
       "14:|| 15:& 16:= 17:! 27:| 32:& 33:= 30:! " + eof, ""},
      {"plus-assign", "x+=1", "0:x 34:+= 1:1 " + eof, ""},
      {"plus then assign", "x + = 1", "0:x 31:+ 33:= 1:1 " + eof, ""},
      {"arrow", "a->b", "0:a 26:-> 0:b " + eof, ""},
      {"broken arrow eats the next character", "a-b", "0:a 26:-b " + eof,
       "t.tpl(1,2) : Unfinished member operator (->)\n"},
      {"numbers", "007 12x", "1:007 1:12 0:x " + eof, ""},
      {"unknown character", "a # b", "0:a 25: 0:b " + eof, "t.tpl(1,3) : Syntax Error - unknown token: #\n"},
      {"single quotes back to back", "'it''s'", "23:it 23:s " + eof, ""},
      {"escapes in a literal", R"("a\"b\n\t\q")", "23:a\"b\n\tq " + eof, ""},
      {"continued literal", "\"one\\\ntwo\"", "23:one\ntwo " + eof, ""},
      {"unfinished literal at the end of the line", "\"abc\nx", "23:abc 0:x " + eof,
       "t.tpl(1,4) : Unfinished string\n"},
      {"unfinished literal at the end of input", "'abc", "23:abc " + eof, "t.tpl(1,4) : Unfinished string\n"},
      {"text segment with embedded reference", "/*a$b$c*/", "2:a 0:b 2:c " + eof, ""},
      {"empty segment", "/**/", "2: " + eof, ""},
      {"empty embedded expression", "/*a$$b*/", "2:a 2:b " + eof, ""},
      {"nothing is code inside text", "/*if -- \"x*/", "2:if -- \"x " + eof, ""},
      {"segment left open", "/*abc", "2:abc " + eof,
       "t.tpl(1,5) : Unexpected end of file in code segment\n"},
      {"segment left open up to a line end", "/*abc\n", "2:abc\n " + eof,
       "t.tpl(2,1) : Unexpected end of file in code segment\n"},
      {"embedded expression ends only at the embedded delimiter", "/*$n*/", "2: 0:n 25: 25: " + eof,
       "t.tpl(1,5) : Syntax Error - unknown token: *\nt.tpl(1,6) : Syntax Error - unknown token: /\n"},
      {"escape delimiter", "set escape \"\\\\\" /*cost \\$5*/", "2:cost $5 " + eof, ""},
      {"custom start and end", "set start '<%' set end '%>' <%a/*b%>", "2:a/*b " + eof, ""},
      {"switching the embedded delimiter off", "set embedded '' /*$x*/", "2:$x " + eof, ""},
      {"delimiter value must be a literal", "set start 5 /*t*/", "2:t " + eof, "t.tpl(1,11) : Invalid delimiter: 5\n"},
      {"unknown delimiter kind", "set begin '<' x", "0:x " + eof,
       "t.tpl(1,13) : Invalid delimiter type: begin (start, end, embedded, escape)\n"},
      {"positions count lines", "a\n  b\n #", "0:a 0:b 25: " + eof, "t.tpl(3,2) : Syntax Error - unknown token: #\n"},
      // Columns count characters: a UTF-8 sequence is one.
      {"positions count characters", "/*\xC3\xA4\xE2\x82\xAC*/ '\xC3\xA4' #", "2:\xC3\xA4\xE2\x82\xAC 23:\xC3\xA4 25: " + eof,
       "t.tpl(1,12) : Syntax Error - unknown token: #\n"},
  };
  // The checks are EXPECT, so one run reports each failing row, named by its description.
  for (const LexCase& c : cases) {
    Lexed got = lex(c.input);
    EXPECT_EQ(got.tokens, c.tokens) << c.what;
    EXPECT_EQ(got.log, c.log) << c.what;
  }
}

TEST(TemplateLexer, DirectivesAndEmbeddedModeCarryOverToTheNextFile) {
  TemplateLexer lexer;
  // The input ends inside a segment, after the $ that switches from text to an embedded
  // expression, so the lexer is left in embedded mode with << and >> as its delimiters.
  lex(lexer, "set start '<<' set end '>>' <<open $x");
  EXPECT_TRUE(lexer.embeddedMode());
  // The next file starts in embedded mode, with the changed delimiters.
  Lexed next = lex(lexer, "y$ tail>> <<again>> /*plain*/");
  EXPECT_EQ(next.tokens, "0:y 2: tail 2:again 25: 25: 0:plain 25: 25: 22:End-Of-File");
  EXPECT_EQ(lexer.fileName(), "t.tpl");
}

// The parser's view of the lexer is a current token and the last one consumed. A mismatch is
// logged and still moves on, so a caller that keeps matching cannot get stuck on the same token.
TEST(TemplateLexer, MatchLogsAMismatchAndConsumesTheToken) {
  TemplateLexer lexer;
  std::string input = "a ( b";
  lexer.attach(input, "m.tpl");
  // Loads the first token as the current one; match compares against that, so this has to come
  // between attach and the first match.
  lexer.advance();
  lexer.match(TokIdentifier);
  EXPECT_EQ(lexer.lastToken().text, "a");
  // The current token is the left parenthesis at column 3, not the right one asked for. It is
  // logged, becomes the last token, and b becomes the current one.
  lexer.match(TokRightParen);
  EXPECT_EQ(lexer.lastToken().code, TokLeftParen);
  EXPECT_EQ(lexer.currentToken().text, "b");
  // A note goes into the same log as the errors, but without a file name or place in front.
  lexer.note("plain note");
  EXPECT_EQ(lexer.errorLog(), "m.tpl(1,3) : Unexpected token: (\nplain note\n");
}
