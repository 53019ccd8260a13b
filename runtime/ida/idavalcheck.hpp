// idavalcheck.hpp - checks of values a database cannot keep as they are,
// made before a value is bound as an input: a text holding a NUL byte (a
// PostgreSQL text cannot hold one, and its driver cuts the text there), a
// local time the program's zone skips (a zoned column would keep another
// instant), a decimal fraction finer than the column's scale (the database
// would round it), a NaN (SQLite keeps none, and stores NULL instead), a
// number given as text that SQLite's column affinity would turn into
// another number, a time of day of 24:00:00 or later. Each fails
// naming the column or parameter that holds the value, so that nothing is
// written changed. Any road that binds inputs (columns, calls) may call
// them; they know nothing of statements or drivers.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/itimestmp.hpp"
#include "trellis/istring.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ida::check {

// Fails (1321) naming `name` when the `length` bytes at `bytes` hold a NUL.
KIV_RUNTIME_API void requireNoNul(const IString& name, const char* bytes, std::size_t length);

// Whether the local time exists in the program's zone (TZ, else the
// system's): false for a time inside the hour (or half hour) that the
// clocks skip when they go forward.
KIV_RUNTIME_API bool localTimeExists(const ITimeStamp& stamp);

// Fails (1322) naming `name` when the local time does not exist in the
// program's zone.
KIV_RUNTIME_API void requireExistingLocalTime(const IString& name, const ITimeStamp& stamp);

// Fails (1323) naming `name` when the number is NaN; `type` is the type
// of the value, as a message shows it ("double").
KIV_RUNTIME_API void requireNotNaN(const IString& name, double number, const char* type);

// Whether `nanoseconds` has no digit past the first `digits` (1 to 9) of a
// second: what requireFractionDigits asks, for a caller that would rather
// not make the name and text of a value that passes.
KIV_RUNTIME_API bool fractionFits(unsigned long nanoseconds, int digits);

// Fails (1325) naming `name` when `nanoseconds` has digits past the first
// `digits` (1 to 9) of a second: the database would round them, and the
// value would read back as another (23:59:59.9999999 as the next day).
// `text` is the value as the message shows it.
KIV_RUNTIME_API void requireFractionDigits(const IString& name, unsigned long nanoseconds, int digits,
                                           const IString& text);

// The digits after the decimal point of a number's plain text ("1.50",
// "-0.005", "12"), trailing zeros not counted: the places a column's scale
// must have for the number to be kept as it is. 0 for a text that is no
// plain number.
KIV_RUNTIME_API int fractionPlaces(std::string_view plainText);

// The places after the decimal point PostgreSQL keeps of a number for a
// column or parameter of the SQL type, precision and scale: a DECIMAL's or
// NUMERIC's scale, money's (a FLOAT with places). None for a NUMERIC
// without a declared precision, which keeps every digit: the driver
// describes it as NUMERIC(28,6), so one declared so goes unchecked as well.
KIV_RUNTIME_API std::optional<int> placesKept(short sqlType, long precision, long scale);

// The digits after the decimal point of the number a text stands for as
// the database reads it ("1.50", " -0.005 ", "+12", "1e-10", "1.5E+1"):
// blanks around it, a sign and an exponent allowed, trailing zeros not
// counted (1.50 has one place, 1e-10 ten, 1.5E+1 none). Nothing for a
// text that is no number in that form ("abc", "$1.00", "NaN", "1,5").
KIV_RUNTIME_API std::optional<int> numberTextPlaces(std::string_view text);

// Fails (1326) naming `name` when the plain text of a number has more
// digits after its point than `scale`, trailing zeros aside: the database
// would round them (1.005 to 1.01 in a column of two places), and the
// value would read back as another, or a key meet no row.
KIV_RUNTIME_API void requireScale(const IString& name, std::string_view plainText, int scale);

// Fails (1326) naming `name` when the number a text stands for
// (numberTextPlaces) has more places than `scale`; the message shows the
// text without the blanks around it. A text that is no number passes: the
// database refuses it by itself.
KIV_RUNTIME_API void requireTextScale(const IString& name, std::string_view text, int scale);

// How a SQLite column of a declared type converts a number given as text
// (its affinity): INTEGER and NUMERIC keep a whole number of 64 bits given
// in plain digits as that integer, and make any other number a double
// (REAL keeps a whole number as a double too); TEXT and BLOB keep the text.
enum class SqliteAffinity { integer, numeric, real, text };

// The affinity SQLite gives a column that the driver describes as the SQL
// type: whole-number types INTEGER, DECIMAL and NUMERIC (and the date and
// time types) NUMERIC, floating-point types REAL, the others TEXT.
KIV_RUNTIME_API SqliteAffinity sqliteAffinityOf(short sqlType);

// Whether SQLite keeps the number `text` stands for as that number in a
// column of the affinity: a whole number in plain digits within 64 bits
// (within 2^53 under REAL, which keeps it as a double); any other number
// only as a double, which reads back as the number where it has at most 15
// significant digits (and the double is 0 or a normal one) or where it is
// the double itself, its exact value or its shortest text (as a double read
// from the column is written back). A text that is no number is kept as
// text.
KIV_RUNTIME_API bool keptBySqlite(std::string_view text, SqliteAffinity affinity);

// Fails (1356) naming `name` when SQLite would keep the number `text`
// stands for as another number (keptBySqlite): 9223372036854775809 would
// read back as 9223372036854775808, and as a key meet other rows.
KIV_RUNTIME_API void requireKeptBySqlite(const IString& name, std::string_view text, SqliteAffinity affinity);

// The number a text spells as SQLite reads one (the blanks around it and a
// "+" left out) where SQLite's own conversion makes a double of it that the
// text gives more than 15 significant digits of: a fraction, an exponent,
// or a whole number beyond the integers of the affinity. That conversion
// may land a step away from the double the digits stand for
// (-1.1291327020899217e-296 as ...216e-296), which 15 digits would not
// show. Nothing for any other text. Internal to the runtime (not exported).
std::optional<std::string> sqliteDoubleDigits(std::string_view text, SqliteAffinity affinity);

// The double SQLite makes of a number given as text to a column of the
// affinity, correctly rounded: every number but a whole one in plain
// digits within the integers SQLite reads ("1.5", "1e3", " -2.5 ",
// "18446744073709551616"). SQLite's own conversion of the text may land a
// step away from that double (9.88966910595464e+297 as
// 9.889669105954639e+297), so the double itself is what goes to the
// column. Nothing for a text that is no number, for the text affinity,
// and for a number beyond the doubles. Internal to the runtime (not
// exported).
std::optional<double> sqliteDoubleOf(std::string_view text, SqliteAffinity affinity);

// Where a text stops being UTF-8 (a stray byte, a surrogate, an overlong
// form, a code point past U+10FFFF, a sequence cut short), as the
// databases read it; nothing for a text that is UTF-8 throughout. Internal
// to the runtime (not exported).
std::optional<std::size_t> firstNonUtf8(std::string_view text);

// Fails (1357) naming `name` when the time of day is 24:00:00 or later,
// which no time column keeps as a time of that day and which a time is
// refused when it is read: `text` is the value as the message shows it.
KIV_RUNTIME_API void requireTimeOfDay(const IString& name, unsigned int hour, const IString& text);

}  // namespace ida::check
