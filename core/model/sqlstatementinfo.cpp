// sqlstatementinfo.cpp - the SQL statement of a method and its parameters.
#include "core/model/sqlstatementinfo.hpp"

#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedtext.hpp"

#include <cctype>

SqlStatementInfo::SqlStatementInfo(const IString& name, const IString& statementClause,
                                   const IString& whereClause)
    : InfoItem(name), statementClause_(statementClause), whereClause_(whereClause) {}

SqlStatementInfo::SqlStatementInfo(SqlStatementInfo* source)
    : statementClause_(source->statementClause_), whereClause_(source->whereClause_) {
  setName(source->getName());
  for (SqlParamInfo* param : source->params_) params_.push_back(std::make_unique<SqlParamInfo>(param));
}

SqlStatementInfo::~SqlStatementInfo() { delAllParameters(); }

bool SqlStatementInfo::operator==(const SqlStatementInfo& other) const {
  if (getName() != other.getName() || statementClause_ != other.statementClause_ ||
      whereClause_ != other.whereClause_ || params_.size() != other.params_.size())
    return false;
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (!(*params_[i] == *other.params_[i])) return false;
  return true;
}

void SqlStatementInfo::setWhereClause(const IString& clause) { whereClause_ = storedText(clause); }

void SqlStatementInfo::addParameter(SqlParamInfo* param) { params_.push_back(std::unique_ptr<SqlParamInfo>(param)); }

void SqlStatementInfo::delAllParameters() { params_.clear(); }

namespace {

// A character of a name: a dollar sign after one belongs to the name.
bool isNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '_' || c == '$' || u >= 0x80;
}

// The end of a dollar quote's opening tag ("$$" or "$tag$", the tag a name
// that starts with a letter or an underscore) at `at`, or npos where none
// is.
std::size_t dollarTagEnd(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  if (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_' ||
                            static_cast<unsigned char>(text[end]) >= 0x80))
    while (end < text.size() && text[end] != '$' && isNameChar(text[end])) ++end;
  return end < text.size() && text[end] == '$' ? end + 1 : std::string_view::npos;
}

}  // namespace

std::size_t parameterMarkers(std::string_view statement) {
  std::size_t count = 0;
  const std::size_t n = statement.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = statement[i];
    if (c == '$' && (i == 0 || !isNameChar(statement[i - 1])) && dollarTagEnd(statement, i) != std::string_view::npos) {
      // The text runs to the next copy of its tag, or to the end.
      const std::size_t open = dollarTagEnd(statement, i);
      const std::size_t close = statement.find(statement.substr(i, open - i), open);
      i = close == std::string_view::npos ? n : close + (open - i) - 1;
    } else if (c == '\'' || c == '"') {
      // A doubled quote stays inside.
      for (++i; i < n; ++i) {
        if (statement[i] != c) continue;
        if (i + 1 < n && statement[i + 1] == c) {
          ++i;
          continue;
        }
        break;
      }
    } else if (c == '-' && i + 1 < n && statement[i + 1] == '-') {
      while (i < n && statement[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && statement[i + 1] == '*') {
      const std::size_t end = statement.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '?') {
      ++count;
    }
  }
  return count;
}
