// idaexact.cpp - queries rewritten to read the database's own text of
// values its driver would change (see idaexact.hpp).
#include "ida/call/idaexact.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace ida::exact {
namespace {

// The server's object identifiers of the types a known column's texts
// depend on (fixed in every PostgreSQL catalog).
constexpr const char* timestampWithTimeZoneType = "1184";
constexpr const char* moneyType = "790";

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

// The subquery's own name for its column `at` (counted from 0): the
// columns are named by their places, so that two of one name, or one
// named by no identifier, are told apart.
std::string placed(std::size_t at) {
  return "kiv_exact.\"" + std::to_string(at + 1) + "\"";
}

// The names of the subquery's columns by their places: "1", "2", ...
std::string placeNames(std::size_t count) {
  std::string names;
  for (std::size_t at = 0; at < count; ++at) names += (at > 0 ? ", \"" : "\"") + std::to_string(at + 1) + "\"";
  return names;
}

// The object identifier of the column's type, as a PostgreSQL query's
// expression.
std::string typeOf(const std::string& column) {
  return "pg_catalog.pg_typeof(" + column + ")::pg_catalog.oid";
}

// The opening of a PostgreSQL CASE reached only where the column is of
// the type with that object identifier.
std::string ofType(const std::string& column, const std::string& type) {
  return "CASE WHEN " + typeOf(column) + " OPERATOR(pg_catalog.=) " + type + " THEN ";
}

// The same, reached also where the column is of a domain over that type,
// which reads as the type itself does (the server describes such a column
// by its base type): a CASE of the column alone, its ELSE an untyped NULL,
// is of the domain's base type, as the server resolves such a CASE.
std::string ofBaseType(const std::string& column, const std::string& type) {
  return ofType("CASE WHEN true THEN " + column + " END", type);
}

// The column at its place, under the name the query gives it.
std::string asWritten(const std::string& expression, const ResultColumn& column) {
  return expression + " AS " + quotedName(column.name);
}

// SQLite's text of a double that every correct reader reads back as it:
// 18 significant digits in exponent form, written with a capital E, which
// tells it from SQLite's own 15-digit text ("1.84467440737096e+19") that
// the driver writes where a query reads a column as it is (SQLite leaves
// trailing zeros out: "1.5E+00"). quote()'s 15 digits are read back as the
// double only by SQLite's approximate reader; a correct one may land a step
// away (567758.326114083 for the double 567758.3261140829). SQLite 3.40
// forms its digits in long double from a power of ten it rounds: they stray
// from the double by less than 0.44 of its last place over the whole range,
// and the 18th digit's rounding adds at most a twentieth, so 18 digits
// always come back as the double (17 do not). Infinities are written "Inf"
// and "-Inf".
std::string exactDouble(const std::string& column) { return "printf('%!.17E', " + column + ")"; }

}  // namespace

bool quotesInPlace(const ResultColumn& column) {
  const bool rarelyDouble = column.usualClass == "integer" || column.usualClass == "text";
  return column.needsText && !(column.needsStorageClass && rarelyDouble);
}

namespace {

// The test that every column whose storage class is read holds NULL or a
// value of its usual class, which the classes' column would write as that
// class alone: a text without a NUL (the one test of its bytes), a blob, an
// integer, or a number read exactly in place of the column. Most
// rows pass it, and it costs a fraction of writing every class: typeof()
// and instr() alone, no printf() and no text made. The class is tested
// before NULL: SQLite reads the column again for each test, and most
// values are not NULL, so a value of its usual class is read once. Empty
// where a column has no usual class, or where the columns are so many that
// the chain of tests would pass SQLite's limit on the depth of an
// expression (1000): each column deepens it by one.
std::string usualClasses(const std::vector<ResultColumn>& columns) {
  constexpr std::size_t testedAtMost = 500;
  if (columns.size() > testedAtMost) return std::string();
  std::string test;
  for (std::size_t at = 0; at < columns.size(); ++at) {
    const ResultColumn& column = columns[at];
    if (!column.needsStorageClass) continue;
    const std::string_view usual = column.usualClass;
    if (usual.empty() || (usual == "real" && !quotesInPlace(column))) return std::string();
    const std::string place = placed(at);
    // A column read exactly in place passes any number: it comes as a
    // double's exact text (a point and an exponent) or Inf, or as an
    // integer's digits alone, which tells the client the one from the other
    // without a second typeof() call every row. A comparison with the empty
    // text tells a number from a text or bytes.
    std::string held = usual == "real" ? place + " < ''" : "typeof(" + place + ") = '" + std::string(usual) + "'";
    if (usual == "text") held += " AND instr(CAST(" + place + " AS BLOB), X'00') = 0";
    test += (test.empty() ? "(" : " AND (") + held + " OR " + place + " IS NULL)";
  }
  return test;
}

}  // namespace

// Both wrap the query as kiv_exact, on a line of its own, so that a
// comment ending the query cannot swallow what follows it.

std::optional<std::string> sqliteExactValues(std::string_view query, const std::vector<ResultColumn>& columns) {
  const bool needed = std::any_of(columns.begin(), columns.end(),
                                  [](const ResultColumn& c) { return c.needsText || c.needsStorageClass; });
  const std::optional<std::string_view> inner = wrappable(query);
  if (!needed || !inner) return std::nullopt;
  // SQLite names a subquery's columns only through a common table
  // expression. A double comes as its exact text (exactDouble), an
  // infinity as "Inf", which a text in the column may be too: the storage
  // class tells them apart, and the client reads such an infinity as
  // "9e999", a text no column of a number or date type keeps (SQLite
  // stores it as the infinity). An integer, a text or bytes pass as they
  // are, which the driver writes exactly: one typeof() a row tells them
  // from a double, where a comparison with the empty text followed by
  // quote() cost as much and wrote some doubles one step off.
  std::string text = "WITH kiv_exact(" + placeNames(columns.size()) + ") AS (\n" + std::string(*inner) + "\n) SELECT ";
  for (std::size_t at = 0; at < columns.size(); ++at) {
    const std::string column = placed(at);
    if (at > 0) text += ", ";
    text += asWritten(quotesInPlace(columns[at])
                          ? "CASE typeof(" + column + ") WHEN 'real' THEN " + exactDouble(column) + " ELSE " + column + " END"
                          : column,
                      columns[at]);
  }
  // The driver cuts a text at its first NUL: such a text's storage class
  // comes with the hex of its bytes ("text 410042"). A double comes with
  // its exact text ("real 1.84467440737095516156e+19"), which the
  // driver writes with 15 digits in a column not read exactly in place (an
  // infinity as "Inf"); where the column itself is read exactly,
  // as "real" alone. The class is asked for once: each call is a function
  // call for every row. The
  // classes come in one column, separated by commas (no hex digits and no
  // exact text of a double hold one), which the driver hands over in one read
  // instead of one a column. printf() joins them in one piece of memory,
  // where each || would make a new text of all before it; a function takes
  // at most 127 arguments, so each printf() joins at most 100 classes.
  std::vector<std::string> classes;
  for (std::size_t at = 0; at < columns.size(); ++at) {
    const std::string column = placed(at);
    if (columns[at].needsStorageClass)
      classes.push_back("CASE typeof(" + column + ") WHEN 'real' THEN " +
                        (quotesInPlace(columns[at]) ? std::string("'real'") : "'real ' || " + exactDouble(column)) +
                        " WHEN 'text' THEN CASE WHEN instr(CAST(" + column + " AS BLOB), X'00') > 0 THEN 'text ' || hex(" +
                        column + ") ELSE 'text' END ELSE typeof(" + column + ") END");
  }
  constexpr std::size_t joinedAtOnce = 100;
  const std::string usual = usualClasses(columns);
  if (!classes.empty()) text += usual.empty() ? ", " : ", CASE WHEN " + usual + " THEN NULL ELSE ";
  for (std::size_t first = 0; first < classes.size(); first += joinedAtOnce) {
    const std::size_t count = std::min(joinedAtOnce, classes.size() - first);
    std::string format = "%s";
    for (std::size_t at = 1; at < count; ++at) format += ",%s";
    text += first == 0 ? "printf('" : " || ',' || printf('";
    text += format + "'";
    for (std::size_t at = first; at < first + count; ++at) text += ", " + classes[at];
    text += ")";
  }
  if (!classes.empty() && !usual.empty()) text += " END";
  return text + " FROM kiv_exact";
}

std::optional<std::string> postgresServerTexts(std::string_view query, const std::vector<ResultColumn>& columns) {
  const bool needed =
      std::any_of(columns.begin(), columns.end(), [](const ResultColumn& c) { return c.needsText || c.isMoney; });
  const std::optional<std::string_view> inner = wrappable(query);
  if (!needed || !inner) return std::nullopt;
  std::string text = "SELECT ";
  for (std::size_t at = 0; at < columns.size(); ++at) text += (at > 0 ? ", " : "") + asWritten(placed(at), columns[at]);
  // A date or a time stamp without time zone is its own text: neither is
  // cast, as a date beyond the time-stamp range, or a time stamp near its
  // end made a time stamp with time zone, would fail the whole query. A
  // time stamp with time zone reads the text of its local time where that
  // is the instant (localTimeText), then the instant's own text, for a text
  // attribute to hold.
  for (std::size_t at = 0; at < columns.size(); ++at) {
    const std::string column = placed(at);
    if (columns[at].isMoney)
      text += ", CAST(" + column + " AS numeric)";
    else if (columns[at].needsText && columns[at].isZoned)
      text += ", " + localTimeText(column, column + "::pg_catalog.text") + ", " + column + "::pg_catalog.text";
    else if (columns[at].needsText)
      text += ", CAST(" + column + " AS pg_catalog.text)";
  }
  return text + " FROM (\n" + std::string(*inner) + "\n) AS kiv_exact(" + placeNames(columns.size()) + ")";
}

std::optional<std::string> doubleText(std::string_view exact, bool& fifteen) {
  fifteen = false;
  double number = 0;
  const auto [end, error] = std::from_chars(exact.data(), exact.data() + exact.size(), number);
  if (error != std::errc() || end != exact.data() + exact.size() || !std::isfinite(number)) return std::nullopt;
  // The shortest digits that read back as the double: where they are 15 or
  // fewer, SQLite's 15 digits (the exact value rounded) are those digits and
  // read back as the double too; where they are more, no 15 digits do.
  // Every row of a column read so comes here: the text is put together in
  // one buffer on the stack, without a string made for each piece.
  char text[40];
  const auto shortest = std::to_chars(text, text + sizeof text, number, std::chars_format::scientific);
  const bool negative = text[0] == '-';
  const char* e = std::find(text, shortest.ptr, 'e');
  char digits[24];
  std::size_t count = 0;
  for (const char* c = text + (negative ? 1 : 0); c < e; ++c)
    if (*c != '.') digits[count++] = *c;
  if (count > 15) {
    const auto plain = std::to_chars(text, text + sizeof text, number);
    return std::string(text, plain.ptr);
  }
  fifteen = true;
  // A subnormal double has fewer digits of its own than 15: SQLite writes
  // 15 of its exact value (5e-324 as 4.94065645841247e-324).
  if (number != 0 && !std::isnormal(number)) {
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 15);
    std::string form(text, written.ptr);
    if (form.find('.') == std::string::npos) form.insert(std::min(form.find('e'), form.size()), ".0");
    return form;
  }
  // As SQLite writes it (%!.15g) from those digits: plain where the power
  // of ten is from -4 to 14, else in exponent form of two digits at least,
  // with a digit after the point always ("100.0", "0.0001", "1.0e+20").
  int power = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), shortest.ptr, power);
  char form[48];
  char* at = form;
  if (negative) *at++ = '-';
  auto put = [&at](const char* from, std::size_t size) { at = std::copy(from, from + size, at); };
  if (power < -4 || power >= 15) {
    *at++ = digits[0];
    *at++ = '.';
    if (count > 1)
      put(digits + 1, count - 1);
    else
      *at++ = '0';
    const int magnitude = power < 0 ? -power : power;
    *at++ = 'e';
    *at++ = power < 0 ? '-' : '+';
    if (magnitude < 10) *at++ = '0';
    at = std::to_chars(at, form + sizeof form, magnitude).ptr;
  } else if (power < 0) {
    put("0.", 2);
    at = std::fill_n(at, -power - 1, '0');
    put(digits, count);
  } else {
    const std::size_t whole = static_cast<std::size_t>(power) + 1;
    if (count <= whole) {
      put(digits, count);
      at = std::fill_n(at, whole - count, '0');
      put(".0", 2);
    } else {
      put(digits, whole);
      *at++ = '.';
      put(digits + whole, count - whole);
    }
  }
  return std::string(form, at);
}

bool isCarriedDateTime(std::string_view serverText) {
  // Exactly "YYYY-MM-DD", then the end or the time of day: the driver reads
  // the text in that form whatever the session's DateStyle, so a date the
  // server writes in another ("03-04-2024" in the Postgres style, month
  // first) would arrive as another day (0003-04-20).
  auto digits = [serverText](std::size_t from, std::size_t count) {
    for (std::size_t at = from; at < from + count; ++at)
      if (!std::isdigit(static_cast<unsigned char>(serverText[at]))) return false;
    return true;
  };
  if (serverText.size() < 10 || !digits(0, 4) || serverText[4] != '-' || !digits(5, 2) || serverText[7] != '-' ||
      !digits(8, 2) || (serverText.size() > 10 && serverText[10] != ' '))
    return false;
  return !(serverText.size() > 3 && serverText.substr(serverText.size() - 3) == " BC");
}

std::optional<std::string> postgresServerTextsOfAny(std::string_view query, const std::vector<std::string>& names) {
  const std::optional<std::string_view> inner = wrappable(query);
  if (!inner || names.empty()) return std::nullopt;
  std::string text = "SELECT ";
  for (std::size_t at = 0; at < names.size(); ++at) text += (at > 0 ? ", " : "") + placed(at) + " AS " + quotedName(names[at]);
  // The type is known only as the query runs: each expression of a type
  // of its own goes through the column's text, which stands for the value
  // (the session's DateStyle is ISO, its lc_monetary C), and is reached
  // only where the column is of that type.
  for (std::size_t at = 0; at < names.size(); ++at) {
    const std::string column = placed(at);
    // Written with the short form of the casts: the driver reads every
    // character of a statement's text, at a cost a call notices. Every
    // function, operator and type is named as the catalog's own, whatever
    // the program's search path puts ahead of it.
    const std::string asText = column + "::pg_catalog.text";
    text += ", " + asText + ", " + ofBaseType(column, timestampWithTimeZoneType) +
            localTimeText(asText + "::pg_catalog.timestamptz", asText) + " END, " + ofBaseType(column, moneyType) +
            asText + "::pg_catalog.money::numeric END";
  }
  for (std::size_t at = 0; at < names.size(); ++at) text += ", " + typeOf(placed(at));
  return text + " FROM (\n" + std::string(*inner) + "\n) AS kiv_exact(" + placeNames(names.size()) + ")";
}

std::optional<std::string> postgresServerTextsOfKnown(std::string_view query, const std::vector<std::string>& names,
                                                      const ida::callkept::KnownFunction& known,
                                                      std::string_view failing) {
  using Text = ida::callkept::KnownFunction::Text;
  const std::optional<std::string_view> inner = wrappable(query);
  if (!inner || names.empty() || known.outputs.size() != names.size()) return std::nullopt;
  std::string text = "SELECT ";
  for (std::size_t at = 0; at < names.size(); ++at) text += (at > 0 ? ", " : "") + placed(at) + " AS " + quotedName(names[at]);
  std::string sameTypes;
  for (std::size_t at = 0; at < names.size(); ++at) {
    const std::string column = placed(at);
    const std::string& type = known.outputs[at].type;
    // The kept type is the one that took the texts (the type itself, or
    // a domain over it): where the column is still of it, it takes them.
    switch (known.outputs[at].text) {
      case Text::none:
        break;
      case Text::dateTime:
        text += ", " + column + "::pg_catalog.text";
        break;
      // The column reaches the expressions of its type through its text,
      // under a test of its type: where the routine was made again with
      // another, the statement must still be one the server can plan, so
      // that the check below is what fails.
      case Text::zonedDateTime:
        text += ", " + ofType(column, type) +
                localTimeText(column + "::pg_catalog.text::pg_catalog.timestamptz", column + "::pg_catalog.text") +
                " END, " + column + "::pg_catalog.text";
        break;
      case Text::money:
        text += ", " + ofType(column, type) + column + "::pg_catalog.text::pg_catalog.money::numeric END";
        break;
    }
    sameTypes += (at > 0 ? " AND " : "") + typeOf(column) + " OPERATOR(pg_catalog.=) " + type;
  }
  text += ", CASE WHEN " + sameTypes + " THEN NULL ELSE " + std::string(failing) + " END";
  return text + " FROM (\n" + std::string(*inner) + "\n) AS kiv_exact(" + placeNames(names.size()) + ")";
}

std::string localTimeText(const std::string& instant, const std::string& asText) {
  return "CASE WHEN " + instant + " OPERATOR(pg_catalog.<=) pg_catalog.timestamptz '4713-01-02 00:00:00+00 BC' OR " +
         instant + " OPERATOR(pg_catalog.>=) pg_catalog.timestamptz '294276-12-30 00:00:00+00' THEN NULL WHEN " +
         instant + " OPERATOR(pg_catalog.=) " + instant + "::timestamp::pg_catalog.timestamptz THEN " + asText +
         " END";
}

std::string quotedName(std::string_view name) {
  std::string text = "\"";
  for (char c : name) {
    text += c;
    if (c == '"') text += '"';
  }
  return text + "\"";
}

}  // namespace ida::exact
