// idaproctext.cpp - the texts that run a PostgreSQL procedure's call inside
// a block and read the server's text of its outputs (see idaproctext.hpp).
#include "ida/idaproctext.hpp"

#include "ida/idabase.hpp"

#include <array>
#include <utility>

namespace ida::proctext {

namespace {

// An identifier as a quoted name.
std::string quotedName(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string variable(unsigned int output) {
  return "kiv_output_" + std::to_string(output);
}

}  // namespace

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
  for (const auto& [name, type] : known)
    if (name == describedName) return std::string(type);
  return std::nullopt;
}

std::optional<std::string> sentType(short sqlType) {
  switch (sqlType) {
    case IDABase::KIV_TINYINT:
    case IDABase::KIV_SMALLINT:
      return "smallint";
    case IDABase::KIV_INTEGER:
      return "integer";
    case IDABase::KIV_BIGINT:
      return "bigint";
    case IDABase::KIV_REAL:
      return "real";
    case IDABase::KIV_DECIMAL:
    case IDABase::KIV_NUMERIC:
      return "numeric";
    case IDABase::KIV_DATE:
    case 91:  // SQL_TYPE_DATE
      return "date";
    case IDABase::KIV_TIME:
    case 92:  // SQL_TYPE_TIME
      return "time";
    case IDABase::KIV_TIMESTAMP:
    case 93:  // SQL_TYPE_TIMESTAMP
      return "timestamp";
    case IDABase::KIV_BINARY:
    case IDABase::KIV_VARBINARY:
      return "bytea";
    default:
      return std::nullopt;
  }
}

std::string procedureBlock(std::string_view name, const std::vector<Argument>& arguments,
                           const std::vector<std::string>& outputTypes) {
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
        call += argument.type.empty() ? argument.text : argument.text + "::" + argument.type;
        break;
      case Argument::result:
        call += variable(argument.output);
        break;
    }
  }
  call += ");";
  for (unsigned int output = 1; output <= outputTypes.size(); ++output) {
    declarations += "  " + variable(output) + " " + outputTypes[output - 1];
    for (const Argument& argument : arguments)
      if (argument.kind == Argument::result && argument.output == output && argument.initialised)
        declarations += " := " + argument.text;
    declarations += ";\n";
  }
  // Each text is the one the type's output function writes (a cast to
  // text would drop the blanks that pad a character(n)); NULL stays NULL.
  std::string texts;
  for (unsigned int output = 1; output <= outputTypes.size(); ++output) {
    const std::string name = variable(output);
    texts += (output > 1 ? ", " : "") + std::string("CASE WHEN ") + name + " IS NULL THEN NULL ELSE format('%s', " +
             name + ") END";
  }
  const std::string body = "DECLARE\n" + declarations + "BEGIN\n  " + call + "\n  PERFORM set_config('" +
                           outputsSetting + "', json_build_array(" + texts + ")::text, false);\nEND\n";
  // The block is quoted with a tag that its text does not hold.
  std::string tag = "$kiv$";
  for (int more = 1; body.find(tag) != std::string::npos; ++more) tag = "$kiv" + std::to_string(more) + "$";
  return "DO " + tag + "\n" + body + tag;
}

std::string outputsQuery(const std::vector<std::string>& names, const std::vector<std::string>& outputTypes) {
  std::string query = "SELECT ";
  for (std::size_t at = 0; at < outputTypes.size(); ++at) {
    if (at > 0) query += ", ";
    query += "CAST(kiv_texts ->> " + std::to_string(at) + " AS " + outputTypes[at] + ") AS " +
             quotedName(at < names.size() ? names[at] : variable(static_cast<unsigned int>(at + 1)));
  }
  return query + " FROM (SELECT CAST(current_setting('" + outputsSetting + "') AS json) AS kiv_texts) AS kiv_call";
}

std::string clearOutputs() {
  return std::string("SELECT set_config('") + outputsSetting + "', '', false)";
}

}  // namespace ida::proctext
