// One table of every conversion a generated class makes. Its axes come from
// the product: every column type of the database, every attribute type the
// mapping offers for it (read from the model, for nullable columns and for
// NOT NULL ones, which give Java its primitive types), and every offered
// type on the columns that can be keys. Each column holds values at the
// edges of its type; on SQLite it also holds a value of every other storage
// class (integers beyond 64 bits, reals, invalid UTF-8, a NUL, a line feed,
// blobs, null), since SQLite keeps whatever it is given.
//
// The outcome of each check is computed, not listed: the test parses the
// stored value into the domain of the attribute's type (integer ranges,
// binary32 and binary64, decimal digits, valid text, dates and times in the
// forms the classes write), renders what the class would bind for it, and
// asks the database what that bind stores in a column of the same type. If
// that is the stored value byte for byte, the type holds it and the class
// must write it back and copy it exactly; a refusal fails the check. If
// not, the class must fail naming the column and write nothing.
//
// A generated class reads each row, writes it back with updateAll and
// copies it with add, then reads the copy it wrote and writes it back
// again: what a class writes it reads back as itself, or the write was
// refused. Key tables are updated and deleted through the class row by
// row, each reaching its own row only. The programs run in two time
// zones, and on PostgreSQL also under a German lc_monetary. Both languages
// run over the same table; each database has a program of its own, so
// that it carries its database's label. Checks that
// still fail on a known fault are listed below; a listed check that holds,
// or an unlisted one that fails, fails the test.
#include "conversion_oracle.hpp"
#include "conversion_values.hpp"
#include "tableprograms.hpp"
#include "templatetest.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/globclass.hpp"
#include "kiv/testing/program_database.h"
#include "trellis/isequence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::runCommand;
using kiv::testing::SampleDatabase;

const bool kPg = kiv::testing::programDatabase() == SampleDatabase::Pg;
const Oracle kOracle(kiv::testing::programDatabase());
constexpr const char* kDsn = "kiv_conversions";
// Copies made by add take the row's id plus this; a value table's rows are
// numbered kRowsPerColumn apart per column.
constexpr long kCopy = 100000;
constexpr long kRowsPerColumn = 1000;

// A column type and the values at its edges, as SQL literals that the
// database's shell stores; `key` when tables are also keyed by it. Beside
// the values chosen for it, it holds the limits of the forms its values
// pass through and values drawn at random from its domain
// (conversion_values.hpp); a key column is keyed by the chosen and the
// drawn ones.
struct ColumnCase {
  std::string type;
  std::vector<std::string> values;
  bool key = false;
  std::vector<std::string> limits = {}, drawn = {};
};

// Texts read as numbers, dates or times: each offered type meets them.
const std::vector<std::string> kTexts = {"'abc'", "''", "' 12 '", "'12'", "'-0'", "'1e3'", "'0x10'",
                                         "'2024-02-29'", "'10:11:12'", "'2024-02-29 10:11:12'", "'2024-1-1'",
                                         "'123456789012345678901'", "'1.10'"};

namespace sqlite_columns {
// A value of every storage class, which SQLite keeps in a column of any
// declared type (converting only what the column's affinity converts).
const std::vector<std::string> kEveryClass = {
    "NULL", "42", "-7", "1.5", "18446744073709551615", "12345678901234567890", "9e999", "'abc'",
    "CAST(X'C328' AS TEXT)", "CAST(X'FF' AS TEXT)", "CAST(X'410042' AS TEXT)", "'a' || char(10) || 'b'",
    "X'00FF7F80'", "X'414243'"};

const std::vector<ColumnCase> kChosenColumns = {
    {"INTEGER",
     {"0", "-1", "255", "-129", "65535", "2147483647", "2147483648", "-2147483649", "4294967295", "4294967297",
      "9223372036854775807", "-9223372036854775808", "''", "'-'", "'abc'"},
     true},
    {"SMALLINT", {"0", "-1", "32767", "-32768", "32768", "65535", "256", "''"}},
    {"TINYINT", {"0", "-128", "127", "255", "-1", "256"}},
    {"BIGINT", {"0", "9223372036854775807", "-9223372036854775808", "9007199254740993", "9007199254740992", "2147483648"},
     true},
    {"INTEGER UNSIGNED", {"0", "2147483647", "2147483648", "3000000000", "4294967295", "4294967296", "-1"}, true},
    {"BIGINT UNSIGNED", {"0", "9223372036854775807", "9223372036854775808", "-1"}},
    {"BOOLEAN", {"0", "1", "2", "-1", "'true'"}},
    {"REAL", {"0.5", "0.1", "-0.0", "3.4028234663852886e38", "9007199254740992", "1e-45", "'12abc'", "'inf'"}},
    {"DOUBLE",
     {"0.1", "0.1000000000000001", "1.0000000000000002", "1.7976931348623157e308", "5e-324", "12345678.9",
      "2147483647", "4294967297", "-1", "-9e999", "'inf'"},
     true},
    {"FLOAT", {"0.1", "1.0000000000000002", "'0x10'", "2147483648"}},
    {"NUMERIC(38,10)", {"0", "1234567890123456789", "0.1", "-2.5", "12345678.9", "'1.10'"}, true},
    {"NUMERIC(39)", {"0", "9223372036854775807", "99999999999999999999"}},
    {"NUMERIC", {"0", "'1.10'", "1.10", "99999999999999999999"}},
    {"DECIMAL(9,2)", {"24.9", "1234567.5", "-0.01"}},
    {"CHAR(10)", {"'abc'", "'abc       '", "''"}},
    {"VARCHAR(30)", kTexts, true},
    {"TEXT", kTexts},
    {"CLOB", {"'abc'", "''"}},
    {"LONGTEXT", {"'abc'", "''"}},
    {"DATE",
     {"'2024-02-29'", "'2024-1-1'", "'2024-01-01 10:00:00'", "'2024-01-01T12:00:00'", "'0001-01-01'", "'1582-10-15'",
      "'9999-12-31'", "20240229", "2460000.5", "X'323032342D30322D3239'"},
     true},
    {"TIME", {"'10:11:12'", "'23:59:59'", "'10:11:12.5'", "'10:11:12.500'", "'24:00:00'", "'1:2:3'"}, true},
    {"TIMESTAMP",
     {"'2024-02-29 10:11:12'", "'2024-02-29'", "'2024-01-01T12:00:00'", "'2024-01-01 12:00:00.000'",
      "'2024-01-01 12:00:00.123'", "'2024-01-01 12:00:00.123456'", "'0001-01-01 00:00:00'", "1700000000"},
     true},
    {"DATETIME", {"'2024-02-29 10:11:12'", "'2024-11-03 01:30:00'", "X'323032342D30322D3239'"}},
    {"BLOB", {"X'00ff'", "X''"}},
};
}  // namespace sqlite_columns

namespace pg_columns {
const std::vector<std::string> kEveryClass = {"NULL"};

// Texts of wide numbers: the server's own text of a double beyond 64 bits,
// and another spelling of the same double.
std::vector<std::string> withWideNumbers(std::vector<std::string> texts) {
  for (const char* text : {"'1.8446744073709552e+19'", "'1e+20'", "'-1.5e+300'", "'18446744073709552000'", "'Infinity'"})
    texts.push_back(text);
  return texts;
}

const std::vector<ColumnCase> kChosenColumns = {
    {"SMALLINT", {"0", "-32768", "32767", "-1", "255", "256", "-129"}, true},
    {"INTEGER", {"0", "-2147483648", "2147483647", "-1", "65535", "65536", "32768"}, true},
    {"BIGINT", {"0", "9223372036854775807", "-9223372036854775808", "4294967297", "2147483648", "9007199254740993"},
     true},
    {"BOOLEAN", {"true", "false"}},
    {"REAL",
     {"0", "'-0'", "0.1", "0.10000001", "3.4028235e38", "1.17549435e-38", "'NaN'", "'Infinity'", "'-Infinity'",
      "16777217", "1e-45"},
     true},
    {"DOUBLE PRECISION",
     {"0.1", "'-0'", "0.1000000000000001", "1.7976931348623157e308", "5e-324", "'NaN'", "'-Infinity'",
      "9007199254740993", "2147483648"},
     true},
    {"NUMERIC(38,10)", {"0", "1234567890123456789012345678.1234567891", "-0.0000000001", "99999999.99", "'NaN'"},
     true},
    {"NUMERIC", {"123456789012345678901234567890123456789", "0.1", "-7", "1.10"}},
    // Whole amounts whose shortest text has an exponent (1e+15), which
    // money does not read.
    {"MONEY",
     {"12.34", "0.01", "1234.56", "1234567890123456.78", "92233720368547758.07", "-92233720368547758.08",
      "1000000000000000", "-10000000000000000"}},
    {"CHAR(10)", {"'abc'", "''", "'12'", "'2024-02-29'"}, true},
    {"VARCHAR(30)", withWideNumbers(kTexts), true},
    {"TEXT", withWideNumbers({"'abc'", "''", "'12'", "E'a\\nb'", "'2024-02-29'"})},
    {"DATE",
     {"'2024-02-29'", "'4713-01-01 BC'", "'0001-01-01'", "'1582-10-15'", "'9999-12-31'", "'300000-01-01'",
      "'5874897-12-31'", "'infinity'", "'-infinity'"},
     true},
    {"TIME", {"'00:00:00'", "'23:59:59.999999'", "'24:00:00'", "'10:11:12.5'", "'10:11:12'"}, true},
    {"TIMETZ", {"'10:11:12+02'", "'23:59:59.999999-15:59'", "'00:00:00+00'"}},
    // The local times the runs' zones skip (New York's 02:30 and Lord
    // Howe's 02:15), which a time stamp without a zone keeps as they are.
    {"TIMESTAMP",
     {"'2024-02-29 10:11:12'", "'2024-01-01 12:00:00.123456'", "'infinity'", "'4713-01-01 00:00:00 BC'",
      "'2024-01-01 12:00:00'", "'294276-12-31 23:59:59.999999'", "'9999-12-31 23:59:59'", "'2024-03-10 02:30:00'",
      "'2024-10-06 02:15:00'"},
     true},
    // Instants at the edges of the runs' zones' clock changes: New York's
    // hour the clocks skip (06:59:59 and 07:00:00) and pass twice (05:30 and
    // 06:30), Lord Howe's half hours alike (15:29:59 and 15:30:00 skip,
    // 14:45 and 15:00 twice); and instants before New York's standard time,
    // local mean time -4:56:02: 1850-06-01 12:00, 1582-10-04 23:59:59, and
    // around its switch on 1883-11-18 (11:59:59 and 12:03:57 local mean
    // time, then 12:00 standard time, the clocks passing it twice).
    {"TIMESTAMPTZ",
     {"'2024-11-03 05:30:00+00'", "'2024-11-03 06:30:00+00'", "'2024-03-10 07:00:00+00'", "'2024-04-06 15:00:00+00'",
      "'infinity'", "'2024-03-10 06:59:59+00'", "'2024-10-05 15:29:59+00'", "'2024-10-05 15:30:00+00'",
      "'2024-04-06 14:45:00+00'", "'1850-06-01 16:56:02+00'", "'1582-10-05 04:56:01+00'", "'1883-11-18 16:56:01+00'",
      "'1883-11-18 16:59:59+00'", "'1883-11-18 17:00:00+00'"},
     true},
    {"INTERVAL", {"'1 day 02:03:04'", "'-178000000 years'", "'00:00:00.000001'"}},
    {"BYTEA", {"'\\x00ff'", "''"}},
};
}  // namespace pg_columns

const std::vector<std::string>& kEveryClass = kPg ? pg_columns::kEveryClass : sqlite_columns::kEveryClass;
const std::vector<ColumnCase>& kChosenColumns = kPg ? pg_columns::kChosenColumns : sqlite_columns::kChosenColumns;

// The seed and count of the drawn values: a fixed seed unless
// KIV_VALUE_SEED names another, more values a type by KIV_VALUE_COUNT.
const ValueDraw kDraw = ValueDraw::fromEnvironment();

std::vector<ColumnCase> withLimitsAndDrawn(std::vector<ColumnCase> columns) {
  ValueDrawer drawer(kPg, kDraw.seed);
  for (ColumnCase& c : columns) {
    auto add = [&c](std::vector<std::string>& into, const std::string& value) {
      if (std::find(c.values.begin(), c.values.end(), value) == c.values.end() &&
          std::find(c.limits.begin(), c.limits.end(), value) == c.limits.end() &&
          std::find(c.drawn.begin(), c.drawn.end(), value) == c.drawn.end())
        into.push_back(value);
    };
    for (const std::string& value : drawer.limits(c.type)) add(c.limits, value);
    for (const std::string& value : drawer.drawn(c.type, kDraw.count)) add(c.drawn, value);
  }
  return columns;
}
const std::vector<ColumnCase> kColumns = withLimitsAndDrawn(kChosenColumns);

std::string capitalised(std::string name) {
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A column name made of an attribute type: "unsigned long" -> "t_unsigned_long".
std::string columnNameOf(const std::string& type) {
  std::string name;
  for (char c : lower(type)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (c == '*') name += "_p";
    else if (c == '[') name += "_arr";
    else if (c != ']' && !name.empty() && name.back() != '_') name += '_';
  }
  return "t_" + name;
}
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(separator, at)) != std::string::npos; at = end + 1)
    parts.push_back(text.substr(at, end - at));
  parts.push_back(text.substr(at));
  return parts;
}
// Whether the message names the column as a word of its own.
bool namesColumn(const std::string& message, const std::string& column) {
  for (std::size_t at = message.find(column); at != std::string::npos; at = message.find(column, at + 1)) {
    const std::size_t end = at + column.size();
    auto word = [&](std::size_t i) { return std::isalnum(static_cast<unsigned char>(message[i])) || message[i] == '_'; };
    if ((at == 0 || !word(at - 1)) && (end == message.size() || !word(end))) return true;
  }
  return false;
}

// A program that runs steps as the test sends them, a line each on its
// standard input, and answers each with its output and a line kStepDone:
// one process serves every step, and the test looks at the database
// between them. Its input is a named pipe in folder, held open for
// writing until finish; the output goes through a pipe with its errors.
constexpr const char* kStepDone = "-- step done";
class StepProgram {
public:
  StepProgram(const std::filesystem::path& folder, const std::string& command) : fifo_(folder / "steps") {
    if (::mkfifo(fifo_.c_str(), 0600) != 0) return;
    // Opened for reading too, so that the open does not wait for the
    // program and a write never meets a pipe without a reader.
    steps_ = ::open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
    if (steps_ >= 0) output_ = ::popen((command + " < '" + fifo_.string() + "' 2>&1").c_str(), "r");
  }
  StepProgram(const StepProgram&) = delete;
  StepProgram& operator=(const StepProgram&) = delete;
  ~StepProgram() { finish(); }

  // Sends a step; its output up to kStepDone, or up to the program's end.
  std::string step(const std::string& line) {
    const std::string sent = line + "\n";
    if (output_ == nullptr || ::write(steps_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()))
      return "cannot send the step " + line + "\n";
    std::string output;
    char* text = nullptr;
    std::size_t size = 0;
    for (ssize_t n; (n = ::getline(&text, &size, output_)) > 0;) {
      const std::string got(text, static_cast<std::size_t>(n));
      if (got == std::string(kStepDone) + "\n") break;
      output += got;
    }
    std::free(text);
    return output;
  }
  // Ends the input and waits for the program: its exit status and what it
  // wrote after the last step.
  CommandResult finish() {
    CommandResult ended{-1, ""};
    if (steps_ >= 0) ::close(steps_);
    steps_ = -1;
    if (output_ == nullptr) return ended;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output_)) > 0;) ended.output.append(buffer, n);
    const int status = ::pclose(output_);
    output_ = nullptr;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove(fifo_);
    return ended;
  }

private:
  std::filesystem::path fifo_;
  int steps_ = -1;
  FILE* output_ = nullptr;
};

// -------------------------------------------------------------- the tables

// A table of the test: a value table (key "id", one nullable column per
// offered type, a row per (column, value)), a NOT NULL table (key "id", one
// NOT NULL column of a type offered only for such columns) or a key table
// (key "k" of the column type and of an offered type, "n" to find a row
// by, and a note).
enum class TableKind { Values, NotNull, Keys };
struct Row {
  long id;
  std::size_t attr, value;
};
struct Table {
  std::string name;
  std::size_t column;                  // index in kColumns
  TableKind kind;
  std::vector<std::string> attrTypes;  // per column
  std::vector<std::string> columns;
  std::vector<Row> rows;
  bool keys() const { return kind == TableKind::Keys; }
};

// The values a column type's value table holds: its own, and on SQLite a
// value of every storage class.
std::vector<std::string> keyValuesOf(const ColumnCase& c) {
  std::vector<std::string> values = c.values;
  values.insert(values.end(), c.drawn.begin(), c.drawn.end());
  return values;
}
std::vector<std::string> valuesOf(const ColumnCase& c) {
  std::vector<std::string> values = keyValuesOf(c);
  values.insert(values.end(), c.limits.begin(), c.limits.end());
  for (const std::string& v : kEveryClass)
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  return values;
}

// A setting the programs run in: the time zone they run in and, on PostgreSQL, the
// database's lc_monetary.
struct Setting {
  std::string zone, monetary;
  std::string name() const { return zone + (monetary.empty() ? "" : " " + monetary); }
};

// One check's verdict in one run.
struct Verdict {
  bool exact = false;    // the type holds the value: must be written back as it was
  std::string failure;   // why the check fails, empty when it holds
  bool applicable = true;
};

// Rows of the shell's snapshot: "table id" -> the row's cells.
using Snapshot = std::map<std::string, std::vector<std::string>>;
// The outcome of one row that a program reported: "ok" or "error <text>".
using Reports = std::map<std::string, std::string>;

// Checks that fail on faults still open, by name (see checkName); each
// must still fail in some run. Grouped by fault.
const std::set<std::string> kKnownFailures = {
    // SQLite's driver describes a DECIMAL(9,2) column as text and hands a
    // REAL kept there over as 15 digits, which stand for another double
    // than the one kept: a packed decimal refuses it, though its 31 digits
    // would hold the double's shortest text.
    "C++ sqlite DECIMAL(9,2) IBinaryCodedDecimal 1234567890123456789012345678901",
    // A time stamp before the common era with a time of day is no
    // java.sql.Date: the class refuses it rightly, where the oracle lets
    // every such text through for Java's dates.
    "Java pg TIMESTAMP java.sql.Date '0001-12-31 23:59:59 BC'",
    "Java pg TIMESTAMP java.sql.Date '4165-02-15 BC 14:08:35.6'",
    "Java pg TIMESTAMP java.sql.Date key '4165-02-15 BC 14:08:35.6' update",
    "Java pg TIMESTAMP java.sql.Date key '4165-02-15 BC 14:08:35.6' delete",
    // A Java double or float of ten digits or more in a SQLite text
    // column is written in Java's exponent form ("2.147483648E9"), so it
    // refuses the digits SQLite keeps there; a whole float of more than
    // six digits goes as the whole number it is (floatDigits), so it
    // refuses the double of its shortest text (3.4028235e38), on
    // PostgreSQL too. Refusals: no value changes.
    "Java pg DOUBLE PRECISION Float 3.4028235e38",
    "Java pg DOUBLE PRECISION float not null 3.4028235e38",
    "Java sqlite CHAR(10) Double -2147483649",
    "Java sqlite CHAR(10) Double 2147483647",
    "Java sqlite CHAR(10) Double 2147483648",
    "Java sqlite CHAR(10) Double 4294967295",
    "Java sqlite CHAR(10) Double 4294967296",
    "Java sqlite CHAR(10) double not null -2147483649",
    "Java sqlite CHAR(10) double not null 2147483647",
    "Java sqlite CHAR(10) double not null 2147483648",
    "Java sqlite CHAR(10) double not null 4294967295",
    "Java sqlite CHAR(10) double not null 4294967296",
    "Java sqlite CLOB Double -2147483649",
    "Java sqlite CLOB Double 2147483647",
    "Java sqlite CLOB Double 2147483648",
    "Java sqlite CLOB Double 4294967295",
    "Java sqlite CLOB Double 4294967296",
    "Java sqlite CLOB double not null -2147483649",
    "Java sqlite CLOB double not null 2147483647",
    "Java sqlite CLOB double not null 2147483648",
    "Java sqlite CLOB double not null 4294967295",
    "Java sqlite CLOB double not null 4294967296",
    "Java sqlite LONGTEXT Double -2147483649",
    "Java sqlite LONGTEXT Double 2147483647",
    "Java sqlite LONGTEXT Double 2147483648",
    "Java sqlite LONGTEXT Double 4294967295",
    "Java sqlite LONGTEXT Double 4294967296",
    "Java sqlite LONGTEXT double not null -2147483649",
    "Java sqlite LONGTEXT double not null 2147483647",
    "Java sqlite LONGTEXT double not null 2147483648",
    "Java sqlite LONGTEXT double not null 4294967295",
    "Java sqlite LONGTEXT double not null 4294967296",
    "Java sqlite TEXT Double -2147483649",
    "Java sqlite TEXT Double 2147483647",
    "Java sqlite TEXT Double 2147483648",
    "Java sqlite TEXT Double 4294967295",
    "Java sqlite TEXT Double 4294967296",
    "Java sqlite TEXT double not null -2147483649",
    "Java sqlite TEXT double not null 2147483647",
    "Java sqlite TEXT double not null 2147483648",
    "Java sqlite TEXT double not null 4294967295",
    "Java sqlite TEXT double not null 4294967296",
    "Java sqlite VARCHAR(30) Double -2147483649",
    "Java sqlite VARCHAR(30) Double 2147483647",
    "Java sqlite VARCHAR(30) Double 2147483648",
    "Java sqlite VARCHAR(30) Double 4294967295",
    "Java sqlite VARCHAR(30) Double 4294967296",
    "Java sqlite VARCHAR(30) double not null -2147483649",
    "Java sqlite VARCHAR(30) double not null 2147483647",
    "Java sqlite VARCHAR(30) double not null 2147483648",
    "Java sqlite VARCHAR(30) double not null 4294967295",
    "Java sqlite VARCHAR(30) double not null 4294967296",
    "Java sqlite CHAR(10) Float 2147483648",
    "Java sqlite CHAR(10) Float 4294967296",
    "Java sqlite CHAR(10) float not null 2147483648",
    "Java sqlite CHAR(10) float not null 4294967296",
    "Java sqlite CLOB Float 2147483648",
    "Java sqlite CLOB Float 4294967296",
    "Java sqlite CLOB float not null 2147483648",
    "Java sqlite CLOB float not null 4294967296",
    "Java sqlite DOUBLE Float 3.4028235e38",
    "Java sqlite DOUBLE float not null 3.4028235e38",
    "Java sqlite FLOAT Float -1.323475e+34",
    "Java sqlite FLOAT Float -2.8842977e+20",
    "Java sqlite FLOAT Float 3.4028235e38",
    "Java sqlite FLOAT float not null -1.323475e+34",
    "Java sqlite FLOAT float not null -2.8842977e+20",
    "Java sqlite FLOAT float not null 3.4028235e38",
    "Java sqlite LONGTEXT Float 2147483648",
    "Java sqlite LONGTEXT Float 4294967296",
    "Java sqlite LONGTEXT float not null 2147483648",
    "Java sqlite LONGTEXT float not null 4294967296",
    "Java sqlite REAL Float 3.4028235e38",
    "Java sqlite REAL float not null 3.4028235e38",
    "Java sqlite TEXT Float 2147483648",
    "Java sqlite TEXT Float 4294967296",
    "Java sqlite TEXT float not null 2147483648",
    "Java sqlite TEXT float not null 4294967296",
    "Java sqlite VARCHAR(30) Float 2147483648",
    "Java sqlite VARCHAR(30) Float 4294967296",
    "Java sqlite VARCHAR(30) float not null 2147483648",
    "Java sqlite VARCHAR(30) float not null 4294967296",
};

class ConversionTable : public ModelSessionTest {
protected:
  ConversionTable() : ModelSessionTest("kiv-conversions-") {}

  static void SetUpTestSuite() {
    if (kPg) startLocaleServer();
    source_ = new OwnDataSource(kiv::testing::programDatabase(), kDsn);
  }
  static void TearDownTestSuite() {
    delete source_;
    source_ = nullptr;
    delete localeServer_;
    localeServer_ = nullptr;
    delete serverEnv_;
    serverEnv_ = nullptr;
    if (!localeHome_.empty()) std::filesystem::remove_all(localeHome_);
  }
  // The PostgreSQL programs also run under a German lc_monetary, which the
  // shared server cannot take: the test runs on a server of its own that
  // knows the locale, built by localedef, and the environment names it.
  static void startLocaleServer() {
    if (!kiv::testing::pgServer()) return;
    char folder[] = "/tmp/kiv-conversion-locale.XXXXXX";
    if (::mkdtemp(folder) == nullptr) return;
    localeHome_ = folder;
    const std::filesystem::path locales = localeHome_ / "locales";
    std::filesystem::create_directories(locales);
    CommandResult built = runCommand("localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>&1");
    if (built.status != 0) {
      std::cerr << "cannot build de_DE.UTF-8: " << built.output << "\n";
      return;
    }
    runCommand("chmod -R a+rX '" + localeHome_.string() + "'");
    localeServer_ = new LocaleServer(localeHome_, locales);
    serverEnv_ = new std::vector<std::unique_ptr<kiv::testing::ScopedEnv>>();
    for (const char* name : {"KIV_PG_HOST", "KIV_PG_PORT", "KIV_PG_DB", "KIV_PG_USER", "KIV_PG_PASSWORD"})
      serverEnv_->push_back(std::make_unique<kiv::testing::ScopedEnv>(name, localeServer_->value(name)));
  }

  void SetUp() override {
    if (kPg) {
      KIV_REQUIRE_PG();
      ASSERT_NE(localeServer_, nullptr) << "no server with the de_DE.UTF-8 locale";
    }
    ModelSessionTest::SetUp();
  }

  // The database's shell run on a script: one line a row, values separated
  // by "|".
  std::string shell(const std::string& sql, bool mayFail = false) {
    CommandResult done;
    if (kPg) {
      done = source_->pg().psql("SET client_min_messages = warning;\nSET TIME ZONE 'UTC';\n" + sql);
    } else {
      std::ofstream(dir_ / "script.sql") << sql;
      done = runCommand("sqlite3 -batch '" + source_->sqliteFile().string() + "' < '" + (dir_ / "script.sql").string() + "'");
    }
    if (!mayFail) {
      EXPECT_EQ(done.status, 0) << sql.substr(0, 2000) << "\n" << done.output.substr(0, 2000);
    }
    return done.output;
  }
  // A column's value as the shell shows it exactly, on one line: on SQLite
  // its storage class with its bytes (text as hex, since SQLite's own
  // quoting stops at a NUL), on PostgreSQL its quoted text with line feeds
  // spelled out.
  static std::string exact(const std::string& column) {
    return kPg ? "replace(quote_nullable(" + column + "::text), E'\\n', '\\n')"
               : "CASE typeof(" + column + ") WHEN 'text' THEN 'T' || hex(" + column + ") ELSE quote(" + column + ") END";
  }
  // A cell of the snapshot as a reader of a failure sees it.
  static std::string shown(const std::string& cell) {
    if (kPg || cell.empty() || cell[0] != 'T') return cell;
    std::string text = "'";
    for (unsigned char c : bytesOfHex(cell.substr(1))) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      text += c < 0x20 || c >= 0x7F ? std::string(buffer) : std::string(1, static_cast<char>(c));
    }
    return text + "'";
  }
  // A snapshot cell as the oracle reads it (SQLite).
  static Stored storedOf(const std::string& cell) {
    Stored s;
    if (cell == "NULL" || cell.empty()) return s;
    s.null = false;
    if (cell[0] == 'T') {
      s.storage = "text";
      s.text = bytesOfHex(cell.substr(1));
    } else if (startsWith(cell, "X'")) {
      s.storage = "blob";
      s.text = bytesOfHex(cell.substr(2, cell.size() - 3));
    } else {
      s.storage = cell.find_first_of(".eInf") == std::string::npos ? "integer" : "real";
      s.text = cell;
    }
    // SQLite shows a real with more digits than it holds; its number is the
    // double those digits read as.
    s.number = s.storage == "real" && cell != "Inf" && cell != "-Inf" ? shortest(std::strtod(cell.c_str(), nullptr)) : s.text;
    return s;
  }
  // A text that psql's quote_nullable gave, unquoted (PostgreSQL).
  static Stored unquoted(const std::string& quoted) {
    Stored s;
    if (quoted == "NULL" || quoted.size() < 2) return s;
    s.null = false;
    const bool escapes = quoted[0] == 'E';
    const std::string body = quoted.substr(escapes ? 2 : 1, quoted.size() - (escapes ? 3 : 2));
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '\'' && i + 1 < body.size() && body[i + 1] == '\'') ++i;
      else if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == 'n') {
        s.text += '\n';
        ++i;
        continue;
      } else if (escapes && body[i] == '\\' && i + 1 < body.size() && body[i + 1] == '\\') ++i;
      s.text += body[i];
    }
    s.number = s.text;
    return s;
  }

  // Maps every table of the data source for the language KIVLANG names.
  void mapAll() {
    clearModel();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, kDsn);
    creator.createPO(tables);
  }
  static ClassInfo* classOf(const std::string& table) {
    return GlobClass::instance()->findClass(capitalised(table).c_str(), false);
  }
  static attrInfo* attributeOf(ClassInfo* cls, const std::string& column) {
    for (attrInfo* a : cls->getAttributes())
      if (a->getColumn()->getName().str() == column) return a;
    return nullptr;
  }

  // The attribute types offered for each column type, for a nullable
  // column and for a NOT NULL one, read from a table of one column of each.
  struct Offered {
    std::vector<std::string> nullable, notNull;
  };
  std::vector<Offered> offeredTypes() {
    std::string definition;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
      definition += (i ? ", " : "") + std::string("p") + std::to_string(i) + " " + kColumns[i].type;
    shell("DROP TABLE IF EXISTS probe;\nCREATE TABLE probe (" + definition + ");\n");
    mapAll();
    std::vector<Offered> offered;
    ClassInfo* probe = classOf("probe");
    EXPECT_NE(probe, nullptr);
    if (probe == nullptr) return offered;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      attrInfo* attribute = attributeOf(probe, "p" + std::to_string(i));
      offered.emplace_back();
      for (bool nullable : {true, false}) {
        ISequence<IString> list;
        attribute->typeList(list, nullable);
        auto& into = nullable ? offered.back().nullable : offered.back().notNull;
        for (std::size_t k = 1; k <= list.numberOfElements(); ++k) into.push_back(list.elementAtPosition(k).str());
      }
    }
    shell("DROP TABLE probe;\n");
    return offered;
  }

  // Lays out the tables of the language (prefix "c" or "j").
  void planTables(const std::string& prefix) {
    const auto offered = offeredTypes();
    ASSERT_EQ(offered.size(), kColumns.size());
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      const ColumnCase& c = kColumns[i];
      const std::size_t valueCount = valuesOf(c).size();
      Table values{prefix + "v" + std::to_string(i), i, TableKind::Values, {}, {}, {}};
      for (const std::string& type : offered[i].nullable) {
        values.attrTypes.push_back(type);
        values.columns.push_back(columnNameOf(type));
        for (std::size_t v = 0; v < valueCount; ++v)
          values.rows.push_back({static_cast<long>(values.columns.size() * kRowsPerColumn + v + 1), values.columns.size() - 1, v});
      }
      tables_.push_back(values);
      // The types a NOT NULL column adds (Java's primitive types): a table
      // of one NOT NULL column each, since a row sets one value only.
      std::size_t added = 0;
      for (const std::string& type : offered[i].notNull) {
        if (std::find(offered[i].nullable.begin(), offered[i].nullable.end(), type) != offered[i].nullable.end()) continue;
        Table notNull{prefix + "n" + std::to_string(i) + "_" + std::to_string(added++), i, TableKind::NotNull,
                      {type}, {columnNameOf(type)}, {}};
        const auto all = valuesOf(c);
        for (std::size_t v = 0; v < all.size(); ++v)
          if (all[v] != "NULL") notNull.rows.push_back({static_cast<long>(v + 1), 0, v});
        tables_.push_back(notNull);
      }
      if (!c.key) continue;
      // A key column of every type offered for it (keys are NOT NULL).
      for (std::size_t t = 0; t < offered[i].notNull.size(); ++t) {
        Table keys{prefix + "k" + std::to_string(i) + "_" + std::to_string(t), i, TableKind::Keys,
                   {offered[i].notNull[t]}, {"k"}, {}};
        for (std::size_t v = 0; v < keyValuesOf(c).size(); ++v) keys.rows.push_back({static_cast<long>(v + 1), 0, v});
        tables_.push_back(keys);
      }
    }
  }
  // The literal a row of the table holds.
  static const std::string& literalOf(const Table& t, const Row& r) {
    static std::map<std::size_t, std::vector<std::string>> all, keys;
    if (!all.count(t.column)) {
      all[t.column] = valuesOf(kColumns[t.column]);
      keys[t.column] = keyValuesOf(kColumns[t.column]);
    }
    return t.keys() ? keys[t.column][r.value] : all[t.column][r.value];
  }

  // Makes every table afresh and fills it. A row the database refuses
  // (a text as SQLite's row id) is left out; its check counts as not
  // applicable.
  void loadTables() {
    std::string sql, rows;
    auto guarded = [](const std::string& statement) {
      return kPg ? "DO $kiv$BEGIN " + statement + "; EXCEPTION WHEN others THEN NULL; END$kiv$;\n" : statement + ";\n";
    };
    for (const Table& t : tables_) {
      const ColumnCase& c = kColumns[t.column];
      std::string definition;
      if (t.kind == TableKind::Values) {
        definition = "id INTEGER PRIMARY KEY";
        for (const std::string& column : t.columns) definition += ", " + column + " " + c.type;
      } else if (t.kind == TableKind::NotNull) {
        definition = "id INTEGER PRIMARY KEY, " + t.columns[0] + " " + c.type + " NOT NULL";
      } else {
        definition = "k " + c.type + " NOT NULL PRIMARY KEY, n INTEGER NOT NULL, note VARCHAR(10)";
      }
      sql += "DROP TABLE IF EXISTS " + t.name + ";\nCREATE TABLE " + t.name + " (" + definition + ");\n";
      for (const Row& r : t.rows) {
        if (t.keys())
          rows += guarded("INSERT INTO " + t.name + " VALUES (" + literalOf(t, r) + ", " + std::to_string(r.id) + ", 'r" +
                          std::to_string(r.id) + "')");
        else
          rows += guarded("INSERT INTO " + t.name + " (id, " + t.columns[r.attr] + ") VALUES (" + std::to_string(r.id) +
                          ", " + literalOf(t, r) + ")");
      }
    }
    // One transaction each, or the database syncs its files after every row.
    shell("BEGIN;\n" + sql + "COMMIT;\n");
    shell("BEGIN;\n" + rows + "COMMIT;\n", !kPg);
  }

  // Maps the tables and gives each column its type.
  void mapTables(const std::string& packageName) {
    mapAll();
    for (Table& t : tables_) {
      ClassInfo* cls = classOf(t.name);
      ASSERT_NE(cls, nullptr) << t.name;
      cls->setPackageName(packageName.c_str());
      cls->setFilename(t.name.c_str());
      for (std::size_t k = 0; k < t.columns.size(); ++k) {
        attrInfo* attribute = attributeOf(cls, t.columns[k]);
        ASSERT_NE(attribute, nullptr) << t.name << "." << t.columns[k];
        if (attribute->getType().str() != t.attrTypes[k]) {
          ASSERT_TRUE(attribute->setType(t.attrTypes[k].c_str())) << t.name << "." << t.columns[k] << " " << t.attrTypes[k];
        }
      }
    }
  }

  // Every row of every table as the shell shows it: "table id" (value
  // tables) or "table n" (key tables) -> its cells, the id or n first.
  Snapshot snapshot() {
    std::string sql;
    for (const Table& t : tables_) {
      std::string select = "SELECT '" + t.name + "' || '|' || " + (t.keys() ? "n" : "id");
      if (t.keys()) select += " || '|' || " + exact("k") + " || '|' || " + exact("note");
      else
        for (const std::string& c : t.columns) select += " || '|' || " + exact(c);
      sql += select + " FROM " + t.name + ";\n";
    }
    Snapshot rows;
    for (const std::string& line : lines(shell(sql))) {
      std::vector<std::string> cells = split(line, '|');
      if (cells.size() < 3) continue;
      const std::string row = cells[0] + " " + cells[1];
      cells.erase(cells.begin(), cells.begin() + 2);
      rows[row] = cells;
    }
    return rows;
  }
  static std::string rowText(const Snapshot& snap, const std::string& row) {
    auto found = snap.find(row);
    if (found == snap.end()) return "(none)";
    std::string text;
    for (const std::string& cell : found->second) text += (text.empty() ? "" : "|") + shown(cell);
    return text;
  }

  // Which checks must be exact: for each row of each table (by "table id"),
  // whether the attribute's type holds the stored value, in this run.
  std::map<std::string, bool> oracle(const Snapshot& before, const Setting& run, bool java) {
    // The stored values as the oracle reads them.
    std::map<std::string, Stored> stored;
    if (kPg) {
      // Zoned time stamps as local times of the program's zone too; money
      // and truth values as numbers.
      std::string sql = "SET TIME ZONE '" + run.zone + "';\n";
      for (const Table& t : tables_) {
        const ColumnCase& c = kColumns[t.column];
        for (std::size_t k = 0; k < t.columns.size(); ++k) {
          const std::string column = t.columns[k];
          const std::string local = typeIs(c.type, "TIMESTAMPTZ") ? column + "::timestamp" : column;
          // A local time the zone skips comes back from its instant as
          // another (asked within the years whose instants the server
          // holds in any zone).
          const std::string skipped = typeIs(c.type, "TIMESTAMP") && !typeIs(c.type, "TIMESTAMPTZ")
                                          ? "(CASE WHEN " + column + " < '0001-01-02' OR " + column +
                                                " > '9999-12-30' THEN NULL WHEN " + column +
                                                "::timestamptz::timestamp <> " + column + " THEN 'skipped' END)"
                                          : std::string("NULL");
          const std::string number = typeIs(c.type, "MONEY")     ? column + "::numeric"
                                     : typeIs(c.type, "BOOLEAN") ? column + "::integer"
                                                                 : column;
          sql += "SELECT '" + t.name + "' || '|' || " + (t.keys() ? "n" : "id") + " || '|' || " + std::to_string(k) +
                 " || '|' || " + exact(column) + " || '|' || " + exact(number) + " || '|' || " + exact(local) +
                 " || '|' || " + exact(skipped) + " FROM " + t.name + ";\n";
        }
      }
      for (const std::string& line : lines(shell(sql))) {
        const auto cells = split(line, '|');
        if (cells.size() != 7) continue;
        Stored s = unquoted(cells[3]);
        s.number = unquoted(cells[4]).text;
        s.local = unquoted(cells[5]).text;
        s.skipped = unquoted(cells[6]).text == "skipped";
        stored[cells[0] + " " + cells[1] + " " + cells[2]] = s;
      }
    }
    std::map<std::string, bool> holds;
    std::vector<std::string> script(kColumns.size());
    std::map<std::string, std::string> expected;  // sequence number -> the stored cell
    std::map<std::string, std::string> checkOf;   // sequence number -> the check's row
    std::size_t sequence = 0;
    for (const Table& t : tables_) {
      const ColumnCase& c = kColumns[t.column];
      for (const Row& r : t.rows) {
        const std::string row = t.name + " " + std::to_string(r.id);
        auto cells = before.find(row);
        if (cells == before.end()) continue;
        holds[row] = false;
        const std::size_t cell = t.keys() ? 0 : r.attr;
        const Stored s = kPg ? stored[row + " " + std::to_string(cell)] : storedOf(cells->second[cell]);
        for (const std::string& literal : kOracle.binds(domainOf(t.attrTypes[r.attr], java), c.type, s, java)) {
          const std::string id = std::to_string(++sequence);
          expected[id] = cells->second[cell];
          checkOf[id] = row;
          script[t.column] += kPg ? "DO $kiv$BEGIN INSERT INTO o" + std::to_string(t.column) + " VALUES (" + id + ", " +
                                        literal + "); EXCEPTION WHEN others THEN NULL; END$kiv$;\n"
                                  : "INSERT INTO o" + std::to_string(t.column) + " VALUES (" + id + ", " + literal + ");\n";
        }
      }
    }
    // The database stores each bind in a column of the same type.
    std::string sql = kPg ? "BEGIN;\nSET TIME ZONE '" + run.zone + "';\n" : "";
    for (std::size_t i = 0; i < kColumns.size(); ++i)
      sql += std::string(kPg ? "CREATE TEMP TABLE o" : "CREATE TABLE o") + std::to_string(i) + " (id INTEGER, c " +
             kColumns[i].type + ");\n" + script[i];
    if (kPg) sql += "SET TIME ZONE 'UTC';\n";
    for (std::size_t i = 0; i < kColumns.size(); ++i)
      sql += "SELECT id || '|' || " + exact("c") + " FROM o" + std::to_string(i) + ";\n";
    if (kPg) sql += "COMMIT;\n";
    std::string output;
    if (kPg) {
      output = shell(sql);
    } else {
      std::ofstream(dir_ / "oracle.sql") << sql;
      CommandResult done = runCommand("sqlite3 -batch :memory: < '" + (dir_ / "oracle.sql").string() + "'");
      EXPECT_EQ(done.status, 0) << done.output.substr(0, 2000);
      output = done.output;
    }
    for (const std::string& line : lines(output)) {
      const std::size_t bar = line.find('|');
      if (bar == std::string::npos) continue;
      const std::string id = line.substr(0, bar);
      if (expected.count(id) && expected[id] == line.substr(bar + 1)) holds[checkOf[id]] = true;
    }
    return holds;
  }

  // The check programs' reports: lines "table id ok" or "table id error text".
  static Reports reportsOf(const std::string& output) {
    Reports reports;
    for (const std::string& line : lines(output)) {
      std::istringstream in(line);
      std::string table, id, rest;
      in >> table >> id;
      std::getline(in, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (!table.empty() && !id.empty()) reports[table + " " + id] = rest;
    }
    return reports;
  }

  std::string idList(const Table& t) const {
    std::string list;
    for (const Row& r : t.rows) list += (list.empty() ? "" : ", ") + std::to_string(r.id);
    return list;
  }

  // The C++ program over every table: step "values" reads, writes back and
  // copies each row of the value tables; "update" and "delete" go through
  // the key tables' rows one by one, found by n. Each table's part is a
  // source of its own that compileCheckProgram builds with the table's
  // class, and main.cpp only calls the parts the step works on.
  void buildCpp() {
    std::filesystem::create_directories(dir_ / "cpp");
    std::ofstream(dir_ / "cpp/conversioncheck.hpp")
        << "#ifndef CONVERSIONCHECK_HPP\n#define CONVERSIONCHECK_HPP\n"
        << "#include \"ida/idaexcpt.hpp\"\n#include <iostream>\n#include <stdexcept>\n#include <string>\n\n"
        << "inline std::string oneLine(std::string text) {\n"
        << "  for (char& c : text) if (c == '\\n') c = ' ';\n  return text;\n}\n#endif\n";
    std::string declarations, calls;
    for (const Table& t : tables_) {
      const std::string cls = capitalised(t.name);
      std::ostringstream out;
      out << "#include \"" << t.name << ".hpp\"\n#include \"conversioncheck.hpp\"\n\n"
          << "void run_" << t.name << "(const std::string& step, const char* dsn) {\n"
          << "  " << cls << "Datastore ds(dsn);\n  ds.connect(dsn, \"\", \"\");\n";
      if (!t.keys()) {
        out << "  for (long id : std::initializer_list<long>{" << idList(t) << "}) {\n"
            << "    if (step != \"values\") break;\n    try {\n      " << cls << " o;\n      o.setId(id);\n"
            << "      if (!o.retrieve(ds)) {\n        ds.rollback();\n        std::cout << \"" << t.name << " \" << id << \" no row\\n\";\n        continue;\n      }\n"
            << "      const long updated = o.updateAll(ds);\n      o.setId(id + " << kCopy << "L);\n"
            << "      const long added = o.add(ds);\n      ds.commit();\n"
            // What the class wrote, it reads back and writes again as it
            // was (the snapshot's copy must stay the row's value).
            << "      " << cls << " back;\n      back.setId(id + " << kCopy << "L);\n"
            << "      const bool reread = back.retrieve(ds) && back.updateAll(ds) == 1;\n      ds.commit();\n"
            << "      std::cout << \"" << t.name << " \" << id << (updated == 1 && added == 1 && reread ? \" ok\" : \" counted\") << \"\\n\";\n"
            << "    } catch (const IException& e) {\n      ds.rollback();\n"
            << "      std::cout << \"" << t.name << " \" << id << \" error \" << oneLine(e.text()) << \"\\n\";\n    }\n  }\n";
      } else {
        out << "  for (long n = 1; n <= " << t.rows.size() << "; ++n) {\n"
            << "    if (step == \"values\") break;\n    try {\n"
            << "      " << cls << "Manager items;\n"
            << "      items.select(ds, \"SELECT k, n, note FROM " << t.name << " WHERE n = \" + std::to_string(n), IDADataObject());\n"
            << "      " << cls << " o = items.item(1);\n      o.setNote(\"r\" + std::to_string(n) + \"x\");\n"
            << "      const long count = step == \"update\" ? o.updateAll(ds) : o.del(ds);\n      ds.commit();\n"
            << "      std::cout << \"" << t.name << " \" << n << (count == 1 ? \" ok\" : \" counted\") << \"\\n\";\n"
            << "    } catch (const IException& e) {\n      ds.rollback();\n"
            << "      std::cout << \"" << t.name << " \" << n << \" error \" << oneLine(e.text()) << \"\\n\";\n"
            << "    } catch (const std::out_of_range&) {\n      ds.rollback();\n"
            << "      std::cout << \"" << t.name << " \" << n << \" lost\\n\";\n    }\n  }\n";
      }
      // A read that failed may leave the driver's transaction open; the
      // rows are all written by then.
      out << "  try {\n    ds.disconnect();\n  } catch (const IException&) {\n  }\n}\n";
      std::ofstream(dir_ / "cpp" / (t.name + ".check.cpp")) << out.str();
      declarations += "void run_" + t.name + "(const std::string& step, const char* dsn);\n";
      // A step connects to the tables it works on only.
      calls += std::string("  if (step ") + (t.keys() ? "!=" : "==") + " \"values\") run_" + t.name + "(step, argv[2]);\n";
    }
    std::ofstream(dir_ / "cpp/main.cpp") << "#include <string>\n\n" << declarations
                                         << "\nint main(int, char** argv) {\n  const std::string step = argv[1];\n" << calls
                                         << "  return 0;\n}\n";
    CommandResult generated = saveAndGenerate(dir_ / "conversions.kiv", dir_ / "cpp");
    ASSERT_EQ(generated.status, 0) << generated.output;
    CommandResult compiled = compileCheckProgram(dir_ / "cpp");
    ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  }
  std::string runCpp(const std::string& step, const Setting& run) {
    CommandResult ran =
        runCommand("cd '" + (dir_ / "cpp").string() + "' && TZ=" + run.zone + " ./check " + step + " " + kDsn);
    EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);
    return ran.output;
  }

  // The Java program, in the package of the classes, over every table, in
  // the steps of the C++ one.
  void buildJava() {
    std::string url = "jdbc:sqlite:" + source_->sqliteFile().string(), jar = env("KIV_SQLITE_JDBC_JAR");
    credentials_.clear();
    if (kPg) {
      auto server = *kiv::testing::pgServer();
      url = "jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" + source_->pg().name();
      jar = env("KIV_PG_JDBC_JAR");
      credentials_ = " '" + server.user + "' '" + server.password + "'";
    }
    jar_ = jar;
    for (const Table& t : tables_) {
      ClassInfo* cls = classOf(t.name);
      cls->setDriverName(kPg ? "org.postgresql.Driver" : "org.sqlite.JDBC");
      cls->setUrl(url.c_str());
    }
    std::ostringstream out;
    out << "package conv;\n\nimport java.sql.PreparedStatement;\nimport java.sql.ResultSet;\n\n"
        << "public class ConversionCheck {\n"
        << "  static String oneLine(Exception e) { return String.valueOf(e.getMessage()).replace('\\n', ' '); }\n";
    std::string calls;
    for (const Table& t : tables_) {
      const std::string cls = capitalised(t.name);
      out << "  static void run_" << t.name << "(String step, String user, String password) throws Exception {\n"
          << "    try (" << cls << "Datastore ds = new " << cls << "Datastore()) {\n      ds.connect(user, password);\n";
      if (!t.keys()) {
        out << "      if (!step.equals(\"values\")) return;\n      for (int id : new int[] {" << idList(t) << "}) {\n"
            << "        try {\n          " << cls << " o = new " << cls << "(ds);\n          o.setId(id);\n"
            << "          if (!o.retrieve()) { System.out.println(\"" << t.name << " \" + id + \" no row\"); continue; }\n"
            << "          int updated = o.updateAll();\n          o.setId(id + " << kCopy << ");\n          int added = o.add();\n"
            << "          " << cls << " back = new " << cls << "(ds);\n          back.setId(id + " << kCopy << ");\n"
            << "          boolean reread = back.retrieve() && back.updateAll() == 1;\n"
            << "          System.out.println(\"" << t.name << " \" + id + (updated == 1 && added == 1 && reread ? \" ok\" : \" counted\"));\n"
            << "        } catch (Exception e) {\n"
            << "          System.out.println(\"" << t.name << " \" + id + \" error \" + oneLine(e));\n        }\n      }\n";
      } else {
        out << "      for (int n = 1; n <= " << t.rows.size() << "; ++n) {\n"
            << "        if (step.equals(\"values\")) break;\n        try {\n"
            << "          " << cls << " o;\n"
            << "          try (PreparedStatement st = ds.getConnection().prepareStatement(\"SELECT k, n, note FROM "
            << t.name << " WHERE n = \" + n); ResultSet rs = st.executeQuery()) {\n"
            << "            if (!rs.next()) { System.out.println(\"" << t.name << " \" + n + \" lost\"); continue; }\n"
            << "            o = " << cls << "Map.fromRow(rs, ds);\n          }\n"
            << "          o.setNote(\"r\" + n + \"x\");\n"
            << "          int count = step.equals(\"update\") ? o.updateAll() : o.delete();\n"
            << "          System.out.println(\"" << t.name << " \" + n + (count == 1 ? \" ok\" : \" counted\"));\n"
            << "        } catch (Exception e) {\n"
            << "          System.out.println(\"" << t.name << " \" + n + \" error \" + oneLine(e));\n        }\n      }\n";
      }
      out << "    }\n  }\n";
      calls += std::string("        if (") + (t.keys() ? "!" : "") + "words[0].equals(\"values\")) run_" + t.name +
               "(words[0], user, password);\n";
    }
    // One JVM runs every step of every run, as the test sends them: a line
    // "STEP ZONE" each, answered by the step's reports and kStepDone. The
    // zone is the JVM's default zone from then on, as TZ would have made
    // it; every step connects afresh, so the driver's sessions take it too.
    out << "  public static void main(String[] args) throws Exception {\n"
        << "    String user = args.length > 0 ? args[0] : null, password = args.length > 1 ? args[1] : null;\n"
        << "    System.setOut(new java.io.PrintStream(new java.io.BufferedOutputStream(\n"
        << "        new java.io.FileOutputStream(java.io.FileDescriptor.out), 1 << 16), false));\n"
        << "    java.io.BufferedReader steps = new java.io.BufferedReader(new java.io.InputStreamReader(System.in));\n"
        << "    for (String line; (line = steps.readLine()) != null;) {\n"
        << "      String[] words = line.split(\" \");\n"
        << "      java.util.TimeZone.setDefault(java.util.TimeZone.getTimeZone(words[1]));\n"
        << "      try {\n" << calls << "      } finally {\n"
        << "        System.out.println(\"" << kStepDone << "\");\n        System.out.flush();\n      }\n"
        << "    }\n  }\n}\n";
    std::filesystem::create_directories(dir_ / "java");
    CommandResult generated = saveAndGenerate(dir_ / "conversions.kiv", dir_ / "java");
    ASSERT_EQ(generated.status, 0) << generated.output;
    std::filesystem::create_directories(dir_ / "java/conv");
    std::ofstream(dir_ / "java/conv/ConversionCheck.java") << out.str();
    CommandResult compiled = compileJava(dir_ / "java");
    ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  }
  // The Java program, started once for all steps of all runs.
  std::unique_ptr<StepProgram> startJava() {
    return std::make_unique<StepProgram>(dir_ / "java", "cd '" + (dir_ / "java").string() + "' && TZ=" +
                                                            runs().front().zone + " '" + env("KIV_JAVA") + "' " +
                                                            kQuickJvm + " -cp 'classes:" + jar_ +
                                                            "' conv.ConversionCheck" + credentials_);
  }

  // The name of a check: language, database, column type, attribute type,
  // how the column is made ("key", "not null"), value, and a key's step.
  std::string checkName(const std::string& language, const Table& t, const Row& r, const std::string& step = "") const {
    const std::string how = t.kind == TableKind::Keys ? "key " : t.kind == TableKind::NotNull ? "not null " : "";
    return language + " " + (kPg ? "pg" : "sqlite") + " " + kColumns[t.column].type + " " + t.attrTypes[r.attr] + " " +
           how + literalOf(t, r) + (step.empty() ? "" : " " + step);
  }

  // The runs of this database: two zones (one with daylight saving of half
  // an hour), and on PostgreSQL a German lc_monetary.
  static std::vector<Setting> runs() {
    std::vector<Setting> all = {{"America/New_York", ""}, {"Australia/Lord_Howe", ""}};
    if (kPg) all.push_back({"America/New_York", "de_DE.UTF-8"});
    return all;
  }

  // Runs the language's program through the steps in every run and judges
  // every row.
  template <class Program> void runTable(const std::string& language, Program program) {
    const bool java = language == "Java";
    std::map<std::string, Verdict> verdicts;  // check name -> its verdict over all runs
    std::map<std::string, std::string> failures;
    std::size_t checks = 0, exactChecks = 0, notApplicable = 0;
    std::set<std::string> notApplicableNames;
    for (const Setting& run : runs()) {
      if (kPg) shell("ALTER DATABASE " + source_->pg().name() + " SET lc_monetary = '" +
                     (run.monetary.empty() ? "C" : run.monetary) + "';\n");
      loadTables();
      const Snapshot before = snapshot();
      const auto holds = oracle(before, run, java);
      auto judge = [&](const std::string& name, bool exact, const std::string& why) {
        ++checks;
        if (exact) ++exactChecks;
        if (!why.empty() && !failures.count(name)) failures[name] = run.name() + ": " + why;
      };
      const Reports values = reportsOf(program("values", run));
      const Snapshot afterValues = snapshot();
      for (const Table& t : tables_) {
        if (t.keys()) continue;
        for (const Row& r : t.rows) {
          const std::string name = checkName(language, t, r);
          const std::string row = t.name + " " + std::to_string(r.id);
          const std::string copy = t.name + " " + std::to_string(r.id + kCopy);
          if (!before.count(row)) {
            ++notApplicable;
            notApplicableNames.insert(name);
            continue;
          }
          const bool exact = holds.count(row) && holds.at(row);
          const auto report = values.find(row);
          const std::string was = rowText(before, row), now = rowText(afterValues, row),
                            copied = rowText(afterValues, copy);
          std::string why;
          if (report == values.end()) {
            why = "no report";
          } else if (now != was) {
            why = "written back as " + now + " from " + was + " (" + report->second + ")";
          } else if (exact) {
            if (report->second != "ok") why = "refused a value its type holds: " + report->second;
            else if (copied != was) why = "copied as " + copied + " from " + was;
          } else if (report->second == "ok") {
            why = "wrote back " + was + ", which its type cannot hold, instead of failing";
          } else if (!startsWith(report->second, "error ") || !namesColumn(report->second, t.columns[r.attr])) {
            why = "failed without naming " + t.columns[r.attr] + ": " + report->second;
          } else if (copied != "(none)") {
            why = "copied as " + copied + " after failing";
          }
          judge(name, exact, why);
        }
      }
      // The key tables: each row reaches its own row only, or fails naming
      // k; every row of the table is then as the reports say.
      auto judgeKeys = [&](const std::string& step, const Snapshot& was, const Snapshot& now, const Reports& reports) {
        for (const Table& t : tables_) {
          if (!t.keys()) continue;
          for (const Row& r : t.rows) {
            const std::string name = checkName(language, t, r, step);
            const std::string n = std::to_string(r.id), row = t.name + " " + n;
            if (!before.count(row)) {
              ++notApplicable;
              notApplicableNames.insert(name);
              continue;
            }
            const bool exact = holds.count(row) && holds.at(row);
            const auto report = reports.find(row);
            const std::string old = rowText(was, row);
            std::string expected = old;
            if (report != reports.end() && report->second == "ok")
              expected = step == "update" ? old.substr(0, old.rfind('|') + 1) + "'r" + n + "x'" : "(none)";
            const std::string actual = rowText(now, row);
            std::string why;
            if (report == reports.end()) {
              why = "no report";
            } else if (exact && report->second != "ok") {
              why = step + " refused a key its type holds: " + report->second;
            } else if (!exact && report->second == "ok") {
              why = step + " went through with a key its type cannot hold";
            } else if (!exact && (!startsWith(report->second, "error ") || !namesColumn(report->second, "k"))) {
              why = step + " failed without naming k: " + report->second;
            }
            // Every row of the table must be as expected, whatever row the
            // step was run on; a row another step reached shows here.
            if (why.empty() && actual != expected) why = step + " left " + actual + " where " + expected + " was expected";
            judge(name, exact, why);
          }
        }
      };
      const Reports updates = reportsOf(program("update", run));
      const Snapshot afterUpdates = snapshot();
      judgeKeys("update", afterValues, afterUpdates, updates);
      const Reports deletes = reportsOf(program("delete", run));
      judgeKeys("delete", afterUpdates, snapshot(), deletes);
    }
    verdict(language, failures, checks, exactChecks, notApplicable, notApplicableNames);
  }

  // Counts the checks and fails the test on each unlisted failure, and on
  // each listed check that now holds.
  void verdict(const std::string& language, const std::map<std::string, std::string>& failures, std::size_t checks,
               std::size_t exactChecks, std::size_t notApplicable, const std::set<std::string>& notApplicableNames) {
    std::size_t pairs = 0, keyPairs = 0;
    for (const Table& t : tables_) (t.keys() ? keyPairs : pairs) += t.columns.size();
    const std::string prefix = language + " " + (kPg ? "pg" : "sqlite") + " ";
    std::size_t known = 0;
    for (const auto& [name, why] : failures) {
      std::cout << "FAILS " << name << ": " << why << "\n";
      if (kKnownFailures.count(name)) ++known;
      else ADD_FAILURE() << name << ": " << why << drawnWith();
    }
    for (const std::string& name : kKnownFailures)
      if (startsWith(name, prefix) && !failures.count(name))
        ADD_FAILURE() << name << ": holds now (or is no check); take it off the list of known failures";
    for (const std::string& name : notApplicableNames) std::cout << "NOT APPLICABLE (the database refuses the key) " << name << "\n";
    std::cout << language << " on " << (kPg ? "PostgreSQL" : "SQLite") << ": " << pairs
              << " (column type, attribute type) pairs and " << keyPairs << " key pairs, " << runs().size() << " runs, "
              << checks << " checks (" << exactChecks << " must be exact, " << checks - exactChecks
              << " must refuse), " << failures.size() << " checks fail in some run (" << known
              << " of them known), " << notApplicable << " not applicable;" << drawnWith() << "\n";
  }
  static std::string drawnWith() {
    return " values drawn with KIV_VALUE_SEED=" + std::to_string(kDraw.seed) +
           " KIV_VALUE_COUNT=" + std::to_string(kDraw.count);
  }

  // A PostgreSQL server of the test's own, started with LOCPATH set to a
  // folder of locales built by localedef; stopped when the object goes.
  class LocaleServer {
  public:
    LocaleServer(const std::filesystem::path& home, const std::filesystem::path& locales) {
      CommandResult started = runCommand("env -u KIV_PG_PORT -u KIV_PG_DIR TMPDIR='" + home.string() + "' LOCPATH='" +
                                         locales.string() + "' '" + script() + "' start 2>/dev/null");
      for (const std::string& line : lines(started.output)) {
        const std::size_t equals = line.find('=');
        if (!startsWith(line, "export KIV_PG_") || equals == std::string::npos) continue;
        values_[line.substr(7, equals - 7)] = line.substr(equals + 1);
      }
    }
    ~LocaleServer() {
      if (!value("KIV_PG_DIR").empty()) runCommand("KIV_PG_DIR='" + value("KIV_PG_DIR") + "' '" + script() + "' stop");
    }
    std::string value(const std::string& name) const {
      auto found = values_.find(name);
      return found == values_.end() ? std::string() : found->second;
    }

  private:
    static std::string script() { return env("KIV_SOURCE_DIR") + "/testing/pg-server.sh"; }
    std::map<std::string, std::string> values_;
  };

  static OwnDataSource* source_;
  static LocaleServer* localeServer_;
  static std::vector<std::unique_ptr<kiv::testing::ScopedEnv>>* serverEnv_;
  static std::filesystem::path localeHome_;
  std::vector<Table> tables_;
  std::string credentials_, jar_;
};

OwnDataSource* ConversionTable::source_ = nullptr;
ConversionTable::LocaleServer* ConversionTable::localeServer_ = nullptr;
std::vector<std::unique_ptr<kiv::testing::ScopedEnv>>* ConversionTable::serverEnv_ = nullptr;
std::filesystem::path ConversionTable::localeHome_;

TEST_F(ConversionTable, Cpp) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  planTables("c");
  ASSERT_FALSE(HasFailure());
  loadTables();
  mapTables("conv");
  ASSERT_FALSE(HasFailure());
  buildCpp();
  ASSERT_FALSE(HasFailure());
  runTable("C++", [this](const std::string& step, const Setting& run) { return runCpp(step, run); });
}

TEST_F(ConversionTable, Java) {
  const StagedTemplates templates(StagedTemplates::Java);
  planTables("j");
  ASSERT_FALSE(HasFailure());
  loadTables();
  mapTables("conv");
  ASSERT_FALSE(HasFailure());
  buildJava();
  ASSERT_FALSE(HasFailure());
  const std::unique_ptr<StepProgram> java = startJava();
  runTable("Java", [&java](const std::string& step, const Setting& run) { return java->step(step + " " + run.zone); });
  const CommandResult ended = java->finish();
  EXPECT_EQ(ended.status, 0) << ended.output.substr(0, 5000);
}

}  // namespace
