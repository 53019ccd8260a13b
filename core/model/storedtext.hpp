// storedtext.hpp - a text as the mapping file gives it back.
//
// The mapping file keeps names, comments, URLs and clauses as texts that
// lose some white space on the way: a saved and reloaded session would hold
// another value than the edited one, and generate other code. The setters
// of such values keep what the file will give back, so that an edit and
// the reload of its saved file agree.
#ifndef CORE_MODEL_STOREDTEXT_HPP
#define CORE_MODEL_STOREDTEXT_HPP

#include "trellis/istring.hpp"

// The white space of the C locale, which separates the fields of the file.
bool isStoredWhite(char c);

// The text as a saved mapping file reads back: one without white space
// that does not end in ":" whole; one that ends in ":" and starts with no
// white space whole but for each carriage return before a line feed; any
// other without the white space at its ends, and without the carriage
// returns and blanks that end each of its lines. An empty text, or one of
// white space only, is empty. A text given back is its own answer.
IString storedText(const IString& text);

#endif
