// idaexact.cpp - queries rewritten to read the database's own text of
// values its driver would change (see idaexact.hpp).
#include "ida/idaexact.hpp"

#include <algorithm>
#include <cctype>

namespace ida::exact {
namespace {

bool isNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether `text` at `at` holds the keyword, as a whole word.
bool keywordAt(std::string_view text, std::size_t at, std::string_view keyword) {
  if (at + keyword.size() > text.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i)
    if (lower(text[at + i]) != keyword[i]) return false;
  return at + keyword.size() == text.size() || !isNameCharacter(text[at + keyword.size()]);
}

// The place of the first word of the statement, past blanks and comments.
std::size_t firstWord(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
    } else if (text.substr(at, 2) == "--") {
      at = text.find('\n', at);
      if (at == std::string_view::npos) return text.size();
    } else if (text.substr(at, 2) == "/*") {
      at = text.find("*/", at + 2);
      if (at == std::string_view::npos) return text.size();
      at += 2;
    } else {
      break;
    }
  }
  return at;
}

// Whether "FOR UPDATE" or "FOR SHARE" stands anywhere in the text; a
// false alarm (inside a literal) only leaves the query as it is.
bool locksRows(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((at > 0 && isNameCharacter(text[at - 1])) || !keywordAt(text, at, "for")) continue;
    std::size_t next = at + 3;
    while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
    if (keywordAt(text, next, "update") || keywordAt(text, next, "share") || keywordAt(text, next, "no") ||
        keywordAt(text, next, "key"))
      return true;
  }
  return false;
}

// The query without the semicolon that may end it, or nothing when it is
// no query that can stand as a subquery.
std::optional<std::string_view> wrappable(std::string_view query) {
  const std::size_t start = firstWord(query);
  if (!keywordAt(query, start, "select") && !keywordAt(query, start, "with")) return std::nullopt;
  if (locksRows(query)) return std::nullopt;
  std::size_t end = query.size();
  while (end > start && std::isspace(static_cast<unsigned char>(query[end - 1]))) --end;
  if (end > start && query[end - 1] == ';') --end;
  return query.substr(0, end);
}

// Whether two columns share a name, as the database compares names.
bool namesRepeat(const std::vector<ResultColumn>& columns, bool ignoreCase) {
  std::vector<std::string> names;
  for (const ResultColumn& column : columns) {
    std::string name = column.name;
    if (ignoreCase) std::transform(name.begin(), name.end(), name.begin(), lower);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// A name between double quotes, a quote inside it doubled.
std::string quoted(const std::string& name) {
  std::string text = "\"";
  for (char c : name) {
    text += c;
    if (c == '"') text += '"';
  }
  return text + "\"";
}

bool anyNeedsText(const std::vector<ResultColumn>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const ResultColumn& c) { return c.needsText; });
}

bool anyNameEmpty(const std::vector<ResultColumn>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const ResultColumn& c) { return c.name.empty(); });
}

// The subquery closes on a line of its own, so that a comment ending the
// query cannot swallow it.
std::string fromSubquery(std::string_view query) {
  return " FROM (\n" + std::string(query) + "\n) AS q";
}

}  // namespace

std::optional<std::string> sqliteExactFloats(std::string_view query, const std::vector<ResultColumn>& columns) {
  if (!anyNeedsText(columns) || anyNameEmpty(columns) || namesRepeat(columns, true)) return std::nullopt;
  const std::optional<std::string_view> inner = wrappable(query);
  if (!inner) return std::nullopt;
  // quote() writes a double with 15 digits where they read back as it,
  // else with 20; a value of another type (a text, an integer) in the
  // column passes as it is.
  std::string text = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string column = "q." + quoted(columns[i].name);
    if (i > 0) text += ", ";
    if (columns[i].needsText)
      text += "CASE WHEN typeof(" + column + ") = 'real' THEN quote(" + column + ") ELSE " + column + " END";
    else
      text += column;
    text += " AS " + quoted(columns[i].name);
  }
  return text + fromSubquery(*inner);
}

std::optional<std::string> postgresServerTexts(std::string_view query, const std::vector<ResultColumn>& columns) {
  std::vector<ResultColumn> read;
  std::copy_if(columns.begin(), columns.end(), std::back_inserter(read),
               [](const ResultColumn& c) { return c.needsText || c.isMoney; });
  if (read.empty() || anyNameEmpty(read) || namesRepeat(columns, false)) return std::nullopt;
  const std::optional<std::string_view> inner = wrappable(query);
  if (!inner) return std::nullopt;
  // The local time of the session's zone, made a time stamp with time zone
  // again, is the value itself unless that local time stands for another
  // instant (a date or a time stamp without time zone always is).
  std::string text = "SELECT q.*";
  for (const ResultColumn& column : read) {
    const std::string name = "q." + quoted(column.name);
    if (column.isMoney)
      text += ", CAST(" + name + " AS numeric)";
    else
      text += ", CASE WHEN " + name + " = CAST(CAST(" + name + " AS timestamp) AS timestamptz) THEN CAST(" + name +
              " AS text) END";
  }
  return text + fromSubquery(*inner);
}

}  // namespace ida::exact
