// qualifystatement.hpp - the "%QUAL%" marker of mapped statements.
//
// A statement in the mapping names its tables as "%QUAL%NAME", so that the
// same mapping runs against whichever qualifier (schema) the class is
// mapped to. Checking a statement against the catalog and generating code
// both need the statement as the database will see it.
#ifndef CORE_MODEL_QUALIFYSTATEMENT_HPP
#define CORE_MODEL_QUALIFYSTATEMENT_HPP

#include "trellis/istring.hpp"

// The statement with every "%QUAL%" replaced by the qualifier and a dot,
// or removed when the qualifier is empty; a marker inside a quoted name or
// a string literal stays as it is.
IString qualifyStatement(const IString& statement, const IString& qualifier);

#endif
