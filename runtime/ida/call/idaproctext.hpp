// idaproctext.hpp - a PostgreSQL procedure's call run so that the server
// hands over its own text of the outputs.
//
// A procedure's "CALL name(...)" cannot be wrapped as a subquery, the way
// a query's date, time-stamp and money columns are read as the server's
// text (idaexact.hpp), and psqlODBC converts such outputs on the way even
// when asked for text: a date before the common era loses its era, a
// time stamp of infinity or of a year past 9999 becomes another value, a
// money amount passes through a double. So such a call runs inside an
// anonymous block ("DO"): the procedure is called with a variable of its
// own type for each output, and the block keeps the server's text of each
// in a setting of the session, as a JSON array. A query then reads the
// texts back as values of the outputs' types, a row whose columns are
// read as any query's are, through the same checks.
//
// The inputs reach the block as literals: bytes as the hex digits of a
// bytea constant, a whole number or a text quoted as the server quotes it,
// any other value as the server itself quoted it
// (quote_nullable of the value bound as it is for the call), typed as the
// driver types the value it sends, so that the server picks among the
// procedure's overloads as it does for the call itself.
//
// The settings are the session's, which every statement of the connection
// shares: the call holds the lock of its own connection
// (ida::callkept::Records::sessionExchange) from the block until the texts
// are read and the settings emptied.
#pragma once

#include "decimal/runtimeapi.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ida::proctext {

// The setting of the session that holds the outputs' texts between the
// block and the query that reads them.
inline constexpr const char* outputsSetting = "kiv.call_outputs";
// What the outputs' setting holds after a block whose check failed.
inline constexpr const char* outdatedMark = "kiv: outdated";
// The setting that holds the outputs' types where the block finds them.
inline constexpr const char* typesSetting = "kiv.call_types";

// The first of the dollar tags $kiv$, $kiv1$, $kiv2$ ... that the text
// does not hold, found in one pass over it: the block quotes its inputs'
// literals, which may hold any of them. Where `steps` is given, it is set
// to the characters the search looked at.
KIV_RUNTIME_API std::string freeDollarTag(std::string_view text, std::size_t* steps = nullptr);

// Whether psqlODBC changes a value of the type it describes by that name
// on the way (a date, a time stamp, money): an output that takes the block.
bool changedByDriver(std::string_view describedName);

// The type a variable of the block is declared with for an output column
// that psqlODBC describes by that type name; nothing for a name that
// stands for more than one type ("char": character(n) and "char") or for
// none it knows ("unknown": interval, time with time zone, json, ...).
std::optional<std::string> declaredType(std::string_view describedName);

// The type's name as written into a statement: qualified by pg_catalog
// where the name is one of the catalog's that a schema ahead of it in the
// program's search path could hold a type of its own by.
std::string catalogType(std::string_view type);

// A bytea constant of the bytes, in hex digits: it stands for them
// whatever they hold and however the session reads backslashes.
std::string bytesLiteral(std::string_view bytes);

// A text constant of the text as quote_nullable writes it: in apostrophes,
// each doubled, and in the escape form (E'...') with each backslash
// doubled where it holds one.
std::string quotedText(std::string_view text);

// One argument of the call, in its place.
struct Argument {
  enum Kind { constant, input, result };
  Kind kind = constant;
  // A constant's text as written; an input's literal, quoted by the
  // server (NULL for none).
  std::string text;
  // An input's type as sent; empty where it is sent untyped. An output
  // alone: its argument's type where the program gave it, which the NULL
  // it is passed takes, so that the call matches its procedure exactly.
  std::string type;
  // An output's place among the outputs, from 1; the variable of an
  // input-output starts with the literal `text` (initialised).
  unsigned int output = 0;
  bool initialised = false;
  // An output's variable's type where the program gave its argument's own
  // (else the catalog's), so that an in-out one passed in it keeps the
  // call's match exact: a domain's would otherwise be its base type's.
  std::string declared;
};

// The expression of the object identifier of the procedure `procedure`
// stands for as the session reads it now, NULL where none or several: a
// signature, name(types), is looked up as one (regprocedure), which an
// overload made beside the procedure leaves standing for it; a name as a
// call writes it (an identifier chain, which never ends with ")") as the
// name of one procedure (regproc). Every name is the catalog's own.
std::string procedureLookup(std::string_view procedure);

// A connection keeps what the catalog said of a procedure's outputs
// between calls (ida::callkept), so that a call needs no exchange of its
// own to learn them. What is kept is checked in the call's own statement,
// before the procedure runs: a boolean expression, true where the name,
// read as the call reads it now, stands for one procedure of that object
// identifier (the name, here and below, may be a signature:
// procedureLookup), and otherwise failing with an error that quotes the
// connection's marker (ida::callkept::Records::checkMarker), which
// isOutdatedCall tells. No setting of the session and no schema of the
// program's search path can turn the failure into a value. The server
// keeps a procedure's outputs, their types and names, as long as its
// identifier (CREATE OR REPLACE refuses to change them); a procedure made
// again, or joined by an overload, or another one that the search path now
// finds first, fails it. It holds no subquery, which a CALL's arguments may
// not. Nothing where the identifier is not one (digits only) or the marker
// holds anything but letters, digits, blanks and colons: both are written
// into the statement.
// With markerBound, the marker is not written: a parameter marker ("?")
// stands for it, whose value the caller binds as a text.
std::optional<std::string> procedureCheck(std::string_view name, std::string_view oid, std::string_view marker,
                                          bool markerBound = false);
// Whether the refusal is the failure of a check written with the marker.
// A routine's own error may be of the same kind and quote any input (a
// cast of a text to a number): only the marker, which no program input
// holds, tells the check's apart.
bool isOutdatedCall(std::string_view state, std::string_view message, std::string_view marker);
// The expression that fails so, read only where what was kept no longer
// holds: a function's call checks its outputs' types with it
// (IDAQueryStatement::executeWithKnownTexts).
std::string outdatedFailure(std::string_view marker);
// The same failure quoting a marker bound as a text parameter ("?"), which
// the server's session never sees where the driver sends parameters apart
// from the text.
std::string boundOutdatedFailure();
// The condition of procedureCheck alone, true where the name stands for
// the one procedure of that identifier; empty where it is no identifier.
// A block checks it before it calls the procedure (procedureBlock).
std::string procedureHolds(std::string_view name, std::string_view oid);
// The query whose one row says "same" where the name, read as a call reads
// it now, still stands for the one procedure of that identifier, else
// "changed": asked after a check failed, before the call is planned anew.
std::string procedureChangedQuery(std::string_view name, std::string_view oid);
// Whether the text is an object identifier as the server writes one.
bool isObjectIdentifier(std::string_view text);

// The procedure's call (its name and arguments as written, with the
// number of each argument's marker or 0) whose argument of the marker
// `checked` is given only where `check` is true: the check runs as the
// arguments are, before the procedure. The argument must keep its type in
// the check's CASE (sent typed, cast, or a text for a text argument), so
// that the call picks the same procedure as without the check.
std::string checkedCall(std::string_view name, const std::vector<std::pair<std::string, unsigned int>>& arguments,
                        unsigned int checked, std::string_view check);

// The block calling the procedure named (as written in the call) with the
// arguments, a variable of the type for each output (outputTypes, in the
// outputs' order), and keeping their texts in outputsSetting; a check
// (procedureHolds) that is not empty runs first, and where it fails the
// block calls nothing, keeps outdatedMark instead and ends without an
// error, so that only the read-back (outputsQuery), in which no procedure
// runs, fails: no error a procedure raises looks like it.
std::string procedureBlock(std::string_view name, const std::vector<Argument>& arguments,
                           const std::vector<std::string>& outputTypes, std::string_view check = {});

// The block for a procedure whose outputs' types are not known: the call
// runs through EXECUTE into a record (NULL for each output alone, an
// input-output's literal typed as an input's), and the block keeps the
// texts of its fields named by the outputs (outputNames, in their order)
// and, in typesSetting, their types. A procedure called so runs in the
// block's transaction, where it cannot commit.
std::string procedureBlockByName(std::string_view name, const std::vector<Argument>& arguments,
                                 const std::vector<std::string>& outputNames);

// The query reading the types a block by name kept, a row each.
std::string typesQuery();

// The query reading the kept texts as values of the outputs' types, each
// column named as its output's parameter, and after them, column by
// column, the texts a query run with the server's texts of every column
// reads beside each (ida::exact::postgresServerTextsOfAny): the kept text
// itself, then for a time stamp with time zone the text where its local
// time stands for the same instant, for money its plain number (NULL for
// any other type). As it reads them it empties the settings. Where the
// block's check failed it fails as a check does (outdatedFailure of the
// marker).
std::string outputsQuery(const std::vector<std::string>& names, const std::vector<std::string>& outputTypes,
                         std::string_view marker);

// The statement that empties the settings, for a call whose texts were not
// read.
std::string clearOutputs();

}  // namespace ida::proctext
