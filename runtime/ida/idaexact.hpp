// idaexact.hpp - a query rewritten so that the database hands over its own
// text of values that its ODBC driver would otherwise change on the way.
//
// SQLite's driver hands a REAL value over as SQLite's 15-digit text of it,
// and such a text stands for several doubles: 0.1000000000000001 arrives
// as 0.1, and a class would write 0.1 back. On SQLite the query reads each
// floating-point column through quote(), whose text reads back as the very
// double the database keeps, in place of the column itself.
//
// psqlODBC converts a date or time stamp before handing it over, even when
// asked for text: 4713-01-01 BC arrives as 4713-01-01 and infinity as
// today's date; and a time stamp with time zone arrives as local time,
// which in the hour the clocks go back stands for two instants. On
// PostgreSQL the query reads, after its own columns, the server's text of
// each date and time-stamp column, or NULL where that value's local time,
// written back, would be another instant. It also reads a money column as
// a plain number: the server writes money in the form of its monetary
// locale ("$1,234.56"), which no decimal reads.
//
// The rewrite wraps the query as a subquery whose columns are named by
// their places, and keeps the query's own names for its result. It is
// made only for a SELECT (or WITH) that locks no rows (FOR UPDATE asks for
// the table's own rows); the caller falls back to the query as it is where
// the database refuses the rewritten text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ida::exact {

// A result column of the query: its name, whether its value needs the
// database's own text, and whether it is a PostgreSQL money column.
struct ResultColumn {
  std::string name;
  bool needsText = false;
  bool isMoney = false;
};

// The query reading SQLite's floating-point columns (those needing text)
// as texts that are exact, in their places; nothing when none needs it or
// the query cannot be wrapped.
std::optional<std::string> sqliteExactFloats(std::string_view query, const std::vector<ResultColumn>& columns);

// The query reading after its own columns one server text for each date or
// time-stamp column (those needing text) and one number for each money
// column, in their order; nothing when none needs one or the query cannot
// be wrapped.
std::optional<std::string> postgresServerTexts(std::string_view query, const std::vector<ResultColumn>& columns);

}  // namespace ida::exact
