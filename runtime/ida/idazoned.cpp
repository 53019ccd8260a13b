// idazoned.cpp - asking the PostgreSQL server which parameters of a
// statement are time stamps with a time zone (see idazoned.hpp).
#include "ida/idazoned.hpp"

#include "ida/call/idacalltext.hpp"
#include "ida/idasql.hpp"
#include "trellis/iexception.hpp"

#include <atomic>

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

// Runs one statement of the question; false where the server refuses it.
bool runs(IDASQLConnection* connection, const std::string& sql) {
  try {
    IDASQLStatement statement(connection);
    statement.executeDirect(sql.c_str());
    return true;
  } catch (const IException&) {
    return false;
  }
}

// The numbers of the prepared statement's parameters of a zoned type.
std::vector<unsigned int> zonedOf(IDASQLConnection* connection, const std::string& name) {
  std::vector<unsigned int> zoned;
  try {
    IDASQLStatement statement(connection);
    // Schema-qualified throughout, so that no object of the program's
    // search path stands in for the catalog's.
    const std::string query =
        "SELECT p.n FROM pg_catalog.pg_prepared_statements s, "
        "pg_catalog.unnest(s.parameter_types) WITH ORDINALITY AS p(t, n), pg_catalog.pg_type y "
        "WHERE s.name = '" + name + "' AND y.oid = p.t AND "
        "(CASE WHEN y.typtype = 'd' THEN y.typbasetype ELSE y.oid END) = "
        "'pg_catalog.timestamptz'::pg_catalog.regtype ORDER BY p.n";
    statement.executeDirect(query.c_str());
    while (!statement.fetch()) {
      IBoolean null = false;
      const IString number = statement.getData(1, IDABase::KIV_C_CHAR, SQL_NO_TOTAL, null);
      if (!null) zoned.push_back(static_cast<unsigned int>(std::stoul(number.str())));
    }
  } catch (const IException&) {
    zoned.clear();
  }
  return zoned;
}

}  // namespace

std::vector<unsigned int> zonedParameters(IDASQLConnection* connection, const std::string& text) {
  const std::string numbered = withNumberedParameters(text);
  if (numbered.empty() || connection == nullptr) return {};
  // A name no other question of this process uses at once, on any thread.
  static std::atomic<unsigned long> questions{0};
  const std::string name = "kiv_zoned_" + std::to_string(++questions);
  // Under a transaction of the program's, a refused question would fail
  // the whole transaction: it runs inside a savepoint, rolled back to
  // where the server refuses it. A transaction already failed refuses the
  // savepoint too, and the statement then fails as it would have.
  const bool transaction = connection->getAutoCommit() == IDABase::KIV_AUTOCOMMIT_OFF;
  const std::string savepoint = "kiv_zoned_question";
  if (transaction && !runs(connection, "SAVEPOINT " + savepoint)) return {};
  std::vector<unsigned int> zoned;
  if (runs(connection, "PREPARE " + name + " AS " + numbered)) {
    zoned = zonedOf(connection, name);
    runs(connection, "DEALLOCATE " + name);
  } else if (transaction) {
    runs(connection, "ROLLBACK TO SAVEPOINT " + savepoint);
  }
  if (transaction) runs(connection, "RELEASE SAVEPOINT " + savepoint);
  return zoned;
}

}  // namespace ida::zoned
