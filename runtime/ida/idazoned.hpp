// idazoned.hpp - which parameters of a statement the PostgreSQL server
// takes as time stamps with a time zone. A local time the program's zone
// skips (02:30 on the day the clocks go forward) names no instant: bound to
// such a parameter, the server would keep another one (03:30) without a
// word, where a time stamp without a zone keeps it as it is. Neither the
// driver (it describes both kinds as one SQL type) nor the mapping knows
// which kind a parameter is, so the statement asks the server, only when
// it holds such a time, before it runs. A value the server refuses as xml
// is named by its input the same way, the question asked only once the
// server has refused it (IDAStatement::nameRefusedInput). Internal to the
// runtime.
#pragma once

#include <string>
#include <vector>

class IDASQLConnection;

namespace ida::zoned {

// The numbers (from 1) of the parameters of `text`, a statement with "?"
// markers, that the server types as timestamptz (or a domain over it), as
// it would plan the statement on this connection. Empty where the server
// cannot plan it alone (a text it does not take as written, a parameter
// whose type only the bound value gives, a transaction already failed):
// the statement then runs as before, and meets the same failure there.
// A procedure's CALL, which the server cannot prepare, is answered from
// the catalog's declared types of the procedure its name stands for alone.
// Nothing of a transaction the program holds open changes: the question
// runs inside a savepoint of its own there.
std::vector<unsigned int> zonedParameters(IDASQLConnection* connection, const std::string& text);

// The same for the type named (a catalog type's name, "pg_catalog.xml"):
// the parameters the server types as it, or as a domain over it; with
// `functions`, a function's call escape is answered from the catalog as a
// procedure's CALL is.
std::vector<unsigned int> parametersOfType(IDASQLConnection* connection, const std::string& text,
                                           const std::string& type, bool functions);

// The text with each "?" marker outside constants, quoted names and
// comments written as the server's numbered parameter ($1, $2, ...);
// empty where the text cannot be read or holds no marker.
std::string withNumberedParameters(const std::string& text);

}  // namespace ida::zoned
