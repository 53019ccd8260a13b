// idacalltext.hpp - reading a routine's call text as the PostgreSQL server
// reads it: its tokens, with comments and blanks passed over and constants,
// quoted names and dollar-quoted texts kept whole.
//
// The call road rewrites a call ("{ ? = call f(?, ?) }", "CALL p(?, ?)")
// into the query that runs it. That rewrite must not split a constant at a
// comma it holds, nor take a marker inside a comment or a text for one, nor
// miss the call behind a leading comment; so the text is cut into tokens
// first and the call is read from those. Each argument keeps the text it
// was written with, comments inside it included.
#pragma once

#include "decimal/runtimeapi.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ida::calltext {

struct Token {
  enum Kind {
    word,      // a key word, a name or a number
    name,      // a quoted name, "..."
    constant,  // a text constant: '...', E'...', $$...$$, $tag$...$tag$
    symbol     // any other character: ( ) , ? { } = . ; :
  };
  Kind kind = symbol;
  // Where the token stands in the text, from its first character to past
  // its last.
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The tokens of the text; nothing for a text whose comment, quote or
// dollar quote does not end.
KIV_RUNTIME_API std::optional<std::vector<Token>> tokens(std::string_view text);

// Whether the text, past leading blanks and comments, is a call escape
// ("{call ...}", "{? = call ...}"), and one with a return value.
KIV_RUNTIME_API bool isCallEscape(std::string_view text);
KIV_RUNTIME_API bool callsForReturnValue(std::string_view text);

// A call as the query that runs it. A call escape ("{ ? = call name(?, ...)
// }" or "{ call name(...) }") becomes "SELECT * FROM name(...)" with the
// arguments of the escape but those whose markers take an output alone
// (outputOnly). A procedure's call, "CALL name(?, ...)", stays one, the
// server's own statement whose one row holds the procedure's outputs; a
// marker that takes an output alone there becomes NULL, as a procedure's
// OUT parameter takes an argument it does not read. Nothing for any other
// text, or an argument that holds a marker inside something else.
struct CallQuery {
  std::string text;
  // The numbers of the markers whose values go in, in order.
  std::vector<unsigned int> inputs;
  bool procedure = false;
  // The routine's name as written, and the arguments of the text in their
  // places, each as written with the number of its marker (0 for none).
  std::string name;
  std::vector<std::pair<std::string, unsigned int>> arguments;
};

KIV_RUNTIME_API std::optional<CallQuery> callAsQuery(std::string_view text,
                                                     const std::function<bool(unsigned int)>& outputOnly);

}  // namespace ida::calltext
