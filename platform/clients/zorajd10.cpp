/*
 * "zorajd10", a minimal stand-in for the JDBC bridge module.
 *
 * The bridge offers an environment, its error information and the listing of
 * the configured JDBC data sources; it exports no other entry point, so a
 * caller that asks for more learns that the bridge lacks it.
 *
 * The JDBC data sources are read from an INI file, one section per source:
 *
 *   [orders]
 *   URL=jdbc:sqlite:/path/orders.db
 *   Description=Sample orders
 *
 * KIV_JDBC_SOURCES names the file; otherwise it is
 * $XDG_CONFIG_HOME/kiv/jdbc.ini (~/.config/kiv/jdbc.ini). The description of
 * a source is its Description, or its URL when it has none. A missing file
 * means no sources; one that cannot be read (a FIFO, a socket or a device in
 * its place is refused at once, never waited on) makes the listing fail with
 * a diagnostic that names it.
 */
#include <sql.h>
#include <sqlext.h>

#include "trellis/filegate.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct Source {
  std::string name;
  std::string url;
  std::string description;
};

struct Environment {
  std::vector<Source> sources;
  // Why the sources file could not be read; empty when it was, or is missing.
  std::string readError;
  std::size_t next = 0;
  // The diagnostic of the last call that answered with information or an
  // error; SQLError hands it out once.
  bool hasDiagnostic = false;
  std::string state;
  std::string text;
};

std::string sourcesPath() {
  if (const char* p = std::getenv("KIV_JDBC_SOURCES"); p && *p)
    return p;
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    config = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    config = std::string(h) + "/.config";
  else
    return {};
  return config + "/kiv/jdbc.ini";
}

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos)
    return {};
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<Source> readSources(std::string& readError) {
  std::vector<Source> sources;
  const std::string path = sourcesPath();
  std::string text;
  const int error = path.empty() ? ENOENT : fileGate::readFile(path, text);
  if (error != 0 && error != ENOENT && error != ENOTDIR)
    readError = "[zorajd10] The JDBC sources file " + path + " could not be read: " + fileGate::reason(error);
  std::istringstream in(std::move(text));
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#')
      continue;
    if (line.front() == '[' && line.back() == ']') {
      sources.push_back({trim(line.substr(1, line.size() - 2)), {}, {}});
      continue;
    }
    auto eq = line.find('=');
    if (sources.empty() || eq == std::string::npos)
      continue;
    std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    if (strcasecmp(key.c_str(), "URL") == 0)
      sources.back().url = value;
    else if (strcasecmp(key.c_str(), "Description") == 0)
      sources.back().description = value;
  }
  return sources;
}

// Copies text into a caller's buffer; false when it had to be cut.
bool copyOut(const std::string& text, SQLCHAR* buffer, SQLSMALLINT size,
             SQLSMALLINT* length) {
  if (length)
    *length = static_cast<SQLSMALLINT>(text.size());
  if (!buffer || size <= 0)
    return text.empty();
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n == text.size();
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocEnv(SQLHENV* env) {
  if (!env)
    return SQL_ERROR;
  auto* e = new Environment;
  e->sources = readSources(e->readError);
  *env = e;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeEnv(SQLHENV env) {
  if (!env)
    return SQL_INVALID_HANDLE;
  delete static_cast<Environment*>(env);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDataSources(SQLHENV handle, SQLUSMALLINT direction,
                                 SQLCHAR* name, SQLSMALLINT nameMax,
                                 SQLSMALLINT* nameLength, SQLCHAR* description,
                                 SQLSMALLINT descriptionMax,
                                 SQLSMALLINT* descriptionLength) {
  auto* env = static_cast<Environment*>(handle);
  if (!env)
    return SQL_INVALID_HANDLE;
  if (!env->readError.empty()) {
    env->hasDiagnostic = true;
    env->state = "HY000";
    env->text = env->readError;
    return SQL_ERROR;
  }
  if (direction == SQL_FETCH_FIRST)
    env->next = 0;
  else if (direction != SQL_FETCH_NEXT) {
    env->hasDiagnostic = true;
    env->state = "HY103";
    env->text = "[zorajd10] Invalid retrieval code.";
    return SQL_ERROR;
  }
  if (env->next >= env->sources.size())
    return SQL_NO_DATA;
  const Source& s = env->sources[env->next++];
  const std::string& text = s.description.empty() ? s.url : s.description;
  bool whole = copyOut(s.name, name, nameMax, nameLength);
  whole = copyOut(text, description, descriptionMax, descriptionLength) && whole;
  if (whole)
    return SQL_SUCCESS;
  env->hasDiagnostic = true;
  env->state = "01004";
  env->text = "[zorajd10] String data, right truncated.";
  return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN SQL_API SQLError(SQLHENV handle, SQLHDBC, SQLHSTMT, SQLCHAR* state,
                           SQLINTEGER* native, SQLCHAR* text,
                           SQLSMALLINT textMax, SQLSMALLINT* textLength) {
  auto* env = static_cast<Environment*>(handle);
  if (!env)
    return SQL_INVALID_HANDLE;
  if (!env->hasDiagnostic)
    return SQL_NO_DATA;
  env->hasDiagnostic = false;
  if (state)
    std::memcpy(state, env->state.c_str(), 6);
  if (native)
    *native = 0;
  return copyOut(env->text, text, textMax, textLength) ? SQL_SUCCESS
                                                       : SQL_SUCCESS_WITH_INFO;
}

} // extern "C"
