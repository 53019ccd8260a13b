// idaproctext.cpp - the texts that run a PostgreSQL procedure's call inside
// a block and read the server's text of its outputs (see idaproctext.hpp).
#include "ida/call/idaproctext.hpp"

#include "ida/call/idaexact.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace ida::proctext {

namespace {

std::string variable(unsigned int output) {
  return "kiv_output_" + std::to_string(output);
}

// A text quoted with a dollar tag that it does not hold.
std::string quoted(const std::string& text) {
  const std::string tag = freeDollarTag(text);
  return tag + "\n" + text + tag;
}

// The texts of the values as their types' output functions write them (a
// cast to text would drop the blanks that pad a character(n), and writes
// some types, as inet, otherwise); NULL stays NULL. A value of a date,
// time-stamp or money type (types, where known, by value) is cast, as
// those types' casts to text are their output functions: a shorter text,
// which the driver scans at a cost by its length.
std::string texts(const std::vector<std::string>& values, const std::vector<std::string>& types = {}) {
  std::string written;
  for (std::size_t at = 0; at < values.size(); ++at) {
    const std::string& value = values[at];
    written += written.empty() ? "" : ", ";
    if (at < types.size() && changedByDriver(types[at]))
      written += "CAST(" + value + " AS pg_catalog.text)";
    else
      written += "CASE WHEN " + value + " IS NULL THEN NULL ELSE pg_catalog.format('%s', " + value + ") END";
  }
  return written;
}

// The statement of a block that keeps the values as a JSON array in the
// setting.
std::string keep(const char* setting, const std::string& values) {
  return std::string("PERFORM pg_catalog.set_config('") + setting + "', pg_catalog.json_build_array(" + values +
         ")::pg_catalog.text, false);\n";
}

}  // namespace

std::string freeDollarTag(std::string_view text, std::size_t* steps) {
  // The text holds at most as many of the tags $kiv$, $kiv1$, $kiv2$ ... as
  // it holds "$kiv", so one of the first that many plus one is free. One
  // pass finds which it holds: each "$kiv" is looked at once, with the
  // digits after it, which hold no "$kiv" themselves.
  std::vector<std::size_t> starts;
  for (std::size_t at = text.find("$kiv"); at != std::string_view::npos; at = text.find("$kiv", at + 4))
    starts.push_back(at);
  std::vector<bool> held(starts.size() + 1, false);
  std::size_t looked = text.size();
  for (const std::size_t start : starts) {
    std::size_t end = start + 4;
    std::size_t number = 0;
    bool fits = true;
    for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end, ++looked) {
      // A leading zero is no tag's number, and one past the count no free
      // tag's.
      fits = fits && !(end == start + 4 && text[end] == '0');
      number = number * 10 + static_cast<std::size_t>(text[end] - '0');
      fits = fits && number < held.size();
    }
    if (fits && end < text.size() && text[end] == '$') held[number] = true;
  }
  if (steps != nullptr) *steps = looked;
  std::size_t free = 0;
  while (held[free]) ++free;
  return free == 0 ? std::string("$kiv$") : "$kiv" + std::to_string(free) + "$";
}

bool changedByDriver(std::string_view describedName) {
  const std::optional<std::string> type = declaredType(describedName);
  return type == "date" || type == "timestamp" || type == "timestamptz" || type == "money";
}

std::optional<std::string> declaredType(std::string_view describedName) {
  // psqlODBC's names of the types it knows, and the type each stands for;
  // a name without a length or precision declares the type of any.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> known{{
      {"int2", "smallint"},
      {"int4", "integer"},
      {"int8", "bigint"},
      {"numeric", "numeric"},
      {"float4", "real"},
      {"float8", "double precision"},
      {"varchar", "varchar"},
      {"text", "text"},
      {"bool", "boolean"},
      {"time", "time"},
      {"bytea", "bytea"},
      {"uuid", "uuid"},
      {"date", "date"},
      {"timestamp without time zone", "timestamp"},
      {"timestamp", "timestamp"},
      {"timestamptz", "timestamptz"},
      {"timestamp with time zone", "timestamptz"},
      {"money", "money"},
  }};
  // The catalog writes its own type's name with the schema where a type of
  // that name in another schema is ahead of it in the search path.
  if (describedName.substr(0, 11) == "pg_catalog.") describedName.remove_prefix(11);
  for (const auto& [name, type] : known)
    if (name == describedName) return std::string(type);
  return std::nullopt;
}

std::string catalogType(std::string_view type) {
  // The names of the catalog's types that the grammar does not itself take
  // as the catalog's (integer, numeric, timestamp ... are keywords that
  // always are); a name written with a length, or by the catalog with its
  // schema, is left as it is.
  static constexpr std::array<std::string_view, 8> bare{"date", "timestamptz", "money", "uuid",
                                                       "text", "bytea",       "json",  "oid"};
  if (std::find(bare.begin(), bare.end(), type) != bare.end()) return "pg_catalog." + std::string(type);
  return std::string(type);
}

std::string bytesLiteral(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string literal = "E'\\\\x";
  for (const char byte : bytes) {
    const auto u = static_cast<unsigned char>(byte);
    literal += digits[u >> 4];
    literal += digits[u & 0x0f];
  }
  return literal + "'";
}

std::string quotedText(std::string_view text) {
  const bool escapes = text.find('\\') != std::string_view::npos;
  std::string literal = escapes ? "E'" : "'";
  for (const char c : text) {
    if (c == '\'' || (escapes && c == '\\')) literal += c;
    literal += c;
  }
  return literal + "'";
}

std::string procedureLookup(std::string_view procedure) {
  const bool signature = !procedure.empty() && procedure.back() == ')';
  return std::string("CAST(pg_catalog.") + (signature ? "to_regprocedure(" : "to_regproc(") + quotedText(procedure) +
         ") AS pg_catalog.oid)";
}

namespace {

// True where the name, as the session reads it now, stands for the one
// procedure of that identifier. Every name is the catalog's own, whatever
// schema the program's search path puts first.
std::string sameProcedure(std::string_view name, std::string_view oid) {
  return procedureLookup(name) + " OPERATOR(pg_catalog.=) " + std::string(oid);
}

bool isMarker(std::string_view marker) {
  return !marker.empty() && std::all_of(marker.begin(), marker.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == ':';
  });
}

}  // namespace

std::optional<std::string> procedureCheck(std::string_view name, std::string_view oid, std::string_view marker,
                                          bool markerBound) {
  // The identifier and the marker are written into the statement: only
  // digits, and only words, are.
  if (!isObjectIdentifier(oid) || (!markerBound && !isMarker(marker))) return std::nullopt;
  // The failure is reached only where the identifier differs or the name
  // stands for none: CASE is the form whose order the server keeps (the
  // operands of OR it may read in any order).
  const std::string failure = markerBound ? boundOutdatedFailure() : outdatedFailure(marker);
  return "CASE WHEN " + sameProcedure(name, oid) + " THEN true ELSE " + failure + " IS NULL END";
}

std::string outdatedFailure(std::string_view marker) {
  // A text that is no number, read as one: the server raises whatever the
  // session holds. concat is stable, not immutable, so the server reads the
  // failure only as the statement runs, never while it plans it, as it
  // would a constant's.
  return "CAST(pg_catalog.concat(" + quotedText(marker) + ") AS pg_catalog.int4)";
}

std::string boundOutdatedFailure() {
  return "CAST(pg_catalog.concat(CAST(? AS pg_catalog.text)) AS pg_catalog.int4)";
}

bool isOutdatedCall(std::string_view state, std::string_view message, std::string_view marker) {
  // 22P02: invalid input syntax, quoting the text whole.
  return state == "22P02" && isMarker(marker) && message.find("\"" + std::string(marker) + "\"") != std::string_view::npos;
}

std::string procedureHolds(std::string_view name, std::string_view oid) {
  return isObjectIdentifier(oid) ? sameProcedure(name, oid) : std::string();
}

std::string procedureChangedQuery(std::string_view name, std::string_view oid) {
  return "SELECT CASE WHEN " + sameProcedure(name, oid) + " THEN 'same' ELSE 'changed' END";
}

bool isObjectIdentifier(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string checkedCall(std::string_view name, const std::vector<std::pair<std::string, unsigned int>>& arguments,
                        unsigned int checked, std::string_view check) {
  std::string call = "CALL " + std::string(name) + "(";
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const auto& [text, marker] = arguments[at];
    call += at > 0 ? ", " : "";
    call += marker == checked ? "CASE WHEN " + std::string(check) + " THEN " + text + " END" : text;
  }
  return call + ")";
}

std::string procedureBlock(std::string_view name, const std::vector<Argument>& arguments,
                           const std::vector<std::string>& outputTypes, std::string_view check) {
  std::string declarations;
  std::string call = "CALL " + std::string(name) + "(";
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const Argument& argument = arguments[at];
    if (at > 0) call += ", ";
    switch (argument.kind) {
      case Argument::constant:
        call += argument.text;
        break;
      case Argument::input:
        call += argument.type.empty() ? argument.text : argument.text + "::" + catalogType(argument.type);
        break;
      case Argument::result:
        call += variable(argument.output);
        break;
    }
  }
  call += ");";
  for (unsigned int output = 1; output <= outputTypes.size(); ++output) {
    std::string type = outputTypes[output - 1];
    for (const Argument& argument : arguments)
      if (argument.kind == Argument::result && argument.output == output && !argument.declared.empty())
        type = argument.declared;
    declarations += "  " + variable(output) + " " + catalogType(type);
    for (const Argument& argument : arguments)
      if (argument.kind == Argument::result && argument.output == output && argument.initialised)
        declarations += " := " + argument.text;
    declarations += ";\n";
  }
  std::vector<std::string> values;
  for (unsigned int output = 1; output <= outputTypes.size(); ++output) values.push_back(variable(output));
  // A check that fails calls nothing and ends the block as it succeeded,
  // keeping only the mark that the read-back tells (outputsQuery): no
  // error a procedure raises is ever taken for it.
  const std::string checking = check.empty() ? ""
                                             : "IF NOT COALESCE(" + std::string(check) +
                                                   ", false) THEN\n    PERFORM pg_catalog.set_config('" +
                                                   outputsSetting + "', '" + outdatedMark +
                                                   "', false);\n    RETURN;\n  END IF;\n  ";
  return "DO " + quoted("DECLARE\n" + declarations + "BEGIN\n  " + checking + call + "\n  " +
                        keep(outputsSetting, texts(values, outputTypes)) + "END\n");
}

std::string procedureBlockByName(std::string_view name, const std::vector<Argument>& arguments,
                                 const std::vector<std::string>& outputNames) {
  std::string call = "CALL " + std::string(name) + "(";
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const Argument& argument = arguments[at];
    if (at > 0) call += ", ";
    if (argument.kind == Argument::constant)
      call += argument.text;
    else if (argument.kind == Argument::result && !argument.initialised)
      call += argument.type.empty() ? std::string("NULL") : "NULL::" + catalogType(argument.type);
    else
      call += argument.type.empty() ? argument.text : argument.text + "::" + catalogType(argument.type);
  }
  call += ")";
  std::vector<std::string> fields;
  std::string types;
  for (const std::string& output : outputNames) {
    fields.push_back("kiv_row." + ida::exact::quotedName(output));
    // Named with no length, which declares character(n) as bpchar, not
    // character(1).
    types += std::string(types.empty() ? "" : ", ") + "pg_catalog.format_type(pg_catalog.pg_typeof(" + fields.back() +
             ")::pg_catalog.oid, -1)";
  }
  return "DO " + quoted("DECLARE\n  kiv_row record;\nBEGIN\n  EXECUTE " + quoted(call) + " INTO kiv_row;\n  " +
                        keep(outputsSetting, texts(fields)) + "  " + keep(typesSetting, types) + "END\n");
}

std::string typesQuery() {
  return std::string("SELECT pg_catalog.json_array_elements_text(CAST(pg_catalog.current_setting('") + typesSetting +
         "') AS pg_catalog.json))";
}

std::string outputsQuery(const std::vector<std::string>& names, const std::vector<std::string>& outputTypes,
                         std::string_view marker) {
  std::string query = "SELECT ";
  std::string texts;
  for (std::size_t at = 0; at < outputTypes.size(); ++at) {
    const std::string& type = outputTypes[at];
    const std::string kept = "kiv_texts OPERATOR(pg_catalog.->>) " + std::to_string(at);
    const std::string value = "CAST(" + kept + " AS " + catalogType(type) + ")";
    if (at > 0) query += ", ";
    query += value + " AS " +
             ida::exact::quotedName(at < names.size() ? names[at] : variable(static_cast<unsigned int>(at + 1)));
    // The kept text is the server's own text of the value. The type is
    // known here, so only its own texts are computed; the same tests as
    // the texts beside any column (idaexact.cpp), where a type of that
    // very name, no domain over it, takes them.
    texts += ", " + kept;
    if (type == "timestamptz" || type == "timestamp with time zone")
      texts += ", " + ida::exact::localTimeText(value, kept);
    else
      texts += ", NULL";
    texts += type == "money" ? ", CAST(" + value + " AS numeric)" : ", NULL";
  }
  query += texts;
  // The subquery reads the texts before it empties the settings (its
  // columns are computed in order), and is not merged into the query,
  // which would drop the columns nothing reads.
  // The mark a block whose check failed keeps fails the query quoting
  // the marker: nothing of a procedure runs in it.
  const std::string kept = std::string("pg_catalog.current_setting('") + outputsSetting + "')";
  return query + " FROM (SELECT CAST(CASE WHEN " + kept + " OPERATOR(pg_catalog.=) '" + outdatedMark +
         "' THEN CAST(" + outdatedFailure(marker) + " AS pg_catalog.text) ELSE " + kept +
         " END AS pg_catalog.json) AS kiv_texts, pg_catalog.set_config('" + outputsSetting +
         "', '', false), pg_catalog.set_config('" + typesSetting + "', '', false) OFFSET 0) AS kiv_call";
}

std::string clearOutputs() {
  return std::string("SELECT pg_catalog.set_config('") + outputsSetting + "', '', false), pg_catalog.set_config('" +
         typesSetting + "', '', false)";
}

}  // namespace ida::proctext
