// idaconnect.cpp - the connection road: the one place that connects to a
// data source, writes a connection string and reads one.
//
// A data source name, a user name and a password reach the driver as
// values of their own (SQLConnect) wherever that can be; only further
// attributes need a connection string (SQLDriverConnect), and what goes
// into one is checked to stay the one value it is. Compiled on its own, so
// that the connection check (scripts/check-connection-gate.py) exempts
// this object alone, not the rest of the connection's calls.
#include "ida/idasql.hpp"

#include "ida/idaconnstring.hpp"

#include "ida/idamsg.hpp"

#include "trellis/itrace.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <strings.h>

namespace {

// The length of a text handed to a connect call, whose lengths are
// SQLSMALLINT. Every road checks its texts against that before it calls
// (checkConnectValue, checkConnectionLength); a longer one here would wrap
// to another length, so it goes as a text ended by its NUL instead, which
// the driver manager refuses rather than cuts.
SQLSMALLINT textLength(const char* text) {
  if (text == nullptr) return 0;
  const std::size_t length = std::strlen(text);
  return length <= static_cast<std::size_t>(std::numeric_limits<SQLSMALLINT>::max()) ? static_cast<SQLSMALLINT>(length)
                                                                                     : static_cast<SQLSMALLINT>(SQL_NTS);
}

SQLCHAR* sqlText(const char* text) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

// The attributes of a connection string, each as the stretch of its key
// and of its value. A value in braces may hold ";" and "=", and "}}" inside
// the braces stands for one "}", so only a single "}" closes it.
struct Attribute {
  std::size_t keyStart, keyEnd, valueStart, valueEnd;
};

std::vector<Attribute> attributesOf(const std::string& text) {
  std::vector<Attribute> attributes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eq = text.find('=', pos);
    std::size_t semicolon = text.find(';', pos);
    if (eq == std::string::npos || (semicolon != std::string::npos && semicolon < eq)) {
      if (semicolon == std::string::npos) break;
      pos = semicolon + 1;
      continue;
    }
    std::size_t end = eq + 1;
    if (end < text.size() && text[end] == '{') {
      ++end;
      while (end < text.size()) {
        if (text[end] == '}') {
          if (end + 1 < text.size() && text[end + 1] == '}') {
            end += 2;
            continue;
          }
          ++end;
          break;
        }
        ++end;
      }
    }
    end = std::min(text.find(';', end), text.size());
    attributes.push_back({pos, eq, eq + 1, end});
    pos = end + 1;
  }
  return attributes;
}

std::string keyOf(const std::string& text, const Attribute& attribute) {
  std::string key = text.substr(attribute.keyStart, attribute.keyEnd - attribute.keyStart);
  while (!key.empty() && key.front() == ' ')
    key.erase(0, 1);
  while (!key.empty() && key.back() == ' ')
    key.pop_back();
  return key;
}

// A connection string fit for a trace line: the value of every PWD key is
// blotted out, braced values included.
IString withoutPassword(const char* connectionString) {
  std::string text = connectionString ? connectionString : "";
  std::vector<Attribute> attributes = attributesOf(text);
  // From the back, so the stretches before stay where they are.
  for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
    std::string key = keyOf(text, *it);
    if (strcasecmp(key.c_str(), "PWD") == 0 || strcasecmp(key.c_str(), "PASSWORD") == 0)
      text.replace(it->valueStart, it->valueEnd - it->valueStart, "********");
  }
  return IString(text);
}

// True when the connection string names its data source or driver itself.
bool namesDataSource(const char* connectionString) {
  std::string text = connectionString ? connectionString : "";
  for (const Attribute& attribute : attributesOf(text)) {
    std::string key = keyOf(text, attribute);
    if (strcasecmp(key.c_str(), "DSN") == 0 || strcasecmp(key.c_str(), "DRIVER") == 0 ||
        strcasecmp(key.c_str(), "FILEDSN") == 0)
      return true;
  }
  return false;
}

// The characters ODBC keeps out of a data source name: with any of them the
// name could not be told from the rest of a connection string.
constexpr const char* kNotInDataSourceName = "[]{}(),;?*=!@";

// Longest data source name the driver manager takes (unixODBC refuses a
// longer one with a bare "invalid string length", naming nothing).
constexpr std::size_t kLongestDataSourceName = SQL_MAX_DSN_LENGTH;

// Longest text a connect call can hand over: its lengths are SQLSMALLINT.
constexpr std::size_t kLongestConnectValue = 32767;

// Longest connection string every driver takes whole. The SQLite driver
// keeps the first 4095 bytes of a longer one and drops the rest without a
// word: the attributes past it are lost, or one is cut ("Database=" of a
// shorter file name, which it then makes). No longer string is sent.
constexpr std::size_t kLongestConnectionString = 4095;

[[noreturn]] void refuseConnectValue(unsigned long number, const char* text1, const char* text2 = nullptr,
                                     const char* text3 = nullptr, const char* text4 = nullptr,
                                     const char* text5 = nullptr) {
  throwLocated(IDAConnectFailed(IDAMessage(number, text1, text2, text3, text4, text5), number,
                                IException::recoverable, 0, nullptr));
}

// A data source name the driver manager would not take as it is, refused
// naming it before anything reaches the driver: ODBC allows no name with
// one of the characters that could not be told from the rest of a
// connection string, nor one longer than SQL_MAX_DSN_LENGTH.
void checkDataSourceName(const char* dataSource) {
  const std::string_view name = dataSource ? dataSource : "";
  if (name.find_first_of(kNotInDataSourceName) != std::string_view::npos)
    refuseConnectValue(IDA_MSG_BAD_DATA_SOURCE_NAME, dataSource, kNotInDataSourceName);
  if (name.size() > kLongestDataSourceName)
    refuseConnectValue(IDA_MSG_DATA_SOURCE_NAME_TOO_LONG, dataSource,
                       std::to_string(kLongestDataSourceName).c_str());
}

// A user name or password longer than a connect call carries would reach
// the driver cut: refused naming which of the two it is (never its text).
void checkConnectValue(unsigned long number, const char* dataSource, const char* value) {
  const std::size_t length = value ? std::strlen(value) : 0;
  if (length > kLongestConnectValue)
    refuseConnectValue(number, dataSource ? dataSource : "", std::to_string(length).c_str(),
                       std::to_string(kLongestConnectValue).c_str());
}

// A connection string longer than every driver takes whole (or than a
// connect call's length carries at all), refused before anything is sent,
// naming its longest part: sent, it would reach the driver cut, or, where
// its length wrapped to a small one, as a cut string that could reach
// another database; past 32,767 bytes the driver manager would refuse it
// with a bare "invalid string length". `parts` are the string's values,
// each with its name.
void checkConnectionLength(const char* dataSource, std::size_t length,
                           std::initializer_list<std::pair<const char*, std::size_t>> parts) {
  if (length <= kLongestConnectionString) return;
  std::pair<const char*, std::size_t> longest{"connection string", length};
  if (parts.size() > 0) {
    longest = *parts.begin();
    for (const auto& part : parts)
      if (part.second > longest.second) longest = part;
  }
  refuseConnectValue(IDA_MSG_CONNECTION_STRING_TOO_LONG, dataSource ? dataSource : "",
                     std::to_string(length).c_str(), std::to_string(kLongestConnectionString).c_str(), longest.first,
                     std::to_string(longest.second).c_str());
}

// A user name or password that goes into a connection string beside
// further attributes must stay one value there whatever the driver: no
// ";", brace or "=" (drivers differ in what they make of braces, and the
// SQLite driver splits at every ";"), and no blank at either end (drivers
// trim it). Refused naming which of the two it is, never its text.
void checkValueBesideAttributes(const char* dataSource, const char* value, const char* which) {
  const std::string_view text = value ? value : "";
  const bool blankAtEnd = !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                                            std::isspace(static_cast<unsigned char>(text.back())));
  if (text.find_first_of(";{}=") != std::string_view::npos || blankAtEnd)
    refuseConnectValue(IDA_MSG_ATTRIBUTES_WITH_USER, dataSource ? dataSource : "", which);
}

}  // namespace

// ---------------------------------------------------------------------------
// What the datastores read of a connection string

bool ida::connectstring::namesDataSource(const char* text) {
  return ::namesDataSource(text);
}

IString ida::connectstring::dataSourceOf(const IString& text) {
  const std::size_t at = text.indexOf("DSN=");
  if (at == 0)
    return IString();
  const std::size_t start = at + 4;
  const std::size_t end = text.indexOf(';', start);
  return end == 0 ? text.subString(start) : text.subString(start, end - start);
}

void IDASQLConnection::connect(const char* dataSource, const char* user, const char* password) {
  ITraceScope scope;
  checkDataSourceName(dataSource);
  checkConnectValue(IDA_MSG_USER_NAME_TOO_LONG, dataSource, user);
  checkConnectValue(IDA_MSG_PASSWORD_TOO_LONG, dataSource, password);
  SQLRETURN rc = IDSCLIFunctions::invoke(functions()->pfnSQLConnect, SQLHDBC(handle_),
                                         sqlText(dataSource), textLength(dataSource),
                                         sqlText(user), textLength(user), sqlText(password),
                                         textLength(password));
  checkConnectRC(rc, "[SQLConnect]");
  dateTimeAsText_ = -1;
  postgreSQL_ = -1;
}

IString IDASQLConnection::driverConnect(const char* dataSource, const char* furtherText, const char* user,
                                        const char* password, IWindowHandle window, IDABase::DriverPrompt prompt) {
  ITraceScope scope;
  // A user name and a password go to the driver as values of their own,
  // where a ";" or a brace in them could become attributes the driver obeys
  // (the SQLite driver reads no braces at all). Only further attributes
  // need a connection string; there a user name or password joins them
  // when it holds nothing a connection string reads as syntax, and is
  // refused naming which one otherwise.
  // A password goes only with a user name, as it always has: alone it is
  // ignored, and the driver may prompt for both.
  const bool hasAttributes = furtherText != nullptr && *furtherText != '\0';
  if (user != nullptr && !hasAttributes) {
    connect(dataSource, user, password);
    return IString();
  }
  // A further text that names its own data source or driver is not given a
  // second one in front. The name goes into the text as it is, so one the
  // text could not hold as one value is refused before anything is sent.
  IString connection;
  if (!namesDataSource(furtherText)) {
    checkDataSourceName(dataSource);
    connection = IString("DSN=") + (dataSource ? dataSource : "") + ";";
  }
  if (user != nullptr) {
    checkConnectValue(IDA_MSG_USER_NAME_TOO_LONG, dataSource, user);
    checkConnectValue(IDA_MSG_PASSWORD_TOO_LONG, dataSource, password);
    checkValueBesideAttributes(dataSource, user, "user name");
    checkValueBesideAttributes(dataSource, password, "password");
    connection += "UID=";
    connection += user ? user : "";
    connection += ";PWD=";
    connection += password ? password : "";
    connection += ";";
  }
  if (furtherText)
    connection += furtherText;
  auto length = [](const char* text) { return text ? std::strlen(text) : std::size_t{0}; };
  checkConnectionLength(dataSource, connection.length(),
                        {{"user name", length(user)},
                         {"password", user != nullptr ? length(password) : 0},
                         {"further attributes", length(furtherText)},
                         {"data source name", length(dataSource)}});
  return driverConnectWith(connection, window, prompt);
}

IString IDASQLConnection::driverConnectWith(const char* connectionString, IWindowHandle window,
                                            IDABase::DriverPrompt prompt) {
  ITraceScope scope;
  // A string a program gives whole is refused as one, before anything is
  // sent (the data source it names is its own text's).
  const std::size_t length = connectionString ? std::strlen(connectionString) : 0;
  checkConnectionLength(ida::connectstring::dataSourceOf(IString(connectionString ? connectionString : "")).c_str(),
                        length, {});
  // The password is never written to the trace.
  ITrace::write(IString("sqlDriverConnect string : ") + withoutPassword(connectionString));
  SQLCHAR completed[256] = {0};
  SQLSMALLINT completedLength = 0;
  SQLRETURN rc = IDSCLIFunctions::invoke(
      functions()->pfnSQLDriverConnect, SQLHDBC(handle_), static_cast<SQLHWND>(window.asUnknown()), sqlText(connectionString),
      textLength(connectionString), completed, static_cast<SQLSMALLINT>(sizeof completed),
      &completedLength, static_cast<SQLUSMALLINT>(static_cast<unsigned char>(prompt)));
  checkConnectRC(rc, "[SQLDriverConnect]");
  dateTimeAsText_ = -1;
  postgreSQL_ = -1;
  return IString(reinterpret_cast<char*>(completed));
}
