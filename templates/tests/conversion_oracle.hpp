// conversion_oracle.hpp - the oracle of the conversion tables: whether an
// attribute type can hold a value the database stores. It parses the value
// into the domain of the type (integer ranges, binary32 and binary64,
// decimal digits, valid text, dates and times in the forms the classes
// write) and renders the literals that stand for what a class would bind
// for it; the test lets the database store each of them in a value of the
// same type, and the type holds the value when one of them comes back as
// the stored value byte for byte. The column table and the call table both
// judge their checks by it, so a mend of the oracle reaches both.
#ifndef KIV_TEMPLATES_TESTS_CONVERSION_ORACLE_HPP
#define KIV_TEMPLATES_TESTS_CONVERSION_ORACLE_HPP

#include "kiv/testing/odbc_world.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

inline std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
// Whether a database type is of the named kind ("TIMESTAMP" for
// "timestamp(3)" and "TIMESTAMPTZ"), in any case.
inline bool typeIs(const std::string& type, const std::string& name) {
  return lower(type).rfind(lower(name), 0) == 0;
}
inline std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r"), last = text.find_last_not_of(" \t\n\r");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}
inline std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}
inline std::string bytesOfHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}
inline bool validUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra == 1 && c < 0xC2)) return false;
    for (int k = 1; k <= extra; ++k)
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// A stored value as the oracle reads it: null, or the database's text of
// it; on SQLite also its storage class ("integer", "real", "text", "blob"),
// on PostgreSQL also its number (a money value's plain digits, a truth
// value's 1 or 0), its local time in the program's zone, and whether that
// zone skips that local time (a time stamp without a zone may hold one).
struct Stored {
  bool null = true;
  std::string storage;
  std::string text;
  std::string number;
  std::string local;
  bool skipped = false;
};

// Whether a zoned time stamp's text has an offset of odd seconds, as the
// server writes a local mean time ("1850-06-01 12:00:00-04:56:02").
inline bool offsetHasSeconds(const std::string& text) {
  const std::size_t space = text.find(' ');
  if (space == std::string::npos || space + 9 > text.size()) return false;
  const std::size_t sign = text.find_first_of("+-", space + 9);
  return sign != std::string::npos && std::count(text.begin() + static_cast<long>(sign), text.end(), ':') == 2;
}

// A number written in decimal, as its sign, its integer digits (no leading
// zeros) and its fraction digits as written.
struct Decimal {
  bool negative = false;
  std::string whole, fraction;
  bool integral() const { return fraction.find_first_not_of('0') == std::string::npos; }
  std::string text(bool keepScale) const {
    std::string out = (negative && (!integral() || whole != "0") ? "-" : "") + whole;
    if (keepScale && !fraction.empty()) out += "." + fraction;
    return out;
  }
};

// A number in the usual forms (sign, digits, point, exponent), spaces
// around it allowed.
inline std::optional<Decimal> parseDecimal(const std::string& input) {
  const std::string text = trimmed(input);
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  std::string whole, fraction;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) whole += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) fraction += text[i++];
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t used = 0;
    try {
      exponent = std::stol(text.substr(i + 1), &used);
    } catch (...) {
      return std::nullopt;
    }
    if (used == 0 || std::labs(exponent) > 400) return std::nullopt;
    i += 1 + used;
  }
  if (i != text.size()) return std::nullopt;
  // The exponent moves the point.
  for (; exponent > 0; --exponent) {
    whole += fraction.empty() ? '0' : fraction[0];
    if (!fraction.empty()) fraction.erase(0, 1);
  }
  for (; exponent < 0; ++exponent) {
    fraction.insert(0, 1, whole.empty() ? '0' : whole.back());
    if (!whole.empty()) whole.pop_back();
  }
  d.whole = whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (d.whole.empty()) d.whole = "0";
  d.fraction = fraction;
  return d;
}

// The shortest text that reads back as the floating-point value.
template <class Float> std::string shortest(Float value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "";
}

// What an attribute type holds: its domain, and for whole numbers its range.
enum class Domain { Whole, Binary32, Binary64, Decimal, Truth, Text, Bytes, Date, Time, Stamp, Unknown };
struct TypeDomain {
  Domain domain = Domain::Unknown;
  long double low = 0, high = 0;    // Whole: the range
  std::size_t digits = 0;           // Decimal: at most this many (0: any); Time: fraction digits
  bool utf8 = false, noNul = false; // Text: valid UTF-8 only, no NUL
  long lastYear = 9999;             // dates: from the year 1 until the end of this one
};

inline TypeDomain domainOf(const std::string& type, bool java) {
  auto whole = [](long double low, long double high) {
    TypeDomain d;
    d.domain = Domain::Whole;
    d.low = low;
    d.high = high;
    return d;
  };
  auto of = [](Domain domain) {
    TypeDomain d;
    d.domain = domain;
    return d;
  };
  const std::string t = lower(type);
  if (t == "char" || t == "byte") return whole(-128, 127);
  if (t == "unsigned char") return whole(0, 255);
  if (t == "short") return whole(-32768, 32767);
  if (t == "unsigned short") return whole(0, 65535);
  if (t == "int" || t == "integer" || (!java && t == "long")) return whole(-2147483648.0L, 2147483647.0L);
  if (t == "unsigned long") return whole(0, 4294967295.0L);
  if (t == "long") return whole(-9223372036854775808.0L, 9223372036854775807.0L);
  if (t == "float") return of(Domain::Binary32);
  if (t == "double") return of(Domain::Binary64);
  if (t == "ibinarycodeddecimal" || t == "bigdecimal") {
    TypeDomain d = of(Domain::Decimal);
    d.digits = java ? 0 : 31;
    return d;
  }
  if (t == "iboolean" || t == "boolean") return of(Domain::Truth);
  if (t == "istring" || t == "idaclobdo" || t == "char*" || t == "wchar_t*" || t == "string" || t == "idadbclobdo") {
    TypeDomain d = of(Domain::Text);
    // Every text type holds UTF-8 only: a Java string holds characters,
    // and the C++ runtime refuses to write bytes that are no UTF-8 (which
    // PostgreSQL refuses too), though a C++ string reads them.
    d.utf8 = true;
    d.noNul = t == "char*" || t == "wchar_t*";
    return d;
  }
  if (t == "byte[]" || t == "daiostream" || t == "idablobdo") return of(Domain::Bytes);
  TypeDomain d;
  if (t == "idate" || t == "java.sql.date") d.domain = Domain::Date;
  if (t == "itime" || t == "time") d.domain = Domain::Time;
  if (t == "itimestamp" || t == "timestamp") d.domain = Domain::Stamp;
  // java.sql.Time carries milliseconds, the other types nanoseconds. Java's
  // dates have no 1582-10-05 to 1582-10-14 and no end at 9999; C++ writes
  // the four-digit years of ISO dates.
  d.digits = java && d.domain == Domain::Time ? 3 : 9;
  if (java) d.lastYear = 999999999;
  return d;
}

// A date, a time or both, as parsed from a database's text.
struct Moment {
  bool hasDate = false, hasTime = false;
  bool signedYear = false;  // a year of five digits or more written with "+"
  long year = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string fraction;  // digits as written
};

inline bool validDay(long year, int month, int day) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// "Y-M-D", "H:M:S[.f]" or both with a space between; a PostgreSQL text may
// end in " BC" (which no type here holds), and a zoned value is read as the
// local time of the program's zone, since a text with an offset is none of
// these.
inline std::optional<Moment> parseMoment(const std::string& text) {
  Moment m;
  std::size_t i = 0;
  auto number = [&](std::size_t most) -> std::optional<long> {
    std::size_t start = i;
    while (i < text.size() && i - start < most && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == start) return std::nullopt;
    return std::stol(text.substr(start, i - start));
  };
  auto expect = [&](char c) { return i < text.size() && text[i++] == c; };
  const bool dateFirst = text.find('-') != std::string::npos && text.find('-') < text.find(':');
  if (dateFirst) {
    // A year past 9999 may carry its sign, as ISO writes it.
    if (i < text.size() && text[i] == '+') {
      m.signedYear = true;
      ++i;
    }
    auto y = number(9);
    if (!y || !expect('-')) return std::nullopt;
    auto mo = number(2);
    if (!mo || !expect('-')) return std::nullopt;
    auto d = number(2);
    if (!d) return std::nullopt;
    m.hasDate = true;
    m.year = *y;
    if (m.signedYear && m.year < 10000) return std::nullopt;
    m.month = static_cast<int>(*mo);
    m.day = static_cast<int>(*d);
    if (!validDay(m.year, m.month, m.day)) return std::nullopt;
    if (i == text.size()) return m;
    if (!expect(' ')) return std::nullopt;
  }
  auto h = number(2);
  if (!h || !expect(':')) return std::nullopt;
  auto mi = number(2);
  if (!mi || !expect(':')) return std::nullopt;
  auto s = number(2);
  if (!s) return std::nullopt;
  m.hasTime = true;
  m.hour = static_cast<int>(*h);
  m.minute = static_cast<int>(*mi);
  m.second = static_cast<int>(*s);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) m.fraction += text[i++];
  }
  if (i != text.size() || m.hour > 23 || m.minute > 59 || m.second > 59) return std::nullopt;
  return m;
}

// The text the classes write for a moment: a fraction of a second with 3,
// 6 or 9 digits (a time's with as many as it needs), none when it is zero;
// a year past 9999 with its sign where `signedYears` (Java on SQLite).
inline std::string momentText(const Moment& m, bool date, bool time, bool signedYears = false) {
  char buffer[64];
  std::string out;
  if (date) {
    std::snprintf(buffer, sizeof buffer, "%s%04ld-%02d-%02d", signedYears && m.year > 9999 ? "+" : "", m.year, m.month,
                  m.day);
    out += buffer;
  }
  if (time) {
    std::snprintf(buffer, sizeof buffer, "%s%02d:%02d:%02d", date ? " " : "", m.hour, m.minute, m.second);
    out += buffer;
    std::string fraction = m.fraction;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction + std::string(date ? (3 - fraction.size() % 3) % 3 : 0, '0');
  }
  return out;
}

// The binds a class could make of a value, as literals of the database.
class Oracle {
public:
  explicit Oracle(kiv::testing::SampleDatabase database) : pg_(database == kiv::testing::SampleDatabase::Pg) {}

  // A text as a literal of the database.
  std::string textLiteral(const std::string& bytes) const {
    if (!pg_) return "CAST(X'" + hexOf(bytes) + "' AS TEXT)";
    std::string out = "'";
    for (char c : bytes) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }

  // The literals that stand for what a class binds when its attribute of
  // domain d holds the stored value s of a column (or a routine's value) of
  // type columnType: none when the type cannot hold the value at all. The
  // type holds the value when one of them stores s again.
  std::vector<std::string> binds(const TypeDomain& d, const std::string& columnType, const Stored& s, bool java) const {
    std::vector<std::string> out;
    if (s.null) return {"NULL"};
    const bool binary = typeIs(columnType, "BLOB") || typeIs(columnType, "BYTEA");
    const bool blob = s.storage == "blob";
    const std::string& number = s.number;
    switch (d.domain) {
    case Domain::Whole: {
      auto value = blob ? std::nullopt : parseDecimal(number);
      if (!value || !value->integral() || value->whole.size() > 25) break;
      const long double n = std::strtold(value->text(false).c_str(), nullptr);
      if (n < d.low || n > d.high) break;
      numberLiterals(value->text(false), out, false);
      break;
    }
    case Domain::Binary32:
    case Domain::Binary64: {
      if (blob) break;
      double x;
      const std::string t = lower(trimmed(number));
      if (t == "inf" || t == "infinity" || t == "-inf" || t == "-infinity" || t == "nan") {
        x = t == "nan" ? NAN : t[0] == '-' ? -INFINITY : INFINITY;
      } else if (parseDecimal(number)) {
        // A PostgreSQL real is a binary32 whose text is its shortest form.
        x = pg_ && typeIs(columnType, "REAL") ? static_cast<double>(std::strtof(t.c_str(), nullptr))
                                              : std::strtod(t.c_str(), nullptr);
      } else {
        break;
      }
      // A float holds the nearest binary32, which goes out as its value or
      // as its own shortest text. A C++ float goes out one way only: as
      // its very value where it is whole (3.4028234663852886e38, 2^64), as
      // its shortest text where it has a fraction (0.1); so a whole float
      // does not also hold the number its shortest text stands for (1e20).
      std::vector<std::string> texts;
      if (d.domain == Domain::Binary32) {
        const float f = static_cast<float>(x);
        x = f;
        if (std::isfinite(x) && (java || x != std::trunc(x))) texts.push_back(shortest(f));
      }
      if (std::isfinite(x)) texts.insert(texts.begin(), shortest(x));
      if (std::isnan(x)) {
        if (pg_) out.push_back("CAST('NaN' AS float8)");
      } else if (std::isinf(x)) {
        out.push_back(pg_ ? std::string("CAST('") + (x < 0 ? "-" : "") + "Infinity' AS float8)" : x < 0 ? "-9e999" : "9e999");
      }
      // A class gives a character column of PostgreSQL the server's own
      // text of the double, and no other spelling of it (not the digits
      // of a numeric, 18446744073709551616, nor "1e+14" for 100000000000000).
      const bool character = typeIs(columnType, "CHAR") || typeIs(columnType, "VARCHAR") || typeIs(columnType, "TEXT");
      for (const std::string& text : texts) {
        if (pg_) {
          if (!character) numberLiterals(text, out, false);
          out.push_back("CAST('" + text + "' AS float8)");
        } else {
          // A double goes out as a real, as an integer where it is whole,
          // or as its text.
          out.push_back(text);
          out.push_back(textLiteral(text));
          if (text.find_first_of(".e") == std::string::npos) out.push_back(text + ".0");
        }
      }
      break;
    }
    case Domain::Decimal: {
      if (blob) break;
      // A SQLite real is held as the shortest decimal that reads back as it
      // (its number).
      std::optional<Decimal> value = parseDecimal(number);
      if (!value) break;
      // Zeros at the end that a column of a declared scale writes again
      // need no digits of the decimal's own.
      std::string fraction = value->fraction;
      if (columnType.find(',') != std::string::npos)
        fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
      const std::size_t precision = (value->whole == "0" ? 0 : value->whole.size()) + fraction.size();
      if (d.digits && precision > d.digits) break;
      numberLiterals(value->text(true), out, true);
      break;
    }
    case Domain::Truth: {
      if (blob) break;
      const std::string t = lower(trimmed(number));
      auto value = parseDecimal(t);
      int truth = -1;
      if (t == "true" || t == "t") truth = 1;
      if (t == "false" || t == "f") truth = 0;
      if (value && value->integral() && (value->whole == "0" || value->whole == "1")) truth = value->whole == "1";
      if (truth < 0) break;
      // A truth value goes out as 1 or 0, and to a boolean of PostgreSQL as
      // itself; to any other type there it goes as the number (json keeps
      // 1, never true).
      out.push_back(truth ? "1" : "0");
      if (pg_ && typeIs(columnType, "BOOL")) out.push_back(truth ? "'true'" : "'false'");
      break;
    }
    case Domain::Text: {
      // A C++ string binds a binary column's bytes; a Java one holds text
      // only, which SQLite keeps as text in a column of any type.
      const bool bytes = binary && !java;
      if (bytes != (pg_ ? binary : blob)) break;
      const std::string text = pg_ && binary ? bytesOfHex(s.text.substr(2)) : s.text;
      if (s.storage == "real" && (text == "Inf" || text == "-Inf")) break;
      if (!bytes && ((d.utf8 && !validUtf8(text)) || (d.noNul && text.find('\0') != std::string::npos))) break;
      if (bytes) out.push_back(pg_ ? "'\\x" + hexOf(text) + "'" : "X'" + hexOf(text) + "'");
      else out.push_back(textLiteral(text));
      break;
    }
    case Domain::Bytes: {
      // Bytes go out as the column's kind: bytes, or characters. A Java
      // stream of a character column is a text stream, read and sent as a
      // Java string: it holds characters, and bytes that are no UTF-8 spell
      // none.
      if (binary) {
        if (pg_) out.push_back("'" + s.text + "'");
        else if (blob) out.push_back("X'" + hexOf(s.text) + "'");
      } else if (!blob && (!java || validUtf8(s.text))) {
        out.push_back(textLiteral(s.text));
      }
      break;
    }
    case Domain::Date:
    case Domain::Time:
    case Domain::Stamp: {
      if (!pg_ && s.storage != "text") break;
      // Java's dates also hold PostgreSQL's infinities and the dates before
      // the common era, as its driver reads them.
      if (pg_ && java && d.domain != Domain::Time &&
          (s.local == "infinity" || s.local == "-infinity" || s.local.find(" BC") != std::string::npos)) {
        out.push_back(textLiteral(s.local));
        break;
      }
      // Java's dates and time stamps are instants of the program's zone: a
      // local time the zone skips is none, and the driver reads it as
      // another (an hour later).
      if (pg_ && java && s.skipped) break;
      auto m = parseMoment(pg_ ? s.local : s.text);
      if (!m) break;
      // Java's dates have no 1582-10-05 to 1582-10-14: the driver reads a
      // local time of those days, zoned or not, as one ten days later.
      const bool julianGap = java && m->hasDate && m->year == 1582 && m->month == 10 && m->day > 4 && m->day < 15;
      // A Java time stamp of a zoned value also goes out as the instant
      // itself, which the driver sends with its offset: it holds both
      // instants of the hour the clocks go back, whose local time alone
      // stands for the later.
      // Not so before the zone's standard time, whose local mean time
      // (an offset of odd seconds, New York's -4:56:02) java.util's zones
      // do not know: there the time stamp goes as the instant of its local
      // time, the later one where the clocks passed it twice.
      const bool meanTime = pg_ && offsetHasSeconds(s.text);
      if (pg_ && java && !julianGap && !meanTime && d.domain == Domain::Stamp && typeIs(columnType, "TIMESTAMPTZ"))
        out.push_back(textLiteral(s.text));
      // What the attribute's type holds of it.
      const bool holdsDate = d.domain != Domain::Time, holdsTime = d.domain != Domain::Date;
      const bool midnight = !m->hasTime || (!m->hour && !m->minute && !m->second &&
                                            m->fraction.find_first_not_of('0') == std::string::npos);
      if (holdsDate != m->hasDate || (!holdsTime && !midnight)) break;
      if (holdsTime && m->fraction.size() > d.digits && m->fraction.find_first_not_of('0', d.digits) != std::string::npos)
        break;
      if (holdsDate && (m->year < 1 || m->year > d.lastYear || julianGap)) break;
      // The forms it goes out in: its type's own and, on SQLite, that of
      // the column's type; a date goes out as a date alone, as a date type
      // cannot tell '2024-02-29' from '2024-02-29 00:00:00' and so cannot
      // hold both.
      std::vector<Domain> forms = {d.domain};
      if (!pg_ && typeIs(columnType, "DATE")) forms.push_back(Domain::Date);
      if (!pg_ && typeIs(columnType, "TIME") && !typeIs(columnType, "TIMESTAMP")) forms.push_back(Domain::Time);
      if (!pg_ && (typeIs(columnType, "TIMESTAMP") || typeIs(columnType, "DATETIME")) && d.domain != Domain::Date)
        forms.push_back(Domain::Stamp);
      for (Domain form : forms)
        if (!(form == Domain::Date && !midnight) && !(form == Domain::Time && holdsDate) &&
            !(form == Domain::Stamp && !holdsDate))
          out.push_back(textLiteral(momentText(*m, form != Domain::Time, form != Domain::Date, java && !pg_)));
      break;
    }
    case Domain::Unknown:
      break;
    }
    return out;
  }

private:
  // A number as the literals of the database it goes out as; on SQLite
  // also as text where asText.
  void numberLiterals(const std::string& number, std::vector<std::string>& out, bool asText) const {
    if (pg_) {
      out.push_back("'" + number + "'");
      out.push_back("CAST('" + number + "' AS numeric)");
    } else {
      out.push_back(number);
      if (asText) out.push_back(textLiteral(number));
    }
  }

  bool pg_;
};

#endif
