// idazoned.cpp - asking the PostgreSQL server which parameters of a
// statement are of a type: time stamps with a time zone, xml (see
// idazoned.hpp).
#include "ida/idazoned.hpp"

#include "ida/call/idacalltext.hpp"
#include "ida/call/idaproctext.hpp"
#include "ida/idaownsql.hpp"
#include "ida/idasql.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <atomic>
#include <optional>

namespace ida::zoned {

std::string withNumberedParameters(const std::string& text) {
  const auto tokens = ida::calltext::tokens(text);
  if (!tokens) return {};
  std::string numbered;
  std::size_t copied = 0;
  unsigned int marker = 0;
  for (const ida::calltext::Token& token : *tokens) {
    if (token.kind != ida::calltext::Token::symbol || text.compare(token.begin, token.end - token.begin, "?") != 0)
      continue;
    numbered += text.substr(copied, token.begin - copied) + "$" + std::to_string(++marker);
    copied = token.end;
  }
  if (marker == 0) return {};
  return numbered + text.substr(copied);
}

namespace {

using ida::ownsql::runs;

// Whether the type `y` is the type named (a catalog type's name, written
// by the runtime), or a domain over it.
std::string isOfType(const std::string& type) {
  return "(CASE WHEN y.typtype OPERATOR(pg_catalog.=) 'd' THEN y.typbasetype ELSE y.oid END) "
         "OPERATOR(pg_catalog.=) CAST('" + type + "' AS pg_catalog.regtype)";
}

// The whole numbers of the first column of a catalog query's rows; no
// value where the server refuses the query.
std::optional<std::vector<unsigned int>> numbersOf(IDASQLConnection* connection, const std::string& query) {
  std::vector<unsigned int> numbers;
  try {
    IDASQLStatement statement(connection);
    statement.executeDirect(query.c_str());
    while (!statement.fetch()) {
      IBoolean null = false;
      const IString number = statement.getData(1, IDABase::KIV_C_CHAR, SQL_NO_TOTAL, null);
      if (!null) numbers.push_back(static_cast<unsigned int>(std::stoul(number.str())));
    }
  } catch (const IException&) {
    return std::nullopt;
  }
  return numbers;
}

// The numbers of the prepared statement's parameters of the type.
// Schema-qualified throughout, so that no object of the program's search
// path stands in for the catalog's.
std::optional<std::vector<unsigned int>> typedOf(IDASQLConnection* connection, const std::string& name,
                                                 const std::string& type) {
  return numbersOf(connection,
                   "SELECT p.n FROM pg_catalog.pg_prepared_statements s, "
                   "pg_catalog.unnest(s.parameter_types) WITH ORDINALITY AS p(t, n), pg_catalog.pg_type y "
                   "WHERE s.name OPERATOR(pg_catalog.=) '" + name + "' AND y.oid OPERATOR(pg_catalog.=) p.t AND " +
                       isOfType(type));
}

// A procedure's CALL, which the server cannot prepare: the markers that
// stand alone in the places of the arguments the catalog declares of the
// type, of the procedure the call's name stands for alone; with
// `functions`, a function's call escape ("{ call f(?) }") too, of the
// function so named. Nothing where the text is no such call; no value
// where the catalog could not be read.
std::optional<std::vector<unsigned int>> typedOfCall(IDASQLConnection* connection, const std::string& written,
                                                     const std::string& type, bool functions) {
  // A call without outputs runs with its inputs cast to their mapped types
  // (CAST(? AS type), ida::callout::castCallText): each such argument
  // stands for its marker in its place.
  std::string text = written;
  for (std::size_t at = text.find("CAST(? AS "); at != std::string::npos; at = text.find("CAST(? AS ", at + 1)) {
    const std::size_t end = text.find(')', at);
    if (end == std::string::npos) break;
    text.replace(at, end - at + 1, "?");
  }
  const auto call = ida::calltext::callAsQuery(text, [](unsigned int) { return false; });
  if (!call || (!call->procedure && !functions)) return std::vector<unsigned int>{};
  const std::optional<std::vector<unsigned int>> places = numbersOf(
      connection,
      "SELECT a.n FROM pg_catalog.pg_proc p, pg_catalog.unnest(COALESCE(p.proallargtypes,"
      " CAST(p.proargtypes AS pg_catalog.oid[]))) WITH ORDINALITY AS a(t, n), pg_catalog.pg_type y"
      " WHERE p.oid OPERATOR(pg_catalog.=) CAST(pg_catalog.to_regproc(" +
          ida::proctext::quotedText(call->name) + ") AS pg_catalog.oid) AND p.prokind OPERATOR(pg_catalog.=) " +
          (call->procedure ? "'p'" : "'f'") +
          " AND y.oid OPERATOR(pg_catalog.=) a.t AND " + isOfType(type));
  if (!places) return std::nullopt;
  std::vector<unsigned int> typed;
  for (std::size_t at = 0; at < call->arguments.size(); ++at) {
    const unsigned int marker = call->arguments[at].second;
    if (marker != 0 && std::find(places->begin(), places->end(), static_cast<unsigned int>(at + 1)) != places->end())
      typed.push_back(marker);
  }
  return typed;
}

}  // namespace

std::vector<unsigned int> zonedParameters(IDASQLConnection* connection, const std::string& text) {
  return parametersOfType(connection, text, "pg_catalog.timestamptz", false);
}

std::vector<unsigned int> parametersOfType(IDASQLConnection* connection, const std::string& text,
                                           const std::string& type, bool functions) {
  const std::string numbered = withNumberedParameters(text);
  if (numbered.empty() || connection == nullptr) return {};
  // A name no other question of this process uses at once, on any thread.
  static std::atomic<unsigned long> questions{0};
  const std::string name = "kiv_typed_" + std::to_string(++questions);
  // Under a transaction of the program's, a refused question would fail
  // the whole transaction: it runs inside a savepoint, rolled back to
  // where the server refuses it. A transaction already failed refuses the
  // savepoint too, and the statement then fails as it would have.
  const bool transaction = connection->getAutoCommit() == IDABase::KIV_AUTOCOMMIT_OFF;
  const std::string savepoint = "kiv_typed_question";
  if (transaction && !runs(connection, "SAVEPOINT " + savepoint)) return {};
  // A prepared statement outlives a rollback: it is deallocated last.
  const bool prepared = runs(connection, "PREPARE " + name + " AS " + numbered);
  if (!prepared && transaction) runs(connection, "ROLLBACK TO SAVEPOINT " + savepoint);
  const std::optional<std::vector<unsigned int>> typed =
      prepared ? typedOf(connection, name, type) : typedOfCall(connection, text, type, functions);
  if (!typed && transaction) runs(connection, "ROLLBACK TO SAVEPOINT " + savepoint);
  if (prepared) runs(connection, "DEALLOCATE " + name);
  if (transaction) runs(connection, "RELEASE SAVEPOINT " + savepoint);
  return typed.value_or(std::vector<unsigned int>{});
}

}  // namespace ida::zoned
