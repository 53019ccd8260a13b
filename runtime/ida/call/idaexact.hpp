// idaexact.hpp - a query rewritten so that the database hands over its own
// text of values that its ODBC driver would otherwise change on the way.
//
// SQLite's driver hands a REAL value over as SQLite's 15-digit text of it,
// and such a text stands for several doubles: 0.1000000000000001 arrives
// as 0.1, and a class would write 0.1 back. SQLite keeps a double in any
// column of a number or date type (a whole number beyond 64 bits given to
// an integer column too). On SQLite the query reads a text of 18 digits
// of such a double, which reads back as the very double the database keeps:
// in place of the column itself where the column's values are doubles,
// beside its storage class where it rarely holds one (quotesInPlace). The
// driver hands bytes over as the text of their literal (X'00FF'), which a
// text may spell too, and cuts a text at a NUL inside it: after its own
// columns the query reads the storage class of each column, with the hex
// of its bytes for a text that holds a NUL; a binary column hands a text
// kept there over as bytes, which only its storage class tells.
//
// psqlODBC converts a date or time stamp before handing it over, even when
// asked for text: 4713-01-01 BC arrives as 4713-01-01 and infinity as
// today's date; and a time stamp with time zone arrives as local time,
// which in the hour the clocks go back stands for two instants. On
// PostgreSQL the query reads, after its own columns, the server's text of
// each date and time-stamp column, or NULL where that value's local time,
// written back, would be another instant; for a time stamp with time zone
// it then reads the server's text of the instant too, with its offset,
// which a text attribute holds where the local time does not. It also
// reads a money column as a plain number: the server writes money in the
// form of its monetary locale ("$1,234.56"), which no decimal reads.
//
// The rewrite wraps the query as a subquery whose columns are named by
// their places, and keeps the query's own names for its result. It is
// made only for a SELECT (or WITH) that locks no rows (FOR UPDATE asks for
// the table's own rows); the caller falls back to the query as it is where
// the database refuses the rewritten text.
#pragma once

#include "ida/call/idacallkept.hpp"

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
  // A PostgreSQL time stamp with time zone, read as local time.
  bool isZoned = false;
  // A SQLite column whose values' storage classes are read too.
  bool needsStorageClass = false;
  // The storage class that column's values nearly always have, as the
  // classes' column writes it ("integer", "real", "text", "blob"); empty
  // where none is usual.
  std::string_view usualClass;
};

// Whether the query reads a SQLite column that needs text as a double's
// exact text in its own place wherever it holds a double. A whole-number or date
// column whose storage class is read rarely holds one: it is read as it
// is, which spares every row a test of its class, and the classes' column
// brings the exact text of the rare double ("real 1.00000000000000010269e-01"),
// from which the client takes the exact value.
bool quotesInPlace(const ResultColumn& column);

// The query reading the doubles of SQLite's columns that need text as
// texts that are exact, in their places where quotesInPlace, else beside
// their storage classes; then one column of the storage classes (typeof)
// of the columns that need it, in their order, separated by commas;
// nothing when none needs either or the query cannot be wrapped.
// Where every such column has a usual class (and they are at most 500),
// the classes' column is NULL in a row whose every value is NULL or of its
// column's usual class, as the classes would say it; in a column read
// exactly in place, whose usual class is "real", any number passes,
// and its text there tells an integer (digits alone) from a double.
std::optional<std::string> sqliteExactValues(std::string_view query, const std::vector<ResultColumn>& columns);

// The query reading after its own columns one server text for each date or
// time-stamp column (those needing text; two for a zoned one: its local
// time where that is the instant, then the instant's own text) and one
// number for each money column, in their order; nothing when none needs
// one or the query cannot be wrapped.
std::optional<std::string> postgresServerTexts(std::string_view query, const std::vector<ResultColumn>& columns);

// The text of a double that the query read exactly (sqliteExactValues: 18
// digits), as SQLite itself writes the double where its 15 digits read back
// as it ("0.1", "100.0", "1.0e+20"), else its shortest text
// ("0.1000000000000001"), which SQLite stores in a column of a number type
// as that very double: the text a decimal or a whole number reads, as it
// read the driver's text before. Nothing for an infinity or a text of
// another form. `fifteen` tells which of the two it is: the driver, where
// the query reads the column as it is, writes the double with those 15
// digits.
std::optional<std::string> doubleText(std::string_view exact, bool& fifteen);

// Whether PostgreSQL's text of a date or time stamp is a value that the
// driver hands over as it is: the ISO form with a year of the common era of
// four digits. A text in another DateStyle is none: the driver reads every
// text as the ISO form, and so as another day. The driver hands a date before the common era over as that
// date of the common era, infinity as today, and a year of five or more
// digits (PostgreSQL's dates reach 5874897) as another date; no date or
// time-stamp attribute holds such a value. A text attribute holds it as
// the server's text, which goes back to the column as text.
bool isCarriedDateTime(std::string_view serverText);

// The expression whose value is `asText`, PostgreSQL's text of the time
// stamp with time zone `instant`, where the local time of the session's
// zone of the instant, made one again, is the instant itself, and NULL
// where that local time stands for another instant. Within a day of an end
// of the range the local time itself may lie beyond it: there it is NULL
// without casting.
std::string localTimeText(const std::string& instant, const std::string& asText);

// A name between double quotes, a quote inside it doubled: an identifier
// that any text stays.
std::string quotedName(std::string_view name);

// The PostgreSQL query, whose columns are named `names` in their order,
// with the server's texts of every column after its own, whatever the
// column's type, so that it runs once without being described first: for
// each column, three more in turn, its text, for a time stamp with time
// zone the text where its local time stands for the same instant (else
// NULL, as postgresServerTexts), and for money its plain number (else
// NULL); a domain over either as the type itself. After all of them, each column's type, as the server's object
// identifier of it (postgresServerTextsOfKnown). Nothing for a query that
// cannot stand as a subquery.
inline constexpr unsigned int textsOfAnyColumn = 3;
std::optional<std::string> postgresServerTextsOfAny(std::string_view query, const std::vector<std::string>& names);

// The same query once its columns' types are known from a run of it
// (ida::callkept::KnownFunction): after its own columns only the texts
// their types take, in their order (a date or time stamp its text; a time
// stamp with time zone the text where its local time stands for the same
// instant, then the instant's; money its plain number), and last a column
// that runs `failing`, an expression that fails, where any column's type
// is no longer the one kept. Its text is a third of the other's, which the
// driver reads character by character.
std::optional<std::string> postgresServerTextsOfKnown(std::string_view query, const std::vector<std::string>& names,
                                                      const ida::callkept::KnownFunction& known,
                                                      std::string_view failing);

}  // namespace ida::exact
