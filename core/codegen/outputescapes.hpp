// outputescapes.hpp - the characters that no generated file holds as they
// are, written as Unicode escapes.
//
// The templates escape what the syntax of a string literal or a comment
// needs (quotes, backslashes, line breaks: javaString, cppLiteral,
// commentLine, oneLine). What remains is done here, once over each whole
// output after the templates made it, since these characters are wrong
// anywhere in a source file:
//   - control characters other than tab, line feed and carriage return,
//     and DEL: compilers warn of them (a NUL in a C++ literal) or refuse
//     them;
//   - bidirectional controls (the Arabic letter mark, the left-to-right
//     and right-to-left marks, the embeddings and overrides with their pop,
//     the isolates with theirs): an editor shows the text around them in
//     another order than a compiler reads it;
//   - in Java only, bytes that are no UTF-8 (names from a catalog in a
//     single-byte character set): javac refuses a source file holding
//     them.
// Each becomes a backslash, "u" and four hexadecimal digits, which C++ and
// Java read as the same character inside a string literal, and which is
// plain text in a comment, a part file and a CMake fragment. The templates
// double the backslashes of names in literals, so an escape written there
// always starts one.
#ifndef CORE_CODEGEN_OUTPUTESCAPES_HPP
#define CORE_CODEGEN_OUTPUTESCAPES_HPP

#include <string>

namespace outputEscapes {

// Escapes text in place, in one pass over its bytes; text that holds
// nothing to escape (the common case) is neither copied nor changed.
// java: the text is a Java source, whose bytes must be UTF-8.
void escape(std::string& text, bool java);

}  // namespace outputEscapes

#endif
