// conversion_values.hpp - the values the conversion table draws for a
// column type beside those chosen by hand: the limits of every form a value
// passes through on its way (the C and Java integer widths, the 16-bit
// fields of the date structures, a float's 24-bit mantissa, a double's 53,
// the 31 digits of a packed decimal, the widths of text columns and of the
// runtime's fetch buffer, the fresh values of the value types: today, the
// epoch, zero, empty; the current time of day is left out, as whether a
// value meets it depends on the second the program reads it in), and
// values drawn at random across the column
// type's whole domain. The draw is seeded: the same seed gives the same
// values, so a failure is met again with the seed the table prints.
#ifndef KIV_TEMPLATES_TESTS_CONVERSION_VALUES_HPP
#define KIV_TEMPLATES_TESTS_CONVERSION_VALUES_HPP

#include "conversion_oracle.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// The seed and the number of random values a column type: KIV_VALUE_SEED
// and KIV_VALUE_COUNT, else a fixed seed and a few values, so that the
// test command always draws the same ones.
struct ValueDraw {
  std::uint64_t seed = 20261215;
  std::size_t count = 3;
  static ValueDraw fromEnvironment() {
    ValueDraw draw;
    if (const char* seed = std::getenv("KIV_VALUE_SEED"); seed != nullptr && *seed != '\0')
      draw.seed = std::strtoull(seed, nullptr, 10);
    if (const char* count = std::getenv("KIV_VALUE_COUNT"); count != nullptr && *count != '\0')
      draw.count = std::strtoull(count, nullptr, 10);
    return draw;
  }
};

// Draws the values of one column type of one database.
class ValueDrawer {
public:
  ValueDrawer(bool pg, std::uint64_t seed) : pg_(pg), random_(seed) {}

  // The values at the limits of the forms a column type's values pass
  // through, and `count` values drawn from its domain, as SQL literals the
  // database's shell stores.
  std::vector<std::string> limits(const std::string& type) const { return limitsFor(type); }
  std::vector<std::string> drawn(const std::string& type, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
      std::string value = drawnFor(type);
      if (!value.empty()) out.push_back(value);
    }
    return out;
  }

private:
  // The whole numbers at the ends of the integer forms, within [low, high]
  // of the column type: 8, 16, 32 and 64 bits, signed and unsigned, and
  // the last whole numbers a float and a double hold in a row.
  static std::vector<std::string> wholeLimits(long double low, long double high) {
    std::vector<std::string> out;
    for (const char* n : {"-129", "-128", "127", "128", "255", "256", "-32769", "-32768", "32767", "32768", "65535",
                          "65536", "-2147483649", "-2147483648", "2147483647", "2147483648", "4294967295",
                          "4294967296", "16777216", "16777217", "9007199254740993", "-9223372036854775808",
                          "9223372036854775807"}) {
      const long double x = std::strtold(n, nullptr);
      if (x >= low && x <= high) out.push_back(n);
    }
    return out;
  }
  // The numbers at the ends of a float and of a double, decimals that
  // neither holds exactly, and whole numbers a database writes in exponent
  // form (a float's 123456792 as 1.2345679e+08, 2^63 and 2^64 as a
  // double's).
  static std::vector<std::string> floatingLimits(bool single) {
    std::vector<std::string> out = {"0.1", "0.3", "1.1", "1e-38", "16777216", "16777217", "16777218", "123456792",
                                    "3.4028235e38", "1.17549435e-38", "1.4e-45"};
    if (!single)
      for (const char* n : {"9007199254740993", "2.2250738585072014e-308", "4.9e-324", "1.7976931348623157e308",
                            "9223372036854775807", "9223372036854775808", "18446744073709551616", "1e19"})
        out.push_back(n);
    return out;
  }
  std::string text(const std::string& bytes) const { return Oracle(db()).textLiteral(bytes); }
  kiv::testing::SampleDatabase db() const {
    return pg_ ? kiv::testing::SampleDatabase::Pg : kiv::testing::SampleDatabase::Sqlite;
  }
  // A text of `length` characters, made by the database.
  std::string repeated(const std::string& unit, std::size_t times) const {
    return pg_ ? "repeat('" + unit + "', " + std::to_string(times) + ")"
               : "replace(hex(zeroblob(" + std::to_string(times) + ")), '00', '" + unit + "')";
  }

  std::vector<std::string> limitsFor(const std::string& type) const {
    const std::string t = lower(type);
    if (!pg_) {
      // SQLite keeps any number in a column of any type.
      if (t == "blob") return {"CAST(" + repeated("ab", 500000) + " AS BLOB)", repeated("ab", 500000), "X''"};
      // The years at the ends of what the classes write (0, 9999, 10000,
      // 32767), in the digits the C++ classes write and with the sign
      // the Java classes write a year past 9999 with.
      if (t == "date")
        return {"date('now')", "'1970-01-01'", "''", "0", "'0000-01-01'", "'9999-12-31'", "'10000-01-01'",
                "'32767-12-31'", "'+10000-01-01'"};
      if (t == "time") return {"'00:00:00'", "''", "0"};
      if (t == "timestamp" || t == "datetime")
        return {"datetime(date('now'))", "'1970-01-01 00:00:00'", "''", "0", "'0000-01-01 00:00:00'",
                "'9999-12-31 23:59:59.999999999'", "'10000-01-01 00:00:00'", "'+32767-12-31 23:59:59'"};
      // An integer column holds every whole number and keeps a real as
      // it is; the 32-bit ones meet every column (an unsigned long is
      // written to each).
      std::vector<std::string> out = {"2147483647", "2147483648", "-2147483649", "4294967295", "4294967296"};
      const bool integral = typeIs(t, "int") || typeIs(t, "smallint") || typeIs(t, "tinyint") || typeIs(t, "bigint");
      if (t == "integer") out = wholeLimits(-9223372036854775808.0L, 9223372036854775807.0L);
      if (integral)
        for (const char* n : {"0.1", "0.3", "1.1", "1e-38", "16777217"}) out.push_back(n);
      if (t == "real" || t == "double" || t == "float") out = floatingLimits(false);
      if (typeIs(t, "char")) out.push_back("'0123456789'");
      if (typeIs(t, "varchar")) out.push_back(repeated("x", 30));
      if (t == "text" || t == "clob") out.push_back(repeated("ab", 32769));
      if (typeIs(t, "numeric") || typeIs(t, "decimal"))
        for (const char* n : {"1234567890123456789012345678901", "12345678901234567890123456789012"}) out.push_back(n);
      return out;
    }
    if (t == "smallint") return wholeLimits(-32768, 32767);
    if (t == "integer") return wholeLimits(-2147483648.0L, 2147483647.0L);
    if (t == "bigint") return wholeLimits(-9223372036854775808.0L, 9223372036854775807.0L);
    if (t == "real") return floatingLimits(true);
    if (t == "double precision") return floatingLimits(false);
    if (t == "numeric") {
      // A NUMERIC without a declared scale keeps the zeros it is given.
      std::vector<std::string> out = {"5.00", "100.0", "'-0.0'", "0.000", "1234567890123456789012345678901",
                                      "12345678901234567890123456789012", "0.1234567890123456789012345678901"};
      for (const std::string& n : wholeLimits(-9223372036854775808.0L, 9223372036854775807.0L)) out.push_back(n);
      return out;
    }
    if (t == "numeric(38,10)") return {"123456789012345678901.0000000000", "1234567890123456789012345678"};
    if (t == "money") return {"0", "21474836.47", "21474836.48", "-21474836.49", "42949672.95"};
    if (t == "char(10)") return {"'0123456789'"};
    if (t == "varchar(30)") return {repeated("x", 30)};
    if (t == "text") return {repeated("ab", 32769)};
    if (t == "bytea") return {"decode(" + repeated("ab", 32769) + ", 'hex')"};
    if (t == "date")
      return {"current_date", "'1970-01-01'", "'32767-12-31'", "'32768-01-01'", "'0001-01-01 BC'", "'9999-12-31'",
              "'10000-01-01'"};
    if (t == "time") return {"'00:00:00'"};
    if (t == "timestamp")
      return {"current_date::timestamp", "'1970-01-01 00:00:00'", "'32767-12-31 00:00:00'",
              "'9999-12-31 23:59:59.999999'", "'10000-01-01 00:00:00'", "'0001-12-31 23:59:59 BC'"};
    if (t == "timestamptz") return {"current_date::timestamptz", "'1970-01-01 00:00:00+00'"};
    return {};
  }

  std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random_); }
  // A whole number of up to `bits` bits (the sign aside), every width
  // equally likely, so small and large magnitudes both come.
  std::string whole(int bits, bool sign = true) {
    const int width = 1 + static_cast<int>(below(static_cast<std::uint64_t>(bits)));
    std::uint64_t n = width >= 64 ? random_() : (random_() & ((std::uint64_t{1} << width) - 1)) | (std::uint64_t{1} << (width - 1));
    return (sign && below(2) ? "-" : "") + std::to_string(n);
  }
  std::string digits(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + below(10));
    return out;
  }
  // A decimal of up to `whole` and `fraction` digits, trailing zeros kept
  // as drawn.
  std::string decimal(std::size_t wholeDigits, std::size_t fraction) {
    std::string n = digits(1 + below(wholeDigits));
    n.erase(0, std::min(n.find_first_not_of('0'), n.size() - 1));
    const std::size_t f = below(fraction + 1);
    return (below(2) ? "-" : "") + n + (f ? "." + digits(f) : "");
  }
  // Any finite double (or float), every exponent equally likely.
  std::string floating(bool single) {
    for (;;) {
      if (single) {
        const auto bits = static_cast<std::uint32_t>(random_());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) return shortest(f);
      } else {
        const std::uint64_t bits = random_();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) return shortest(d);
      }
    }
  }
  // A text of characters of one to four bytes, quotes and blanks among them.
  std::string someText(std::size_t most) {
    static const std::vector<std::string> pieces = {"a", "Z", "0", "9", " ", "'", "\"", "\\", "-", ".", ":", "%",
                                                    "\xC3\xA9", "\xC3\x9F", "\xE6\x97\xA5", "\xF0\x9F\x99\x82"};
    std::string out;
    const std::size_t length = below(most + 1);
    for (std::size_t i = 0; i < length; ++i) out += pieces[below(pieces.size())];
    return out;
  }
  std::string two(std::uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }
  // A day of the years first..last, as Y-M-D (four digits at least).
  std::string day(long first, long last) {
    const long year = first + static_cast<long>(below(static_cast<std::uint64_t>(last - first + 1)));
    const int month = 1 + static_cast<int>(below(12));
    int d = 1 + static_cast<int>(below(31));
    while (!validDay(year, month, d)) --d;
    std::string y = std::to_string(year);
    return std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y + "-" + two(static_cast<std::uint64_t>(month)) + "-" +
           two(static_cast<std::uint64_t>(d));
  }
  std::string timeOfDay(std::size_t fractionDigits) {
    std::string t = two(below(24)) + ":" + two(below(60)) + ":" + two(below(60));
    const std::size_t f = below(fractionDigits + 1);
    return f ? t + "." + digits(f) : t;
  }
  // Most dates in the years every type holds; on PostgreSQL some beyond
  // them, up to the end of its range.
  std::string someDay() {
    if (!pg_ || below(4) != 0) return day(1, 9999);
    return below(2) ? day(10000, 294276) : day(1, 4713) + " BC";
  }

  std::string drawnFor(const std::string& type) {
    const std::string t = lower(type);
    if (!pg_) {
      if (typeIs(t, "int") || typeIs(t, "smallint") || typeIs(t, "tinyint") || typeIs(t, "bigint") || t == "boolean")
        return whole(64);
      if (t == "real" || t == "double" || t == "float") return floating(below(2) == 0);
      if (typeIs(t, "numeric") || typeIs(t, "decimal")) return decimal(20, 12);
      if (typeIs(t, "char") || typeIs(t, "varchar")) return text(someText(typeIs(t, "char") ? 10 : 30));
      if (t == "text" || t == "clob" || t == "longtext") return text(someText(40));
      if (t == "date") return "'" + someDay() + "'";
      if (t == "time") return "'" + timeOfDay(9) + "'";
      if (t == "timestamp" || t == "datetime") return "'" + someDay() + " " + timeOfDay(9) + "'";
      if (t == "blob") return "X'" + hexOf(someText(20)) + "'";
      return "";
    }
    if (t == "smallint") return whole(15);
    if (t == "integer") return whole(31);
    if (t == "bigint") return whole(63);
    if (t == "real") return "'" + floating(true) + "'";
    if (t == "double precision") return "'" + floating(false) + "'";
    if (t == "numeric(38,10)") return decimal(28, 10);
    if (t == "numeric") return decimal(40, 20);
    if (t == "money") return "'" + whole(62) + "'::numeric / 100";
    if (t == "char(10)") return text(someText(10));
    if (t == "varchar(30)") return text(someText(30));
    if (t == "text") return text(someText(40));
    if (t == "date") return "'" + someDay() + "'";
    if (t == "time") return "'" + timeOfDay(6) + "'";
    if (t == "timetz") return "'" + timeOfDay(6) + (below(2) ? "+" : "-") + two(below(16)) + ":" + two(below(60)) + "'";
    if (t == "timestamp") return "'" + someDay() + " " + timeOfDay(6) + "'";
    if (t == "timestamptz") return "'" + someDay() + " " + timeOfDay(6) + "+00'";
    if (t == "interval") return "'" + whole(20) + " days " + timeOfDay(6) + "'";
    if (t == "bytea") return "'\\x" + hexOf(someText(20)) + "'";
    return "";
  }

  bool pg_;
  std::mt19937_64 random_;
};

#endif
